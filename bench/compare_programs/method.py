class Mixer:
    def mix(self, a, b, c):
        return (a + b * c) % 1000


def main():
    bench = Mixer()
    s = 0
    for i in range(1, 1000001):
        s = s + bench.mix(i, s, 3)
    print(s)


main()
