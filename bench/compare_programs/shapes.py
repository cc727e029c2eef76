class Square:
    def __init__(self):
        self.Side = 1
        self.Hits = 0

    def Area(self):
        self.Hits = self.Hits + 1
        return self.Side * self.Side

    def Grow(self, d):
        self.Side = self.Side + d
        if self.Side > 50:
            self.Side = 1


class Rect:
    def __init__(self):
        self.W = 2
        self.H = 3
        self.Hits = 0

    def Area(self):
        self.Hits = self.Hits + 1
        return self.W * self.H

    def Grow(self, d):
        self.W = self.W + d
        self.H = self.H + 1
        if self.W > 40:
            self.W = 2
        if self.H > 30:
            self.H = 1


def main():
    shapes = [Square(), Rect(), Square(), Rect()]
    total = 0
    for i in range(1, 200001):
        sh = shapes[i % 4]
        total = (total + sh.Area() * 3 + i) % 1000003
        sh.Grow(i % 3)
    k = shapes[0].Hits + shapes[1].Hits + shapes[2].Hits + shapes[3].Hits
    print(total + k)


main()
