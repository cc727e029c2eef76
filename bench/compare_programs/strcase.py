def apply(cmd, acc, v):
    if cmd == 'add':
        return acc + v
    elif cmd == 'sub':
        return acc - v
    elif cmd == 'mul':
        return acc * v % 100003
    elif cmd == 'neg':
        return -acc
    return acc
cmds = ['add', 'mul', 'sub', 'neg', 'nop']
acc = 1
for i in range(1, 1000001):
    acc = apply(cmds[i % 5], acc, i % 1000)
print(acc)
