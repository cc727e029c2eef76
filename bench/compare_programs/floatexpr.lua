local x = 0.0
for i = 1, 5000000 do x = x + i * 0.5 - x / 3.0 end
print(math.floor(x + 0.5))
