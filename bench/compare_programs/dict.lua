-- Settings read from "name=value" lines, then looked up by name many times: a hit adds the
-- value and updates it, a miss is counted.
local values = {}
for i = 0, 29 do
  local line = "opt" .. i .. "=" .. (i * 37 % 101)
  local p = string.find(line, "=", 1, true)
  values[line:sub(1, p - 1)] = tonumber(line:sub(p + 1))
end
local total, misses = 0, 0
for i = 1, 2000000 do
  local name = "opt" .. (i % 32)
  local v = values[name]
  if v ~= nil then
    total = total + v
    values[name] = (v + i) % 1000
  else
    misses = misses + 1
  end
end
print(total)
print(misses)
print(values["opt17"])
