-- A try/except in a loop, one pass in a thousand raising a division by zero.
local s = 0
for i = 1, 300000 do
  local ok = pcall(function()
    if i % 1000 == 0 then error('bad ' .. i) end
    s = s + i % 7
  end)
  if not ok then s = s + 1 end
end
print(s)
