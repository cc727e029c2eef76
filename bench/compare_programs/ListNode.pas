// {$CLASS ListNode}
var Value, Next;

procedure Link(v, n);
begin
  Value := v;
  Next := n;
end;

begin
  Value := 0;
  Next := nil;
end.
