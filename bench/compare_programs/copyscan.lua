local s = ''
for i = 1, 200 do s = s .. 'Hello World 42 ' .. tostring(i) end
local vowels, digits, sum = 0, 0, 0
for round = 1, 60 do
  local i = 1
  while i <= #s do
    local ch = string.sub(s, i, i)
    if ch == 'a' or ch == 'e' or ch == 'i' or ch == 'o' or ch == 'u' then
      vowels = vowels + 1
    elseif ch >= '0' and ch <= '9' then
      digits = digits + 1
      sum = sum + string.byte(ch, 1) - 48
    end
    i = i + 1
  end
end
print(vowels) print(digits) print(sum)
