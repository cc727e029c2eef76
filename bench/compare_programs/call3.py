def mix(a, b, c):
    return (a + b * c) % 1000


def main():
    s = 0
    for i in range(1, 2000001):
        s = s + mix(i, s, 3)
    print(s)


main()
