moves = 0
checksum = 0


def hanoi(n, source, target, via):
    global moves, checksum
    if n > 0:
        hanoi(n - 1, source, via, target)
        moves = moves + 1
        checksum = (checksum + source * 3 + target) % 1000003
        hanoi(n - 1, via, target, source)


hanoi(22, 1, 3, 2)
print(moves)
print(checksum)
