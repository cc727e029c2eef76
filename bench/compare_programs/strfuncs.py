# Text routines in a loop: IntToStr, Trim, UpperCase, Copy, StrToInt.
n = 0
for i in range(1, 200001):
    s = '  Item' + str(i) + '  '
    t = s.strip().upper()
    if t[0:4] == 'ITEM':
        n = n + int(t[4:]) % 10
print(n)
