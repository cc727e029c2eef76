' Keywords in any letter case, visibility words, typed arguments and results, statement
' separators.
Public Counter As Integer = 3
Const Limit = 2
Const Greeting = "Hi"

Private Function Square(ByVal N As Integer) As Integer
  Square = N * N
End Function

Public Sub Show(ByRef Total)
  Total = Total + 1
  Print(Greeting & " " & Total)
End Sub

Dim X = 1
If X = 1 Then
  Print("one")                ' expect: one
ElseIf X = 2 Then
  Print("two")
Else
  Print("many")
End If
For I = 1 To Limit
  Show(Counter)                ' expect: Hi 4
Next                           ' expect: Hi 5
Select Case Square(X + 1)
  Case 4
    Print("four")              ' expect: four
  Case Else
    Print("?")
End Select
Do Until X > 3
  X = X + 1 : Loop
Print(X)                       ' expect: 4
While X > 0
  X = X - 2 : End While
Print(X)                       ' expect: 0
Try
  Raise("boom")
Catch
  Print("caught")              ' expect: caught
End Try
