# Lines of text edited in place: a word is taken out where it occurs, else put in the middle;
# a line grown too long loses its head.
def main():
    lines = ["line %d:" % i for i in range(40)]
    found = 0
    for round_ in range(1, 8001):
        for i in range(40):
            s = lines[i]
            word = " w" + str((round_ * 7 + i) % 13)
            p = s.find(word)
            if p >= 0:
                s = s[:p] + s[p + len(word):]
                found = found + 1
            else:
                m = len(s) // 2
                s = s[:m] + word + s[m:]
            if len(s) > 60:
                s = s[20:]
            lines[i] = s
    total = 0
    for i in range(40):
        total = total + len(lines[i])
    print(found)
    print(total)
    print(lines[7])


main()
