-- Takeuchi's function: deep recursion of a function of three arguments.
local function tak(x, y, z)
  if y < x then return tak(tak(x - 1, y, z), tak(y - 1, z, x), tak(z - 1, x, y)) else return z end
end
local s = 0
for i = 1, 8 do s = s + tak(18, 12, 6) end
print(s)
