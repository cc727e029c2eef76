# A text reversed character by character, a new text built each round.
s = 'The quick brown fox jumps over the lazy dog'
n = 0
for k in range(20000):
    r = ''
    for i in range(len(s) - 1, -1, -1):
        r = r + s[i]
    if r[0] == 'g':
        n = n + len(r)
print(n)
