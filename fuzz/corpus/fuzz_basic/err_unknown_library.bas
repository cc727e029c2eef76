' A library that cannot be found is a compile error at its name.
uses NoSuchLibrary
Print(1)
' expect error: Library 'NoSuchLibrary' not found
