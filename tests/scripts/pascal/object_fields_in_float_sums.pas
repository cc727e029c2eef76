// The fields of script objects read and written late-bound in sums of floats, a loop over objects
// of two classes that keep their fields in other places, met in turn at the same sites; then an
// object freed in the middle of such a statement, a field one of the classes lacks and a field
// that holds a text, each the error the statement gives.
// unit: FloatBody
// unit: FloatWeight
uses FloatBody, FloatWeight;
var bodies: array[0..9];
var i, k, p, q, dt, sx, sy, e, bounces;

begin
  for i := 0 to 9 do
  begin
    if i mod 3 = 0 then
      p := TFloatWeight.Create
    else
    begin
      p := TFloatBody.Create;
      p.Place(i * 1.5, 10 - i, 0.75 - i * 0.25, i * 0.5 - 1);
    end;
    bodies[i] := p;
  end;
  dt := 0.5;
  bounces := 0;
  for k := 1 to 40 do
    for i := 0 to 9 do
    begin
      p := bodies[i];
      p.X := p.X + p.VX * dt;
      p.Y := p.Y + p.VY * dt;
      if (p.X < 0.0) or (p.X > 20.0) then
      begin
        p.VX := -p.VX;
        bounces := bounces + 1;
      end;
      if (p.Y < 0.0) or (p.Y > 20.0) then
      begin
        p.VY := -p.VY;
        bounces := bounces + 1;
      end;
    end;
  sx := 0.0;
  sy := 0.0;
  e := 0.0;
  for i := 0 to 9 do
  begin
    p := bodies[i];
    sx := sx + p.X * p.Mass;
    sy := sy + p.Y;
    e := e + p.Energy;
  end;
  Print(bounces);
  Print(Format('%.4f %.4f %.4f', [sx, sy, e]));

  // An object freed by a call inside the statement that reads it next.
  p := bodies[1];
  q := bodies[2];
  try
    sx := p.X + p.Drop(q) + q.X * dt;
    Print('not reached');
  except
    Print('freed: ' + LastExceptionMessage);
  end;
  try
    q.X := q.X + dt;
    Print('not reached');
  except
    Print('freed: ' + LastExceptionMessage);
  end;

  // A field the second class lacks, met in the middle of the walk.
  sx := 0.0;
  for i := 1 to 9 do
    if i <> 2 then
    try
      p := bodies[i];
      sx := sx + p.X * 0.5 + p.Spin;
    except
      if Pos('Unknown property or method: ''Spin''', LastExceptionMessage) > 0 then
        Print(Format('no Spin at %d after %.4f', [i, sx]));
    end;
  Print(Format('%.4f', [sx]));

  // A field that holds a text where the statement computes with a float.
  p := bodies[4];
  p.VX := 'fast';
  try
    p.X := p.X + p.VX * dt;
    Print('not reached');
  except
    Print('text: ' + LastExceptionMessage);
  end;
  Print(Format('%.4f', [p.X]));

  for i := 0 to 9 do
    if i <> 2 then bodies[i].Free;
end.
// expect: 10
// expect: 266.0000 97.5000 421.9375
// expect: freed: Invalid object reference
// expect: freed: Invalid object reference
// expect: no Spin at 3 after 5.8750
// expect: no Spin at 6 after 7.6250
// expect: no Spin at 9 after 18.1250
// expect: 18.1250
// expect: text: Could not convert variant of type (UnicodeString) into type (Double)
// expect: 1.0000
