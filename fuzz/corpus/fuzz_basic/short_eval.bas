' With short evaluation the right operand of and/or runs only when it decides the result.
' option: short
dim hits = 0
function Hit(v)
  hits = hits + 1
  Hit = v
end function

Print(Hit(false) and Hit(true)) ' expect: False
Print(hits)                     ' expect: 1
Print(Hit(true) or Hit(false))  ' expect: True
Print(hits)                     ' expect: 2
Print(Hit(true) and Hit(true))  ' expect: -1
Print(hits)                     ' expect: 4
