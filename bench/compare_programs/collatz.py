def main():
    best = 0
    best_start = 0
    for start in range(1, 150000):
        n = start
        steps = 1
        while n != 1:
            if n % 2 == 0:
                n = n // 2
            else:
                n = 3 * n + 1
            steps = steps + 1
        if steps > best:
            best = steps
            best_start = start
    print(best_start)
    print(best)


main()
