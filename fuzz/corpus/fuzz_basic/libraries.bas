' Libraries: members of a library named by uses are reached directly, those of an imported one
' through the library's name.
uses Math
imports General, Math
Print(Max(3, 7))               ' expect: 7
Print(Math.Min(3, 7))          ' expect: 3
Print(General.UpperCase("ab")) ' expect: AB
