/*
 * Checks copying between a dataset row and the controls on a form, where a control is bound to the
 * field that shares its name in whatever case. One fixture binds text controls to typed fields;
 * the other binds controls that hold a value of their own, such as check boxes and a date edit. A
 * test fills one side, calls FieldsToPanel or PanelToFields for the whole form and reads the other
 * side. PanelToFields leaves the row in edit state, so posting or cancelling is up to the caller.
 */
#include "services/FieldPanel.h"

#include "components/ProEdit.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/CheckControls.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/NumberBox.h"
#include "platform/ui/Shapes.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

class FieldPanelTest : public ::testing::Test {
 protected:
  FieldPanelTest() {
    TFieldDefs& defs = Table.FieldDefs();
    // The last argument makes this field required, which changes what a blank control stores:
    // empty text here, but null in the optional NOTE.
    defs.Add(QStringLiteral("CUSTOMER_NAME"), TFieldType::ftString, 0, true);
    defs.Add(QStringLiteral("NOTE"), TFieldType::ftString);
    defs.Add(QStringLiteral("QTY"), TFieldType::ftInteger);
    defs.Add(QStringLiteral("PRICE"), TFieldType::ftFloat);
    defs.Add(QStringLiteral("PAID"), TFieldType::ftBoolean);
    defs.Add(QStringLiteral("DUE"), TFieldType::ftDate);
    Table.CreateDataSet();
    // The controls sit one level below the form while the tests pass the form itself, so the
    // search has to descend. Their names differ in case from the field names on purpose.
    auto* panel = new TLayout(&Form);
    panel->SetParent(&Form);
    Name = Add<TEdit>(panel, "Customer_Name");
    Note = Add<TMemo>(panel, "note");
    Qty = Add<TZtProEdit>(panel, "Qty");
    Price = Add<TEdit>(panel, "PRICE");
    Paid = Add<TEdit>(panel, "Paid");
    Due = Add<TEdit>(panel, "Due");
  }
  template <class T>
  T* Add(TFmxObject* AParent, const char* AName) {
    // The form is the owner, so the raw pointers kept by the fixture are not deleted by it and
    // stay usable while the form lives.
    auto* control = new T(&Form);
    control->SetName(QString::fromLatin1(AName));
    control->SetParent(AParent);
    return control;
  }
  void Fill(const char* name, const char* qty, const char* price, const char* paid,
            const char* due) {
    Name->SetText(QString::fromUtf8(name));
    Qty->SetText(QString::fromUtf8(qty));
    Price->SetText(QString::fromUtf8(price));
    Paid->SetText(QString::fromUtf8(paid));
    Due->SetText(QString::fromUtf8(due));
  }
  TField* F(const char* name) { return Table.FieldByName(QString::fromLatin1(name)); }

  TForm Form{nullptr};
  TMemTable Table;
  TEdit* Name;
  TMemo* Note;
  TZtProEdit* Qty;
  TEdit* Price;
  TEdit* Paid;
  TEdit* Due;
};

// Restores the process's format settings however the test ends.
struct TSavedFormats {
  TFormatSettings Saved = FormatSettings();
  ~TSavedFormats() { FormatSettings() = Saved; }
};

TEST_F(FieldPanelTest, ControlsToFieldsConvertOrClear) {
  // Must come before the settings are changed, since it copies them when it is constructed and
  // puts that copy back at the end of the scope.
  const TSavedFormats saved;
  TFormatSettings& fs = FormatSettings();
  fs.DecimalSeparator = QLatin1Char(',');
  fs.ThousandSeparator = QLatin1Char('.');
  fs.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
  fs.DateSeparator = QLatin1Char('.');
  Table.Append();
  F("CUSTOMER_NAME")->SetAsString(QStringLiteral("first"));
  Table.Post();

  // The integer field shows rounding: 3.6 becomes 4, not 3, and the point is not dropped as a
  // thousand separator, which would give 36. The price uses the configured decimal comma.
  Fill("Ali", "3.6", "12,5", "T", "29.02.2024");
  PanelToFields(&Table, &Form);
  EXPECT_EQ(Table.State(), TDataSetState::dsEdit) << "not posted";
  EXPECT_EQ(F("CUSTOMER_NAME")->AsString(), QStringLiteral("Ali"));
  EXPECT_EQ(F("QTY")->AsInteger(), 4);
  EXPECT_DOUBLE_EQ(F("PRICE")->AsFloat(), 12.5);
  EXPECT_TRUE(F("PAID")->AsBoolean());
  EXPECT_EQ(F("DUE")->AsString(), QStringLiteral("29.02.2024"));
  Table.Post();

  // Input that does not fit its field: blanks for the required name, no number for the quantity, a
  // word other than true for the boolean, and a date in year-first order although the short format
  // is day first. The quantity becomes null, the boolean false, and the date is still understood.
  Fill("   ", "x", "12.5", "no", "2024-03-01");
  PanelToFields(&Table, &Form);
  EXPECT_FALSE(F("CUSTOMER_NAME")->IsNull()) << "a required field gets the empty text";
  EXPECT_EQ(F("CUSTOMER_NAME")->AsString(), QString());
  EXPECT_TRUE(F("QTY")->IsNull());
  EXPECT_DOUBLE_EQ(F("PRICE")->AsFloat(), 12.5) << "the point reads through the fallback";
  EXPECT_FALSE(F("PAID")->AsBoolean());
  EXPECT_EQ(F("DUE")->AsString(), QStringLiteral("01.03.2024"));
  // The row is still being edited from the call before, so this also shows that a second copy into
  // an open edit works. Both fields are optional and end up null.
  Note->SetText(QStringLiteral(" "));
  Price->SetText(QString());
  PanelToFields(&Table, &Form);
  EXPECT_TRUE(F("NOTE")->IsNull());
  EXPECT_TRUE(F("PRICE")->IsNull());
  Table.Cancel();
}

