-- Conway's Game of Life on a grid whose edges wrap around, kept in one flat array.
local w, h = 60, 60
local cells, next = {}, {}
local seed = 7
for i = 0, w * h - 1 do
  seed = (seed * 1103515245 + 12345) % 2147483648
  if seed // 65536 % 3 == 0 then cells[i] = 1 else cells[i] = 0 end
  next[i] = 0
end
for gen = 1, 150 do
  for y = 0, h - 1 do
    for x = 0, w - 1 do
      local n = 0
      for dy = -1, 1 do
        for dx = -1, 1 do
          if dx ~= 0 or dy ~= 0 then
            n = n + cells[((y + dy + h) % h) * w + (x + dx + w) % w]
          end
        end
      end
      local c = cells[y * w + x]
      if c == 1 and (n == 2 or n == 3) then
        next[y * w + x] = 1
      elseif c == 0 and n == 3 then
        next[y * w + x] = 1
      else
        next[y * w + x] = 0
      end
    end
  end
  for i = 0, w * h - 1 do cells[i] = next[i] end
end
local alive = 0
for i = 0, w * h - 1 do alive = alive + cells[i] end
print(alive)
