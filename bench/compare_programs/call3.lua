local function mix(a, b, c)
  return (a + b * c) % 1000
end
local s = 0
for i = 1, 2000000 do s = s + mix(i, s, 3) end
print(s)
