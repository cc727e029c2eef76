local count = 0
for y = 0, 199 do
  for x = 0, 199 do
    local cr = x * 3.0 / 200 - 2.0
    local ci = y * 2.0 / 200 - 1.0
    local zr, zi, i = 0.0, 0.0, 0
    while i < 50 and zr * zr + zi * zi < 4.0 do
      local t = zr * zr - zi * zi + cr
      zi = 2.0 * zr * zi + ci
      zr = t
      i = i + 1
    end
    if i == 50 then count = count + 1 end
  end
end
print(count)
