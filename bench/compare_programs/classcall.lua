local Accumulator = {}
Accumulator.__index = Accumulator

function Accumulator.new()
  return setmetatable({Total = 0, Count = 0}, Accumulator)
end

function Accumulator:Add(value)
  self.Total = self.Total + value
  self.Count = self.Count + 1
end

function Accumulator:Mix(a, b, c)
  return (a + b * c) % 1000
end

local acc = Accumulator.new()
local s = 0
for i = 1, 300000 do
  s = acc:Mix(i, s, 3)
  acc:Add(s)
end
print(acc.Total + acc.Count)
