local n = 9
local perm, perm1, count = {}, {}, {}
for i = 0, n - 1 do perm1[i] = i end
local r = n
local maxFlips, checksum, sign = 0, 0, 1
local done = false
while not done do
  while r ~= 1 do
    count[r - 1] = r
    r = r - 1
  end
  for i = 0, n - 1 do perm[i] = perm1[i] end
  local flips = 0
  local k = perm[0]
  while k ~= 0 do
    local i, j = 0, k
    while i < j do
      local t = perm[i]
      perm[i] = perm[j]
      perm[j] = t
      i = i + 1
      j = j - 1
    end
    flips = flips + 1
    k = perm[0]
  end
  if flips > maxFlips then maxFlips = flips end
  checksum = checksum + sign * flips
  sign = -sign
  -- the next permutation
  done = true
  while r < n do
    local perm0 = perm1[0]
    for i = 0, r - 1 do perm1[i] = perm1[i + 1] end
    perm1[r] = perm0
    count[r] = count[r] - 1
    if count[r] > 0 then
      done = false
      break
    end
    r = r + 1
  end
end
print(checksum)
print(maxFlips)
