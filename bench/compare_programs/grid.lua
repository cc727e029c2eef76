local n = 64
local g, h = {}, {}
for i = 0, n + 1 do
  g[i], h[i] = {}, {}
  for j = 0, n + 1 do
    g[i][j] = 0
    h[i][j] = 0
  end
end
for i = 1, n do
  for j = 1, n do
    if (i * i + j * 3 + i * j) % 7 < 3 then g[i][j] = 1 end
  end
end
for gen = 1, 60 do
  for i = 1, n do
    for j = 1, n do
      local live = g[i - 1][j - 1] + g[i - 1][j] + g[i - 1][j + 1] + g[i][j - 1] + g[i][j + 1]
        + g[i + 1][j - 1] + g[i + 1][j] + g[i + 1][j + 1]
      if live == 2 then
        h[i][j] = g[i][j]
      elseif live == 3 then
        h[i][j] = 1
      else
        h[i][j] = 0
      end
    end
  end
  g, h = h, g
end
local alive = 0
for i = 1, n do
  for j = 1, n do
    alive = alive + g[i][j]
  end
end
print(alive)
