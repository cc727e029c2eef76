def prefix(a, n):
    s = [[0] * (n + 1) for _ in range(n + 1)]
    for i in range(1, n + 1):
        for j in range(1, n + 1):
            s[i][j] = a[i - 1][j - 1] + s[i - 1][j] + s[i][j - 1] - s[i - 1][j - 1]
    return s


def rect_sum(s, r1, c1, r2, c2):
    return s[r2][c2] - s[r1][c2] - s[r2][c1] + s[r1][c1]


n = 150
a = [[0] * n for _ in range(n)]
seed = 7
for i in range(n):
    for j in range(n):
        seed = (seed * 69069 + 1) % 1048576
        a[i][j] = seed % 100
total = 0
for round in range(1, 61):
    s = prefix(a, n)
    for i in range(n - 19):
        for j in range(n - 19):
            total += rect_sum(s, i, j, i + 20, j + 20) % 7
    a[round][round] += total % 13
print(total)
