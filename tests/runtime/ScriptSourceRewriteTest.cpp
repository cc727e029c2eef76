/*
 * Compares literal input with the complete expected text, blanks and line breaks included, for two
 * groups of text functions. The first rewrites script source and form designs: line breaks become
 * CRLF, form and class directives turn into line comments, and the event lines scattered through a
 * design are gathered into one list. The second reshapes error messages, moving the reported
 * position or parsing it out. The tests share no state, so they can run in any order.
 */
#include "runtime/ScriptSourceRewrite.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

TEST(ScriptSourceRewriteTest, NormalisesLineBreaksAndListItemAdds) {
  EXPECT_EQ(NormalizeScriptSource("a\nb\r\nc\rd"), "a\r\nb\r\nc\r\nd");
  EXPECT_EQ(NormalizeScriptSource("List.Items.Add(x);"), "List.AddItem(x);");
  // Case and blanks around the dot or before the parenthesis do not matter, but the name must end
  // after Add: AddObject below stays as it is.
  EXPECT_EQ(NormalizeScriptSource("List.items . ADD  (x);"), "List.AddItem(x);");
  EXPECT_EQ(NormalizeScriptSource("List.Items.AddObject(x);"), "List.Items.AddObject(x);");
}

TEST(ScriptSourceRewriteTest, DesignEventLinesBecomeOneRebuiltEventList) {
  const QString design = QStringLiteral(
      "object Form1: TMainForm\n"
      "  SaveEvents.Strings = (\n"
      "    'Old.OnClick=Gone'\n"
      "  )\n"
      "  Caption = 'Main'\n"
      "  OnShow = FormShow\n"
      "  object Button1: TButton\n"
      "    Text = 'Go'\n"
      "    OnClick = Button1Click\n"
      "  end\n"
      "  object Panel1: TPanel\n"
      "    OnMouseDown = PanelDown\n"
      "    OnTap =\n"
      "  end\n"
      "end");
  // The old list is rebuilt, not extended, so its Old.OnClick entry vanishes. OnTap has no handler
  // and leaves no entry. A child that loses event lines gets HitTest = True in their place; the
  // form itself does not.
  EXPECT_EQ(FixupDesignResource(design, QStringLiteral("Unit1")),
            "object Form1: TMainForm\r\n"
            "  SaveEvents.Strings = (\r\n"
            "    'Self.OnShow=FormShow'\r\n"
            "    'Button1.OnClick=Button1Click'\r\n"
            "    'Panel1.OnMouseDown=PanelDown'\r\n"
            "  )\r\n"
            "  Caption = 'Main'\r\n"
            "  object Button1: TButton\r\n"
            "    Text = 'Go'\r\n"
            "    HitTest = True\r\n"
            "  end\r\n"
            "  object Panel1: TPanel\r\n"
            "    HitTest = True\r\n"
            "  end\r\n"
            "end");
}

TEST(ScriptSourceRewriteTest, EventsOfTheFormItselfAreBoundToSelf) {
  for (const char* owner : {"Form1", "unit1", "Self"}) {
    // The design has no event list yet, so the new one goes directly below the header line. The
    // root object counts as Self whatever it is called, even where its name differs from the
    // unit's.
    const QString design = QStringLiteral("object %1: TForm\n  OnClick = Clicked\nend").arg(owner);
    EXPECT_EQ(FixupDesignResource(design, QStringLiteral("Unit1")),
              QStringLiteral("object %1: TForm\r\n  SaveEvents.Strings = (\r\n    "
                             "'Self.OnClick=Clicked'\r\n  )\r\nend")
                  .arg(owner))
        << owner;
  }
  EXPECT_EQ(FixupDesignResource(QStringLiteral("  \r\n"), QStringLiteral("U")), "  \r\n");
}

