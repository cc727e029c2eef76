// Operators, precedence, literals.
begin
  Print(1 + 2 * 3);        // expect: 7
  Print(2 ^ 3 ^ 2);        // expect: 64
  Print(7 div 2);          // expect: 3
  Print(7 mod 3);          // expect: 1
  Print(-7 div 2);         // expect: -3
  Print(-7 mod 3);         // expect: -1
  Print(7 div -1);         // expect: -7
  Print(7.6 div 2);        // expect: 4
  Print(-5 + 2);           // expect: -3
  Print($FF);              // expect: 255
  Print($FFFFFFFF);        // expect: -1
  Print(1.5e3);            // expect: 1500
  Print('It''s');          // expect: It's
  Print(#65#$42);          // expect: AB
  Print((1 + 2) * 3);      // expect: 9
  Print(1 shl 4);          // expect: 16
  Print(not (1 = 2));      // expect: True
  Print('a' + 'b' + 'c');  // expect: abc
  Print(10 / 4);           // expect: 2.5
end.
