def sum_of(a, n):
    s = 0
    for i in range(n):
        s += a[i]
    return s
a = [i * 3 % 17 for i in range(100)]
total = 0
for i in range(1, 40001):
    a[i % 100] = i % 13
    total += sum_of(a, 100)
print(total)
