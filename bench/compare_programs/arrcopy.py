n = 10000
half = n // 2
src = [0] * n
dst = [0] * n


def shuffle():
    i = 0
    while i < half:
        dst[i * 2] = src[i]
        dst[i * 2 + 1] = src[i + half]
        i = i + 1
    j = n - 1
    while True:
        src[n - 1 - j] = dst[j]
        j = j - 1
        if j < 0:
            break


for p in range(n):
    src[p] = (p * 7919) % 1000
s = 0
for p in range(1, 61):
    shuffle()
    s = s + src[p] + src[n - p]
print(s)
