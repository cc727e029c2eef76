from operator import add


def main():
    s = 0
    for i in range(1000000):
        s = add(s, 1)
    print(s)


main()
