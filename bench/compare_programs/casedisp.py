def main():
    s = 0
    for i in range(1, 2000001):
        op = i % 6
        if op == 0:
            s = s + i
        elif op == 1:
            s = s + 3
        elif op == 2:
            s = s + 7
        elif op == 3:
            s = s // 2
        elif op == 4:
            s = s + op * 2
        else:
            s = s - 1
    print(s)


main()
