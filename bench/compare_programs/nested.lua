local function count(n)
  local c = 0
  for i = 1, n do
    for j = 1, n do
      for k = 1, n do
        if (i + j + k) % 5 == 0 then c = c + i - j + k end
      end
    end
  end
  return c
end

print(count(280))
