def main():
    count = 0
    for y in range(200):
        for x in range(200):
            cr = x * 3.0 / 200 - 2.0
            ci = y * 2.0 / 200 - 1.0
            zr, zi, i = 0.0, 0.0, 0
            while i < 50 and zr * zr + zi * zi < 4.0:
                t = zr * zr - zi * zi + cr
                zi = 2.0 * zr * zi + ci
                zr = t
                i = i + 1
            if i == 50:
                count = count + 1
    print(count)


main()
