#pragma once

#include "platform/rtl/Exception.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace zt {

struct TFormProperty;

// One property value of the framework's text form format.
struct TFormValue {
  enum class TKind { Integer, Float, String, Identifier, Set, List, Collection, Binary };
  TKind Kind = TKind::Integer;
  std::int64_t Integer = 0;
  double Float = 0;
  QString Text;                   // String, Identifier (dotted names included)
  QStringList SetItems;           // Set
  std::vector<TFormValue> Items;  // List
  std::vector<std::vector<TFormProperty>> CollectionItems;  // Collection: properties per item
  QByteArray Binary;                                        // Binary
  int Line = 0;
};

struct TFormProperty {
  QString Name;  // may be dotted ("Position.X")
  TFormValue Value;
  int Line = 0;
};

// `object Name: TClass ... end` with its properties and nested objects.
struct TFormObject {
  enum class TKind { Object, Inherited, Inline };
  TKind Kind = TKind::Object;
  QString Name;  // may be empty ("object TButton")
  QString ClassName;
  int Index = -1;  // "[n]" after the class name
  std::vector<TFormProperty> Properties;
  std::vector<TFormObject> Children;
  int Line = 0;
};

// Reads form text. Faults raise EParserError ("... on line N"); nesting is limited so that
// hostile text cannot exhaust the stack.
TFormObject ParseFormText(const QString& text);

}  // namespace zt
