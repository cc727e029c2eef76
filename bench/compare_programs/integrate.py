# Simpson's rule, each integral with more and more intervals.
def f(x):
    return x * x * x - 2.0 * x + 1.0 / (1.0 + x * x)


def simpson(a, b, n):
    h = (b - a) / n
    s = f(a) + f(b)
    for i in range(1, n):
        if i % 2 == 1:
            s = s + 4.0 * f(a + i * h)
        else:
            s = s + 2.0 * f(a + i * h)
    return s * h / 3.0


n = 1000
for round_ in range(13):
    print("%d %.12f" % (n, simpson(0.0, 2.0, n)))
    n = n * 2
