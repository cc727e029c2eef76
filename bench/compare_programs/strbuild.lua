-- Lua strings are immutable: piece by piece means a buffer table joined at the end.
local parts = {}
for i = 1, 1000000 do parts[#parts + 1] = "x" end
local s = table.concat(parts)
print("done")
