local total, palindromes = 0, 0
for i = 1, 2000000 do
  local n, digits, reversed = i, 0, 0
  while n > 0 do
    local d = n % 10
    digits = digits + d
    reversed = reversed * 10 + d
    n = n // 10
  end
  if reversed == i then palindromes = palindromes + 1 end
  total = total + digits
end
print(total)
print(palindromes)
