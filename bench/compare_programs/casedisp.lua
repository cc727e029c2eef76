local s = 0
for i = 1, 2000000 do
  local op = i % 6
  if op == 0 then s = s + i
  elseif op == 1 then s = s + 3
  elseif op == 2 then s = s + 7
  elseif op == 3 then s = s // 2
  elseif op == 4 then s = s + op * 2
  else s = s - 1 end
end
print(s)
