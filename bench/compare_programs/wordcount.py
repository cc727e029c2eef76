# Counts each word of a list by comparing texts, keeps the most frequent, then trims and
# upper-cases many built lines.
def main():
    n = 4000
    a = [""] * n
    w = 7
    for i in range(n):
        w = (w * 1103515245 + 12345) % 2147483648
        a[i] = "w" + str(w % 300)
    best, best_count = "", 0
    for i in range(300):
        s = "w" + str(i)
        cnt = 0
        for j in range(n):
            if a[j] == s:
                cnt = cnt + 1
        if cnt > best_count or (cnt == best_count and s < best):
            best = s
            best_count = cnt
    r = 0
    for k in range(1, 40001):
        line = "  Item " + str(k) + " of the list  "
        line = line.strip().upper()
        r = r + len(line)
    print(best + " " + str(best_count) + " " + str(r))


main()
