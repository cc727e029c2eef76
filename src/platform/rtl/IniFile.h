#pragma once

#include "platform/rtl/Exception.h"
#include "platform/rtl/TObject.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace zt {

class TStrings;

ZT_EXCEPTION(EIniFileException, Exception)

// An INI file held in memory: the whole file is read when the object is made (a missing file reads
// as empty) and written back by `UpdateFile`. Section and key names match without regard to case.
//
// File form: UTF-8 (a byte order mark is read and kept), lines end in LF when written and may end
// in CR LF, LF or CR when read. "[Section]" starts a section; "Key=Value" lines belong to the
// section above them, with blanks around key and value ignored; all other lines (comments, blank
// lines) are kept where they are. Rewriting keeps untouched lines as they were and the order of
// sections and keys; new keys go after the last line of their section, new sections at the end.
// A section that appears twice is read as one (the later part joins the first).
//
// Writing is atomic (see WriteFileAtomically); `SetFileMode` fixes the permission bits of the
// written file, such as 0600 for a file that holds a secret.
//
// Names and values cannot hold line breaks, and key names cannot hold "=": they would not read
// back as written (a value could even smuggle in a section of its own), so writing one raises
// EIniFileException.
class TMemIniFile : public TObject {
  ZT_CLASS(TMemIniFile, TObject)
 public:
  explicit TMemIniFile(const QString& FileName);
  ~TMemIniFile() override;

  const QString& FileName() const { return FFileName; }
  std::optional<std::uint32_t> FileMode() const { return FFileMode; }
  void SetFileMode(std::uint32_t Mode) { FFileMode = Mode; }

  QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
  void WriteString(const QString& Section, const QString& Ident, const QString& Value);
  // Decimal, or hexadecimal after "$" or "0x"; Default for anything else.
  int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
  void WriteInteger(const QString& Section, const QString& Ident, int Value);
  // An integer: 0 is false, anything else true; written as "1" or "0".
  bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;
  void WriteBool(const QString& Section, const QString& Ident, bool Value);
  // With the process-wide decimal separator; Default for text that is not a number.
  double ReadFloat(const QString& Section, const QString& Ident, double Default) const;
  void WriteFloat(const QString& Section, const QString& Ident, double Value);

  // These replace the content of Strings: key names, section names, Key=Value lines.
  void ReadSection(const QString& Section, TStrings* Strings) const;
  void ReadSections(TStrings* Strings) const;
  void ReadSectionValues(const QString& Section, TStrings* Strings) const;
  bool SectionExists(const QString& Section) const;
  bool ValueExists(const QString& Section, const QString& Ident) const;
  void EraseSection(const QString& Section);
  void DeleteKey(const QString& Section, const QString& Ident);

  virtual void UpdateFile();

 protected:
  // Called after every change; a file that writes through saves here.
  virtual void Changed() {}

 private:
  struct TIniLine {
    QString Raw;  // the line as read; empty for a line made here
    QString Key;  // empty for a line that is not an entry
    QString Value;
    bool Edited = false;
  };
  struct TIniSection {
    QString Name;
    bool HasHeader = true;
    bool Read = false;  // came from the file
    std::vector<TIniLine> Lines;
  };

  void LoadValues();
  void Parse(const QString& text);
  QString Serialize() const;
  TIniSection* FindSection(const QString& name);
  const TIniSection* FindSection(const QString& name) const;
  static const TIniLine* FindEntry(const TIniSection& section, const QString& ident);

  QString FFileName;
  std::optional<std::uint32_t> FFileMode;
  bool FHadBOM = false;
  std::vector<TIniSection> FSections;  // the first holds the lines before any section header
};

// An INI file that saves itself after every change, like the original's TIniFile.
class TIniFile : public TMemIniFile {
  ZT_CLASS(TIniFile, TMemIniFile)
 public:
  using TMemIniFile::TMemIniFile;

 protected:
  void Changed() override { UpdateFile(); }
};

}  // namespace zt
