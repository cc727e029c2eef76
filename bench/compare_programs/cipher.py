# A Caesar cipher over a text, then back, with a checksum of the codes.
def shift(text, key):
    r = ""
    for ch in text:
        c = ord(ch)
        if 65 <= c <= 90:
            c = (c - 65 + key) % 26 + 65
        elif 97 <= c <= 122:
            c = (c - 97 + key) % 26 + 97
        r += chr(c)
    return r


line = "Pack my box with five dozen liquor jugs, said the Sphinx of Black Quartz! "
plain = ""
for i in range(30):
    plain += line
total = 0
for rnd in range(1, 151):
    k = rnd % 25 + 1
    coded = shift(plain, k)
    back = shift(coded, 26 - k)
    for i in range(len(coded)):
        total = (total * 31 + ord(coded[i])) % 1000003
print(str(total) + " " + str(len(back)) + " " + coded[:12])
