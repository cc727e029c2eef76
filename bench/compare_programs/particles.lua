local Particle = {}
Particle.__index = Particle

function Particle.new(x, y, vx, vy)
  return setmetatable({x = x, y = y, vx = vx, vy = vy}, Particle)
end

local size = 100.0
local count = 400
local seed = 42

local function nextRandom()
  seed = (seed * 1103515245 + 12345) % 2147483648
  return seed % 1000 / 1000.0
end

local particles = {}
for i = 1, count do
  particles[i] = Particle.new(nextRandom() * size, nextRandom() * size,
    nextRandom() * 2.0 - 1.0, nextRandom() * 2.0 - 1.0)
end

local bounces = 0
local dt = 0.5
for frame = 1, 8000 do
  for i = 1, count do
    local p = particles[i]
    p.x = p.x + p.vx * dt
    p.y = p.y + p.vy * dt
    if p.x < 0.0 or p.x > size then
      p.vx = -p.vx
      bounces = bounces + 1
    end
    if p.y < 0.0 or p.y > size then
      p.vy = -p.vy
      bounces = bounces + 1
    end
  end
  -- the oldest particle leaves and a new one comes in at the centre
  local k = frame % count + 1
  particles[k] = Particle.new(size / 2, size / 2, nextRandom() - 0.5, nextRandom() - 0.5)
end

local sx, sy = 0.0, 0.0
for i = 1, count do
  sx = sx + particles[i].x
  sy = sy + particles[i].y
end
print(bounces)
print(string.format("%.4f %.4f", sx, sy))
