// {$CLASS FloatWeight}
// The fields of FloatBody but Spin, in another order, and Energy a field.
var Energy, Mass, VY, VX, Y, X;

begin
  X := 10;
  Y := 20;
  VX := 0.25;
  VY := -0.5;
  Mass := 3;
  Energy := 100;
end.
