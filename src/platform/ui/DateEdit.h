#pragma once

#include "platform/rtl/DateTime.h"
#include "platform/ui/Edit.h"

class QDateEdit;

namespace zt {

// An editor for one date: the day, month and year fields of Qt's date editor, with a calendar
// that drops down from the control.
class TDateEdit : public TEditorControl {
  ZT_CLASS(TDateEdit, TEditorControl)
 public:
  explicit TDateEdit(TComponent* owner = nullptr);

  // The date part only; the time of day is always 0.
  TDateTime Date() const;
  void SetDate(TDateTime value);
  // The field order and separators shown (Qt's date format letters: "dd.MM.yyyy").
  QString Format() const;
  void SetFormat(const QString& format);
  void SetReadOnly(bool r) override;
  // Shows no date, as for a field that holds none; a new date, set or picked, ends it.
  bool IsEmpty() const { return FIsEmpty; }
  void SetIsEmpty(bool empty);

 protected:
  void ApplySettings() override;

 private:
  QDateEdit* DateEditor() const;

  bool FIsEmpty = false;
  QString FFormat;  // the format shown while a date is
};

}  // namespace zt
