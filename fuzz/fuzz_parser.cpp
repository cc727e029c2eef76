// Parser fuzz target: arbitrary source text against fixed grammars (a small statement grammar
// with remarks and includes, and a Pascal-like grammar with keyword filtering). The parse, the
// walk, position lookups and a rewrite must end without a crash or a hang; syntax errors are
// ordinary results.
#include "engine/parser/Parser.h"
#include "engine/support/ParserSampleGrammars.h"
#include "platform/rtl/Exception.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

using namespace zt;

using namespace zt::test;

void RejectKeywords(TvxSyntaxParser& AParser) {
  static const QSet<QString> keywords = {"begin", "end", "var",    "if",    "then", "while", "do",
                                         "for",   "to",  "repeat", "until", "not",  "and",   "or"};
  AParser.NoTerminals()->Items(kPascalIdRule)->OnAcceptNode = [](TNoTerminalNode* node) {
    if (!keywords.contains(node->InputToken().toLower())) return true;
    TNoTerminalNode* parent = node->ParentNode();
    TNoTerminalNode* grand = parent ? parent->ParentNode() : nullptr;
    return parent && grand && parent->NoTerminalIndex() == grand->NoTerminalIndex();
  };
  AParser.NoTerminals()->Items(kPascalIdRule)->AcceptNodeReach = 2;
}

// Remarks that start with {$I include a short buffer, as an include directive would.
void HandleIncludes(TvxSyntaxParser& AParser) {
  AParser.OnIncludeInput = [](TvxSyntaxParser*, const QString& name, QString& buffer,
                              TObject*& info) {
    buffer = name.size() % 2 ? QStringLiteral("a := 1; ") : QStringLiteral("b(2) ");
    info = nullptr;
  };
  AParser.OnExtractRemark = [](TvxSyntaxParser* p, int32_t start, int32_t final) {
    const QString remark = p->Input().mid(start - 1, final - start + 1);
    if (remark.startsWith(QLatin1String("{$I "))) p->IncludeInput(remark.mid(4));
    if (remark == QLatin1String("{$SKIP}")) p->SetContinueOnRemarks(true);
    if (remark == QLatin1String("{$END}")) p->SetContinueOnRemarks(false);
  };
}

TvxSyntaxParser& Parser(bool APascal) {
  static TvxSyntaxParser* calc = [] {
    auto* p = new TvxSyntaxParser();
    p->SetGrammar(CalcGrammar());
    HandleIncludes(*p);
    return p;
  }();
  static TvxSyntaxParser* pascal = [] {
    auto* p = new TvxSyntaxParser();
    p->SetGrammar(PascalGrammar());
    RejectKeywords(*p);
    p->Comments()->Clear();
    p->Comments()->Add("//", "\r");
    p->Comments()->Add("(*", "*)");
    return p;
  }();
  return APascal ? *pascal : *calc;
}

void Exercise(TvxSyntaxParser& AParser, const QString& ASource, int32_t ATarget) {
  AParser.SetInput(ASource);
  AParser.SetTargetPos(ATarget);
  const TParsingResults r = AParser.CheckLanguage();
  AParser.ScanSyntaxTree();
  int32_t row = 0;
  int32_t col = 0;
  AParser.Strings()->SetText(ASource);
  PositionToRowCol(AParser.Strings(), r.MaxInputPos - 1, row, col);
  for (int32_t pos : {1, r.MaxInputPos, static_cast<int32_t>(ASource.size())}) {
    try {
      AParser.FindNodeByPosition(pos)->StrToken();
    } catch (const Exception&) {
      // a position outside the tree
    }
  }
  if (r.Result == srCorrect) AParser.RebuildFromNodes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const bool pascal = data[0] & 1;
  const QString source =
      QString::fromUtf8(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
  const int32_t target = (data[0] & 2) ? data[1] % (source.size() + 2) : 0;
  TvxSyntaxParser& parser = Parser(pascal);
  parser.SetAllowUnicodeIds(data[0] & 4);
  if (!pascal) {
    parser.NoTerminals()->Items(6)->OnNodeStringChange = [](TNoTerminalNode* node) {
      return node->InputToken() + QStringLiteral("_x");
    };
  }
  try {
    Exercise(parser, source, target);
  } catch (const Exception&) {
    // Include nesting and buffer errors are raised by design.
  }
  return 0;
}