TEST_F(FieldPanelTest, FieldsToControls) {
  Table.Append();
  F("CUSTOMER_NAME")->SetAsString(QStringLiteral("Ayşe"));
  F("QTY")->SetAsInteger(7);
  // PRICE was never set, so it is null when the row is copied out.
  Table.Post();
  FieldsToPanel(&Table, &Form);
  EXPECT_EQ(Name->Text(), QStringLiteral("Ayşe"));
  EXPECT_EQ(Qty->Text(), QStringLiteral("7"));
  EXPECT_EQ(Price->Text(), QString()) << "null gives the empty text";
}

TEST_F(FieldPanelTest, ClosedOrEmptyDatasetsRaiseAndNilDoesNothing) {
  // A missing dataset or panel is a quiet no-op, unlike a dataset in the wrong state, which
  // raises.
  EXPECT_NO_THROW(FieldsToPanel(nullptr, &Form));
  EXPECT_NO_THROW(PanelToFields(&Table, nullptr));
  try {
    // The table is open but has no rows. Reading needs a current row, so being open is not enough.
    FieldsToPanel(&Table, &Form);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("FieldsToPanel needs an open query on a row."));
  }
  Table.Close();
  try {
    PanelToFields(&Table, &Form);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("PanelToFields needs an open query."));
  }
}

TEST_F(FieldPanelTest, BindingIsDepthFirstAndIgnoresCase) {
  // The controls are children of the layout, so looking only at the form's direct children would
  // find none of them.
  EXPECT_EQ(FindBoundControl(&Form, QStringLiteral("customer_name")), Name);
  EXPECT_EQ(FindBoundControl(&Form, QStringLiteral("NOTE")), Note);
  EXPECT_EQ(FindBoundControl(&Form, QStringLiteral("missing")), nullptr);
}

// Controls that hold a value other than a text: each kind reads and stores its own value.
class FieldPanelValueControlsTest : public ::testing::Test {
 protected:
  FieldPanelValueControlsTest() {
    TFieldDefs& defs = Table.FieldDefs();
    defs.Add(QStringLiteral("QTY"), TFieldType::ftInteger);
    defs.Add(QStringLiteral("PRICE"), TFieldType::ftFloat);
    defs.Add(QStringLiteral("PAID"), TFieldType::ftBoolean);
    defs.Add(QStringLiteral("FLAG"), TFieldType::ftString);
    defs.Add(QStringLiteral("DUE"), TFieldType::ftDate);
    defs.Add(QStringLiteral("CITY"), TFieldType::ftString);
    Table.CreateDataSet();
    Qty = Add<TNumberBox>("Qty");
    Price = Add<TNumberBox>("Price");
    // Float boxes keep fractions, so the rounding of 3.6 seen later comes from storing into the
    // integer field and not from the box. The maximum has to lie above 12.5, the largest value
    // used, or the box could hold it down.
    for (TNumberBox* box : {Qty, Price}) {
      box->SetValueType(TNumValueType::Float);
      box->SetMax(1000);
    }
    Paid = Add<TCheckBox>("Paid");
    Flag = Add<TSwitch>("Flag");
    Due = Add<TDateEdit>("Due");
    City = Add<TComboBox>("City");
    // The order of the items fixes the indexes the tests use: Ankara is 0 and Izmir is 1.
    City->Items()->Add(QStringLiteral("Ankara"));
    City->Items()->Add(QStringLiteral("Izmir"));
  }
  template <class T>
  T* Add(const char* AName) {
    auto* control = new T(&Form);
    control->SetName(QString::fromLatin1(AName));
    control->SetParent(&Form);
    return control;
  }
  TField* F(const char* name) { return Table.FieldByName(QString::fromLatin1(name)); }

