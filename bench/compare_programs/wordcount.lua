-- Counts each word of a list by comparing texts, keeps the most frequent, then trims and
-- upper-cases many built lines.
local a = {}
local n = 4000
local w = 7
for i = 1, n do
  w = (w * 1103515245 + 12345) % 2147483648
  a[i] = "w" .. tostring(w % 300)
end
local best, bestCount = "", 0
for i = 0, 299 do
  local s = "w" .. tostring(i)
  local cnt = 0
  for j = 1, n do
    if a[j] == s then cnt = cnt + 1 end
  end
  if cnt > bestCount or (cnt == bestCount and s < best) then
    best = s
    bestCount = cnt
  end
end
local r = 0
for k = 1, 40000 do
  local line = "  Item " .. tostring(k) .. " of the list  "
  line = string.upper(line:match("^%s*(.-)%s*$"))
  r = r + #line
end
print(best .. " " .. tostring(bestCount) .. " " .. tostring(r))
