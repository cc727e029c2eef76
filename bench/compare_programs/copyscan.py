s = ''
for i in range(1, 201):
    s = s + 'Hello World 42 ' + str(i)
vowels = digits = total = 0
for round in range(60):
    i = 1
    while i <= len(s):
        ch = s[i - 1:i]
        if ch == 'a' or ch == 'e' or ch == 'i' or ch == 'o' or ch == 'u':
            vowels += 1
        elif ch >= '0' and ch <= '9':
            digits += 1
            total += ord(ch[0]) - 48
        i += 1
print(vowels)
print(digits)
print(total)
