def count(n):
    c = 0
    for i in range(1, n + 1):
        for j in range(1, n + 1):
            for k in range(1, n + 1):
                if (i + j + k) % 5 == 0:
                    c = c + i - j + k
    return c


print(count(280))
