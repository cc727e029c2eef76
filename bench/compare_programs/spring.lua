-- A weight on a damped spring in two directions, integrated step by step.
local point = { x = 10.0, y = -5.0, vx = 0.0, vy = 2.0 }
local k, c, dt = 4.0, 0.002, 0.0005
local crossings = 0
for i = 1, 3000000 do
  local ax = -k * point.x - c * point.vx
  local ay = -k * point.y - c * point.vy
  point.vx = point.vx + ax * dt
  point.vy = point.vy + ay * dt
  local oldX = point.x
  point.x = point.x + point.vx * dt
  point.y = point.y + point.vy * dt
  if oldX * point.x < 0.0 then crossings = crossings + 1 end
end
print(crossings)
print(string.format("%.6f %.6f", point.x, point.y))
