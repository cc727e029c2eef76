# Jobs pass through a ring buffer: each tick brings zero to two new jobs, and the worker takes
# one job off the front, when there is one, and serves it.
def main():
    capacity = 512
    queue = [0] * capacity
    head = tail = size = 0
    seed = 1
    served = dropped = waited = longest = 0
    for tick in range(1, 4000001):
        seed = (seed * 1103515245 + 12345) % 2147483648
        r = seed // 65536 % 8
        arrivals = 0
        if r >= 6:
            arrivals = 2
        elif r >= 3:
            arrivals = 1
        for a in range(arrivals):
            if size < capacity:
                queue[tail] = tick
                tail = (tail + 1) % capacity
                size = size + 1
            else:
                dropped = dropped + 1
        if size > longest:
            longest = size
        if size > 0 and seed % 10 != 0:
            waited = waited + tick - queue[head]
            head = (head + 1) % capacity
            size = size - 1
            served = served + 1
    print(served, dropped, waited, longest, size)


main()
