uses ListNode;
var round, i, head, node, total, old;
begin
  total := 0;
  for round := 1 to 5 do
  begin
    head := nil;
    for i := 1 to 1000 do
    begin
      node := TListNode.Create;
      node.Link(i * round, head);
      head := node;
    end;
    node := head;
    while node <> nil do
    begin
      total := total + node.Value;
      node := node.Next;
    end;
    while head <> nil do
    begin
      old := head;
      head := head.Next;
      old.Free;
    end;
  end;
  Print(total);
end.
