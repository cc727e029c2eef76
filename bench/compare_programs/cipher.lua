-- A Caesar cipher over a text, then back, with a checksum of the codes.
local function shift(text, key)
  local parts = {}
  for i = 1, #text do
    local c = string.byte(text, i)
    if c >= 65 and c <= 90 then
      c = (c - 65 + key) % 26 + 65
    elseif c >= 97 and c <= 122 then
      c = (c - 97 + key) % 26 + 97
    end
    parts[#parts + 1] = string.char(c)
  end
  return table.concat(parts)
end

local line = "Pack my box with five dozen liquor jugs, said the Sphinx of Black Quartz! "
local plain = ""
for i = 1, 30 do plain = plain .. line end
local sum = 0
local coded, back
for round = 1, 150 do
  local k = round % 25 + 1
  coded = shift(plain, k)
  back = shift(coded, 26 - k)
  for i = 1, #coded do sum = (sum * 31 + string.byte(coded, i)) % 1000003 end
end
print(tostring(sum) .. " " .. tostring(#back) .. " " .. string.sub(coded, 1, 12))
