#pragma once

#include "platform/rtl/TPersistent.h"

#include <QString>
#include <QStringList>

namespace zt {

class TStream;

// An indexed list of strings, each with an optional object, and the text forms of such a list:
// lines (`Text`), delimited values (`CommaText`, `DelimitedText`) and name=value pairs (`Names`,
// `Values`). Descendants supply the storage (Get, GetCount, Insert, Delete, Clear...).
//
// Line breaks: `Text` writes `LineBreak` after every line, CR LF by default, because scripts see
// the same text the original produced on its platform (the source lines that the compiler reads and
// the row and column it reports are counted over lines joined with CR LF). Reading accepts CR LF,
// LF and lone CR alike while `LineBreak` is one of those; another `LineBreak` splits only at
// itself.
//
// Files and streams: reading detects a UTF-8 or UTF-16 byte order mark and otherwise takes UTF-8;
// writing produces UTF-8 without a mark unless `WriteBOM` is set.
class TStrings : public TPersistent {
  ZT_CLASS(TStrings, TPersistent)
 public:
  TStrings() = default;
  TStrings(const TStrings&) = delete;
  TStrings& operator=(const TStrings&) = delete;

  // Storage, supplied by descendants.
  virtual QString Get(int Index) const = 0;
  virtual int GetCount() const = 0;
  virtual TObject* GetObject(int Index) const { return nullptr; }
  virtual void Put(int Index, const QString& S);
  virtual void PutObject(int Index, TObject* AObject) {}
  virtual void Insert(int Index, const QString& S) = 0;
  virtual void InsertObject(int Index, const QString& S, TObject* AObject);
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;

  int Count() const { return GetCount(); }
  QString Strings(int Index) const { return Get(Index); }
  void SetStrings(int Index, const QString& S) { Put(Index, S); }
  TObject* Objects(int Index) const { return GetObject(Index); }
  void SetObjects(int Index, TObject* AObject) { PutObject(Index, AObject); }

  // Add returns the index the string went to.
  virtual int Add(const QString& S);
  virtual int AddObject(const QString& S, TObject* AObject);
  int AddPair(const QString& Name, const QString& Value);
  void Append(const QString& S) { Add(S); }
  virtual void AddStrings(const TStrings* Strings);
  void AddStrings(const QStringList& Strings);

  virtual int IndexOf(const QString& S) const;
  int IndexOfName(const QString& Name) const;
  int IndexOfObject(const TObject* AObject) const;
  virtual void Exchange(int Index1, int Index2);
  virtual void Move(int CurIndex, int NewIndex);

  // Copies the strings, objects and text settings of another TStrings.
  void Assign(TPersistent* Source) override;

  // Batches changes: change events and redraws wait for the outermost EndUpdate.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  QString Text() const;
  void SetText(const QString& Value);
  // Delimited with "," and quoted with '"' whatever Delimiter and QuoteChar are.
  QString CommaText() const;
  void SetCommaText(const QString& Value);
  // Items are quoted when they hold the delimiter, the quote character or (unless
  // StrictDelimiter) a blank or control character. Reading splits at the delimiter and, unless
  // StrictDelimiter, at blanks too.
  QString DelimitedText() const;
  void SetDelimitedText(const QString& Value);

  QChar Delimiter() const { return FDelimiter; }
  void SetDelimiter(QChar Value) { FDelimiter = Value; }
  QChar QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(QChar Value) { FQuoteChar = Value; }
  bool StrictDelimiter() const { return FStrictDelimiter; }
  void SetStrictDelimiter(bool Value) { FStrictDelimiter = Value; }
  QChar NameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(QChar Value) { FNameValueSeparator = Value; }
  const QString& LineBreak() const { return FLineBreak; }
  void SetLineBreak(const QString& Value) { FLineBreak = Value; }
  bool WriteBOM() const { return FWriteBOM; }
  void SetWriteBOM(bool Value) { FWriteBOM = Value; }

  // Name=value lines: the name is the text before the first separator (empty when there is none).
  QString Names(int Index) const;
  QString Values(const QString& Name) const;
  // An empty value deletes the line; a missing name is added.
  void SetValues(const QString& Name, const QString& Value);
  QString ValueFromIndex(int Index) const;
  void SetValueFromIndex(int Index, const QString& Value);

  void LoadFromFile(const QString& FileName);
  void SaveToFile(const QString& FileName) const;
  // Reads from the stream's position to its end.
  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream) const;

  QStringList ToStringList() const;

 protected:
  // Told when the outermost BeginUpdate starts (true) and EndUpdate ends (false).
  virtual void SetUpdateState(bool Updating) {}
  // Told before strings are added in a batch that the list will hold Count strings, so that a
  // list kept in one array can make room once; a list may ignore it.
  virtual void ExpectCount(int Count) {}
  // The string at Index (a valid one) where the list holds it as it is, for readers that only
  // look at it, such as Text joining a large list; nullptr where strings are made by Get.
  virtual const QString* HeldString(int Index) const { return nullptr; }
  // Orders and matches strings for IndexOf and IndexOfName; ignores case here.
  virtual int CompareStrings(const QString& S1, const QString& S2) const;
  [[noreturn]] void Error(const QString& Message) const;
  [[noreturn]] void IndexError(int Index) const;

  // Ordinal comparison that ignores case.
  static int CompareIgnoringCase(const QString& S1, const QString& S2);
  // As CompareIgnoringCase, but of two strings that differ only in case the one whose first
  // differing letter is lower case comes first ("a" < "A" < "b"), as the original's
  // locale-aware comparison ordered them.
  static int CompareWithCase(const QString& S1, const QString& S2);

 private:
  QString JoinDelimited(QChar delimiter, QChar quote, bool strict) const;
  void SplitDelimited(const QString& value, QChar delimiter, QChar quote, bool strict);

  int FUpdateCount = 0;
  QChar FDelimiter = u',';
  QChar FQuoteChar = u'"';
  QChar FNameValueSeparator = u'=';
  bool FStrictDelimiter = false;
  bool FWriteBOM = false;
  QString FLineBreak = QStringLiteral("\r\n");
};

}  // namespace zt
