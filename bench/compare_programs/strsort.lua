local a = {}
local n = 20000
local seed = 7

local function quicksort(lo, hi)
  local i, j = lo, hi
  local pivot = a[(lo + hi) // 2]
  while i <= j do
    while a[i] < pivot do i = i + 1 end
    while a[j] > pivot do j = j - 1 end
    if i <= j then
      local t = a[i]
      a[i] = a[j]
      a[j] = t
      i = i + 1
      j = j - 1
    end
  end
  if lo < j then quicksort(lo, j) end
  if i < hi then quicksort(i, hi) end
end

for i = 1, n do
  seed = (seed * 1103515245 + 12345) % 2147483648
  a[i] = "key" .. tostring(seed % 1000000)
end
quicksort(1, n)
print(a[1] .. " " .. a[n // 2 + 1] .. " " .. a[n])
