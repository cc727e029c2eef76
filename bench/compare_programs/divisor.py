def smallest_divisor(n):
    i = 2
    while i * i <= n:
        if n % i == 0:
            return i
        i += 1
    return n
s = 0
for n in range(2, 60001):
    s += smallest_divisor(n)
print(s)
