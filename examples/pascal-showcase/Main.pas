// VXO-Pascal showcase: a form with Pro controls, an array, JSON and an event routine.
// Run it with  zrun examples/pascal-showcase  (add --screenshot showcase.png for a picture).
var
  Form, Header, Title, Button, Cards, Names, Json, i;

procedure ButtonClick(Sender);
begin
  Zentavo.Log('clicked the button');
end;

begin
  Form := TForm.Create(nil);
  Form.Caption := 'Zentavo showcase';

  Header := Form.AddNewProPanel(Form, 'PnlHeader');
  Header.Align := alTop;
  Header.Height := 90;

  Title := Form.AddNewProLabel(Header, 'LblTitle', 'Hello from VXO-Pascal');

  Button := Form.AddNewProButton(Form, 'BtnGreet', 'Greet');
  Button.Align := alTop;
  Button.Height := 48;
  Form.AddNewEvent(Button, tbeOnClick, 'ButtonClick');

  Cards := Form.AddNewProListView(Form, 'LvCards');
  Cards.Align := alClient;

  Names := ['Ada', 'Grace', 'Linus'];
  Zentavo.Log('names: ' + IntToStr(Length(Names)));
  for i := 0 to Length(Names) - 1 do
    Cards.AddItem(Names[i], 'card ' + IntToStr(i + 1), '', 0);

  Json := '{"project":{"name":"showcase","tags":["forms","pro",3]}}';
  Zentavo.Log('json name: ' + Zentavo.ztParseJSON(Json, 'project.name'));
  Zentavo.Log('json tag: ' + Zentavo.ztParseJSON(Json, 'project.tags.1'));

  Form.Show;
  ztDoClick(Button);
  Zentavo.Log('shown ' + Form.Caption);

  // alClient gives the list all the room the header and the button leave.
  if (Cards.Align = alClient) and (Cards.Position.Y = Button.Position.Y + Button.Height) and
     (Cards.Width = Form.ClientWidth) and (Cards.Position.Y + Cards.Height = Form.ClientHeight) then
    Zentavo.Log('the list fills the rest of the form')
  else
    Zentavo.Log('the list is not laid out');
end.
