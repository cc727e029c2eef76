local find, sub, tostring, tonumber = string.find, string.sub, tostring, tonumber
local line = ""
for f = 1, 200 do line = line .. tostring(f * 37 % 1000) .. "," end
local total = 0
for r = 1, 2000 do
  local rest = line
  local p = find(rest, ",", 1, true)
  while p do
    total = total + tonumber(sub(rest, 1, p - 1))
    rest = sub(rest, p + 1)
    p = find(rest, ",", 1, true)
  end
end
print(total)