  TForm Form{nullptr};
  TMemTable Table;
  TNumberBox* Qty;
  TNumberBox* Price;
  TCheckBox* Paid;
  TSwitch* Flag;
  TDateEdit* Due;
  TComboBox* City;
};

TEST_F(FieldPanelValueControlsTest, FieldsGiveEachControlItsValue) {
  Table.Append();
  F("QTY")->SetAsInteger(7);
  F("PRICE")->SetAsFloat(12.5);
  F("PAID")->SetAsBoolean(true);
  F("FLAG")->SetAsString(QStringLiteral(" t "));
  F("DUE")->SetAsDateTime(EncodeDate(2024, 2, 29));
  F("CITY")->SetAsString(QStringLiteral("izmir"));
  Table.Post();
  FieldsToPanel(&Table, &Form);
  EXPECT_DOUBLE_EQ(Qty->Value(), 7);
  EXPECT_DOUBLE_EQ(Price->Value(), 12.5);
  EXPECT_TRUE(Paid->IsChecked());
  EXPECT_TRUE(Flag->IsChecked()) << "T in any case, around blanks, is true";
  EXPECT_FALSE(Due->IsEmpty());
  EXPECT_EQ(Due->Date(), EncodeDate(2024, 2, 29));
  EXPECT_EQ(City->ItemIndex(), 1) << "the item is found ignoring case";

  // A row without values: zero, unchecked, no date, no item.
  Table.Append();
  F("CITY")->SetAsString(QStringLiteral("Bursa"));
  Table.Post();
  // The controls still show the first row, so this proves that null fields reset them instead of
  // leaving old values in place. Izmir was selected, and an unknown city has to remove that
  // selection.
  FieldsToPanel(&Table, &Form);
  EXPECT_DOUBLE_EQ(Qty->Value(), 0);
  EXPECT_DOUBLE_EQ(Price->Value(), 0);
  EXPECT_FALSE(Paid->IsChecked());
  EXPECT_FALSE(Flag->IsChecked());
  EXPECT_TRUE(Due->IsEmpty());
  EXPECT_EQ(City->ItemIndex(), -1) << "no item is named Bursa";
}

TEST_F(FieldPanelValueControlsTest, EachControlStoresItsValueInTheFieldsKind) {
  // Posts a row without values, so whatever is read from the fields later can only have come from
  // the controls.
  Table.Append();
  Table.Post();
  Qty->SetValue(3.6);
  Price->SetValue(12.25);
  Paid->SetIsChecked(true);
  Flag->SetIsChecked(true);
  Due->SetDate(EncodeDate(2023, 12, 31));
  City->SetItemIndex(0);
  PanelToFields(&Table, &Form);
  EXPECT_EQ(F("QTY")->AsInteger(), 4) << "rounded";
  EXPECT_DOUBLE_EQ(F("PRICE")->AsFloat(), 12.25);
  EXPECT_TRUE(F("PAID")->AsBoolean());
  EXPECT_EQ(F("FLAG")->AsString(), QStringLiteral("1")) << "a string field gets 1 or 0";
  EXPECT_EQ(F("DUE")->AsDateTime(), EncodeDate(2023, 12, 31));
  EXPECT_EQ(F("CITY")->AsString(), QStringLiteral("Ankara"));

  // Second pass within the same edit. An unchecked control is a real value and stores false or 0,
  // while an empty date and a missing selection have no value and clear their fields to null.
  Paid->SetIsChecked(false);
  Flag->SetIsChecked(false);
  Due->SetIsEmpty(true);
  City->SetItemIndex(-1);
  PanelToFields(&Table, &Form);
  EXPECT_FALSE(F("PAID")->AsBoolean());
  EXPECT_EQ(F("FLAG")->AsString(), QStringLiteral("0"));
  EXPECT_TRUE(F("DUE")->IsNull()) << "an empty date edit clears the field";
  EXPECT_TRUE(F("CITY")->IsNull()) << "no item chosen: the empty text";
  Table.Cancel();
}

}  // namespace
}  // namespace zt
