counts = [0] * 64
ring = [0] * 256


def run(steps):
    for i in range(64):
        counts[i] = 0
    seed = 12345
    head = size = total = 0
    for i in range(1, steps + 1):
        seed = (seed * 1103515245 + 12345) % 2147483648
        v = seed // 65536 % 64
        counts[v] += 1
        kind = v % 4
        if kind == 0 or kind == 1:
            if size < 256:
                ring[(head + size) % 256] = v
                size += 1
        elif kind == 2:
            if size > 0:
                total += ring[head]
                head = (head + 1) % 256
                size -= 1
        else:
            total += counts[(v * 7 + i) % 64] % 5
    return total * 1000 + size


r = run(1500000)
spread = 0
for i in range(64):
    d = counts[i] - 1500000 // 64
    if d < 0:
        d = -d
    spread += d
print(r + spread)
