local a, b = 0, 0
for i = 1, 3000000 do
  a = a + 1
  if i % 3 == 0 then b = b + 1 else a = a - 1 end
end
print(a) print(b)