TEST(ScriptSourceRewriteTest, FormDirectiveNamesTheDesignsClass) {
  EXPECT_EQ(DesignFormClassName("object Main: TMainForm\r\nend", "Unit1"), "TMainForm");
  // An inherited header does not supply the class; it is built as T plus the unit name.
  EXPECT_EQ(DesignFormClassName("inherited Main: TMainForm\r\nend", "Unit1"), "TUnit1");
  // Added below the last line, so that no line of the unit moves.
  EXPECT_EQ(RewriteFormDirective("begin end.", "TMainForm", "Unit1"),
            "begin end.\r\n//{$FORM TMainForm, Unit1\r\n");
  EXPECT_EQ(RewriteFormDirective("begin\r\nend.\r\n", "TMainForm", "Unit1"),
            "begin\r\nend.\r\n//{$FORM TMainForm, Unit1\r\n");
  // An existing directive is replaced where it stands: the class changes to TMainForm, while the
  // file name old.xfm is kept.
  EXPECT_EQ(RewriteFormDirective("{$FORM TOld, old.xfm}\r\nbegin end.", "TMainForm", "Unit1"),
            "//{$FORM TMainForm, old.xfm\r\nbegin end.");
  EXPECT_EQ(RewriteFormDirective("// {$FORM TOld , x}", "TNew", "U"), "//{$FORM TNew, x");
}

TEST(ScriptSourceRewriteTest, ClassDirectivesAreCommentedOut) {
  EXPECT_EQ(RewriteClassDirective("{$CLASS T{Person}}\r\nvar Name;"),
            "//{$CLASS TPerson}\r\nvar Name;");
  // The directive is matched in lower case here because of the brace inside the name, which is
  // dropped from the result.
  EXPECT_EQ(RewriteClassDirective("{$class T{Person}"), "//{$CLASS TPerson}");
  EXPECT_EQ(RewriteClassDirective("{$CLASS TPerson }"), "//{$CLASS TPerson}");
  EXPECT_EQ(RewriteClassDirective("// {$CLASS TPerson}"), "//{$CLASS TPerson}");
  // Without the exact upper-case directive the general form is left alone.
  EXPECT_EQ(RewriteClassDirective("{$class TPerson}"), "{$class TPerson}");
}

TEST(ScriptSourceRewriteTest, RuntimeErrorsAtAnEmptyLineBelowCodeMoveUpOneLine) {
  const QString source = QStringLiteral("a\r\nb\r\n\r\n\r\nc");
  struct TCase {
    const char* Message;
    const char* Expected;
  };
  const TCase cases[] = {
      {"Boom.\r\nSource position: 3,7\r\nmore", "Boom.\r\nSource position: 2,7\r\nmore"},
      {"Boom.\r\nSource position: 4,7", "Boom.\r\nSource position: 4,7"},
      {"Boom.\r\nSource position: 2,1", "Boom.\r\nSource position: 2,1"},
      {"Boom.\r\nSource position: 1,1", "Boom.\r\nSource position: 1,1"},
      {"Boom without position", "Boom without position"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(FormatRuntimeError(c.Message, source), c.Expected) << c.Message;
  EXPECT_EQ(FormatRuntimeError("Source position: 3,7", ""), "Source position: 3,7");
}

TEST(ScriptSourceRewriteTest, ExceptionTextAndLocation) {
  const QString message = QStringLiteral(
      "  File library Lib: Division by zero.\r\nSource position: 12,5\r\nStack content is: 1, 2");
  EXPECT_EQ(CompactExceptionText(message),
            "File library Lib: Division by zero. Source position: 12,5");
  QString unit;
  int line = -1;
  ParseErrorLocation(message, unit, line);
  EXPECT_EQ(unit, "Lib");
  EXPECT_EQ(line, 12);
  // The variables still hold Lib and 12 here, so this call also proves that a message without a
  // location clears both outputs.
  ParseErrorLocation(QStringLiteral("Boom"), unit, line);
  EXPECT_EQ(unit, "");
  EXPECT_EQ(line, 0);
}

}  // namespace
}  // namespace zt
