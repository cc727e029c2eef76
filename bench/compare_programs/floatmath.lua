-- A sum of library math calls (Sqrt, Sin, Cos) in one statement.
local sqrt, sin, cos = math.sqrt, math.sin, math.cos
local s = 0.0
for i = 1, 1000000 do
  local x = i * 0.001
  s = s + sqrt(x) * sin(x) + cos(x) / (1.0 + x)
end
print(math.floor(s + 0.5))
