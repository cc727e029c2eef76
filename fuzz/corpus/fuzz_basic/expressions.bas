' Operators and their precedence, literals, strings and the special names.
Print(1 + 2 * 3)              ' expect: 7
Print((1 + 2) * 3)            ' expect: 9
Print(2 ^ 3 ^ 2)              ' expect: 64
Print(7 div 2 & " " & 7 mod 2) ' expect: 3 1
Print(7 / 2)                  ' expect: 3.5
Print(1 shl 4 & " " & 256 shr 2) ' expect: 16 64
Print(6 and 3)                ' expect: 2
Print(6 or 3)                 ' expect: 7
Print(6 xor 3)                ' expect: 5
Print(not true)               ' expect: False
dim x = 5
Print(-x ^ 2)                 ' expect: 25
Print(10 - -x)                ' expect: 15
' Comparisons bind weakest: this is x > (3 and x) < 10.
Print(x > 3 and x < 10)       ' expect: True
Print(x <> 5)                 ' expect: False
Print(x >= 5 & "")            ' expect: True
' & joins texts and numbers, at the rank of + and applied left to right.
Print("a" & "b" & (1 + 2))    ' expect: ab3
Print(1 + 2 & 3)              ' expect: 33
Print("say ""hi""")           ' expect: say "hi"
Print("")                     ' expect:
Print("x" = "x")              ' expect: True
Print("abc" < "abd")          ' expect: True
Print(0x10 + 0xff)            ' expect: 271
Print(0xFFFFFFFF)             ' expect: -1
Print(0x1FFFFFFFF)            ' expect: -1
Print(1.5e3)                  ' expect: 1500
Print(9223372036854775807)    ' expect: 9223372036854775807
Print(9223372036854775808)    ' expect: 9223372036854775808
Print(-12)                    ' expect: -12
Print(true)                   ' expect: True
Print(FALSE)                  ' expect: False
Print(VarIsNull(null))        ' expect: True
dim e = Empty
Print(e & "|")                ' expect: |
dim o = Nothing
Print(o)                      ' expect: 0
' A variable hides a special name of the same spelling.
dim nothing2 = 1
Print(nothing2)               ' expect: 1
