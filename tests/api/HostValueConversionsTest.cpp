// Values as scripts hand them to host classes and get them back, run through a prepared
// runtime: characters, colours, object references where a text or number is expected, and
// numbers outside the range of a typed array's elements.
#include "ScriptRegistryTestSupport.h"

#include "platform/net/LoopbackServer.h"

namespace zt::test {
namespace {

using HostValueConversionsTest = TApiRuntimeFixture;

// Character properties read and write one-character texts, as scripts write them; a number
// still names a character by its code.
TEST_F(HostValueConversionsTest, CharacterPropertiesAreOneCharacterTexts) {
  EXPECT_EQ(RunMain("var f, e, c, l;\nbegin\n  f := TForm.Create(nil);\n"
                    "  e := f.AddNewProEdit(f, 'Ed1', '');\n"
                    "  e.Password := True;\n  c := e.PasswordChar;\n"
                    "  Print(c);\n  Print(VarToStr(c = '*'));\n"
                    "  e.PasswordChar := #0;\n  Print(VarToStr(e.Password));\n"
                    "  e.PasswordChar := '#';\n"
                    "  Print(VarToStr(e.Password) + ' ' + e.PasswordChar);\n"
                    "  l := TStringList.Create;\n  l.Delimiter := ';';\n"
                    "  l.Add('a');\n  l.Add('b');\n"
                    "  Print(l.Delimiter + ' ' + l.DelimitedText);\n"
                    "  l.Delimiter := 124;\n  Print(l.DelimitedText);\n  l.Free;\nend."),
            QStringList({"*", "True", "False", "True *", "; a;b", "a|b"}))
      << Log.join('\n').toStdString();
}

// Objects travel as 64-bit addresses: where a host routine expects a text, a number, a
// character or a Boolean, one is a conversion error that names its class, never its address.
TEST_F(HostValueConversionsTest, AnObjectWhereATextOrNumberIsExpectedIsAConversionError) {
  struct TCase {
    const char* Statement;
    const char* Target;
  };
  // f holds a form; the last case passes the string list l instead.
  const TCase cases[] = {
      {"l.Add(f)", "UnicodeString"},              // a routine of the registry
      {"a.Add(f)", "string"},                     // a method bound by type information
      {"e.Text := f", "string"},                  // a property bound by type information
      {"e.MaxLength := f", "Integer"},            // an integer property
      {"e.PasswordChar := f", "Char"},            // a character property
      {"s := UpperCase(f)", "UnicodeString"},     // a library routine's text argument
      {"s := IntToStr(f)", "Int64"},              // and its number argument
      {"s := FloatToStr(f)", "Double"},           // a float argument
      {"x := Sqrt(f)", "Double"},                 // a routine of the math library
      {"s := h.GetRequest(f)", "UnicodeString"},  // a text argument of a registry routine
      {"Zentavo.Log(f)", "UnicodeString"},        // of a global object's routine
      {"e.SelStart := l", "Integer"},             // whatever the object's class
  };
  for (const TCase& c : cases) {
    const QString statement = QString::fromLatin1(c.Statement);
    const QString error = RunMainError(
        QStringLiteral("var f, e, l, h, a, s, x;\nbegin\n  f := TForm.Create(nil);\n"
                       "  e := f.AddNewProEdit(f, 'Ed1', '');\n  l := TStringList.Create;\n"
                       "  h := TZtHttp.Create(f);\n  a := TZtArrayString.Create;\n  %1;\nend.")
            .arg(statement));
    const QString source = statement.endsWith(u'l') ? "TStringList" : "TForm";
    EXPECT_TRUE(
        error.contains(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                           .arg(source, QString::fromLatin1(c.Target))))
        << c.Statement << ": " << error.toStdString();
  }
}

// What scripts do with object references keeps working: comparing them, asking whether one is
// assigned, keeping them in arrays, lists and Variant places, and passing nil.
TEST_F(HostValueConversionsTest, ObjectReferencesStillCompareTravelAndStayInVariantPlaces) {
  EXPECT_EQ(RunMain("var f, g, a, l, v;\nbegin\n  f := TForm.Create(nil);\n  g := f;\n"
                    "  f.Caption := 'Main';\n"
                    "  if (f = g) and (f <> nil) and Assigned(f) then Print('same');\n"
                    "  a := [f, 2];\n  Print(a[0].Caption);\n"
                    "  l := TStringList.Create;\n  l.AddObject('form', f);\n"
                    "  Print(l.Objects[0].Caption);\n"
                    "  v := TztValue.Create;\n  v.SourceValue := f;\n"
                    "  Print(v.SourceValue.Caption);\n"
                    "  f.ztSenderItem := f;\n  Print(f.ztSenderItem.Caption);\n"
                    "  l.Add(nil);\n  Print(l.Strings[1]);\n  v.Free;\n  l.Free;\nend."),
            QStringList({"same", "Main", "Main", "Main", "Main", "0"}))
      << Log.join('\n').toStdString();
}

// The HTTP component posts a string list as its name=value form fields; its text still does.
TEST_F(HostValueConversionsTest, APostTakesAStringListOfFieldsOrItsText) {
  TLoopbackServer server;
  server.Server().Post("/form", [](const httplib::Request& request, httplib::Response& response) {
    response.set_content(request.body, "text/plain");
  });
  server.Start();
  EXPECT_EQ(RunMain(QStringLiteral("var h, l;\nbegin\n  h := TZtHttp.Create(nil);\n"
                                   "  l := TStringList.Create;\n  l.Add('name=Ada L');\n"
                                   "  l.Add('year=1815');\n"
                                   "  Print(h.PostRequest('%1', l));\n"
                                   "  Print(h.PostRequest('%1', l.Text));\n"
                                   "  l.Free;\n  h.Free;\nend.")
                        .arg(server.Url("/form"))),
            QStringList({"name=Ada%20L&year=1815", "name=Ada%20L&year=1815"}))
      << Log.join('\n').toStdString();
}

// Colours read back as the signed 32-bit Integers the colour constants and hex literals are, and
// IntToHex gives the eight digits of any colour, whichever way it is held.
TEST_F(HostValueConversionsTest, AColourReadsBackEqualToTheConstantItWasWrittenFrom) {
  EXPECT_EQ(
      RunMain("var f, r;\nbegin\n  f := TForm.Create(nil);\n"
              "  r := f.AddNewRectangle(f, 'R1');\n  r.Fill.Color := clRed;\n"
              "  Print(VarToStr(r.Fill.Color = clRed) + ' ' + IntToStr(r.Fill.Color));\n"
              "  Print(IntToHex(r.Fill.Color, 8) + ' ' + IntToHex(clWhite, 8) + ' ' +"
              " IntToHex(clNull, 8));\n"
              "  r.Fill.Color := $FF1E90FF;\n"
              "  Print(VarToStr(r.Fill.Color = $FF1E90FF) + ' ' + IntToHex(r.Fill.Color, 8));\n"
              "  Print(IntToHex(4294901760, 8) + ' ' + IntToHex(255, 2) + ' ' +"
              " IntToHex(-1, 4));\n"
              "  Print(VarToStr(ztAlphaColor.clRed = clRed));\nend."),
      QStringList({"True -65536", "FFFF0000 FFFFFFFF 00000000", "True FF1E90FF",
                   "FFFF0000 FF FFFFFFFF", "True"}))
      << Log.join('\n').toStdString();
}

// A typed array refuses a number its element type cannot hold with a range error naming both,
// on Add and on SetItem; numbers in range are stored.
TEST_F(HostValueConversionsTest, TypedArraysRefuseNumbersOutsideTheirElementType) {
  struct TCase {
    const char* Array;
    const char* InRange;
    const char* Outside;
    const char* Message;
  };
  const TCase cases[] = {
      {"TZtArrayWord", "65535", "70000", "70000 is outside the range of Word (0..65535)"},
      {"TZtArrayWord", "0", "-1", "-1 is outside the range of Word (0..65535)"},
      {"TZtArrayInteger", "-2147483648", "3000000000",
       "3000000000 is outside the range of Integer (-2147483648..2147483647)"},
      {"TZtArraySingle", "1.5", "1E40", "1E40 is outside the range of Single"},
  };
  for (const TCase& c : cases) {
    for (const char* call : {"a.Add(%1)", "a.SetItem(0, %1)"}) {
      const QString source =
          QStringLiteral(
              "var a;\nbegin\n  a := %1.Create;\n  a.Add(%2);\n  Print(a.GetItem(0));\n"
              "  %3;\nend.")
              .arg(QString::fromLatin1(c.Array), QString::fromLatin1(c.InRange),
                   QString::fromLatin1(call).arg(QString::fromLatin1(c.Outside)));
      const QString error = RunMainError(source);
      EXPECT_EQ(Printed, QStringList{QString::fromLatin1(c.InRange)}) << c.Array;
      EXPECT_TRUE(
          error.contains(QStringLiteral("Range check error: ") + QString::fromLatin1(c.Message)))
          << c.Array << " " << call << ": " << error.toStdString();
    }
  }
}

}  // namespace
}  // namespace zt::test
