// Attempts that fail on their first character are replayed, not matched again; a replay must
// leave exactly what matching leaves. These grammars put the replay next to what it must not
// hide: remarks right after the failing character, blanks that fail before their start, rules
// that nest to the depth limit, left recursion, and settings changed between parses.
#include "ParserTestSupport.h"
#include "engine/support/ParseTrace.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

struct TReplayCase {
  QStringList Grammar;
  QString Input;
};

TEST(ParserReplayTest, ReplayLeavesWhatMatchingLeaves) {
  const QString deep = QString(3000, u'(') + QStringLiteral("1") + QString(3000, u')');
  const TReplayCase cases[] = {
      {test::CalcGrammar(), "x := 1;\r\ncall(x, 2);\r\ny := (3 + ;"},
      {test::CalcGrammar(), "if x then y := 'a'; {c}z(1){d};q := 2 {e}"},
      {test::CalcGrammar(), "x := 1;{r}{s}y"},
      {test::CalcGrammar(), "x := " + deep},
      {test::CalcGrammar(), "x := " + deep.left(2499) + "1"},
      {test::PascalGrammar(), "var a;\r\nbegin\r\n  a := 1 +;\r\nend."},
      {test::PascalGrammar(), "procedure P(var x);\r\nbegin x := x * 2 end;\r\nbegin P(3) end."},
      {{"<r>:{<a>|<b>|x \\y}", "<a>:a ^b", "<b>:[q]{m|n}"}, "x  y"},
      {{"<r>:{<a>|<b>|x \\y}", "<a>:a ^b", "<b>:[q]{m|n}"}, "z"},
      {{"<r>:(<s> )", "<s>:{<a>|<b>}", "<a>: \\a", "<b>:[ ]{b|c~}"}, "b c c( b"},
      {{"<e>:{<e>+x|x}"}, "x+x"},
      {{"<r>:{\"(\"|<w>|&2}(@)", "<w>:w~"}, "w(ab"},
      {{"<r>:{$|<n>}", "<n>:[-](#)"}, "'a''b'"},
      {{"<r>:{$|<n>}", "<n>:[-](#)"}, "-12"},
      // Alternatives that fail on their first character are passed over together; they fail
      // at different places (a line-break blank before its start), and at the end all fail.
      {{"<r>:(<s> )", "<s>:{ \\a| ^b|<k>|c|<n>}", "<k>:{do~|di~}", "<n>:#(#)"},
       "c 12 do\r\n a  b di(q"},
      {{"<r>:(<s> )", "<s>:{ \\a| ^b|<k>|c|<n>}", "<k>:{do~|di~}", "<n>:#(#)"}, "c\r\n\r\n a b"},
      {{"<r>:{x|{y|<z>}|w}", "<z>:{ \\q|v}"}, "v"},
  };
  for (const auto& c : cases) {
    TvxSyntaxParser parser;
    parser.SetGrammar(c.Grammar);
    parser.SetInput(c.Input);
    parser.SetCustomLexeme(2, "#%");
    EXPECT_EQ(test::ParseTrace(parser, true), test::ParseTrace(parser, false))
        << c.Input.left(80).toStdString();
  }
}

