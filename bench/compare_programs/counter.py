def main():
    count = 0
    v = 1
    for i in range(1, 10000001):
        v = (v * 7 + i) % 1000
        if (v % 3 == 0) or (i % 7 == 0):
            count = count + 1
    print(count)
    print(v)


main()
