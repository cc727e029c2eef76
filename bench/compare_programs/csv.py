def main():
    line = ""
    for f in range(1, 201):
        line = line + str(f * 37 % 1000) + ","
    total = 0
    for r in range(2000):
        rest = line
        p = rest.find(",")
        while p >= 0:
            total = total + int(rest[:p])
            rest = rest[p + 1:]
            p = rest.find(",")
    print(total)


main()
