local n = 120
local a, b, c = {}, {}, {}
for i = 0, n - 1 do
  for j = 0, n - 1 do
    a[i * n + j + 1] = (i + j) % 10 * 0.5
    b[i * n + j + 1] = (i - j + n) % 7 * 0.25
  end
end
for i = 0, n - 1 do
  for j = 0, n - 1 do
    local s = 0.0
    for k = 0, n - 1 do s = s + a[i * n + k + 1] * b[k * n + j + 1] end
    c[i * n + j + 1] = s
  end
end
local s = 0.0
for i = 1, n * n do s = s + c[i] end
print(math.floor(s + 0.5))
