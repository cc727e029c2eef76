# A try/except in a loop, one pass in a thousand raising a division by zero.
s = 0
for i in range(1, 300001):
    try:
        if i % 1000 == 0:
            raise Exception('bad ' + str(i))
        s = s + i % 7
    except Exception:
        s = s + 1
print(s)
