def main():
    n = 9
    perm = [0] * n
    perm1 = list(range(n))
    count = [0] * n
    r = n
    max_flips, checksum, sign = 0, 0, 1
    done = False
    while not done:
        while r != 1:
            count[r - 1] = r
            r = r - 1
        for i in range(n):
            perm[i] = perm1[i]
        flips = 0
        k = perm[0]
        while k != 0:
            i, j = 0, k
            while i < j:
                t = perm[i]
                perm[i] = perm[j]
                perm[j] = t
                i = i + 1
                j = j - 1
            flips = flips + 1
            k = perm[0]
        if flips > max_flips:
            max_flips = flips
        checksum = checksum + sign * flips
        sign = -sign
        # the next permutation
        done = True
        while r < n:
            perm0 = perm1[0]
            for i in range(r):
                perm1[i] = perm1[i + 1]
            perm1[r] = perm0
            count[r] = count[r] - 1
            if count[r] > 0:
                done = False
                break
            r = r + 1
    print(checksum)
    print(max_flips)


main()
