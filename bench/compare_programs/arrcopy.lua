local src, dst = {}, {}
local n = 10000
local half = n // 2
local function shuffle()
  local i = 0
  while i < half do
    dst[i * 2] = src[i]
    dst[i * 2 + 1] = src[i + half]
    i = i + 1
  end
  local j = n - 1
  repeat
    src[n - 1 - j] = dst[j]
    j = j - 1
  until j < 0
end
for pass = 0, n - 1 do src[pass] = (pass * 7919) % 1000 end
for pass = 0, n - 1 do dst[pass] = 0 end
local s = 0
for pass = 1, 60 do
  shuffle()
  s = s + src[pass] + src[n - pass]
end
print(s)
