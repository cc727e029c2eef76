// Searches of an array's elements for a key, as a loop whose body tests one element: the first
// match and the last, none, every match counted, up and down, the key held by a var parameter,
// a local array, a global counter, elements of other kinds among the texts.
var names: array[0..5];
var g, hits;

function IndexOf(key);
var i;
begin
  Result := -1;
  for i := 0 to 5 do
    if names[i] = key then
    begin
      Result := i;
      break;
    end;
end;

function LastIndexOf(var key);
var i;
begin
  Result := -1;
  for i := 5 downto 0 do
    if names[i] = key then
    begin
      Result := i;
      break;
    end;
end;

function FirstAfter(key);
var i, local;
begin
  local := names;
  Result := '';
  for i := 0 to 5 do
    if local[i] > key then
    begin
      Result := local[i];
      break;
    end;
end;

var k, key;
begin
  names[0] := 'pear';
  names[1] := 'fig';
  names[2] := 'plum';
  names[3] := 'fig';
  names[4] := '';
  names[5] := 'Fig';
  Print(IndexOf('fig'));  // expect: 1
  Print(IndexOf('Fig'));  // expect: 5
  Print(IndexOf('pear'));  // expect: 0
  Print(IndexOf(''));  // expect: 4
  Print(IndexOf('figs'));  // expect: -1
  Print(IndexOf('plun'));  // expect: -1
  key := 'fig';
  Print(LastIndexOf(key));  // expect: 3
  key := 'kiwi';
  Print(LastIndexOf(key));  // expect: -1
  Print(FirstAfter('fig'));  // expect: pear
  Print(FirstAfter('pluma'));  // expect:
  hits := 0;
  for g := 0 to 5 do
    if names[g] <> 'fig' then hits := hits + 1;
  Print(hits);  // expect: 4
  Print(g);  // expect: 6
  hits := 0;
  for k := 0 to 5 do
    for g := 0 to 5 do
      if names[g] = names[k] then hits := hits + 1;
  Print(hits);  // expect: 8
  names[2] := 7;
  names[4] := Null;
  Print(IndexOf('7'));  // expect: 2
end.
