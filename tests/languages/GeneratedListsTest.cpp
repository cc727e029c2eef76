// Generated code writes lists far longer than a hand does: a case statement with tens of
// thousands of branches, an else-if chain as long. They are lists, not nesting: in every
// language each compiles and runs on the ordinary stack, however deep the matcher may go.
#include "engine/parser/Parser.h"
#include "languages/ScriptRunner.h"

#include <gtest/gtest.h>

namespace zt::test {
namespace {

// Longer than the matcher's greatest depth: were a list's elements nested, each would take at
// least one level of it, and no build could read the list.
constexpr int kElements = TvxSyntaxParser::kMaxMatchDepth;

struct TListCase {
  const char* Name;
  const char* Language;
  // %1 and %2 are the first and last value of the loop over the selector x.
  const char* Head;
  // %1 is the element's value of x, %2 the value it gives y.
  const char* Element;
  const char* Tail;
};

const TListCase kLists[] = {
    {"pascal case", "pascal", "var x, y;\nbegin\n  for x := %1 to %2 do begin\n  case x of\n",
     "    %1: y := %2;\n", "  else y := -1;\n  end;\n  Print(y); end;\nend."},
    {"pascal else-if", "pascal",
     "var x, y;\nbegin\n  for x := %1 to %2 do begin\n  if x = -1 then y := 0\n",
     "  else if x = %1 then y := %2\n", "  else y := -1;\n  Print(y); end;\nend."},
    {"vxobject case", "vxo", "var x, y;\n{\n  for (x = %1 to %2) {\n  case x of {\n",
     "    %1: y = %2;\n", "  else y = -1;\n  }\n  Print(y); }\n}"},
    {"vxobject else-if", "vxo", "var x, y;\n{\n  for (x = %1 to %2) {\n  if (x == -1) { y = 0; }\n",
     "  else if (x == %1) { y = %2; }\n", "  else { y = -1; }\n  Print(y); }\n}"},
    {"basic select", "basic", "dim x, y\nfor x = %1 to %2\n  select case x\n",
     "    case %1\n      y = %2\n", "    case else\n      y = -1\n  end select\n  Print(y)\nnext"},
    {"basic elseif", "basic", "dim x, y\nfor x = %1 to %2\n  if x = -1 then\n    y = 0\n",
     "  elseif x = %1 then\n    y = %2\n", "  else\n    y = -1\n  end if\n  Print(y)\nnext"},
};

TEST(GeneratedListsTest, ALongCaseOrElseIfListCompilesAndRunsInEveryLanguage) {
  for (const TListCase& c : kLists) {
    SCOPED_TRACE(c.Name);
    QString source = QString::fromUtf8(c.Head).arg(kElements - 2).arg(kElements);
    const QString element = QString::fromUtf8(c.Element);
    for (int i = 0; i < kElements; ++i) source += element.arg(i).arg(i * 2);
    source += QString::fromUtf8(c.Tail);
    const TScriptOutcome outcome = RunScript(QString::fromUtf8(c.Language), source);
    EXPECT_EQ(outcome.Error.left(300), "");
    EXPECT_EQ(outcome.Output, (QStringList{QString::number((kElements - 2) * 2),
                                           QString::number((kElements - 1) * 2), "-1"}));
  }
}

}  // namespace
}  // namespace zt::test
