local add = math.max
local s = 0
for i = 1, 1000000 do s = add(s + 1, 0) end
print(s)
