' Every statement kind: block and single-line if, elseif chains, for with and without step,
' the four do loops, while ... end while, exit for and exit do, select case.
function Classify(v)
  if v < 0 then
    Classify = "negative"
  elseif v = 0 then
    Classify = "zero"
  elseif v < 10 then
    Classify = "small"
  else
    Classify = "large"
  end if
end function

sub Pick(v)
  select case v
    case 1, 2
      Print("low")
    case 3
      Print("three")
    case else
      Print("other")
  end select
end sub

dim i, r

for i = 1 to 3
  r = r & i
next
Print(r)                    ' expect: 123
Print(i)                    ' expect: 4
r = ""
for i = 10 to 1 step -3
  r = r & i & ","
next
Print(r)                    ' expect: 10,7,4,1,
r = ""
for i = 1 to 2 step 0.5
  r = r & i & ";"
next
Print(r)                    ' expect: 1;1.5;2;

' The final value is computed once.
dim stop = 3, n = 0
for i = 1 to stop
  stop = 10
  n = n + 1
next
Print(n)                    ' expect: 3

Print(Classify(-5) & " " & Classify(0) & " " & Classify(3) & " " & Classify(99))
' expect: negative zero small large

if n = 3 then Print("single") else Print("other")   ' expect: single
if n = 4 then Print("no") end if
if n = 3 then Print("a") : Print("b")               ' expect: a
                                                    ' expect: b

' do while / do until test first; loop while / loop until test after the body.
n = 0
do while n < 3
  n = n + 1
loop
Print(n)                    ' expect: 3
n = 0
do until n >= 5
  n = n + 2
loop
Print(n)                    ' expect: 6
n = 100
do until n > 10
  n = 0
loop
Print(n)                    ' expect: 100
n = 100
do
  n = n + 1
loop while n < 10
Print(n)                    ' expect: 101
n = 0
do
  n = n + 1
loop until n = 4
Print(n)                    ' expect: 4
n = 0
while n < 7
  n = n + 1
  if n = 5 then exit do
end while
Print(n)                    ' expect: 5

' exit for leaves the loop it is in.
r = ""
for i = 1 to 10
  if i > 3 then exit for
  r = r & i
next
Print(r)                    ' expect: 123
n = 0
do
  n = n + 1
  if n = 3 then exit do
loop while true
Print(n)                    ' expect: 3

Pick(2)                     ' expect: low
Pick(3)                     ' expect: three
Pick(9)                     ' expect: other
select case "x"
  case "y"
    Print("no")
end select
Print("after")              ' expect: after
