local counts = {}
local ring = {}

local function run(steps)
  for i = 0, 63 do counts[i] = 0 end
  local seed = 12345
  local head, size, total = 0, 0, 0
  for i = 1, steps do
    seed = (seed * 1103515245 + 12345) % 2147483648
    local v = seed // 65536 % 64
    counts[v] = counts[v] + 1
    local kind = v % 4
    if kind == 0 or kind == 1 then
      if size < 256 then
        ring[(head + size) % 256] = v
        size = size + 1
      end
    elseif kind == 2 then
      if size > 0 then
        total = total + ring[head]
        head = (head + 1) % 256
        size = size - 1
      end
    else
      total = total + counts[(v * 7 + i) % 64] % 5
    end
  end
  return total * 1000 + size
end

local r = run(1500000)
local spread = 0
for i = 0, 63 do
  local d = counts[i] - 1500000 // 64
  if d < 0 then d = -d end
  spread = spread + d
end
print(r + spread)
