/*
 * Turns a plain text edit into a date entry with a drop-down month calendar. The date format is
 * split into segments of day, month and year letters, and those segments drive both the masking of
 * typed digits and the parsing of a complete entry into FDateValue. FHasDate tells whether that
 * value counts as set, while FViewYear and FViewMonth hold the month on display and change without
 * touching the value. Picks in the calendar pass through Commit, which queues the change to the
 * main thread, so the value is not yet updated when the click handler returns. FUpdatingMask marks
 * text written by the control itself, so that it is not masked and parsed as typing.
 */
#include "components/ProDateEdit.h"

#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/MainThreadQueue.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Text.h"

#include <cstdint>

namespace zt {

ZT_DEFINE_CLASS(TZtProDateEdit, TZtProEdit)

namespace {

// Side of a square day cell. Seven columns take 7 * 34 = 238, which fits the 242 left of the 262
// wide popup after the panel's padding of 10 on both sides; six rows take 6 * 34 = 204, the height
// given to FDaysContainer. Change these sizes together.
constexpr float kCell = 34;
constexpr TAlphaColor kMuted = 0xFF64748B;
constexpr TAlphaColor kDateInk = 0xFF0F172A;
constexpr TAlphaColor kAccent = 0xFF4C6FFF;
constexpr TAlphaColor kFaint = 0xFF94A3B8;
constexpr TAlphaColor kAccentPale = 0xFFEFF3FF;

// Indexed by month - 1, so the view month must stay within 1 to 12.
const char16_t* const kMonthNames[] = {u"Ocak",  u"Şubat",   u"Mart",   u"Nisan",
                                       u"Mayıs", u"Haziran", u"Temmuz", u"Ağustos",
                                       u"Eylül", u"Ekim",    u"Kasım",  u"Aralık"};
// Starts on Monday to match the column order that MondayBasedWeekday gives the day grid.
const char16_t* const kWeekDays[] = {u"Pt", u"Sa", u"Ça", u"Pe", u"Cu", u"Ct", u"Pz"};

bool IsSegmentLetter(QChar c) {
  const QChar lower = c.toLower();
  return lower == u'd' || lower == u'm' || lower == u'y';
}

// Keeps ASCII digits only, so separators, letters and digits of other scripts drop out before
// masking and parsing.
QString DigitsOf(const QString& text) {
  QString digits;
  for (QChar c : text)
    if (c >= u'0' && c <= u'9') digits += c;
  return digits;
}

// Monday = 0 .. Sunday = 6.
int MondayBasedWeekday(TDateTime value) {
  // DayOfWeek counts from Sunday = 1. Sunday gives (1 + 5) % 7 = 6 and Monday gives (2 + 5) % 7 =
  // 0.
  return (DayOfWeek(value) + 5) % 7;
}

TLayout* MakeRow(TComponent* owner, TFmxObject* parent, TAlignLayout align, float height) {
  auto* row = new TLayout(owner);
  row->SetStored(false);
  row->SetParent(parent);
  row->SetAlign(align);
  row->SetHeight(height);
  return row;
}

}  // namespace

TZtProDateEdit::TZtProDateEdit(TComponent* AOwner)
    : TZtProEdit(AOwner), FSerial(NextProControlSerial()) {
  // The right margin equals the width of the icon slot below, so the text does not run under the
  // calendar icon.
  InnerEdit()->Margins()->SetRight(34);
  const TDateTime now = zt::Date();
  FViewYear = YearOf(now);
  FViewMonth = MonthOf(now);
  SetFieldType(TZtFieldType::cftDate);
  // The format must be in place before BuildSegments, which reads it; without segments MaskDigits
  // would return an empty text for whatever is typed.
  FDateFormat = QStringLiteral("dd.mm.yyyy");
  BuildSegments();

  auto* slot = new TLayout(this);
  slot->SetStored(false);
  slot->SetParent(this);
  slot->SetAlign(TAlignLayout::Right);
  slot->SetWidth(34);
  slot->SetHitTest(true);
  slot->SetCursor(crHandPoint);
  slot->OnClick = [this](TObject*) { ToggleCalendar(); };
  FCalIconBody = new TRectangle(this);
  FCalIconBody->SetStored(false);
  FCalIconBody->SetParent(slot);
  FCalIconBody->SetAlign(TAlignLayout::Center);
  FCalIconBody->SetSize(16, 15);
  // The icon's shapes ignore the mouse so that a click on them lands on the slot, which holds the
  // handler.
  FCalIconBody->SetHitTest(false);
  FCalIconBody->Fill()->SetKind(TBrushKind::None);
  FCalIconBody->Stroke()->SetColor(kMuted);
  FCalIconBody->Stroke()->SetThickness(1.4f);
  FCalIconBody->SetXRadius(2);
  FCalIconBody->SetYRadius(2);
  auto* topBar = new TRectangle(this);
  topBar->SetStored(false);
  topBar->SetParent(FCalIconBody);
  topBar->SetAlign(TAlignLayout::Top);
  topBar->SetHeight(4);
  topBar->SetHitTest(false);
  topBar->Fill()->SetColor(kMuted);
  topBar->Stroke()->SetKind(TBrushKind::None);

  FPopup = new TPopup(this);
  FPopup->SetStored(false);
  FPopup->SetParent(this);
  FPopup->SetPlacementTarget(this);
  FPopup->SetPlacement(TPlacement::Bottom);
  FPopup->SetSize(262, 322);
  FCalPanel = new TRectangle(this);
  FCalPanel->SetStored(false);
  FCalPanel->SetParent(FPopup);
  FCalPanel->SetAlign(TAlignLayout::Client);
  FCalPanel->SetHitTest(true);
  FCalPanel->Fill()->SetColor(TAlphaColors::White);
  FCalPanel->Stroke()->SetColor(0xFFCBD5E1);
  FCalPanel->Stroke()->SetThickness(1);
  FCalPanel->SetXRadius(10);
  FCalPanel->SetYRadius(10);
  FCalPanel->Padding()->SetRect({10, 10, 10, 10});

  TLayout* header = MakeRow(this, FCalPanel, TAlignLayout::Top, 32);
  // Builds one navigation label. MakeText turns hit testing off, so it is switched on again here,
  // and the member pointer is captured by value because the click comes long after the constructor
  // has returned.
  const auto arrow = [&](const QString& text, TAlignLayout align, void (TZtProDateEdit::*go)()) {
    TText* t = MakeText(header, text, 12, kMuted);
    t->SetAlign(align);
    t->SetWidth(32);
    t->SetHitTest(true);
    t->SetCursor(crHandPoint);
    t->OnClick = [this, go](TObject*) { (this->*go)(); };
  };
  arrow(QStringLiteral("<"), TAlignLayout::Left, &TZtProDateEdit::ShowPreviousMonth);
  arrow(QStringLiteral(">"), TAlignLayout::Right, &TZtProDateEdit::ShowNextMonth);
  FHeaderLbl = MakeText(header, {}, 13, kDateInk);
  FHeaderLbl->SetAlign(TAlignLayout::Client);
  FHeaderLbl->Font()->SetStyle(TFontStyles{TFontStyle::fsBold});

  TLayout* week = MakeRow(this, FCalPanel, TAlignLayout::Top, 22);
  week->Margins()->SetTop(4);
  for (int i = 0; i < 7; ++i) {
    TText* day = MakeText(week, QString::fromUtf16(kWeekDays[i]), 11, kFaint);
    day->SetBounds(float(i) * kCell, 0, kCell, 22);
  }

  // Stays empty until ToggleCalendar or a month change calls RebuildGrid.
  FDaysContainer = MakeRow(this, FCalPanel, TAlignLayout::Top, 204);

  TLayout* footer = MakeRow(this, FCalPanel, TAlignLayout::Top, 30);
  footer->Margins()->SetTop(6);
  TText* today = MakeText(footer, QStringLiteral("Bugün"), 12, kAccent);
  today->SetAlign(TAlignLayout::Left);
  today->SetHorzTextAlign(TTextAlign::Leading);
  TText* clear = MakeText(footer, QStringLiteral("Temizle"), 12, kFaint);
  clear->SetAlign(TAlignLayout::Right);
  clear->SetHorzTextAlign(TTextAlign::Trailing);
  for (TText* action : {today, clear}) {
    action->SetWidth(60);
    action->SetHitTest(true);
    action->SetCursor(crHandPoint);
  }
  today->OnClick = [this](TObject*) { ChooseToday(); };
  clear->OnClick = [this](TObject*) { ClearDate(); };
  ApplySettings();
}

TText* TZtProDateEdit::MakeText(TFmxObject* parent, const QString& text, float size,
                                TAlphaColor color) {
  auto* t = new TText(this);
  t->SetStored(false);
  t->SetParent(parent);
  t->SetHitTest(false);
  t->SetText(text);
  t->Font()->SetSize(size);
  t->SetColor(color);
  t->SetHorzTextAlign(TTextAlign::Center);
  t->SetVertTextAlign(TTextAlign::Center);
  return t;
}

// Takes the value as given, including a time of day. FUpdatingMask keeps the formatted text from
// being parsed back, which would replace FDateValue with a bare date. The flag is also lowered
// when formatting or SetText throws; left up, it would switch off masking and parsing of later
// typing.
void TZtProDateEdit::SetDate(TDateTime Value) {
  FDateValue = Value;
  FHasDate = true;
  FUpdatingMask = true;
  try {
    SetText(FormatDateTime(FDateFormat, Value));
  } catch (...) {
    FUpdatingMask = false;
    throw;
  }
  FUpdatingMask = false;
}

QString TZtProDateEdit::DateStr() const {
  return DateTimeToStr(FHasDate ? FDateValue : Now());
}

void TZtProDateEdit::SetDateFormat(const QString& Value) {
  if (Value.isEmpty() || Value == FDateFormat) return;
  FDateFormat = Value;
  BuildSegments();
  if (FHasDate) SetDate(FDateValue);
}

// Splits the format into runs of one repeated letter, ignoring case. The three vectors stay
// parallel: "dd.mm.yyyy" gives lengths 2, 2, 4, kinds D, M, Y and separators ".", "." and an empty
// one, since nothing follows the year.
void TZtProDateEdit::BuildSegments() {
  FSegLengths.clear();
  FSegKinds.clear();
  FSegSeparators.clear();
  const QString& format = FDateFormat;
  for (qsizetype i = 0; i < format.size();) {
    const QChar c = format[i];
    qsizetype end = i + 1;
    if (IsSegmentLetter(c)) {
      while (end < format.size() && format[end].toLower() == c.toLower()) ++end;
      FSegLengths.push_back(int(end - i));
      FSegKinds.push_back(c.toUpper());
      FSegSeparators.emplace_back();
    } else {
      while (end < format.size() && !IsSegmentLetter(format[end])) ++end;
      // Text before the first segment has nothing to follow, so it is dropped.
      if (!FSegSeparators.empty()) FSegSeparators.back() = format.mid(i, end - i);
    }
    i = end;
  }
}

// Deals the digits out to the segments in order. A separator is added as soon as its segment is
// full: for "dd.mm.yyyy", "311" becomes "31.1" and "3112" becomes "31.12.". Digits beyond the last
// segment are dropped.
QString TZtProDateEdit::MaskDigits(const QString& digits) const {
  QString masked;
  qsizetype at = 0;
  for (std::size_t s = 0; s < FSegLengths.size() && at < digits.size(); ++s) {
    const QString part = digits.mid(at, FSegLengths[s]);
    at += part.size();
    masked += part;
    if (part.size() < FSegLengths[s]) break;
    masked += FSegSeparators[s];
  }
  return masked;
}

// Runs on each text change of the inner edit. The text is rewritten only if masking alters it, and
// a nested call caused by that rewrite skips straight to the inherited handler. Parsing comes
// before that handler, so OnChangeTracking listeners already see the new date.
void TZtProDateEdit::EditChangeTracking(TObject* Sender) {
  if (!FUpdatingMask) {
    const QString masked = MaskDigits(DigitsOf(Text()));
    if (masked != Text()) {
      FUpdatingMask = true;
      try {
        SetText(masked);
        InnerEdit()->SetCaretPosition(int(masked.size()));
      } catch (...) {
        FUpdatingMask = false;
        throw;
      }
      FUpdatingMask = false;
    }
    ParseTypedDate();
  }
  TZtProEdit::EditChangeTracking(Sender);
}

// Acts only once there are digits for all segments, 8 for "dd.mm.yyyy". Parts absent from the
// format keep their defaults: with "mm.yyyy", "052024" gives 1 May 2024. An impossible date such
// as 31.02.2024 is refused by TryEncodeDate and changes neither FDateValue nor FHasDate.
void TZtProDateEdit::ParseTypedDate() {
  const QString digits = DigitsOf(Text());
  int needed = 0;
  for (int length : FSegLengths) needed += length;
  if (digits.size() < needed) return;
  int day = 1, month = 1, year = 1900;
  qsizetype at = 0;
  for (std::size_t s = 0; s < FSegLengths.size(); ++s) {
    bool ok = false;
    const int value = digits.mid(at, FSegLengths[s]).toInt(&ok);
    at += FSegLengths[s];
    if (!ok) continue;
    if (FSegKinds[s] == u'D') day = value;
    if (FSegKinds[s] == u'M') month = value;
    if (FSegKinds[s] == u'Y') year = value;
  }
  TDateTime parsed = 0;
  if (!TryEncodeDate(year, month, day, parsed)) return;
  FDateValue = parsed;
  FHasDate = true;
}

void TZtProDateEdit::ToggleCalendar() {
  if (FPopup->IsOpen()) {
    FPopup->ClosePopup();
    return;
  }
  const TDateTime shown = FHasDate ? FDateValue : zt::Date();
  // Each opening starts from the month of the set date, or of today without one, whatever month
  // was browsed before.
  FViewYear = YearOf(shown);
  FViewMonth = MonthOf(shown);
  RebuildGrid();
  FPopup->Popup();
}

// Stepping back from January 2024 shows December 2023. The wrap must precede RebuildGrid, which
// uses the month as an array index. Rebuilding at once is possible here because the arrows sit in
// the header, outside the container being emptied.
void TZtProDateEdit::ShowPreviousMonth() {
  if (--FViewMonth < 1) {
    FViewMonth = 12;
    --FViewYear;
  }
  RebuildGrid();
}

void TZtProDateEdit::ShowNextMonth() {
  if (++FViewMonth > 12) {
    FViewMonth = 1;
    ++FViewYear;
  }
  RebuildGrid();
}

void TZtProDateEdit::ChooseToday() {
  Commit(true, zt::Date());
}

void TZtProDateEdit::ClearDate() {
  Commit(false, 0);
}

// The lighter marking is for today, so the user sees where "now" is while browsing months.
void TZtProDateEdit::RebuildGrid() {
  FDaysContainer->DeleteChildren();
  FHeaderLbl->SetText(QString::fromUtf16(kMonthNames[FViewMonth - 1]) + QLatin1Char(' ') +
                      QString::number(FViewYear));
  // Column of the month's first day. If it falls on a Wednesday the offset is 2, so row 0, column
  // 2 gives 0 + 2 - 2 + 1 = day 1. The worst case needs 6 + 31 = 37 cells, which the 42 of six
  // rows cover.
  const TDateTime first = EncodeDate(FViewYear, FViewMonth, 1);
  const int offset = MondayBasedWeekday(first);
  const int days = DaysInAMonth(FViewYear, FViewMonth);
  const TDateTime today = zt::Date();
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 7; ++c) {
      auto* cell = new TRectangle(FDaysContainer);
      cell->SetStored(false);
      cell->SetParent(FDaysContainer);
      cell->SetBounds(float(c) * kCell, float(r) * kCell, kCell, kCell);
      cell->Stroke()->SetKind(TBrushKind::None);
      cell->SetXRadius(6);
      cell->SetYRadius(6);
      auto* text = new TText(FDaysContainer);
      text->SetStored(false);
      text->SetParent(cell);
      text->SetAlign(TAlignLayout::Client);
      text->Font()->SetSize(12);
      text->SetHorzTextAlign(TTextAlign::Center);
      text->SetHitTest(false);
      const int day = r * 7 + c - offset + 1;
      // Cells before the first or after the last day stay blank and get neither a tag nor a click
      // handler.
      if (day < 1 || day > days) {
        cell->Fill()->SetKind(TBrushKind::None);
        cell->SetHitTest(false);
        continue;
      }
      text->SetText(QString::number(day));
      // DayClick reads the day back from the tag; month and year come from the view fields.
      cell->SetTag(day);
      cell->SetHitTest(true);
      cell->SetCursor(crHandPoint);
      cell->OnClick = TNotifyEvent::Bind<&TZtProDateEdit::DayClick>(this);
      const TDateTime date = EncodeDate(FViewYear, FViewMonth, day);
      // DateOf drops the time of day, which would otherwise make the comparison fail. The set date
      // is tested first, so it keeps the strong colour when it is also today.
      if (FHasDate && DateOf(FDateValue) == date) {
        cell->Fill()->SetColor(kAccent);
        text->SetColor(TAlphaColors::White);
      } else if (date == today) {
        cell->Fill()->SetColor(kAccentPale);
        text->SetColor(kAccent);
      } else {
        cell->Fill()->SetKind(TBrushKind::None);
        text->SetColor(kDateInk);
      }
    }
  }
}

