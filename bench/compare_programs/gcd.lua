-- Greatest common divisors by Euclid's loop, in a function called for every pair.
local function gcd(a, b)
  while b ~= 0 do a, b = b, a % b end
  return a
end
local s = 0
for i = 1, 600 do for j = 1, 600 do if gcd(i, j) == 1 then s = s + 1 end end end
print(s)
