/*
 * Turns form text into a tree of objects, properties and values in one pass, with a small lexer
 * under a recursive-descent parser. Next skips blanks and reads one token into FTok; the grammar
 * methods choose their path by that token and call Next once they have used it. A grammar method
 * therefore starts on the first token of its construct and leaves FTok on the first token after
 * it. Class and property names are not checked against real types here, and the first error throws
 * EParserError with a line number.
 */
#include "platform/ui/FormText.h"

namespace zt {

namespace {

// Depth starts at 0 and passes from objects on to their values, so 201 nested levels are accepted
// and the next one fails. Without a limit, deeply nested input would exhaust the call stack.
constexpr int kMaxDepth = 200;

enum class TTok { End, Symbol, Identifier, Integer, Float, String, Binary };

struct TToken {
  TTok Kind = TTok::End;
  QString Text;  // identifier, string value, symbol
  std::int64_t Integer = 0;
  double Float = 0;
  QByteArray Binary;
  int Line = 1;
};

class TFormTextReader {
 public:
  // The text is held by reference and must outlive the reader. Reading the first token here gives
  // the grammar methods their starting point.
  explicit TFormTextReader(const QString& text) : FText(text) { Next(); }

  TFormObject ReadRoot() {
    TFormObject root = ReadObject(0);
    if (FTok.Kind != TTok::End) Error(QStringLiteral("Unexpected text after the last end"));
    return root;
  }

 private:
  // Reports the line where the current token starts. It never returns, so methods with a result
  // may end in it.
  [[noreturn]] void Error(const QString& message) const {
    throw EParserError(QStringLiteral("%1 on line %2").arg(message).arg(FTok.Line));
  }

  bool IsSymbol(QChar c) const { return FTok.Kind == TTok::Symbol && FTok.Text == c; }
  bool IsWord(const char* word) const {
    return FTok.Kind == TTok::Identifier &&
           FTok.Text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
  }
  void ExpectSymbol(QChar c) {
    if (!IsSymbol(c)) Error(QStringLiteral("'%1' expected").arg(c));
    Next();
  }
  QString ExpectIdentifier() {
    if (FTok.Kind != TTok::Identifier) Error(QStringLiteral("Identifier expected"));
    QString s = FTok.Text;
    Next();
    return s;
  }

  // Lexer ----------------------------------------------------------------------------------------

  QChar Peek(qsizetype ahead = 0) const {
    return FPos + ahead < FText.size() ? FText[FPos + ahead] : QChar();
  }

  void SkipBlanks() {
    while (FPos < FText.size()) {
      const QChar c = FText[FPos];
      if (c == '\n') ++FLine;
      // Zero characters count as blanks. Newlines are counted here and in ReadBinary only, because
      // no other token can contain one.
      if (!c.isSpace() && c != QChar(0)) break;
      ++FPos;
    }
  }

  void Next() {
    SkipBlanks();
    FTok = TToken();
    FTok.Line = FLine;
    if (FPos >= FText.size()) return;
    const QChar c = FText[FPos];
    if (c.isLetter() || c == '_') return ReadIdentifier();
    // A sign belongs to a number only when a digit follows at once, so the + between two quoted
    // strings remains a symbol.
    if (c.isDigit() || ((c == '-' || c == '+') && Peek(1).isDigit())) return ReadNumber();
    if (c == '$') return ReadHexNumber();
    if (c == '\'' || c == '#') return ReadString();
    if (c == '{') return ReadBinary();
    FTok.Kind = TTok::Symbol;
    FTok.Text = c;
    ++FPos;
  }

  void ReadIdentifier() {
    const qsizetype start = FPos;
    // A dot is kept only before a letter or underscore: Font.Size is one token, while a trailing
    // dot is left for the next.
    while (FPos < FText.size() && (FText[FPos].isLetterOrNumber() || FText[FPos] == '_' ||
                                   (FText[FPos] == '.' && FPos + 1 < FText.size() &&
                                    (FText[FPos + 1].isLetter() || FText[FPos + 1] == '_'))))
      ++FPos;
    FTok.Kind = TTok::Identifier;
    FTok.Text = FText.mid(start, FPos - start);
  }

