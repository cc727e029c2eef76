-- Sums of square roots rounded and truncated, and how far each is from a whole number.
local function round(x)
  if x >= 0 then return math.floor(x + 0.5) else return math.ceil(x - 0.5) end
end

local near, whole, spread, bins = 0, 0, 0.0, 0
for pass = 1, 4 do
  for n = 1, 150000 do
    local x = math.sqrt(n)
    if math.abs(x - round(x)) < 0.05 then near = near + 1 end
    whole = whole + math.floor(x) % 10
    spread = spread + (x - math.floor(x)) ^ 2
    bins = bins + math.abs(round(x * 3.0) - n % 17)
  end
end
print(string.format("%d %d %d %.4f", near, whole, bins, spread))
