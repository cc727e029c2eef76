' "v = v & e" appends in place; the result is the same as a plain concatenation.
dim g, s, i, n

sub AddTo(byref t, x)
  t = t & x
end sub

s = "ab"
s = s & s
Print(s)          ' expect: abab
s = "x"
AddTo(s, "y")
Print(s)          ' expect: xy
s = ""
for i = 1 to 5
  s = s & "z"
next
Print(s)          ' expect: zzzzz
s = "n"
s = s & 12
Print(s)          ' expect: n12
n = 5
n = n & 6
Print(n)          ' expect: 56
g = "g"
g = g & "h"
Print(g)          ' expect: gh
s = ""
for i = 1 to 100000
  s = s & "w"
next
Print(Length(s))  ' expect: 100000