  // For -1.5e+3 the scan takes the sign, 1, the point, 5, then e+ in one step of two characters,
  // then 3, and gives -1500. A point or exponent counts only when digits follow. An integer beyond
  // 64 bits, such as 9223372036854775808, becomes a float.
  void ReadNumber() {
    const qsizetype start = FPos;
    if (FText[FPos] == '-' || FText[FPos] == '+') ++FPos;
    bool isFloat = false;
    while (FPos < FText.size()) {
      const QChar c = FText[FPos];
      if (c.isDigit() && c.unicode() < 128) {
        ++FPos;
      } else if (c == '.' && Peek(1).isDigit()) {
        isFloat = true;
        ++FPos;
      } else if ((c == 'e' || c == 'E') &&
                 (Peek(1).isDigit() || ((Peek(1) == '-' || Peek(1) == '+') && Peek(2).isDigit()))) {
        isFloat = true;
        FPos += 2;
      } else {
        break;
      }
    }
    const QString text = FText.mid(start, FPos - start);
    bool ok = false;
    if (!isFloat) {
      FTok.Integer = text.toLongLong(&ok);
      FTok.Kind = TTok::Integer;
      if (ok) return;
      // Too long for an integer: keep it as a float, as the original does.
    }
    FTok.Float = text.toDouble(&ok);
    if (!ok) Error(QStringLiteral("Invalid number %1").arg(text));
    FTok.Kind = TTok::Float;
    // Currency and other suffixes of the original float forms.
    if (FPos < FText.size() && QStringLiteral("sScCdD").contains(FText[FPos])) ++FPos;
  }

  // Up to 64 bits are read unsigned and then reinterpreted: $FF gives 255 and $FFFFFFFFFFFFFFFF
  // gives -1. A lone $ is an error.
  void ReadHexNumber() {
    const qsizetype start = ++FPos;
    while (FPos < FText.size() && isxdigit(FText[FPos].toLatin1())) ++FPos;
    bool ok = false;
    const quint64 v = FText.mid(start, FPos - start).toULongLong(&ok, 16);
    if (!ok) Error(QStringLiteral("Invalid number $%1").arg(FText.mid(start, FPos - start)));
    FTok.Kind = TTok::Integer;
    FTok.Integer = std::int64_t(v);
  }

  // 'text' with '' for a quote, #nn character codes, parts joined without blanks.
  void ReadString() {
    // 'It''s'#13#10'ok' becomes It's, a carriage return, a line feed and ok in one token. A blank
    // outside the quotes ends the token, so 'a' 'b' are two strings.
    QString out;
    while (FPos < FText.size()) {
      if (FText[FPos] == '\'') {
        ++FPos;
        while (true) {
          if (FPos >= FText.size() || FText[FPos] == '\n')
            Error(QStringLiteral("Unterminated string"));
          if (FText[FPos] == '\'') {
            if (Peek(1) == '\'') {
              out += '\'';
              FPos += 2;
              continue;
            }
            ++FPos;
            break;
          }
          out += FText[FPos++];
        }
      } else if (FText[FPos] == '#') {
        ++FPos;
        const qsizetype start = FPos;
        int base = 10;
        if (Peek() == '$') {
          base = 16;
          ++FPos;
        }
        const qsizetype digits = FPos;
        while (FPos < FText.size() &&
               (base == 16 ? isxdigit(FText[FPos].toLatin1()) : FText[FPos].isDigit()))
          ++FPos;
        bool ok = false;
        const uint code = FText.mid(digits, FPos - digits).toUInt(&ok, base);
        // The code must fit one 16-bit QChar; #65 and #$41 both give A.
        if (!ok || code > 0xFFFF)
          Error(QStringLiteral("Invalid character code #%1").arg(FText.mid(start, FPos - start)));
        out += QChar(char16_t(code));
      } else {
        break;
      }
    }
    FTok.Kind = TTok::String;
    FTok.Text = out;
  }

  void ReadBinary() {
    ++FPos;
    QByteArray hex;
    while (true) {
      if (FPos >= FText.size()) Error(QStringLiteral("'}' expected"));
      const QChar c = FText[FPos++];
      if (c == '}') break;
      if (c == '\n') ++FLine;
      if (c.isSpace()) continue;
      if (!isxdigit(c.toLatin1())) Error(QStringLiteral("Invalid binary value"));
      hex += c.toLatin1();
    }
    // Two digits make one byte, so an odd count is refused: {0A FF} gives the bytes 10 and 255.
    if (hex.size() % 2) Error(QStringLiteral("Invalid binary value"));
    FTok.Kind = TTok::Binary;
    FTok.Binary = QByteArray::fromHex(hex);
  }

  // Grammar ---------------------------------------------------------------------------------------

  TFormObject ReadObject(int depth) {
    if (depth > kMaxDepth) Error(QStringLiteral("Objects nested too deeply"));
    TFormObject obj;
    obj.Line = FTok.Line;
    if (IsWord("object"))
      obj.Kind = TFormObject::TKind::Object;
    else if (IsWord("inherited"))
      obj.Kind = TFormObject::TKind::Inherited;
    else if (IsWord("inline"))
      obj.Kind = TFormObject::TKind::Inline;
    else
      Error(QStringLiteral("'object' expected"));
    Next();
    // The first word is a name only if a colon follows: Button1: TButton gives both, while TButton
    // alone leaves Name empty.
    QString first = ExpectIdentifier();
    if (IsSymbol(':')) {
      Next();
      obj.Name = first;
      obj.ClassName = ExpectIdentifier();
    } else {
      obj.ClassName = first;
    }
    if (IsSymbol('[')) {
      Next();
      if (FTok.Kind != TTok::Integer) Error(QStringLiteral("Integer expected"));
      obj.Index = int(FTok.Integer);
      Next();
      ExpectSymbol(']');
    }
    // The three object words and end are tested first, so they cannot serve as property names.
    // Properties and children go to separate lists, each in text order; how they were mixed is not
    // kept.
    while (!IsWord("end")) {
      if (FTok.Kind == TTok::End) Error(QStringLiteral("'end' expected"));
      if (IsWord("object") || IsWord("inherited") || IsWord("inline"))
        obj.Children.push_back(ReadObject(depth + 1));
      else
        obj.Properties.push_back(ReadProperty(depth));
    }
    Next();
    return obj;
  }

