count = 0
total = 0
def tick(v):
    global count, total
    count += 1
    total += v
for i in range(1, 2000001):
    tick(i % 7)
print(count)
print(total)
