def quicksort(a, lo, hi):
    i, j = lo, hi
    pivot = a[(lo + hi) // 2]
    while i <= j:
        while a[i] < pivot:
            i = i + 1
        while a[j] > pivot:
            j = j - 1
        if i <= j:
            t = a[i]
            a[i] = a[j]
            a[j] = t
            i = i + 1
            j = j - 1
    if lo < j:
        quicksort(a, lo, j)
    if i < hi:
        quicksort(a, i, hi)


def main():
    n = 20000
    a = [""] * n
    seed = 7
    for i in range(n):
        seed = (seed * 1103515245 + 12345) % 2147483648
        a[i] = "key" + str(seed % 1000000)
    quicksort(a, 0, n - 1)
    print(a[0] + " " + a[n // 2] + " " + a[n - 1])


main()
