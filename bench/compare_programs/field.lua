local point = { x = 0.0, y = 100.0, vx = 0.5, vy = -0.25 }
for i = 1, 300000 do
  point.x = point.x + point.vx
  point.y = point.y + point.vy
  if point.y < 0.0 then point.vy = -point.vy end
end
print(math.floor(point.x + point.y + 0.5))
