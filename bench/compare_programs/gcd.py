# Greatest common divisors by Euclid's loop, in a function called for every pair.
def gcd(a, b):
    while b != 0:
        a, b = b, a % b
    return a
s = 0
for i in range(1, 601):
    for j in range(1, 601):
        if gcd(i, j) == 1:
            s = s + 1
print(s)
