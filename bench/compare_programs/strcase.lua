local function Apply(cmd, acc, v)
  if cmd == 'add' then return acc + v
  elseif cmd == 'sub' then return acc - v
  elseif cmd == 'mul' then return acc * v % 100003
  elseif cmd == 'neg' then return -acc
  else return acc end
end
local cmds = {[0]='add', 'mul', 'sub', 'neg', 'nop'}
local acc = 1
for i = 1, 1000000 do acc = Apply(cmds[i % 5], acc, i % 1000) end
print(acc)
