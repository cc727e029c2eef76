# Takeuchi's function: deep recursion of a function of three arguments.
import sys
sys.setrecursionlimit(10000)
def tak(x, y, z):
    if y < x:
        return tak(tak(x - 1, y, z), tak(y - 1, z, x), tak(z - 1, x, y))
    return z
s = 0
for i in range(8):
    s += tak(18, 12, 6)
print(s)
