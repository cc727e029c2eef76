/*
 * Copies values between a dataset's current row and the input controls whose names match its
 * fields. FieldsToPanel and PanelToFields walk the fields, not the controls: each looks up a
 * control through FindBoundControl and hands the pair to ShowFieldInControl or
 * StoreControlInField. On the way back, typed text goes through StoreTextInField, which converts
 * it according to the field's data type and clears the field when the text can't be read. No state
 * is kept between calls, so the control tree is searched again for each field.
 */
#include "services/FieldPanel.h"

#include "components/ProEdit.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/DateTimeIso.h"
#include "platform/rtl/DateTimeParse.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StrConvert.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/CheckControls.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Edit.h"
#include "platform/ui/NumberBox.h"

#include <cmath>

namespace zt {

namespace {

// The gate for FindBoundControl: a control type not recognised here is passed over even when its
// name matches. The match is cast to TControl there, so whatever is accepted here must be a
// TControl.
bool IsBindable(TFmxObject* AObject) {
  return ObjectAs<TEdit>(AObject) || ObjectAs<TMemo>(AObject) || ObjectAs<TZtProEdit>(AObject) ||
         ObjectAs<TCheckBox>(AObject) || ObjectAs<TSwitch>(AObject) ||
         ObjectAs<TDateEdit>(AObject) || ObjectAs<TComboBox>(AObject);
}

// A control of another type yields empty text, which StoreTextInField treats as a request to clear
// the field.
QString ControlText(TControl* AControl) {
  if (auto* edit = ObjectAs<TEdit>(AControl)) return edit->Text();
  if (auto* memo = ObjectAs<TMemo>(AControl)) return memo->Text();
  if (auto* pro = ObjectAs<TZtProEdit>(AControl)) return pro->Text();
  if (auto* combo = ObjectAs<TComboBox>(AControl)) return combo->Text();
  return {};
}

// Combo boxes are absent because ShowFieldInControl selects their item itself and never passes
// them here.
void SetControlText(TControl* AControl, const QString& AText) {
  if (auto* edit = ObjectAs<TEdit>(AControl))
    edit->SetText(AText);
  else if (auto* memo = ObjectAs<TMemo>(AControl))
    memo->SetText(AText);
  else if (auto* pro = ObjectAs<TZtProEdit>(AControl))
    pro->SetText(AText);
}

// Text other than these three forms counts as false, so "yes", "2" and empty text all give false.
bool IsTruthText(const QString& AText) {
  const QString text = AText.trimmed();
  return text == QLatin1String("1") ||
         text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
         text.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
}

using FT = TFieldType;

// This and the two type tests below choose the conversion in StoreTextInField. A type that is in
// none of them and is not ftBoolean is stored there as plain text.
bool IsIntegerField(FT t) {
  switch (t) {
    case FT::ftSmallint:
    case FT::ftInteger:
    case FT::ftLargeint:
    case FT::ftWord:
    case FT::ftAutoInc:
    case FT::ftLongWord:
    case FT::ftShortint:
    case FT::ftByte:
      return true;
    default:
      return false;
  }
}

bool IsFloatField(FT t) {
  switch (t) {
    case FT::ftFloat:
    case FT::ftCurrency:
    case FT::ftBCD:
    case FT::ftFMTBcd:
    case FT::ftExtended:
    case FT::ftSingle:
      return true;
    default:
      return false;
  }
}

bool IsDateField(FT t) {
  switch (t) {
    case FT::ftDate:
    case FT::ftTime:
    case FT::ftDateTime:
    case FT::ftTimeStamp:
    case FT::ftTimeStampOffset:
      return true;
    default:
      return false;
  }
}

// The user's format first, then the point as decimal separator.
bool ParseNumber(const QString& AText, double& AValue) {
  if (TryStrToFloat(AText, AValue)) return true;
  // A local copy, so changing the separators leaves the user's settings alone. When the first try
  // refuses "12.5" because the decimal separator is a comma, this one reads it as 12.5.
  TFormatSettings invariant = FormatSettings();
  invariant.DecimalSeparator = QLatin1Char('.');
  invariant.ThousandSeparator = QLatin1Char(',');
  return TryStrToFloat(AText, AValue, invariant);
}

// The first reading that succeeds wins, so text that fits both the user's format and ISO 8601
// takes the user's meaning.
bool ParseDate(const QString& AText, TDateTime& AValue) {
  return TryStrToDateTime(AText, AValue) || TryStrToDate(AText, AValue) ||
         TryISO8601ToDate(AText, AValue);
}

// A required field gets empty text instead of being cleared to null.
void ClearField(TField& AField) {
  if (AField.Required())
    AField.SetAsString(QString());
  else
    AField.Clear();
}

void StoreTextInField(TField& AField, const QString& AText) {
  // Trimming serves the emptiness test and the conversions; text made only of spaces therefore
  // clears the field.
  const QString text = AText.trimmed();
  if (text.isEmpty()) {
    ClearField(AField);
    return;
  }
  const FT type = AField.DataType();
  if (IsIntegerField(type)) {
    std::int64_t whole = 0;
    double number = 0;
    // Tried first so that large whole numbers keep all their digits, which a double could not hold
    // beyond 2^53. The empty branch is deliberate: whole is already set.
    if (TryStrToInt64(text, whole)) {
    } else if (ParseNumber(text, number) && std::fabs(number) < 9.2e18) {
      // Rounds to the nearest whole number, halves away from zero: 2.6 becomes 3 and -2.5 becomes
      // -3. The 9.2e18 bound keeps the value inside the 64-bit range, outside which llround has no
      // defined result; larger numbers clear the field.
      whole = static_cast<std::int64_t>(std::llround(number));
    } else {
      ClearField(AField);
      return;
    }
    if (type == FT::ftLargeint)
      AField.SetAsLargeInt(whole);
    else
      AField.SetAsInteger(static_cast<std::int32_t>(whole));
  } else if (type == FT::ftBoolean) {
    AField.SetAsBoolean(IsTruthText(text));
  } else if (IsFloatField(type)) {
    double number = 0;
    if (ParseNumber(text, number))
      AField.SetAsFloat(number);
    else
      ClearField(AField);
  } else if (IsDateField(type)) {
    TDateTime date = 0;
    if (ParseDate(text, date))
      AField.SetAsDateTime(date);
    else
      ClearField(AField);
  } else {
    // Stores the text as typed, not the trimmed copy, so leading and trailing spaces survive in
    // text fields.
    AField.SetAsString(AText);
  }
}

void ShowFieldInControl(const TField& AField, TControl* AControl) {
  if (auto* box = ObjectAs<TNumberBox>(AControl)) {
    // Null is shown as 0, so storing the box back into a numeric field writes 0 and not null.
    box->SetValue(AField.IsNull() ? 0 : AField.AsFloat());
  } else if (ObjectAs<TCheckBox>(AControl) || ObjectAs<TSwitch>(AControl)) {
    // A Boolean field's text is True or False, a null one's empty.
    const bool checked = !AField.IsNull() && IsTruthText(AField.AsString());
    if (auto* check = ObjectAs<TCheckBox>(AControl))
      check->SetIsChecked(checked);
    else
      static_cast<TSwitch*>(AControl)->SetIsChecked(checked);
  } else if (auto* date = ObjectAs<TDateEdit>(AControl)) {
    if (AField.IsNull()) {
      date->SetIsEmpty(true);
    } else {
      date->SetIsEmpty(false);
      date->SetDate(AField.AsDateTime());
    }
  } else if (auto* combo = ObjectAs<TComboBox>(AControl)) {
    // Deselects first, so a null field or a text missing from the list leaves nothing selected
    // instead of the previous row's item. With items "Red" and "Blue", the text "blue" selects
    // index 1.
    combo->SetItemIndex(-1);
    if (AField.IsNull()) return;
    const QString text = AField.AsString();
    for (int i = 0; i < combo->Items()->Count(); ++i)
      if (combo->Items()->Strings(i).compare(text, Qt::CaseInsensitive) == 0) {
        combo->SetItemIndex(i);
        break;
      }
  } else {
    SetControlText(AControl, AField.IsNull() ? QString() : AField.AsString());
  }
}

void StoreControlInField(TField& AField, TControl* AControl) {
  const FT type = AField.DataType();
  if (auto* box = ObjectAs<TNumberBox>(AControl)) {
    const double value = box->Value();
    // A value too large for 64 bits fails this test and ends in the text branch below, where the
    // same bound clears the field.
    if (IsIntegerField(type) && std::fabs(value) < 9.2e18) {
      const auto whole = static_cast<std::int64_t>(std::llround(value));
      if (type == FT::ftLargeint)
        AField.SetAsLargeInt(whole);
      else
        AField.SetAsInteger(static_cast<std::int32_t>(whole));
    } else if (type == FT::ftBoolean) {
      AField.SetAsBoolean(value != 0);
    } else if (IsFloatField(type)) {
      AField.SetAsFloat(value);
    } else {
      StoreTextInField(AField, box->Text());
    }
  } else if (ObjectAs<TCheckBox>(AControl) || ObjectAs<TSwitch>(AControl)) {
    const auto* check = ObjectAs<TCheckBox>(AControl);
    const bool checked = check ? check->IsChecked() : static_cast<TSwitch*>(AControl)->IsChecked();
    // Fields of other types go through text: an integer field receives 1 or 0 and a text field "1"
    // or "0", which IsTruthText reads back correctly.
    if (type == FT::ftBoolean)
      AField.SetAsBoolean(checked);
    else
      StoreTextInField(AField, checked ? QStringLiteral("1") : QStringLiteral("0"));
  } else if (auto* date = ObjectAs<TDateEdit>(AControl)) {
    if (date->IsEmpty())
      ClearField(AField);
    else
      AField.SetAsDateTime(date->Date());
  } else {
    StoreTextInField(AField, ControlText(AControl));
  }
}

}  // namespace

TControl* FindBoundControl(TFmxObject* ARoot, const QString& AFieldName) {
  if (!ARoot) return nullptr;
  if (IsBindable(ARoot) && ARoot->Name().compare(AFieldName, Qt::CaseInsensitive) == 0)
    return static_cast<TControl*>(ARoot);
  // Children are searched even below a bindable control whose name differs. With duplicate names
  // the first in tree order is used and the others are ignored.
  for (TFmxObject* child : ARoot->Children())
    if (TControl* found = FindBoundControl(child, AFieldName)) return found;
  return nullptr;
}

void FieldsToPanel(TDataSet* AQuery, TFmxObject* APanel) {
  if (!AQuery || !APanel) return;
  if (!AQuery->Active() || AQuery->IsEmpty() || AQuery->Eof())
    throw Exception(QStringLiteral("FieldsToPanel needs an open query on a row."));
  for (int i = 0; i < AQuery->FieldCount(); ++i) {
    TField* field = AQuery->Fields(i);
    // Fields without a matching control are skipped, and controls without a matching field keep
    // what they show.
    if (TControl* control = FindBoundControl(APanel, field->FieldName()))
      ShowFieldInControl(*field, control);
  }
}

void PanelToFields(TDataSet* AQuery, TFmxObject* APanel) {
  if (!AQuery || !APanel) return;
  if (!AQuery->Active()) throw Exception(QStringLiteral("PanelToFields needs an open query."));
  // Only a browsing dataset is switched; one already being edited or inserted into keeps its state
  // and pending values.
  if (AQuery->State() == TDataSetState::dsBrowse) AQuery->Edit();
  for (int i = 0; i < AQuery->FieldCount(); ++i) {
    TField* field = AQuery->Fields(i);
    // Calculated, lookup and other non-data fields are left out along with read-only ones, though
    // FieldsToPanel does show them.
    if (field->ReadOnly() || field->FieldKind() != TFieldKind::fkData) continue;
    if (TControl* control = FindBoundControl(APanel, field->FieldName()))
      StoreControlInField(*field, control);
  }
}

}  // namespace zt
