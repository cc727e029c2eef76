a = 0
b = 0
for i in range(1, 3000001):
    a += 1
    if i % 3 == 0:
        b += 1
    else:
        a -= 1
print(a)
print(b)
