local Square = {}
Square.__index = Square
function Square.new() return setmetatable({Side = 1, Hits = 0}, Square) end
function Square:Area()
  self.Hits = self.Hits + 1
  return self.Side * self.Side
end
function Square:Grow(d)
  self.Side = self.Side + d
  if self.Side > 50 then self.Side = 1 end
end

local Rect = {}
Rect.__index = Rect
function Rect.new() return setmetatable({W = 2, H = 3, Hits = 0}, Rect) end
function Rect:Area()
  self.Hits = self.Hits + 1
  return self.W * self.H
end
function Rect:Grow(d)
  self.W = self.W + d
  self.H = self.H + 1
  if self.W > 40 then self.W = 2 end
  if self.H > 30 then self.H = 1 end
end

local shapes = {Square.new(), Rect.new(), Square.new(), Rect.new()}
local total = 0
for i = 1, 200000 do
  local sh = shapes[i % 4 + 1]
  total = (total + sh:Area() * 3 + i) % 1000003
  sh:Grow(i % 3)
end
local k = shapes[1].Hits + shapes[2].Hits + shapes[3].Hits + shapes[4].Hits
print(total + k)
