# A sum of library math calls (Sqrt, Sin, Cos) in one statement.
from math import sqrt, sin, cos
s = 0.0
for i in range(1, 1000001):
    x = i * 0.001
    s = s + sqrt(x) * sin(x) + cos(x) / (1.0 + x)
print(round(s))
