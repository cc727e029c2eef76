# Sums of square roots rounded and truncated, and how far each is from a whole number.
import math

near = 0
whole = 0
spread = 0.0
bins = 0
for p in range(4):
    for n in range(1, 150001):
        x = math.sqrt(n)
        if abs(x - round(x)) < 0.05:
            near += 1
        whole += math.trunc(x) % 10
        spread += (x - math.trunc(x)) ** 2
        bins += abs(round(x * 3.0) - n % 17)
print("%d %d %d %.4f" % (near, whole, bins, spread))
