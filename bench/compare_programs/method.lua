local Mixer = {}
Mixer.__index = Mixer
function Mixer.new() return setmetatable({}, Mixer) end
function Mixer:mix(a, b, c) return (a + b * c) % 1000 end

local bench = Mixer.new()
local s = 0
for i = 1, 1000000 do s = s + bench:mix(i, s, 3) end
print(s)
