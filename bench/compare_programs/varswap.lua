-- Procedures with var parameters that order two numbers in place.
local function order(lo, hi)
  if lo > hi then return hi, lo end
  return lo, hi
end
local s = 0
for i = 1, 1000000 do
  local x = (i * 7919) % 1000
  local y = (i * 104729) % 1000
  x, y = order(x, y)
  s = s + y - x
end
print(s)
