/*
 * Drives an in-memory dataset through its life: opening from field definitions, moving, editing,
 * converting values, searching and telling a data source about changes. The tests share one
 * fixture table that starts open and empty, and they add rows through a helper that leaves the new
 * row current. Many expectations depend on where the cursor stands and whether the table is
 * browsing or editing, so the order of calls within a test matters.
 */
#include "platform/data/DataSource.h"
#include "platform/data/MemTable.h"
#include "platform/rtl/VariantArray.h"

#include "platform/rtl/QtTestPrinters.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

// A table of people: NAME (text, 5 characters), AGE (integer), SCORE (float), ACTIVE (Boolean).
class MemTableTest : public ::testing::Test {
 protected:
  // The definitions have to be there before CreateDataSet, which makes the fields from them and
  // opens the table.
  void SetUp() override {
    Table.FieldDefs().Add("NAME", TFieldType::ftWideString, 5);
    Table.FieldDefs().Add("AGE", TFieldType::ftInteger);
    Table.FieldDefs().Add("SCORE", TFieldType::ftFloat);
    Table.FieldDefs().Add("ACTIVE", TFieldType::ftBoolean);
    Table.CreateDataSet();
  }
  // Sets just two columns, leaves SCORE and ACTIVE unassigned, and ends in browse state on the
  // added row.
  void AddRow(const QString& name, int age) {
    Table.Append();
    Table.FieldByName("NAME")->SetAsString(name);
    Table.FieldByName("AGE")->SetAsInteger(age);
    Table.Post();
  }
  // Moves the cursor: afterwards the table stands on its last record with Eof true, so callers set
  // the position again before they go on. The lower-case "name" finds NAME because field lookup
  // ignores case.
  QStringList Names() {
    QStringList names;
    for (Table.First(); !Table.Eof(); Table.Next()) names << Table.FieldByName("name")->AsString();
    return names;
  }
  TMemTable Table;
};

TEST_F(MemTableTest, OpensEmptyWithFieldsFromDefinitions) {
  EXPECT_TRUE(Table.Active());
  EXPECT_EQ(Table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Table.FieldCount(), 4);
  EXPECT_EQ(Table.RecordCount(), 0);
  EXPECT_TRUE(Table.Eof());
  EXPECT_TRUE(Table.Bof());
  // Record numbers start at 1, so 0 means there is no current record. Fields can still be read
  // then: they are null, and a null integer reads as 0.
  EXPECT_EQ(Table.RecNo(), 0);
  EXPECT_TRUE(Table.Fields(0)->IsNull());
  EXPECT_EQ(Table.Fields(1)->AsInteger(), 0);
}

TEST_F(MemTableTest, WalksRecordsAndKeepsEofOnTheLastOne) {
  AddRow("ann", 30);
  AddRow("bob", 40);
  AddRow("cy", 50);
  EXPECT_EQ(Names(), (QStringList{"ann", "bob", "cy"}));
  EXPECT_TRUE(Table.Eof());
  EXPECT_EQ(Table.RecNo(), 3);
  // Eof is a state of its own, not just a place: Names() left the cursor on record 3 with Eof set,
  // and one step back to record 2 clears it.
  Table.Prior();
  EXPECT_FALSE(Table.Eof());
  EXPECT_EQ(Table.FieldByName("AGE")->AsInteger(), 40);
  Table.SetRecNo(1);
  EXPECT_EQ(Table.FieldByName("NAME")->AsString(), "ann");
  Table.SetRecNo(9);  // outside the records: ignored
  EXPECT_EQ(Table.RecNo(), 1);
  // MoveBy returns the steps really taken: from record 1 of 3, a request for 5 moves 2.
  EXPECT_EQ(Table.MoveBy(5), 2);
  EXPECT_TRUE(Table.Eof());
}

TEST_F(MemTableTest, InsertEditCancelAndDelete) {
  AddRow("ann", 30);
  AddRow("cy", 50);
  Table.SetRecNo(2);
  // Insert puts the new row in front of the current one: bob becomes record 2 and cy moves to 3.
  // Append would have put bob last.
  Table.Insert();
  Table.FieldByName("NAME")->SetAsString("bob");
  Table.Post();
  EXPECT_EQ(Table.RecNo(), 2);
  EXPECT_EQ(Names(), (QStringList{"ann", "bob", "cy"}));

  Table.SetRecNo(1);
  Table.Edit();
  Table.FieldByName("NAME")->SetAsString("anna");
  // The pending value is already visible before Post, and Cancel brings back the stored one.
  EXPECT_EQ(Table.FieldByName("NAME")->AsString(), "anna");
  Table.Cancel();
  EXPECT_EQ(Table.FieldByName("NAME")->AsString(), "ann");

  Table.SetRecNo(3);
  // Deleting the last record moves the cursor to the one before it, so bob is current.
  Table.Delete();
  EXPECT_EQ(Table.RecordCount(), 2);
  EXPECT_EQ(Table.FieldByName("NAME")->AsString(), "bob");
}

TEST_F(MemTableTest, MovingWhileEditingPostsTheEdit) {
  AddRow("ann", 30);
  AddRow("bob", 40);
  Table.First();
  Table.Edit();
  Table.FieldByName("AGE")->SetAsInteger(31);
  // Leaving the record stores the change without a call to Post; the return to it below shows that
  // 31 was kept.
  Table.Next();
  EXPECT_EQ(Table.State(), TDataSetState::dsBrowse);
  Table.First();
  EXPECT_EQ(Table.FieldByName("AGE")->AsInteger(), 31);
}

