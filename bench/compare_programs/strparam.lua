local function Wrap(s, left, right) return left .. s .. right end
local function Middle(s) return string.sub(s, 2, #s - 1) end
local names = {[0]='alpha', 'beta', 'gamma', 'delta'}
local total = 0
for i = 1, 400000 do
  local w = Wrap(names[i % 4], '<', '>')
  total = total + #Middle(w)
end
print(total)
