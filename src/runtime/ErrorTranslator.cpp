/*
 * Rewrites raw script-engine messages as explanations in the chosen interface language. Both
 * translators work the same way: the text is redacted, an upper-cased copy is matched against an
 * ordered rule table in which the first hit wins, and the engine's wording is then attached as
 * detail. The compile path also goes through the runtime path to get the position in words, and
 * then quotes the source line that the position names. Rule order therefore carries meaning, and a
 * phrase must be spelled the way the upper-casing leaves it. The tables are constant once built,
 * so no state passes from one call to the next.
 */
#include "runtime/ErrorTranslator.h"

#include "runtime/JsonEnvelope.h"
#include "runtime/StackRedaction.h"
#include "runtime/UiText.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace zt {
namespace {

// Serves both as the separator in the produced texts and as the pattern that ends a position line
// or counts as a single break in a source.
const QString kCrLf = QStringLiteral("\r\n");

// A rule holds when each group has at least one phrase in the message.
struct TRule {
  // Phrases inside a group are alternatives, while the groups must all be met: {"COULD NOT CONVERT
  // VARIANT"}, {"ARRAY VARIANT", "INTO TYPE (INTEGER)"} needs the first phrase plus either of the
  // other two. The comparison runs on upper-cased text, so a phrase with a letter from a to z in
  // lower case could never match.
  std::vector<QStringList> Groups;
  // The English and Turkish wordings, in that order, joined by '|'; PickUiText is handed the pair
  // whole.
  const char* Text;
  // The message is put directly behind Text, so a rule that sets this ends both halves of its Text
  // with a colon and a blank.
  bool AppendMessage = false;
  bool Negated = false;  // holds when the first group's phrases are all absent
};

// An empty phrase list gives false, so an empty group makes a normal rule fail.
bool Contains(const QString& upper, const QStringList& phrases) {
  for (const QString& phrase : phrases)
    if (upper.contains(phrase)) return true;
  return false;
}

// A negated rule looks at its first group and ignores any others. It must have at least one group,
// because front() on an empty vector is undefined behaviour.
bool Holds(const TRule& rule, const QString& upper) {
  if (rule.Negated) return !Contains(upper, rule.Groups.front());
  for (const QStringList& group : rule.Groups)
    if (!Contains(upper, group)) return false;
  return true;
}

// The order is part of the logic, since the first rule that holds wins. Narrow rules stand before
// the broad one they overlap: the two variant conversions with a named target come before the bare
// "COULD NOT CONVERT VARIANT". The negated rule takes whatever is left that has no "ACCESS
// VIOLATION", so the rules below it see access violations alone, and the last of them catches
// those without a known context. Together these two leave no message unmatched. A new general rule
// therefore belongs above the negated one, or it would not be reached.
const std::vector<TRule>& RuntimeRules() {
  static const std::vector<TRule> rules = {
      {{{"IS NOT A VALID FLOATING POINT VALUE", "IS NOT A VALID INTEGER"}},
       "A field expected a number, but the text could not be read as a number.|Sayı olması "
       "beklenen bir alana, sayı olarak yorumlanamayan bir metin girildi."},
      {{{"IS NOT A VALID DATE", "IS NOT A VALID TIME"}},
       "A field expected a date/time, but the text is not a valid date/time.|Tarih/saat olması "
       "beklenen bir alana, geçerli bir tarih/saat olmayan bir metin girildi."},
      {{{"IS NOT A VALID BOOLEAN VALUE"}},
       "A field expected True/False, but the text is not a valid boolean.|True/False olması "
       "beklenen bir alana, geçerli bir mantıksal değer olmayan bir metin girildi."},
      {{{"EVENT ADAPTER NOT DEFINED"}},
       "This engine does not yet support that event (OnClick, OnChange, …): |Bu tür bir olay "
       "(OnClick, OnChange..) bağlama bu motorda henüz desteklenmiyor: ",
       true},
      {{{"UNKNOWN CLASS OR CREATE METHOD NOT FOUND"}},
       "The class was not found, or it has no Create method: |Sınıf bulunamadı veya Create "
       "metodu yok: ",
       true},
      {{{"UNKNOWN MEMBER METHOD"}},
       "The script called an unknown method: |Script bilinmeyen bir metot çağırdı: ",
       true},
      {{{"UNKNOWN IDENTIFIER", "IS NOT DECLARED"}},
       "The script used an undeclared variable or method: |Script'te tanımsız bir değişken veya "
       "metot kullanılmış: ",
       true},
      {{{"NOT ENOUGH ACTUAL PARAMETERS"}},
       "A function or method was called with missing parameters.|Bir fonksiyon/metot çağrısına "
       "eksik parametre verilmiş."},
      {{{"RESOURCE"}, {"NOT FOUND"}},
       "A screen or window could not be created (required resource not found).|Bir "
       "ekran/pencere oluşturulamadı (gerekli kaynak bulunamadı)."},
      {{{"UNIT NOT FOUND"}},
       "The script unit to run was not found.|Çalıştırılmak istenen script unit'i bulunamadı."},
      {{{"STACK OVERFLOW"}},
       "The run limit was exceeded because the code keeps calling the same work. Check whether "
       "an event or method is retriggering itself.|Kod aynı işlemi sürekli yeniden çağırdığı "
       "için çalışma sınırı aşıldı. Bir olayın veya metodun kendisini tekrar tetikleyip "
       "tetiklemediğini kontrol edin."},
      {{{"FIELD '"}, {"' NOT FOUND"}},
       "The requested field was not in the result. Compare the FieldByName name with the JSON "
       "fields the service returned.|İstenen veri alanı sonuç içinde bulunamadı. FieldByName "
       "içindeki alan adını servisin döndürdüğü JSON alanlarıyla karşılaştırın."},
      {{{"MQTT BAGLI DEGIL"}},
       "The message was not sent because MQTT is not connected yet. Check Connected before "
       "sending.|Mesaj gönderilemedi çünkü MQTT bağlantısı henüz kurulmadı. Göndermeden önce "
       "Connected durumunu kontrol edin."},
      {{{"LIBRARY '"}, {"' NOT FOUND"}},
       "A unit used by the code is not loaded or is missing from the project. Check the uses "
       "clause and the unit name.|Kodun kullandığı başka bir unit henüz yüklenmemiş veya projede "
       "bulunmuyor. uses bölümünü ve unit adını kontrol edin."},
      {{{"INVALID ARRAY INDEXING"}},
       "A list or array was indexed with the wrong number of indices. Use only the supported "
       "index form on collections such as Items or Pages.|Bir liste veya dizi yanlış sayıda "
       "indeksle kullanıldı. Items veya Pages gibi koleksiyonlarda yalnızca desteklenen indeks "
       "biçimini kullanın."},
      {{{"CANNOT CLEAR SCRIPT WHILE SCRIPT IS RUNNING"}},
       "The project was closed or reloaded before the script finished. Try again after the "
       "current work completes.|Script çalışması tamamlanmadan proje kapatılmaya veya yeniden "
       "yüklenmeye çalışıldı. Mevcut işlem bittikten sonra tekrar deneyin."},
      {{{"EOLEEXCEPTION"}},
       "Web content or the Windows browser component could not finish. The page may use a "
       "feature this embedded browser does not support.|Web içeriği veya Windows tarayıcı "
       "bileşeni işlemi tamamlayamadı. Sayfanın kullandığı özellik mevcut gömülü tarayıcıyla "
       "uyumlu olmayabilir."},
      {{{"COULD NOT CONVERT VARIANT"}, {"INTO TYPE (DATE)"}},
       "A date field received text or data that is not a valid date. For a date picker, use "
       ".Date instead of .DateStr.|Tarih olması beklenen bir alana, geçerli bir tarih değeri "
       "olmayan bir metin/veri verildi. Örneğin bir tarih seçme kutusundan \".DateStr\" (metin) "
       "yerine \".Date\" (gerçek tarih değeri) kullanmayı deneyin."},
      {{{"COULD NOT CONVERT VARIANT"}, {"ARRAY VARIANT", "INTO TYPE (INTEGER)"}},
       "A property (for example Font.Style) was assigned a set value such as [fsBold] in a way "
       "that property does not support.|Bir özelliğe (örneğin Font.Style) \"[fsBold]\" gibi bir "
       "küme (set) değeri, bu özelliğin desteklemediği bir yoldan atanmaya çalışıldı."},
      {{{"COULD NOT CONVERT VARIANT"}},
       "A value could not be converted to the type the target property or parameter "
       "expects.|Bir değer, hedef özelliğin veya parametrenin beklediği veri tipine "
       "dönüştürülemedi."},
      {{{"JSON VALUE IS NOT A STRING"}},
       "A JSON field was read as text, but it is a number, boolean, array, or object. Use "
       "AsInteger, AsFloat, or AsBoolean instead of AsString.|Bir JSON alanı metin (string) "
       "olarak okunmaya çalışıldı ama alan aslında sayı, mantıksal değer, dizi veya nesne "
       "türünde. AsString yerine alanın gerçek türüne uygun bir okuma (AsInteger, AsFloat, "
       "AsBoolean..) kullanmayı deneyin."},
      {{{"IS NOT PUBLISHED"}},
       "A form or component design (dfm) used a property or event this engine does not know. "
       "This usually happens with a custom form class that was not registered.|Bir form/bileşen "
       "tasarımı (dfm) yüklenirken, tasarımda kullanılan bir özellik veya olay bu motora "
       "tanıtılmamış çıktı. Bu genelde, motora ayrıca kaydedilmesi gereken özel/kendi "
       "tanımladığınız bir form sınıfı kullanıldığında olur."},
      {{{"INVALID CLASS TYPECAST"}},
       "An object was cast to an unexpected type; its real type does not match the code.|Bir "
       "nesne, beklenmeyen bir türe dönüştürülmeye (cast) çalışıldı - nesnenin o anki gerçek "
       "türü, koddaki varsayımla uyuşmuyor."},
      {{{"A COMPONENT NAMED"}, {"ALREADY EXISTS"}},
       "A component with the same name was created twice on the same screen. Setup code often "
       "ran twice (for example a double tap).|Aynı isimde bir bileşen aynı ekranda iki kez "
       "oluşturulmaya çalışıldı - bu genelde bir ekranın kurulum kodunun (örneğin hızlı/çift "
       "dokunma yüzünden) yanlışlıkla iki kez çalışmasından kaynaklanır."},
      {{{"NOT RESULT ANY VALUE"}},
       "A method that returns no value was used in a comparison or assignment (a procedure used "
       "as if it were a function).|Geriye değer döndürmeyen bir metodun sonucu, bir karşılaştırma "
       "veya atamada kullanılmaya çalışıldı (bir prosedürü, sonuç döndüren bir fonksiyon gibi "
       "kullanmak)."},
      {{{"CIRCULAR REFERENCE FOR UNIT"}},
       "Two units reference each other in uses, so the script engine cannot load them. Often "
       "one unit names the other in unused code or in a string.|İki unit birbirini (doğrudan ya "
       "da dolaylı olarak) \"uses\" ile çağırıyor - bu döngü script motorunun onları "
       "yükleyememesine yol açar. Genelde bir unit'in, başka bir unit'in adını (ölü kodda veya "
       "bir metin içinde) geçirmesinden kaynaklanır."},
      {{{"ACCESS VIOLATION"}},
       "An unexpected error occurred while running the script: |Script çalıştırılırken "
       "beklenmeyen bir hata oluştu: ",
       true,
       true},
      {{{"ACCESS VIOLATION"}, {"SCRIPT MOTORU HAZIRLANAMADI", "THE SCRIPT ENGINE COULD NOT START"}},
       "The script has not run yet. An application error occurred while registering native "
       "classes or properties; this is in the runtime layer, not in your script.|Script henüz "
       "çalıştırılmadı. Native sınıf/property kayıtları hazırlanırken uygulama hatası oluştu; "
       "sorun kullanıcı scriptinde değil, runtime kayıt katmanında."},
      {{{"ACCESS VIOLATION"},
        {"SCRIPT MOTORUNA YÜKLENİRKEN", "WHILE LOADING THE UNIT INTO THE SCRIPT ENGINE"}},
       "The named unit failed while loading into the engine. Check that unit's declarations, "
       "comment blocks, and begin/end structure.|Mesajda adı verilen unit motora yüklenirken "
       "hata oluştu. Öncelikle o unit'in bildirimlerini, yorum bloklarını ve begin/end yapısını "
       "kontrol edin."},
      {{{"ACCESS VIOLATION"}, {"PROJE DERLENEMEDİ", "THE PROJECT COULD NOT BE COMPILED"}},
       "The project crashed during compile. The unit name and last compile log show the scope "
       "of the error.|Proje compile aşamasında çöktü. Mesajdaki unit ve son derleme kaydı "
       "hatanın kapsamını gösterir."},
      {{{"ACCESS VIOLATION"},
        {"ÇALIŞTIRILIRKEN NATIVE HATA", "NATIVE ERROR OCCURRED WHILE RUNNING"}},
       "Compile succeeded, but a native error occurred while running the named unit.|Derleme "
       "tamamlandı ancak mesajdaki unit çalıştırılırken native hata oluştu."},
      {{{"ACCESS VIOLATION"}},
       "An internal error occurred in the script engine.|Script motoru işlerken iç hata oluştu."},
  };
  // The table is a function-local static, built on the first call and alive until the program
  // ends, so the reference stays valid for callers.
  return rules;
}

// Simpler than TRule: one list of alternatives, with no appended or negated form, because
// TranslateCompileError adds the engine's text itself.
struct TCompileRule {
  QStringList Phrases;
  const char* Text;
};

// The first match wins here too, but there is no catch-all: a message that fits no rule keeps its
// own wording.
const std::vector<TCompileRule>& CompileRules() {
  static const std::vector<TCompileRule> rules = {
      {{"SYNTAX ERROR"},
       "Syntax error. Check for a missing semicolon, parenthesis, or begin/end.|Sözdizimi hatası. "
       "Eksik noktalı virgül, parantez veya begin/end bloğunu kontrol edin."},
      {{"UNDECLARED VARIABLE"},
       "An undeclared variable is used.|Tanımlanmamış bir değişken kullanılıyor."},
      {{"UNKNOWN CLASS OR CREATE METHOD NOT FOUND"},
       "The class was not found, or it has no Create method.|Sınıf bulunamadı veya Create metodu "
       "yok."},
      {{"UNKNOWN METHOD", "UNKNOWN MEMBER METHOD"},
       "An unknown method is called, or it does not belong to this type.|Tanımlanmamış veya bu "
       "tipe ait olmayan bir metot çağrılıyor."},
      {{"REDECLARATION"},
       "The same name is declared more than once in this scope.|Aynı isim aynı kapsamda birden "
       "fazla kez tanımlanmış."},
      {{"NOT ENOUGH ACTUAL PARAMETERS"},
       "The method call is missing parameters.|Metot çağrısında eksik parametre var."},
      {{"TOO MANY ACTUAL PARAMETERS"},
       "The method call has too many parameters.|Metot çağrısında gereğinden fazla parametre "
       "var."},
      {{"TYPE MISMATCH"},
       "The assigned value does not match the target type.|Atanan değer ile hedefin veri tipi "
       "uyumlu değil."},
      {{"CANNOT ASSIGN"},
       "This target cannot be assigned; it may be a constant or read-only.|Bu hedefe değer "
       "atanamaz; sabit veya salt okunur olabilir."},
  };
  return rules;
}

// Where the line that starts at `from` ends: its CR or LF, or the end of the text.
qsizetype NextLineBreak(QStringView text, qsizetype from) {
  for (qsizetype i = from; i < text.size(); ++i)
    if (text[i] == u'\r' || text[i] == u'\n') return i;
  return text.size();
}

// Zero stands for "not known" as well as for text that is no number or does not fit an int: " 5 "
// gives 5, "x" gives 0. The callers rely on this, since a row of 0 quotes no source line and a
// column of 0 quotes from the line's start.
int WholeNumber(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

}  // namespace

// Changes characters in place, one for one, so the length stays the same. "Satır" becomes "SATıR":
// the dotless letter is outside a to z and is left alone, and a phrase in a rule has to allow for
// that.
QString AsciiUpper(const QString& text) {
  QString upper = text;
  for (QChar& ch : upper)
    if (ch >= u'a' && ch <= u'z') ch = QChar(ch.unicode() - (u'a' - u'A'));
  return upper;
}

QString SourceLineAt(const QString& sourceText, int lineNumber, int column) {
  // Line numbers start at 1, so the 0 that stands for an unknown row gives an empty result here as
  // well.
  if (sourceText.isEmpty() || lineNumber < 1) return {};
  // The source is walked, not split: a source of one huge line must not be copied to quote it.
  const QStringView source(sourceText);
  qsizetype start = 0;
  for (int line = 1; line < lineNumber; ++line) {
    const qsizetype brk = NextLineBreak(source, start);
    // The text ended before the wanted line began, so that line does not exist.
    if (brk >= source.size()) return {};
    start = brk + (source.mid(brk).startsWith(kCrLf) ? 2 : 1);
  }
  const QStringView whole = source.mid(start, NextLineBreak(source, start) - start);
  const QStringView line = whole.trimmed();
  if (line.size() <= kQuotedLineWindow) return line.toString();
  // Both views point into sourceText, so the pointer difference is the number of leading blanks
  // that trimming removed. The column counts from the untrimmed line and has to be shifted by that
  // amount.
  const qsizetype lead = line.data() - whole.data();
  // Turns the 1-based column into an index in the trimmed line. Column 0, or one inside the
  // removed blanks, goes below zero and is clamped to the start; one past the end is clamped to
  // the end.
  const qsizetype at = std::clamp<qsizetype>(qsizetype(column) - 1 - lead, 0, line.size());
  // Centres the window on that index and then pushes it back inside the line. With 400 characters,
  // index 300 gives a start of 220 and index 390 gives 240 instead of 310, so the quote is still
  // 160 long. The early return above guarantees a positive upper bound, which std::clamp needs to
  // be no less than the lower one.
  const qsizetype from =
      std::clamp<qsizetype>(at - kQuotedLineWindow / 2, 0, line.size() - kQuotedLineWindow);
  const QString cut = QStringLiteral("\u2026");
  // A mark appears just on the side where text was dropped: a start of 220 in 400 characters gets
  // both, a start of 240 gets the leading one alone.
  return (from > 0 ? cut : QString()) + line.mid(from, kQuotedLineWindow).toString() +
         (from + kQuotedLineWindow < line.size() ? cut : QString());
}

QString FormatSourcePosition(const QString& message, int& row, int& column) {
  row = 0;
  column = 0;
  static const QString kMarker = QStringLiteral("Source position:");
  // The search is case-sensitive and runs on the message as written, not on the upper-cased copy.
  const qsizetype at = message.indexOf(kMarker);
  if (at < 0) return {};
  QString text = message.mid(at + kMarker.size());
  const qsizetype lineEnd = text.indexOf(kCrLf);
  // Text after the first CR LF belongs to the rest of the message and must not end up in the
  // position.
  if (lineEnd >= 0) text = text.left(lineEnd);
  text = TrimControl(text);
  if (text.isEmpty()) return {};
  const qsizetype comma = text.indexOf(u',');
  // Without a comma there is no row and column pair, so the text is shown as it stands and the
  // numbers stay 0.
  if (comma < 0) return PickUiText(QStringLiteral("Position |Konum ")) + text;
  // The comma found above guarantees at least two parts, so at(0) and at(1) are valid; further
  // parts are not read as numbers.
  const QStringList parts = text.split(u',');
  row = WholeNumber(parts.at(0));
  column = WholeNumber(parts.at(1));
  QString words = text;
  // Replaces just the first comma, so anything behind a second one stays in the words unchanged.
  words.replace(comma, 1, PickUiText(QStringLiteral(", column |, Sütun ")));
  return PickUiText(QStringLiteral("Line |Satır ")) + words;
}

TZtTranslatedLog TranslateRuntimeError(const QString& rawMessage) {
  // The engine's stack dump never leaves the runtime, not even inside an error text.
  const QString message = RedactStackContent(rawMessage);
  TZtTranslatedLog log;
  log.Summary = message;
  const QString upper = AsciiUpper(message);
  // A message with neither word counts as plain log output: it comes back redacted but otherwise
  // unchanged, with severity lsInfo and no position. TranslateCompileError depends on this test
  // and adds a prefix that passes it.
  if (!upper.contains(QLatin1String("HATA")) && !upper.contains(QLatin1String("ERROR"))) return log;
  log.Severity = TZtLogSeverity::lsError;
  int row = 0;
  int column = 0;
  log.Position = FormatSourcePosition(message, row, column);
  // Stops at the first rule that holds. One always does, because the table ends with rules for
  // both the presence and the absence of "ACCESS VIOLATION".
  for (const TRule& rule : RuntimeRules()) {
    if (!Holds(rule, upper)) continue;
    log.Summary = PickUiText(rule.Text);
    if (rule.AppendMessage) log.Summary += message;
    break;
  }
  if (!log.Position.isEmpty())
    log.Summary += kCrLf + kCrLf + PickUiText(QStringLiteral("Position: |Konum: ")) + log.Position +
                   QStringLiteral(".");
  // A rule with AppendMessage has already put the message into the summary, and this test keeps it
  // from appearing twice.
  if (!log.Summary.contains(message))
    log.Summary +=
        kCrLf + PickUiText(QStringLiteral("Technical detail: |Teknik ayrıntı: ")) + message;
  return log;
}

// Builds up to three lines: the unit with the explanation and position, the quoted source line,
// and the engine's own text. Unlike the runtime path it has no test for an error word, so any
// message given to it is treated as a compile error.
QString TranslateCompileError(const QString& unitName, const QString& rawMessage,
                              const QString& sourceText) {
  const QString message = RedactStackContent(rawMessage);
  const QString upper = AsciiUpper(message);
  // Stays equal to the message when no rule fits, which the last comparison uses to leave out the
  // technical detail.
  QString friendly = message;
  for (const TCompileRule& rule : CompileRules()) {
    if (!Contains(upper, rule.Phrases)) continue;
    friendly = PickUiText(rule.Text);
    break;
  }
  // The prefix contains "Error" or "HATA", whichever language is chosen, so the runtime path does
  // not return before it works out the position. Its summary is discarded.
  const QString position =
      TranslateRuntimeError(PickUiText(QStringLiteral("[Compile] Error: |[Derleme] HATA: ")) +
                            message)
          .Position;
  // Both values go in at once, so a "%s" inside the unit name is not taken for a placeholder.
  const QString pattern = PickUiText(QString::fromUtf8("Unit \"%s\": %s|Unit \"%s\": %s"));
  const qsizetype first = pattern.indexOf(QLatin1String("%s"));
  const qsizetype second = pattern.indexOf(QLatin1String("%s"), first + 2);
  // Each marker is two characters long, hence the steps of 2. In the pattern the markers stand at
  // 6 and 11, so the middle piece starts at 8 and is 3 long: the closing quote, the colon and the
  // blank.
  QString result = pattern.left(first) + unitName + pattern.mid(first + 2, second - first - 2) +
                   friendly + pattern.mid(second + 2);
  if (!position.isEmpty()) result += QStringLiteral(" (") + position + QStringLiteral(")");
  int row = 0;
  int column = 0;
  // Run again for the numbers alone, because the runtime translation returns the position just as
  // words.
  FormatSourcePosition(message, row, column);
  const QString line = row > 0 ? SourceLineAt(sourceText, row, column) : QString();
  if (!line.isEmpty())
    result += kCrLf + PickUiText(QStringLiteral("  Source line |  Kaynak satır ")) +
              QString::number(row) + QStringLiteral(": ") + line;
  // Differs when a rule supplied the explanation; otherwise the message is already in the first
  // line and repeating it would add nothing.
  if (friendly.compare(message, Qt::CaseInsensitive) != 0)
    result += kCrLf + PickUiText(QStringLiteral("Technical detail: |Teknik ayrıntı: ")) + message;
  return result;
}

}  // namespace zt
