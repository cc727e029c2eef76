class Bench:
    def __init__(self):
        self._value = 0
    @property
    def value(self):
        return self._value
    @value.setter
    def value(self, v):
        self._value = v


def main():
    bench = Bench()
    for i in range(1000000):
        bench.value = bench.value + 1
    print(bench.value)


main()
