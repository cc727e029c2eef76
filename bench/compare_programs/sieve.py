def main():
    n = 2000000
    flags = [False] * (n + 1)
    for i in range(2, n + 1):
        flags[i] = True
    count = 0
    for i in range(2, n + 1):
        if flags[i]:
            count = count + 1
            j = i + i
            while j <= n:
                flags[j] = False
                j = j + i
    print(count)


main()
