local function SmallestDivisor(n)
  local i = 2
  while i * i <= n do
    if n % i == 0 then return i end
    i = i + 1
  end
  return n
end
local s = 0
for n = 2, 60000 do s = s + SmallestDivisor(n) end
print(s)
