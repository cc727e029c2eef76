def main():
    n = 0
    for i in range(1, 300001):
        s = ("abc" + str(i)).upper()
        n = n + s.find("C") + 1 + len(s[1:4])
    print(n)


main()
