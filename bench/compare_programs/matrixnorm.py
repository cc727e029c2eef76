from math import sqrt


def A(i, j):
    ij = i + j
    return 1.0 / (ij * (ij + 1) // 2 + i + 1)


def mul_av(n, v, av):
    for i in range(n):
        s = 0.0
        for j in range(n):
            s = s + A(i, j) * v[j]
        av[i] = s


def mul_atv(n, v, atv):
    for i in range(n):
        s = 0.0
        for j in range(n):
            s = s + A(j, i) * v[j]
        atv[i] = s


def mul_atav(n, v, atav, t):
    mul_av(n, v, t)
    mul_atv(n, t, atav)


def main():
    n = 300
    u = [1.0] * n
    v = [0.0] * n
    t = [0.0] * n
    for i in range(10):
        mul_atav(n, u, v, t)
        mul_atav(n, v, u, t)
    vbv = vv = 0.0
    for i in range(n):
        vbv = vbv + u[i] * v[i]
        vv = vv + v[i] * v[i]
    print("%.9f" % sqrt(vbv / vv))


main()
