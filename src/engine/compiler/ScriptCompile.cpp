#include "engine/compiler/Refactor.h"
#include "engine/compiler/Script.h"
#include "engine/compiler/UsedUnits.h"
#include "engine/machine/SharedBinding.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/parser/Parser.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/ScripterServices.h"
#include "platform/rtl/LargeBlocks.h"
#include "platform/rtl/TMemoryStream.h"
#include "platform/rtl/TStringList.h"

#include <algorithm>
#include <utility>
#include <vector>

// The compile driver of a unit: its life from source lines to compiled, bound code.

namespace zt {

namespace {

// The most instructions room is made for before a compile: a huge source reserves no more.
constexpr qsizetype kCodeReserveCap = 1 << 20;

// Sets a flag for the duration of a scope, also when the scope is left by an exception.
class TFlagScope {
 public:
  explicit TFlagScope(bool& flag) : FFlag(flag) { FFlag = true; }
  ~TFlagScope() { FFlag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& FFlag;
};

// What a compile allocates below a large block each (tree, memo tables, symbols, labels, texts,
// the binding's records), with room to spare: measured on large generated units of the three
// languages, about 110 bytes a source character. Room never touched costs no memory.
constexpr std::size_t kCompileBytesPerChar = 160;

constexpr int kMaxPackedRow = 0xFFFFF;
constexpr int kMaxPackedCol = 0xFFF;

}  // namespace

void PrepareMemoryForSource(qsizetype chars) {
  if (chars > 0) PrepareHeapForLargeWork(static_cast<std::size_t>(chars) * kCompileBytesPerChar);
}

void TvxScript::CreateCompileParts() {
  FScriptInfo = std::make_unique<TvxScriptInfo>(this);
}

TStringList& TvxScript::SourceLines() const {
  if (!FSourceCode) {
    FSourceCode = std::make_unique<TStringList>();
    auto* self = const_cast<TvxScript*>(this);
    FSourceCode->OnChange = [self](TObject*) { self->SourceCodeChanged(); };
  }
  return *FSourceCode;
}

TvxUsedUnits& TvxScript::UsedUnits() {
  if (!FUsedUnits) FUsedUnits = std::make_unique<TvxUsedUnits>(FScripter);
  return *FUsedUnits;
}

void TvxScript::MakeParser() const {
  FParser = std::make_unique<TvxSyntaxParser>();
  if (!FParserText.isEmpty()) FParser->SetInput(std::exchange(FParserText, QString()));
}

void TvxScript::SetParserText(const QString& text) {
  if (FParser)
    FParser->SetInput(text);
  else
    FParserText = text;
}

const QString& TvxScript::ParserText() const {
  return FParser ? FParser->MainInput() : FParserText;
}

void TvxScript::InstallPendingGrammar() const {
  FGrammarPending = false;
  const_cast<TvxScript*>(this)->InstallGrammar();
}

void TvxScript::CheckMachine() const {
  if (!FMachineClass) RaiseNoMachineClass();
}

// ---- clearing ---------------------------------------------------------------------------------

void TvxScript::Clear() {
  CheckMachine();
  if (FClearingScript) return;
  TFlagScope clearing(FClearingScript);
  if (FVirtualMachine && FVirtualMachine->Running())
    RaiseScripterFatal(QStringLiteral("Cannot clear script while script is running."));
  // The stream outlives the code it describes (a library unit without source is read again from
  // it): it is written while the code, its symbols and its libraries are still there.
  WritePendingCodeStream();
  // A recompile keeps the unit's event bindings: they name routines, which come back; so does an
  // edit of the source through the refactor object.
  if (!FCompiling && FRefactoring == 0) UnbindEvents();
  UnbindExternalRoutines();
  UnregisterAllLibraries();
  UndefineScriptForm();
  UndefineScriptClass();
  if (!FIsDebugScript) FScriptInfo->Clear();
  FCopiesBinding.reset();
  DropSpares();
  // A machine not made yet has nothing to clear.
  if (FVirtualMachine) FVirtualMachine->Clear();
  ClearCompileState();
}

void TvxScript::UnbindEvents() {
  if (FScripter) FScripter->UnbindScriptEvents(this);
}

void TvxScript::ClearCompileState() {
  if (FCompileState) {
    FCompileState->Labels.Clear();
    FCompileState->Stacks.Clear();
  }
  FCode.Clear();
  FLastPlacedLine = -2;
  FCompiled = false;
  FSilentCompiled = false;
  FSolvedAddressing = false;
  FExpandedDebugInfo = false;
  FCurrentRoutine = nullptr;
  if (FUsedUnits) FUsedUnits->Clear();
  FileName.clear();
}

// ---- compiling --------------------------------------------------------------------------------

void TvxScript::Compile() {
  DoCompile(false);
}

void TvxScript::SilentCompile() {
  DoCompile(true);
}

void TvxScript::SetCompiled(bool value) {
  if (value == FCompiled) return;
  if (value)
    Compile();
  else
    Clear();
}

void TvxScript::DoCompile(bool silent) {
  CheckMachine();
  // Code handed in by a loader or an assembler has no grammar to be compiled against.
  if (Parser()->NoTerminals()->Count() == 0) return;
  TFlagScope compiling(FCompiling);
  bool& silentFlag = FSilentCompilation;
  silentFlag = silent;
  struct TResetSilent {
    bool& Flag;
    ~TResetSilent() { Flag = false; }
  } resetSilent{silentFlag};

  if (FVirtualMachine && FVirtualMachine->Running())
    RaiseScripterFatal(QStringLiteral("Cannot compile script while script is running."));
  if (FScripter) FScripter->BeforeCompileScript();
  Clear();
  PrepareMemoryForSource(FParser->Input().size());
  // Emission appends to one array: growing it step by step would copy every instruction made so
  // far, several times over, and touch twice the memory. Sources come to about one instruction
  // per five characters; room that stays unused is never touched, so it costs address space only.
  FCode.Reserve(
      static_cast<int>(std::min<qsizetype>(FParser->Input().size() / 4, kCodeReserveCap)));
  // Labels come with control flow: about one for every thirty characters of source.
  CompileState().Labels.Reserve(
      static_cast<int>(std::min<qsizetype>(FParser->Input().size() / 32, kCodeReserveCap / 8)));

  const TParsingResults result = FParser->CheckLanguage();
  if (result.Result != srCorrect && !silent) {
    int32_t row = 0, col = 0;
    PositionToRowCol(SourceCode(), result.MaxInputPos - 1, row, col);
    // Past the matcher's depth the source may well be correct: say what stopped it.
    CompileErrorAt(result.NestingTooDeep
                       ? QStringLiteral("Syntax error: the source nests too deeply here")
                       : QStringLiteral("Syntax error"),
                   row, col);
  }
  FParser->ScanSyntaxTree();
  // The code is made: the tree's room goes to writing and binding it.
  FParser->ReleaseTree();
  ResolveLabelReferences();

  FCompiled = !silent;
  FSilentCompiled = true;
  FScriptInfo->CodeSize = FCode.Count();
  FScriptInfo->UnitName = UnitName;
  if (!FCompiled) return;
  // What runs the unit reads rows and columns from the code; its stream waits to be asked for.
  ExpandDebugInfo(false);
  FCodeStreamPending = true;
}

void TvxScript::ResolveLabelReferences() {
  TLabelList& labels = CompileState().Labels;
  for (int i = 0; i < labels.Count(); ++i) {
    const TLabelSpec* label = labels.Items(i);
    if (label->PendingRefs.empty()) continue;
    // A debug script calls routines of the unit it evaluates, whose code lies in that unit: the
    // machine that runs the debug script binds those calls (CompileDebugScript).
    if (FIsDebugScript && FScriptInfo->RoutineByName(label->Name)) continue;
    const TSimplifiedCode* first = FCode.At(label->PendingRefs.front());
    ReportCompileError(
        QStringLiteral("Unknown method ou subroutine: '%1'").arg(label->DisplayName()),
        first ? first->vDebugInfo : 0);
  }
}

// ---- source -----------------------------------------------------------------------------------

namespace {

// The position of the first line feed at or after `from`, or -1. The library's search for one
// character reads many at a time; indexOf with a character searches for a text of one.
qsizetype NextLineFeed(QStringView text, qsizetype from) {
  const char16_t* found = QtPrivate::qustrchr(text.sliced(from), u'\n');
  const char16_t* begin = text.utf16();
  return found == begin + text.size() ? -1 : found - begin;
}

// Where the line of `text` that begins at `from` ends: at its line feed or carriage return, or at
// the end of the text. The library's search for one character reads many at a time.
qsizetype LineEnd(QStringView text, qsizetype from) {
  const qsizetype feed = NextLineFeed(text, from);
  const QStringView line = text.sliced(from, (feed < 0 ? text.size() : feed) - from);
  const char16_t* carriageReturn = QtPrivate::qustrchr(line, u'\r');
  return from + (carriageReturn - line.utf16());
}

// The text the parser reads for the lines of `text` (see SetSourceText): every line followed by
// `lineBreak`, as a string list's text gives it. Made in one pass over the source with one
// allocation.
QString ParserTextOfLines(QStringView text, QStringView lineBreak) {
  const qsizetype breaks =
      std::count_if(text.begin(), text.end(), [](QChar c) { return c == u'\n' || c == u'\r'; });
  QString result(text.size() + (breaks + 1) * lineBreak.size(), Qt::Uninitialized);
  QChar* at = result.data();
  auto put = [&at](QStringView part) {
    std::copy(part.begin(), part.end(), at);
    at += part.size();
  };
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = LineEnd(text, start);
    put(text.sliced(start, end - start));
    put(lineBreak);
    if (end < text.size() && text[end] == u'\r') ++end;
    if (end < text.size() && text[end] == u'\n') ++end;
    start = end;
  }
  result.truncate(at - result.constData());
  return result;
}

}  // namespace

namespace {

// A list as a new one is: what the lines of a unit whose list is not made yet are cut with.
const TStringList& NewListSettings() {
  static const TStringList list;
  return list;
}

bool HasNewListSettings(const TStringList& lines) {
  const TStringList& fresh = NewListSettings();
  return lines.Delimiter() == fresh.Delimiter() && lines.QuoteChar() == fresh.QuoteChar() &&
         lines.NameValueSeparator() == fresh.NameValueSeparator() &&
         lines.StrictDelimiter() == fresh.StrictDelimiter() &&
         lines.LineBreak() == fresh.LineBreak() && lines.WriteBOM() == fresh.WriteBOM() &&
         lines.CaseSensitive() == fresh.CaseSensitive() &&
         lines.Duplicates() == fresh.Duplicates() && !lines.Sorted();
}

}  // namespace

TStringList* TvxScript::SourceCode() const {
  if (FSourceLinesPending) MakeSourceLines();
  return &SourceLines();
}

// The lines are the parser's text cut at every line break of the list: the text is their join.
void TvxScript::MakeSourceLines() const {
  // Filling the list is no change of the source: the change handler leaves it alone meanwhile.
  FSourceLinesPending = true;
  TStringList& lines = SourceLines();
  const QString& text = ParserText();
  const QString lineBreak = lines.LineBreak();
  lines.BeginUpdate();
  try {
    lines.Clear();
    qsizetype start = 0;
    while (start < text.size()) {
      const qsizetype end = lineBreak.isEmpty() ? -1 : text.indexOf(lineBreak, start);
      if (end < 0) {
        lines.Add(text.sliced(start));
        break;
      }
      lines.Add(text.sliced(start, end - start));
      start = end + lineBreak.size();
    }
  } catch (...) {
    lines.EndUpdate();
    FSourceLinesPending = false;
    throw;
  }
  lines.EndUpdate();
  FSourceLinesPending = false;
}

void TvxScript::SetSourceText(const QString& text) {
  PrepareMemoryForSource(text.size());
  if (FVirtualMachine && FVirtualMachine->Running())
    RaiseScripterFatal(QStringLiteral("Cannot change script source code while script is running."));
  // The list takes a new list's settings, as SetSourceCode gives it; its lines come later. A list
  // not made yet has them.
  if (FSourceCode) {
    TFlagScope quiet(FRollbackSourceCode);
    TStringList defaults;
    FSourceCode->Assign(&defaults);
  }
  SetParserText(ParserTextOfLines(text, NewListSettings().LineBreak()));
  FSourceLinesPending = true;
  AfterSourceChange();
}

// The same as assigning a new list of these lines (the list's settings become a new list's, and
// the change is told once), without building that list first.
void TvxScript::SetSourceCode(const QStringList& lines) {
  qsizetype chars = 0;
  for (const QString& line : lines) chars += line.size() + 1;
  PrepareMemoryForSource(chars);
  FSourceLinesPending = false;
  TStringList& list = SourceLines();
  TStringList defaults;
  list.BeginUpdate();
  try {
    list.Assign(&defaults);
    list.AddStrings(lines);
  } catch (...) {
    list.EndUpdate();
    throw;
  }
  list.EndUpdate();
}

void TvxScript::SetSourceCode(TStrings* lines) {
  FSourceLinesPending = false;
  SourceLines().Assign(lines);
}

// The same as SetSourceCode with the original's lines, without copying them: the parser's text is
// the lines' join, so the copy's parser reads the original's very text, and the copy's lines are
// made from it when first asked for (most copies, each script object's, never ask). A sorted list
// keeps its lines in an order of its own, which the text does not tell: it is copied as a list.
// Lines with a new list's settings (nearly always) leave the copy's list unmade.
void TvxScript::ShareSourceCode(const TvxScript& original) {
  const TStringList& lines = original.FSourceCode ? *original.FSourceCode : NewListSettings();
  if (lines.Sorted()) return SetSourceCode(original.SourceCode());
  if (FVirtualMachine && FVirtualMachine->Running())
    RaiseScripterFatal(QStringLiteral("Cannot change script source code while script is running."));
  if (FSourceCode || !HasNewListSettings(lines)) {
    TFlagScope quiet(FRollbackSourceCode);
    TStringList& own = SourceLines();
    own.Clear();
    own.SetDelimiter(lines.Delimiter());
    own.SetQuoteChar(lines.QuoteChar());
    own.SetNameValueSeparator(lines.NameValueSeparator());
    own.SetStrictDelimiter(lines.StrictDelimiter());
    own.SetLineBreak(lines.LineBreak());
    own.SetWriteBOM(lines.WriteBOM());
    own.SetCaseSensitive(lines.CaseSensitive());
    own.SetDuplicates(lines.Duplicates());
  }
  SetParserText(original.ParserText());
  FSourceLinesPending = true;
  AfterSourceChange();
}

void TvxScript::SourceCodeChanged() {
  if (FRollbackSourceCode || FSourceLinesPending) return;
  if (FVirtualMachine && FVirtualMachine->Running()) {
    {
      TFlagScope rollback(FRollbackSourceCode);
      MakeSourceLines();
    }
    RaiseScripterFatal(QStringLiteral("Cannot change script source code while script is running."));
  }
  SetParserText(FSourceCode->Text());
  AfterSourceChange();
}

void TvxScript::AfterSourceChange() {
  if (FScripter) FScripter->PCode().Clear();
  if (FRefactor) FRefactor->SourceChanged();
  Clear();
  if (!FIsDebugScript && FScripter) FScripter->ScriptSourceChanged(this);
}

// ---- errors -----------------------------------------------------------------------------------

int TvxScript::ScanningPos() const {
  return FParser ? FParser->ScanningInputPos() : 0;
}

void TvxScript::ReportCompileError(const QString& message, int sourcePos) {
  if (FSilentCompilation) return;
  int row = 0, col = 0;
  GetRowColFromSource(sourcePos, row, col);
  CompileErrorAt(message, row, col);
}

void TvxScript::CompileErrorAt(const QString& message, int row, int col) {
  if (FSilentCompilation) return;
  if (FScripter) FScripter->CompileError(message, row, col, this);
  QString text =
      UnitName.isEmpty() ? message : QStringLiteral("Unit %1: %2").arg(UnitName, message);
  throw EvxCompileError(text + QStringLiteral(".\r\nSource position: %1,%2").arg(row).arg(col));
}

void TvxScript::DoUnknownElement(TElementContext& context) {
  if (FScripter) FScripter->DoUnknownElement(context);
}

// ---- positions --------------------------------------------------------------------------------

// Scanning positions count characters from 1 while the parser's conversion takes an offset from
// 0; passing the position unchanged put every code-generation error and every runtime error of a
// unit without expanded debug information one column after its token.
void TvxScript::GetRowColFromSource(int pos, int& row, int& col) const {
  int32_t r = 0, c = 0;
  PositionToRowCol(SourceCode(), std::max(pos - 1, 0), r, c);
  row = r;
  col = c;
}

QString TvxScript::SourcePositionText(int pos) const {
  int row, col;
  if (FExpandedDebugInfo) {
    row = pos & kMaxPackedRow;
    col = static_cast<int>(static_cast<std::uint32_t>(pos) >> 20);
  } else {
    GetRowColFromSource(pos, row, col);
  }
  return QStringLiteral(".\r\nSource position: %1,%2").arg(row).arg(col);
}

// Every instruction's character position becomes its packed row and column: a line feed ends
// its line, every other character (a carriage return too) is one column further. Rows and
// columns beyond what the packed form holds are kept at its largest values, so that a very long
// line cannot spill its column into the row.
void TvxScript::ExpandDebugInfo(bool requiresCompilation) {
  // Every run comes here, each call of a script object's method too, nearly always to find the
  // positions expanded: the expansion is out of line, so that this way sets up no frame for it.
  if (FExpandedDebugInfo) return ApplyBreaks();
  auto expand = [&]() __attribute__((noinline)) {
    CheckMachine();
    if (requiresCompilation) {
      if (!FCompiled) Compile();
      if (!FSolvedAddressing) VirtualMachine()->SolveAbsoluteAddressing();
      if (FExpandedDebugInfo) return ApplyBreaks();
    }
    const QStringView text = FParser ? QStringView(FParser->Input()) : QStringView(FParserText);
    std::vector<int> lineStarts{1};
    for (qsizetype at = NextLineFeed(text, 0); at >= 0; at = NextLineFeed(text, at + 1))
      lineStarts.push_back(static_cast<int>(at) + 2);
    // Instructions mostly follow the source: the line of the one before, or one a few lines on, is
    // tried before a search.
    constexpr std::size_t kLinesWalked = 4;
    std::size_t line = 0;
    for (int i = 0; i < FCode.Count(); ++i) {
      TSimplifiedCode& code = FCode[i];
      const int pos = std::max(code.vDebugInfo, 1);
      std::size_t walked = 0;
      while (walked < kLinesWalked && line + 1 < lineStarts.size() && pos >= lineStarts[line + 1]) {
        ++line;
        ++walked;
      }
      if (pos < lineStarts[line] || (line + 1 < lineStarts.size() && pos >= lineStarts[line + 1])) {
        line = static_cast<std::size_t>(
            std::upper_bound(lineStarts.begin(), lineStarts.end(), pos) - lineStarts.begin() - 1);
      }
      const int row = static_cast<int>(line) + 1;
      const int col = pos - lineStarts[line] + 1;
      code.vDebugInfo =
          PackSourcePosition(std::min(row, kMaxPackedRow), std::min(col, kMaxPackedCol));
    }
    FExpandedDebugInfo = true;
    ApplyBreaks();
  };
  expand();
}

}  // namespace zt
