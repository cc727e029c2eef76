-- Text routines in a loop: IntToStr, Trim, UpperCase, Copy, StrToInt.
local n = 0
for i = 1, 200000 do
  local s = '  Item' .. tostring(i) .. '  '
  local t = string.upper(s:match('^%s*(.-)%s*$'))
  if t:sub(1, 4) == 'ITEM' then n = n + tonumber(t:sub(5)) % 10 end
end
print(n)
