def is_prime(n):
    result = n >= 2
    d = 2
    while result and d * d <= n:
        if n % d == 0:
            result = False
        d += 1
    return result
count = last = 0
for n in range(1, 120001):
    if is_prime(n):
        count += 1
        last = n
print(count)
print(last)
