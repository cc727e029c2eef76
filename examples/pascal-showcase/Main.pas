// VXO-Pascal showcase: a form with Pro controls, a string list, JSON and an event routine.
// Run it with  zrun examples/pascal-showcase  (add --screenshot showcase.png for a picture).
var
  Form, Header, Title, Button, Cards, Names, Json, i;

procedure ButtonClick(Sender);
begin
  Zentavo.Log('clicked ' + Sender.Name);
end;

begin
  Form := TForm.Create(nil);
  Form.Caption := 'Zentavo showcase';

  Header := Form.AddNewProPanel(Form, 'PnlHeader');
  Header.Align := alTop;
  Header.Height := 90;
  Header.ztProSettings.BackgroundColor := ZtHexToColor('1E3A8A');

  Title := Form.AddNewProLabel(Header, 'LblTitle', 'Hello from VXO-Pascal');
  Title.ztProSettings.FontColor := ZtHexToColor('FFFFFF');
  Title.ztProSettings.FontSize := 20;

  Button := Form.AddNewProButton(Form, 'BtnGreet', 'Greet');
  Button.Align := alTop;
  Button.Height := 48;
  Button.ztProSettings.BackgroundColor := ZtHexToColor('F59E0B');
  Form.AddNewEvent(Button, tbeOnClick, 'ButtonClick');

  Cards := Form.AddNewProListView(Form, 'LvCards');
  Cards.Align := alClient;
  Cards.ztProSettings.BackgroundColor := ZtHexToColor('E0F2FE');

  Names := Zentavo.StringListNew;
  Names.Add('Ada');
  Names.Add('Grace');
  Names.Add('Linus');
  Zentavo.Log('names: ' + IntToStr(Names.Count));
  for i := 0 to Names.Count - 1 do
    Cards.AddItem(Names.Strings[i], 'card ' + IntToStr(i + 1), '', 0);

  Json := '{"project":{"name":"showcase","tags":["forms","pro",3]}}';
  Zentavo.Log('json name: ' + Zentavo.ztParseJSON(Json, 'project.name'));
  Zentavo.Log('json tag: ' + Zentavo.ztParseJSON(Json, 'project.tags.1'));

  Form.Show;
  ztDoClick(Button);
  Zentavo.Log('shown ' + Form.Caption);
end.
