local a = {}
local n = 3000
local seed = 42
for i = 1, n do
  seed = (seed * 1103515245 + 12345) % 2147483648
  a[i] = seed % 100000
end
for i = 1, n - 1 do
  for j = 1, n - i do
    if a[j] > a[j + 1] then
      local t = a[j]
      a[j] = a[j + 1]
      a[j + 1] = t
    end
  end
end
print(a[1] + a[n] * 100000)
