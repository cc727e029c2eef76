local function prefix(a, n)
  local s = {}
  for i = 0, n do
    s[i] = {}
    s[i][0] = 0
  end
  for i = 0, n do s[0][i] = 0 end
  for i = 1, n do
    for j = 1, n do
      s[i][j] = a[i - 1][j - 1] + s[i - 1][j] + s[i][j - 1] - s[i - 1][j - 1]
    end
  end
  return s
end

local function rectSum(s, r1, c1, r2, c2)
  return s[r2][c2] - s[r1][c2] - s[r2][c1] + s[r1][c1]
end

local n = 150
local a = {}
local seed = 7
for i = 0, n - 1 do
  a[i] = {}
  for j = 0, n - 1 do
    seed = (seed * 69069 + 1) % 1048576
    a[i][j] = seed % 100
  end
end
local total = 0
for round = 1, 60 do
  local s = prefix(a, n)
  for i = 0, n - 20 do
    for j = 0, n - 20 do
      total = total + rectSum(s, i, j, i + 20, j + 20) % 7
    end
  end
  a[round][round] = a[round][round] + total % 13
end
print(total)
