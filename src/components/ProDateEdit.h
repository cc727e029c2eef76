#pragma once

#include "components/ProEdit.h"
#include "platform/rtl/DateTime.h"

#include <cstdint>
#include <vector>

namespace zt {

class TLayout;
class TPopup;
class TText;

// The Pro edit for dates: typed digits get the separators of the date format as they arrive, a
// complete valid date is taken as the value, and a calendar icon opens a month calendar drawn by
// the control (month navigation, a Monday-first day grid, Today and Clear). Popup texts are
// Turkish.
class TZtProDateEdit : public TZtProEdit {
  ZT_CLASS(TZtProDateEdit, TZtProEdit)
 public:
  explicit TZtProDateEdit(TComponent* AOwner = nullptr);

  TDateTime Date() const { return FDateValue; }
  void SetDate(TDateTime Value);
  bool HasDate() const { return FHasDate; }
  // The value as text, or the current moment's while there is no date.
  QString DateStr() const;
  const QString& DateFormat() const { return FDateFormat; }
  // An empty or unchanged format is ignored; a set date is shown again in the new one.
  void SetDateFormat(const QString& Value);

  TPopup* Popup() const { return FPopup; }
  TLayout* DaysContainer() const { return FDaysContainer; }
  TText* HeaderLabel() const { return FHeaderLbl; }
  int ViewYear() const { return FViewYear; }
  int ViewMonth() const { return FViewMonth; }
  // The calendar's actions, as their clicks run them.
  void ToggleCalendar();
  void ShowPreviousMonth();
  void ShowNextMonth();
  void ChooseToday();
  void ClearDate();

 protected:
  void EditChangeTracking(TObject* Sender) override;

 private:
  void BuildSegments();
  QString MaskDigits(const QString& digits) const;
  void ParseTypedDate();
  void RebuildGrid();
  void DayClick(TObject* Sender);
  // Runs after the click that asked for it: the grid that holds the clicked cell is rebuilt or
  // hidden by the commit.
  void Commit(bool HasDate, TDateTime Value);
  TText* MakeText(TFmxObject* parent, const QString& text, float size, TAlphaColor color);

  TDateTime FDateValue = 0;
  bool FHasDate = false;
  QString FDateFormat;
  std::vector<int> FSegLengths;
  std::vector<QChar> FSegKinds;
  std::vector<QString> FSegSeparators;
  bool FUpdatingMask = false;
  TRectangle* FCalIconBody = nullptr;
  TPopup* FPopup = nullptr;
  TRectangle* FCalPanel = nullptr;
  TText* FHeaderLbl = nullptr;
  TLayout* FDaysContainer = nullptr;
  int FViewYear = 0;
  int FViewMonth = 0;
  // Queued work finds the control by its address; the serial tells it from a newer control
  // that took the address of a freed one.
  std::uint64_t FSerial;
};

}  // namespace zt
