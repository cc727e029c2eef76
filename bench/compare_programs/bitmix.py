def mix(n):
    x, acc, i = 12345, 0, 0
    while True:
        x = (x * 48271) % 2147483647
        t = x >> 3
        if (t & 1) == 0:
            acc = acc + t // 7
        else:
            acc = acc - (t << 2) % 1000
        i = i + 1
        if i >= n:
            break
    return acc
print(mix(2000000))
