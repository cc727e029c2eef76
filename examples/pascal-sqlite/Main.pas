// VXO-Pascal and SQLite: a database in the project's files folder, values handed to SQL as
// parameters (so a name that looks like SQL is stored as it is), and dates read back as dates.
// Run it with  zrun examples/pascal-sqlite
var
  Insert, Select, Born;

begin
  Zentavo.DBSQLiteConnect(Zentavo.AppFilesPath + 'people.db', '');
  Zentavo.DBSQLiteExec('DROP TABLE IF EXISTS people');
  Zentavo.DBSQLiteExec('CREATE TABLE people (name TEXT, born DATETIME, height REAL)');

  Insert := Zentavo.DBSQLiteQueryWith('INSERT INTO people VALUES (:name, :born, :height)');
  Zentavo.Log('parameters: ' + IntToStr(Insert.Params.Count) + ', the last ' +
    Insert.Params.Items[2].Name);
  Insert.ParamByName('name').AsString := 'x''); DROP TABLE people; --';
  Insert.ParamByName('born').AsDateTime := EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 0, 0);
  Insert.ParamByName('height').AsFloat := 1.75;
  Insert.ExecSQL;
  Insert.ParamByName('name').AsString := 'Ada';
  Insert.ParamByName('born').Value := EncodeDate(1815, 12, 10);
  Insert.ParamByName('height').Clear;
  Insert.ExecSQL;
  Zentavo.DBSQLiteExec('INSERT INTO people VALUES (''Linus'', ''1969-12-28 08:30:00'', 1.8)');

  Select := Zentavo.DBSQLiteQueryWith(
    'SELECT name, born, height FROM people WHERE born >= :since ORDER BY born');
  Select.ParamByName('since').AsDateTime := EncodeDate(1900, 1, 1);
  Select.Open;
  while not Select.Eof do
  begin
    Born := Select.FieldByName('born').AsDateTime;
    Zentavo.Log(Select.FieldByName('name').AsString + ' was born on ' +
      FormatDateTime('yyyy-mm-dd', Born) + ' at ' + FormatDateTime('hh:nn', Born));
    Select.Next;
  end;
  Zentavo.Log(Zentavo.DBDatasetGetAsJSON(Select));

  Select.SQL.Text := 'SELECT name, born FROM people WHERE height IS NULL AND born < :since';
  Select.ParamByName('since').AsString := '1900-01-01';
  Select.Open;
  Zentavo.Log('without a height: ' + Select.FieldByName('name').AsString + ', born ' +
    Select.FieldByName('born').AsString);

  Insert.SQL.Text := 'INSERT INTO people (name) VALUES (:nobody)';
  try
    Insert.ExecSQL;
  except
    Zentavo.Log(LastExceptionMessage);
  end;
end.
