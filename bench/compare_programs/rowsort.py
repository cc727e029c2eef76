# An insertion sort of rows (arrays) by their first field, rows moved up one place at a time,
# then each row's key rewritten.
rows = [None] * 600
seed = 7
for i in range(600):
    seed = (seed * 1103515245 + 12345) % 2147483648
    rows[i] = [seed % 10000, i, 'r' + str(i)]
for k in range(1, 4):
    for i in range(1, 600):
        row = rows[i]
        key = row[0]
        j = i - 1
        while j >= 0 and rows[j][0] > key:
            rows[j + 1] = rows[j]
            j = j - 1
        rows[j + 1] = row
    for i in range(600):
        rows[i][0] = (rows[i][0] * 7 + k) % 10000
s = 0
for i in range(600):
    s = s + rows[i][0] * i
print(s)