// Whole attempts at names, numbers and blanks are kept by the text they read and taken over
// where the same text comes again, in the same parse or in a later one of the same grammar. Each
// case parses a text that teaches them, then one where the same texts stand in other
// surroundings: after a furthest error or before one, at the end of the input, next to remarks,
// in a different nesting, and at a depth close to the limit.
TEST(ParserReplayTest, KeptAttemptsLeaveWhatMatchingLeaves) {
  struct TTaughtCase {
    QStringList Grammar;
    QString Teach;
    QString Input;
  };
  const QStringList names = {"<r>:(<s> )", "<s>:{<k>|<n>|<v>}[ \\ ]", "<k>:{begin~|beg~|end~}",
                             "<n>:{@|_}[({@|#|_})]", "<v>:[{-|+}](#)[.(#)]"};
  // Taught after an attempt that read to the end: the names are kept without a record of their
  // own, which they must make where nothing reached as far before them.
  const QStringList behind = {"<r>:{<a>|<b>|<c>}", "<a>:q(%)x", "<b>:q (<n> )!", "<c>:w (<n> )!",
                              "<n>:{@|_}[({@|#|_})]"};
  const QString deep = QString(2400, u'(') + QStringLiteral("ab") + QString(2400, u')');
  const TTaughtCase cases[] = {
      {behind, "q ab cd!", "w ab cd!"},
      {behind, "q ab cd!", "w ab cd"},
      {test::CalcGrammar(), "alpha := beta + alpha;\r\nbeta := alpha(alpha, beta) + 12.5;",
       "beta := alpha + ;\r\nalpha alpha(beta, 1.25 beta;\r\ngamma := (beta)"},
      {test::CalcGrammar(), "alpha := beta + alpha;", "q := beta{x}+alpha{y};alpha"},
      {test::CalcGrammar(), "alpha := beta + alpha;", "alpha := beta + alpha"},
      {test::CalcGrammar(), "x := ab + ab;", "x := " + deep},
      {test::CalcGrammar(), "x := ab + ab;", "x := " + deep.left(2460) + "ab"},
      {names, "beginning begin beg end ab1 _x 12 12.5 -3 begin\r\nend",
       "begin(x beginning, ab1 ab1\r\n  12.5 end; beg?"},
      {names, "beginning begin beg end ab1 _x 12 12.5 -3", "ab1 12.x beg beg_in -12. end"},
      {test::PascalGrammar(),
       "var a, b;\r\nbegin\r\n  a := b * 2 + F(a, b);\r\n  if a > b then a := b;\r\nend.",
       "var a, b;\r\nbegin\r\n  a := b * 2 + F(a, b;\r\n  if a > b then a := b\r\nend."},
  };
  for (const auto& c : cases) {
    TvxSyntaxParser teacher;
    teacher.SetGrammar(c.Grammar);
    teacher.SetInput(c.Teach);
    teacher.CheckLanguage();
    TvxSyntaxParser parser;
    parser.SetGrammar(c.Grammar);
    parser.SetInput(c.Input);
    const QString kept = test::ParseTrace(parser, true);
    EXPECT_EQ(kept, test::ParseTrace(parser, false)) << c.Input.left(80).toStdString();
    // Taught by the parse just made, the same text again.
    EXPECT_EQ(test::ParseTrace(parser, true), kept) << c.Input.left(80).toStdString();
  }
}

// Kept attempts also stand in for matches that make nodes, and for accept handlers that look at
// the rules of the two nodes above theirs: a name with its empty argument and index nodes is
// taken over whole. The handler here refuses the name "end" except right after "def", so the
// same text is a name in one place and no name in another; each case teaches one text and
// parses another in which the same names stand in other surroundings. A parser of the same
// grammar whose handler refuses "end" everywhere, under a scope of its own, is not misled by
// what the others kept.
TEST(ParserReplayTest, KeptNodesAndAcceptedNamesLeaveWhatMatchingLeaves) {
  const QStringList grammar = {"<r>:(<s> )",
                               "<s>:{<d>|<m>}[ ;]",
                               "<d>:def <v>",
                               "<m>:<v>",
                               "<v>:<n><a><i>[ . <v>]",
                               "<n>:{@|_}[({@|#|_})]",
                               "<a>:[ \"(\" <v> \")\"]",
                               "<i>:[ \"[\" <v> \"]\"]"};
  enum { rDef = 2, rName = 5 };
  static const int afterDef = 0;
  static const int nowhere = 0;
  auto prepare = [&](TvxSyntaxParser& parser, const int* scope) {
    parser.SetGrammar(grammar);
    TNoTerminal* name = parser.NoTerminals()->Items(rName);
    name->OnAcceptNode = [scope](TNoTerminalNode* node) {
      if (node->InputTokenView().compare(QStringLiteral("end"), Qt::CaseInsensitive) != 0)
        return true;
      const TNoTerminalNode* grandparent = node->ParentNode()->ParentNode();
      return scope == &afterDef && grandparent && grandparent->NoTerminalIndex() == rDef;
    };
    name->AcceptNodeReach = 2;
    name->AcceptNodeScope = scope;
  };
  struct TTaughtCase {
    QString Teach;
    QString Input;
  };
  const TTaughtCase cases[] = {
      {"def end; a; b(c); d[e] ;", "a; def end; end; a.end;"},
      {"a; b ; c.d; def end", "def a ; end"},
      {"a(b) a[b] a .b", "a (b) a [b] a. b a"},
      {"end", "def end ;\r\na ;\r\nend ;"},
      {"def a.b; a.b", "a.b; def a.b; a.end; def end.a"},
  };
  for (const auto& c : cases) {
    TvxSyntaxParser teacher;
    prepare(teacher, &afterDef);
    teacher.SetInput(c.Teach);
    teacher.CheckLanguage();
    for (const int* scope : {&afterDef, &nowhere}) {
      TvxSyntaxParser parser;
      prepare(parser, scope);
      parser.SetInput(c.Input);
      const QString kept = test::ParseTrace(parser, true);
      EXPECT_EQ(kept, test::ParseTrace(parser, false)) << c.Input.toStdString();
      EXPECT_EQ(test::ParseTrace(parser, true), kept) << c.Input.toStdString();
    }
  }
}

