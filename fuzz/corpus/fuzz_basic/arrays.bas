' Arrays: constructors, indexing, assignment of elements, arrays as arguments.
function Sum(a)
  dim i, total = 0
  for i = 0 to VarArrayHighBound(a, 1)
    total = total + a[i]
  next
  Sum = total
end function

dim a = [1, 2, 3]
Print(a[0] + a[2])         ' expect: 4
a[1] = 20
Print(a[1])                ' expect: 20
Print(Sum(a))              ' expect: 24
Print(Sum([]))             ' expect: 0
dim grid = [[1, 2], [3, 4]]
Print(grid[1][0])          ' expect: 3
dim words = ["x", "y"]
words[0] = words[0] & words[1]
Print(words[0])            ' expect: xy
