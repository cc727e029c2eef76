-- Jobs pass through a ring buffer: each tick brings zero to two new jobs, and the worker takes
-- one job off the front, when there is one, and serves it.
local capacity = 512
local queue = {}
for i = 0, capacity - 1 do queue[i] = 0 end
local head, tail, size = 0, 0, 0
local seed = 1
local served, dropped, waited, longest = 0, 0, 0, 0
for tick = 1, 4000000 do
  seed = (seed * 1103515245 + 12345) % 2147483648
  local r = seed // 65536 % 8
  local arrivals = 0
  if r >= 6 then arrivals = 2 elseif r >= 3 then arrivals = 1 end
  for a = 1, arrivals do
    if size < capacity then
      queue[tail] = tick
      tail = (tail + 1) % capacity
      size = size + 1
    else
      dropped = dropped + 1
    end
  end
  if size > longest then longest = size end
  if size > 0 and seed % 10 ~= 0 then
    waited = waited + tick - queue[head]
    head = (head + 1) % capacity
    size = size - 1
    served = served + 1
  end
end
print(served .. " " .. dropped .. " " .. waited .. " " .. longest .. " " .. size)
