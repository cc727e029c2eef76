begin
  break;
end.
// expect error: BREAK allowed only inside FOR, WHILE or REPEAT
