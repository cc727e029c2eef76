-- Lua strings are immutable: piece by piece means a buffer table joined at the end.
local format = string.format
local parts = {}
for i = 1, 200000 do parts[#parts + 1] = format("%d:%s;", i % 1000, "item") end
print(#table.concat(parts))
