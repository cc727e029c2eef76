def wrap(s, left, right):
    return left + s + right
def middle(s):
    return s[1:len(s) - 1]
names = ['alpha', 'beta', 'gamma', 'delta']
total = 0
for i in range(1, 400001):
    w = wrap(names[i % 4], '<', '>')
    total += len(middle(w))
print(total)
