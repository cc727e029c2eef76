-- A text reversed character by character, a new text built each round.
local s = 'The quick brown fox jumps over the lazy dog'
local n = 0
for k = 1, 20000 do
  local r = ''
  for i = #s, 1, -1 do r = r .. s:sub(i, i) end
  if r:sub(1, 1) == 'g' then n = n + #r end
end
print(n)
