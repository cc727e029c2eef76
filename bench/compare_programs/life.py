# Conway's Game of Life on a grid whose edges wrap around, kept in one flat list.
def main():
    w = 60
    h = 60
    cells = [0] * (w * h)
    following = [0] * (w * h)
    seed = 7
    for i in range(w * h):
        seed = (seed * 1103515245 + 12345) % 2147483648
        if seed // 65536 % 3 == 0:
            cells[i] = 1
    for gen in range(150):
        for y in range(h):
            for x in range(w):
                n = 0
                for dy in range(-1, 2):
                    for dx in range(-1, 2):
                        if dx != 0 or dy != 0:
                            n = n + cells[((y + dy + h) % h) * w + (x + dx + w) % w]
                c = cells[y * w + x]
                if c == 1 and (n == 2 or n == 3):
                    following[y * w + x] = 1
                elif c == 0 and n == 3:
                    following[y * w + x] = 1
                else:
                    following[y * w + x] = 0
        for i in range(w * h):
            cells[i] = following[i]
    alive = 0
    for i in range(w * h):
        alive = alive + cells[i]
    print(alive)


main()
