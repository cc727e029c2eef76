n = 64
g = [[0] * (n + 2) for _ in range(n + 2)]
h = [[0] * (n + 2) for _ in range(n + 2)]
for i in range(1, n + 1):
    for j in range(1, n + 1):
        if (i * i + j * 3 + i * j) % 7 < 3:
            g[i][j] = 1
for gen in range(60):
    for i in range(1, n + 1):
        for j in range(1, n + 1):
            live = (g[i - 1][j - 1] + g[i - 1][j] + g[i - 1][j + 1] + g[i][j - 1] + g[i][j + 1]
                    + g[i + 1][j - 1] + g[i + 1][j] + g[i + 1][j + 1])
            if live == 2:
                h[i][j] = g[i][j]
            elif live == 3:
                h[i][j] = 1
            else:
                h[i][j] = 0
    g, h = h, g
alive = 0
for i in range(1, n + 1):
    for j in range(1, n + 1):
        alive += g[i][j]
print(alive)
