-- Digit sums in a repeat/until loop with mod and div.
local s = 0
for i = 1, 1000000 do
  local n = i
  local d = 0
  repeat
    d = d + n % 10
    n = n // 10
  until n == 0
  if d % 7 == 0 then s = s + 1 end
end
print(s)
