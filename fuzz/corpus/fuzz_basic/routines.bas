' Subs and functions: results named after the function, return, ByRef and ByVal arguments,
' recursion, forward declarations and external-looking names used as plain identifiers.
dim calls = 0

function Fib(n)
  calls = calls + 1
  if n < 2 then return n
  Fib = Fib(n - 1) + Fib(n - 2)
end function

sub Swap(ByRef a, ByRef b)
  dim t = a
  a = b
  b = t
end sub

sub Bump(ByVal v, byref w)
  v = v + 1
  w = w + 1
end sub

function Later(x) forward
function MakeObject(kind) as TObject forward

function First(x)
  First = Later(x) + 1
end function

function Later(x)
  Later = x * 10
  if x > 0 then exit function
  Later = -1
end function

' A forward function whose result is an object, implemented with the same heading.
function MakeObject(kind) as TObject
  MakeObject = Nothing
end function

' Inside its body the function's name without parentheses is its result.
function Twice(n)
  Twice = n
  Twice = Twice * 2
end function

function NoArgs
  NoArgs = 42
end function

' Typed and initialised locals; one value given to several names goes to each of them.
function Typed(a)
  dim total as Integer = a * 2, first, second = 1
  Typed = total + first + second
end function

sub Early(byref log)
  log = log & "a"
  return
  log = log & "b"
end sub

Print(Fib(15))           ' expect: 610
Print(calls)             ' expect: 1973
dim x = 1, y = 2
Swap(x, y)
Print(x & " " & y)       ' expect: 2 1
dim p = 5, q = 5
Bump(p, q)
Print(p & " " & q)       ' expect: 5 6
Print(First(3))          ' expect: 31
Print(Later(0))          ' expect: -1
Print(MakeObject(1))     ' expect: 0
Print(Twice(21))         ' expect: 42
Print(NoArgs() + NoArgs) ' expect: 84
Print(Typed(20))         ' expect: 42
dim s = ""
Early(s)
Print(s)                 ' expect: a
' A ByRef argument given an expression is passed by value where the callee allows it.
dim lib = 3, alias = 4, byval = 5
Print(lib + alias + byval) ' expect: 12
