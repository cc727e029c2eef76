local Vec = {}
Vec.__index = Vec
function Vec.new(x, y) return setmetatable({X = x, Y = y}, Vec) end
function Vec:Len2() return self.X * self.X + self.Y * self.Y end
function Vec:Scaled(k) return self:Len2() * k end
local function dot(a, b) return a.X * b.X + a.Y * b.Y end
local vs = {}
for i = 0, 99 do vs[i] = Vec.new(i % 7, i % 11) end
local s = 0
for k = 1, 1000 do
  for i = 0, 98 do
    s = s + dot(vs[i], vs[i + 1]) + vs[i]:Scaled(2)
  end
end
print(s)