void TZtProDateEdit::DayClick(TObject* Sender) {
  auto* cell = ObjectAs<TComponent>(Sender);
  if (cell && cell->Tag() > 0) Commit(true, EncodeDate(FViewYear, FViewMonth, int(cell->Tag())));
}

void TZtProDateEdit::Commit(bool HasDate, TDateTime Value) {
  const auto address = reinterpret_cast<std::uintptr_t>(this);
  // Captures the address as a number and not this, since the control may be freed before the queue
  // runs. The members are touched only after the lookup and the serial check succeed.
  QueueToMainThread([address, serial = FSerial, HasDate, Value] {
    auto* self =
        static_cast<TZtProDateEdit*>(FindLiveObject(address, TZtProDateEdit::StaticClass()));
    if (!self || self->IsDestroying() || self->FSerial != serial) return;
    self->FPopup->ClosePopup();
    if (HasDate) {
      self->SetDate(Value);
    } else {
      // The old value stays readable; only the marking and the text go.
      self->FHasDate = false;
      // This goes through EditChangeTracking with the flag down, but an empty text has too few
      // digits for ParseTypedDate, so FHasDate stays false.
      self->SetText({});
    }
  });
}

ZT_RTTI_CLASS(TZtProDateEdit) {
  using C = TZtProDateEdit;
  b.Published();
  // Date, DateValue and DateTime are three names for one value; writing any of them runs SetDate
  // and so rewrites the text.
  b.Property("Date", &C::Date, &C::SetDate).AsDateTime();
  b.Property("DateValue", &C::Date, &C::SetDate).AsDateTime();
  b.Property("DateTime", &C::Date, &C::SetDate).AsDateTime();
  b.Property("DateStr", &C::DateStr);
  b.Property("DateFormat", &C::DateFormat, &C::SetDateFormat);
}

}  // namespace zt