// A remark handler sees every remark as often as matching reaches it, and refused remarks are
// reported where matching gives them back.
TEST(ParserReplayTest, RemarkHandlersSeeTheSameCalls) {
  auto calls = [](bool replay) {
    TvxSyntaxParser parser;
    parser.SetGrammar(test::CalcGrammar());
    QStringList seen;
    parser.OnExtractRemark = [&](TvxSyntaxParser*, int32_t start, int32_t final) {
      seen << QStringLiteral("x%1-%2").arg(start).arg(final);
    };
    parser.OnRefuseRemarks = [&](TInclude*, int32_t pos) {
      seen << QStringLiteral("r%1").arg(pos);
    };
    parser.SetInput("a{1};b := {2}c{3}(1{4}){5};");
    parser.SetFirstCharReplay(replay);
    parser.CheckLanguage();
    return seen;
  };
  const QStringList replayed = calls(true);
  EXPECT_FALSE(replayed.isEmpty());
  EXPECT_EQ(replayed, calls(false));
}

// The positions where a replay may stand in are worked out for groups of characters at once:
// remarks, characters beyond ASCII and remark openers that are letters stand at every place of
// a group and on both sides of a word of positions, with few openers and with more than a group
// test compares.
TEST(ParserReplayTest, RemarksAtEveryPlaceOfAGroupLeaveWhatMatchingLeaves) {
  QString spread;
  const QString tails[] = {QStringLiteral("{r}"), QStringLiteral("y := '\u00e9';"),
                           QStringLiteral("  "), QStringLiteral("(*q*)"),
                           QStringLiteral("rem(1);")};
  for (int i = 0; i < 60; ++i)
    spread += QStringLiteral("x := %1;").arg(QString(i % 9 + 1, u'1')) + tails[i % 5];
  const QStringList openers[] = {{"{", "(*"},
                                 {"{", "(*", "rem", "/", "#", "!", "%", "&", "@", "^"}};
  for (const QStringList& open : openers) {
    TvxSyntaxParser parser;
    parser.SetGrammar(test::CalcGrammar());
    parser.Comments()->Clear();
    for (const QString& o : open)
      parser.Comments()->Add(o, o == "{" ? "}" : o == "(*" ? "*)" : ";");
    parser.SetInput(spread);
    EXPECT_EQ(parser.CheckLanguage().Result, srCorrect) << open.join(' ').toStdString();
    EXPECT_EQ(test::ParseTrace(parser, true), test::ParseTrace(parser, false))
        << open.join(' ').toStdString();
  }
}

// What a replay assumed of the settings is worked out again when they change.
TEST(ParserReplayTest, ChangedSettingsAreHonoured) {
  TvxSyntaxParser parser;
  parser.SetGrammar({"<r>:{$|&1|x}"});
  parser.SetInput("\"a\"");
  EXPECT_EQ(parser.CheckLanguage().Result, srIncorrect);
  parser.SetStringDelimitter(u'"');
  EXPECT_EQ(parser.CheckLanguage().Result, srCorrect);
  parser.SetInput("#");
  EXPECT_EQ(parser.CheckLanguage().Result, srIncorrect);
  parser.SetCustomLexeme(1, "#");
  EXPECT_EQ(parser.CheckLanguage().Result, srCorrect);
  parser.SetGrammar({"<r>:{y|x}"});
  parser.SetInput("#");
  EXPECT_EQ(test::ParseTrace(parser, true), test::ParseTrace(parser, false));
}

}  // namespace
}  // namespace zt
