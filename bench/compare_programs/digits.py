# Digit sums in a repeat/until loop with mod and div.
s = 0
for i in range(1, 1000001):
    n = i
    d = 0
    while True:
        d = d + n % 10
        n = n // 10
        if n == 0:
            break
    if d % 7 == 0:
        s = s + 1
print(s)
