' "v = v & e1 & e2 ..." builds the text after v's; v keeps its value until the store, and the
' result is the same as a plain concatenation.
dim g, s, t, i, n, e

function ReadG(x)
  ReadG = g
end function

function Fail(x)
  Raise("no")
end function

sub AddTo(byref t, x)
  t = t & x & ";"
end sub

s = ""
for i = 1 to 5
  s = s & i & ","
next
Print(s)          ' expect: 1,2,3,4,5,
s = "a"
AddTo(s, "b")
Print(s)          ' expect: ab;
g = "x"
g = g & "y" & ReadG(0)
Print(g)          ' expect: xyx
s = "k"
try
  s = s & "x" & Fail(0)
catch
end try
Print(s)          ' expect: k
s = s & "m" & "n"
Print(s)          ' expect: kmn
n = 5
n = n & 6 & "z"
Print(n)          ' expect: 56z
n = 7
n = n & "a" & "b"
Print(n)          ' expect: 7ab
s = "base"
t = s
s = s & "1" & "2"
Print(s & " " & t)  ' expect: base12 base
n = 2
s = "x"
s = s + "y" + ReadG(0)
Print(s)          ' expect: xyxyx
' numbers, Booleans, Null and Empty are written as "&" writes them
s = "v"
s = s & 1.5 & True & Null & e & "!"
Print(s)          ' expect: v1.5True!
s = s & 7 & -2 & 2.25
Print(s)          ' expect: v1.5True!7-22.25
t = s
s = s & t & s
Print(Length(s))  ' expect: 48
s = ""
for i = 1 to 1000
  s = s & i mod 10 & ","
next
Print(Copy(s, 1990, 11))  ' expect: ,6,7,8,9,0,
s = ""
for i = 1 to 20000
  s = s & "w" & "v"
next
Print(Length(s))  ' expect: 40000
