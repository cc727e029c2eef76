local count, v = 0, 1
for i = 1, 10000000 do
  v = (v * 7 + i) % 1000
  if (v % 3 == 0) or (i % 7 == 0) then count = count + 1 end
end
print(count)
print(v)