  TFormProperty ReadProperty(int depth) {
    TFormProperty p;
    p.Line = FTok.Line;
    p.Name = ExpectIdentifier();
    ExpectSymbol('=');
    p.Value = ReadValue(depth);
    return p;
  }

  TFormValue ReadValue(int depth) {
    if (depth > kMaxDepth) Error(QStringLiteral("Values nested too deeply"));
    TFormValue v;
    v.Line = FTok.Line;
    switch (FTok.Kind) {
      case TTok::Integer:
        v.Kind = TFormValue::TKind::Integer;
        v.Integer = FTok.Integer;
        Next();
        return v;
      case TTok::Float:
        v.Kind = TFormValue::TKind::Float;
        v.Float = FTok.Float;
        Next();
        return v;
      case TTok::String:
        v.Kind = TFormValue::TKind::String;
        v.Text = FTok.Text;
        Next();
        // 'a' + 'b' across lines.
        while (IsSymbol('+')) {
          Next();
          if (FTok.Kind != TTok::String) Error(QStringLiteral("String expected"));
          v.Text += FTok.Text;
          Next();
        }
        return v;
      case TTok::Identifier:
        v.Kind = TFormValue::TKind::Identifier;
        v.Text = FTok.Text;
        Next();
        return v;
      case TTok::Binary:
        v.Kind = TFormValue::TKind::Binary;
        v.Binary = FTok.Binary;
        Next();
        return v;
      default:
        break;
    }
    if (IsSymbol('[')) return ReadSet(v);
    if (IsSymbol('(')) return ReadList(v, depth);
    if (IsSymbol('<')) return ReadCollection(v, depth);
    Error(QStringLiteral("Invalid property value"));
  }

  // [akLeft, akTop] gives two items and [] gives none. A comma must be followed by another
  // identifier.
  TFormValue ReadSet(TFormValue v) {
    v.Kind = TFormValue::TKind::Set;
    Next();
    while (!IsSymbol(']')) {
      v.SetItems << ExpectIdentifier();
      if (IsSymbol(',')) {
        Next();
        if (IsSymbol(']')) Error(QStringLiteral("Identifier expected"));
      } else if (!IsSymbol(']')) {
        Error(QStringLiteral("']' expected"));
      }
    }
    Next();
    return v;
  }

  TFormValue ReadList(TFormValue v, int depth) {
    v.Kind = TFormValue::TKind::List;
    Next();
    // Items are separated by blanks alone, so ('a' + 'b' 'c') gives two items, ab and c.
    while (!IsSymbol(')')) {
      if (FTok.Kind == TTok::End) Error(QStringLiteral("')' expected"));
      v.Items.push_back(ReadValue(depth + 1));
    }
    Next();
    return v;
  }

  TFormValue ReadCollection(TFormValue v, int depth) {
    v.Kind = TFormValue::TKind::Collection;
    Next();
    // An item runs from the word item to its own end. Its properties are read one level deeper,
    // which bounds collections nested in collections.
    while (!IsSymbol('>')) {
      if (!IsWord("item")) Error(QStringLiteral("'item' expected"));
      Next();
      if (IsSymbol('[')) {  // an item's index, which the order already gives
        Next();
        if (FTok.Kind != TTok::Integer) Error(QStringLiteral("Integer expected"));
        Next();
        ExpectSymbol(']');
      }
      std::vector<TFormProperty> item;
      while (!IsWord("end")) {
        if (FTok.Kind == TTok::End) Error(QStringLiteral("'end' expected"));
        item.push_back(ReadProperty(depth + 1));
      }
      Next();
      v.CollectionItems.push_back(std::move(item));
    }
    Next();
    return v;
  }

  const QString& FText;
  qsizetype FPos = 0;
  // The line at FPos, which has already passed the current token; FTok.Line keeps the line where
  // that token began.
  int FLine = 1;
  TToken FTok;
};

}  // namespace

TFormObject ParseFormText(const QString& text) {
  // The temporary reader lives until ReadRoot has returned, and the tree holds its own values, so
  // the text is not needed afterwards.
  return TFormTextReader(text).ReadRoot();
}

}  // namespace zt
