local function IsPrime(n)
  local result = n >= 2
  local d = 2
  while result and d * d <= n do
    if n % d == 0 then result = false end
    d = d + 1
  end
  return result
end
local count, last = 0, 0
for n = 1, 120000 do
  if IsPrime(n) then count = count + 1; last = n end
end
print(count) print(last)
