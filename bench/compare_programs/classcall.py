class Accumulator:
    def __init__(self):
        self.Total = 0
        self.Count = 0

    def Add(self, value):
        self.Total = self.Total + value
        self.Count = self.Count + 1

    def Mix(self, a, b, c):
        return (a + b * c) % 1000


def main():
    acc = Accumulator()
    s = 0
    for i in range(1, 300001):
        s = acc.Mix(i, s, 3)
        acc.Add(s)
    print(acc.Total + acc.Count)


main()
