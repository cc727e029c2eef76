-- A tokenizer walking a program's text character by character: names, numbers, operators,
-- punctuation and blanks, each counted.
local snippet = "total := total + price * 12;\nif (count >= 10) and (name <> 'x') then\n" ..
  "  value_2 := (value_1 - 3) / 4.5;\n"
local parts = {}
for i = 1, 2000 do parts[#parts + 1] = snippet end
local text = table.concat(parts)

local names, numbers, operators, punctuation, strings, blanks = 0, 0, 0, 0, 0, 0
local longest = 0
for round = 1, 6 do
  local i, n = 1, #text
  while i <= n do
    local c = text:sub(i, i)
    if (c >= "a" and c <= "z") or (c >= "A" and c <= "Z") or c == "_" then
      local start = i
      while i <= n do
        c = text:sub(i, i)
        if (c >= "a" and c <= "z") or (c >= "A" and c <= "Z") or c == "_" or (c >= "0" and c <= "9") then
          i = i + 1
        else
          break
        end
      end
      names = names + 1
      if i - start > longest then longest = i - start end
    elseif c >= "0" and c <= "9" then
      while i <= n do
        c = text:sub(i, i)
        if (c >= "0" and c <= "9") or c == "." then i = i + 1 else break end
      end
      numbers = numbers + 1
    elseif c == "'" then
      i = i + 1
      while i <= n and text:sub(i, i) ~= "'" do i = i + 1 end
      i = i + 1
      strings = strings + 1
    else
      if c == " " or c == "\n" then
        blanks = blanks + 1
      elseif c == "+" or c == "-" or c == "*" or c == "/" or c == "=" or c == "<" or c == ">" or c == ":" then
        operators = operators + 1
      elseif c == "(" or c == ")" or c == ";" or c == "," then
        punctuation = punctuation + 1
      end
      i = i + 1
    end
  end
end
print(names .. " " .. numbers .. " " .. operators .. " " .. punctuation .. " " .. strings .. " " .. blanks .. " " .. longest)
