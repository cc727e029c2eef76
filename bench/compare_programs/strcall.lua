local upper, find, sub, tostring = string.upper, string.find, string.sub, tostring
local n = 0
for i = 1, 300000 do
  local s = upper("abc" .. tostring(i))
  n = n + find(s, "C", 1, true) + #sub(s, 2, 4)
end
print(n)
