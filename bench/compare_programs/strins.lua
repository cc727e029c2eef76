-- Lines of text edited in place: a word is taken out where it occurs, else put in the middle;
-- a line grown too long loses its head.
local lines = {}
for i = 0, 39 do lines[i] = "line " .. i .. ":" end
local found = 0
for round = 1, 8000 do
  for i = 0, 39 do
    local s = lines[i]
    local word = " w" .. ((round * 7 + i) % 13)
    local p = string.find(s, word, 1, true)
    if p then
      s = s:sub(1, p - 1) .. s:sub(p + #word)
      found = found + 1
    else
      local m = #s // 2
      s = s:sub(1, m) .. word .. s:sub(m + 1)
    end
    if #s > 60 then s = s:sub(21) end
    lines[i] = s
  end
end
local total = 0
for i = 0, 39 do total = total + #lines[i] end
print(found)
print(total)
print(lines[7])
