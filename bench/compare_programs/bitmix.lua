local function mix(n)
  local x, acc, i = 12345, 0, 0
  repeat
    x = (x * 48271) % 2147483647
    local t = x >> 3
    if (t & 1) == 0 then
      acc = acc + t // 7
    else
      acc = acc - (t << 2) % 1000
    end
    i = i + 1
  until i >= n
  return acc
end
print(mix(2000000))