TEST_F(MemTableTest, FieldConversions) {
  Table.Append();
  Table.FieldByName("AGE")->SetAsString(" 42 ");
  Table.FieldByName("SCORE")->SetAsString("2.5");
  // A Boolean field takes the number 1 and turns it into its own type, which then reads as "True".
  Table.FieldByName("ACTIVE")->SetValue(Variant(1));
  // Five characters are exactly the width the fixture gives NAME, so this is the longest text that
  // fits.
  Table.FieldByName("NAME")->SetAsString("abcde");
  Table.Post();
  EXPECT_EQ(Table.FieldByName("AGE")->Value().VType(), varInteger);
  EXPECT_EQ(Table.FieldByName("AGE")->AsString(), "42");
  EXPECT_DOUBLE_EQ(Table.FieldByName("SCORE")->AsFloat(), 2.5);
  // 2.5 reads as 2, not 3.
  EXPECT_EQ(Table.FieldByName("SCORE")->AsInteger(), 2);
  EXPECT_EQ(Table.FieldByName("ACTIVE")->AsString(), "True");
  EXPECT_EQ(Table.FieldByName("NAME")->AsString(), "abcde");

  Table.Edit();
  EXPECT_THROW(Table.FieldByName("AGE")->SetAsString("1x"), EConvertError);
  // A text longer than its column is refused, and the stored one stays.
  EXPECT_THROW(Table.FieldByName("NAME")->SetAsString("abcdef"), EDatabaseError);
  EXPECT_EQ(Table.FieldByName("NAME")->AsString(), "abcde");
  Table.FieldByName("AGE")->SetAsString("");
  EXPECT_TRUE(Table.FieldByName("AGE")->IsNull());
  Table.Post();
}

TEST_F(MemTableTest, ErrorsOfTheEditingProtocol) {
  AddRow("ann", 30);
  // AddRow has already posted, so there is nothing to post and no edit to write into.
  EXPECT_THROW(Table.Post(), EDatabaseError);
  EXPECT_THROW(Table.FieldByName("NAME")->SetAsString("x"), EDatabaseError);
  // The name is set first because the dataset puts it at the start of its error messages.
  Table.SetName("People");
  try {
    Table.FieldByName("MISSING");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "People: Field 'MISSING' not found");
  }
  Table.Edit();
  // Read-only wins even though the table is in edit state.
  Table.FieldByName("AGE")->SetReadOnly(true);
  EXPECT_THROW(Table.FieldByName("AGE")->SetAsInteger(1), EDatabaseError);
  Table.Cancel();
  Table.Close();
  EXPECT_THROW(Table.First(), EDatabaseError);
  EXPECT_EQ(Table.RecordCount(), 0);
  // Closing removes the fields made at opening as well as the rows.
  EXPECT_EQ(Table.FieldCount(), 0);
}

TEST_F(MemTableTest, LocateByTextWithOptions) {
  AddRow("Ann", 30);
  AddRow("Bob", 40);
  AddRow("Bobby", 41);
  struct Case {
    const char* fields;
    Variant values;
    TLocateOptions options;
    bool found;
    int recNo;
  };
  // "Bobb" skips Bob, which is shorter than the key, and finds Bobby at 3. In the two-column
  // search the partial "Bob" fits records 2 and 3, and AGE 41 decides for 3.
  const Case cases[] = {
      {"NAME", Variant("Bob"), {}, true, 2},
      {"NAME", Variant("bob"), {}, false, 1},
      {"NAME", Variant("bob"), {TLocateOption::loCaseInsensitive}, true, 2},
      {"NAME", Variant("Bobb"), {TLocateOption::loPartialKey}, true, 3},
      {"AGE", Variant(41), {}, true, 3},
      {"NAME;AGE",
       VarArrayOf({Variant("Bob"), Variant(41)}),
       {TLocateOption::loPartialKey},
       true,
       3},
  };
  for (const Case& c : cases) {
    // Each search starts from record 1, so a failed one, which leaves the cursor alone, is
    // expected to report 1.
    Table.First();
    EXPECT_EQ(Table.Locate(c.fields, c.values, c.options), c.found) << c.fields;
    EXPECT_EQ(Table.RecNo(), c.recNo) << c.fields;
  }
}

TEST_F(MemTableTest, DataSourceRelaysChangesUnlessControlsAreDisabled) {
  TDataSource source;
  int changes = 0;
  source.OnDataChange = [&](TObject*) { ++changes; };
  source.SetDataSet(&Table);
  // Attaching the table may itself count as a change, so counting restarts here.
  changes = 0;
  AddRow("ann", 30);
  EXPECT_GT(changes, 0);
  changes = 0;
  Table.DisableControls();
  AddRow("bob", 40);
  Table.First();
  EXPECT_EQ(changes, 0);
  Table.EnableControls();
  // The changes made while controls were disabled arrive as one notification, however many there
  // were.
  EXPECT_EQ(changes, 1);
}

TEST(DataSourceTest, ForgetsADataSetThatIsFreed) {
  TDataSource source;
  auto table = std::make_unique<TMemTable>();
  source.SetDataSet(table.get());
  // The source holds a plain pointer, so it has to learn of the table's end or it would point at
  // freed memory.
  table.reset();
  EXPECT_EQ(source.DataSet(), nullptr);
  EXPECT_EQ(source.State(), TDataSetState::dsInactive);
}

}  // namespace
}  // namespace zt
