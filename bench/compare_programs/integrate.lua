-- Simpson's rule, each integral with more and more intervals.
local function f(x)
  return x * x * x - 2.0 * x + 1.0 / (1.0 + x * x)
end

local function simpson(a, b, n)
  local h = (b - a) / n
  local s = f(a) + f(b)
  for i = 1, n - 1 do
    if i % 2 == 1 then
      s = s + 4.0 * f(a + i * h)
    else
      s = s + 2.0 * f(a + i * h)
    end
  end
  return s * h / 3.0
end

local n = 1000
for round = 1, 13 do
  print(string.format("%d %.12f", n, simpson(0.0, 2.0, n)))
  n = n * 2
end
