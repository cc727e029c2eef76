# Builds report lines of several fields (widths, left-justified text, decimals, hexadecimal) in a
# function, then measures and searches them.
def line(id, name, qty, price):
    return "%5d|%-8s|%4d|%8.2f|%X" % (id, name, qty, price, id * 7)


def main():
    names = ["apple", "pear", "fig", "melon"]
    total = 0
    n = 0
    for i in range(1, 60001):
        text = line(i, names[i % 4], i % 97, (i % 1000) / 8)
        total = total + len(text)
        if "|fig" in text:
            n = n + 1
    print(total)
    print(n)


main()
