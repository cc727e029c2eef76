local moves, checksum = 0, 0

local function hanoi(n, from, to, via)
  if n > 0 then
    hanoi(n - 1, from, via, to)
    moves = moves + 1
    checksum = (checksum + from * 3 + to) % 1000003
    hanoi(n - 1, via, to, from)
  end
end

hanoi(22, 1, 3, 2)
print(moves)
print(checksum)
