' "e0 & e1 & e2 ..." of any first operand makes one text with room for the operands after the
' first two; numbers, Booleans, Null and Empty among them are written as their texts, as plain
' concatenations write them.
dim s, t, u, n, i, nothing

function Wrap(x, l, r)
  Wrap = l & x & r
end function

s = "mid"
Print(Wrap(s, "<", ">"))          ' expect: <mid>
Print("a" & s & "b" & 12 & "c")   ' expect: amidb12c
n = 7
Print(n & "-" & 2.5 & "-" & s)    ' expect: 7-2.5-mid
Print(1 & 2 & 3)                  ' expect: 123
Print("x" & nothing & "y" & Null & "z")  ' expect: xyz
t = "p" & "q" & "r"
u = t
t = t & "s"
Print(t & " " & u)                ' expect: pqrs pqr
u = ""
for i = 1 to 3
  u = u & Wrap(i, "[", "]") & ","
next
Print(u)                          ' expect: [1],[2],[3],
