class Vec:
    def __init__(self, x, y): self.X = x; self.Y = y
    def Len2(self): return self.X * self.X + self.Y * self.Y
    def Scaled(self, k): return self.Len2() * k
def dot(a, b): return a.X * b.X + a.Y * b.Y
vs = [Vec(i % 7, i % 11) for i in range(100)]
s = 0
for k in range(1000):
    for i in range(99):
        s += dot(vs[i], vs[i + 1]) + vs[i].Scaled(2)
print(s)
