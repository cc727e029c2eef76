# Procedures with var parameters that order two numbers in place.
def order(lo, hi):
    if lo > hi:
        return hi, lo
    return lo, hi
s = 0
for i in range(1, 1000001):
    x = (i * 7919) % 1000
    y = (i * 104729) % 1000
    x, y = order(x, y)
    s = s + y - x
print(s)
