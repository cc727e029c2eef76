/*
 * Pins down the behaviour of the string list: splitting and joining text, delimited and comma
 * text, name and value pairs, sorting with duplicates, index errors, change events, owned objects
 * and files. Many tests are tables of input and expected lines, often written back out to show
 * which details survive a round trip. State set on a list, such as sorting, case sensitivity or
 * the separator, alters what later calls do, so the order of statements inside a test matters.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/TMemoryStream.h"
#include "platform/rtl/TStringList.h"

#include <gtest/gtest.h>
#include "platform/rtl/QtTestPrinters.h"

#include <QFile>
#include <QTemporaryDir>

namespace zt {
namespace {

QStringList Lines(const TStrings& list) {
  return list.ToStringList();
}

// Returns the message of the EStringListError that the action raises. An action that raises
// nothing yields "no error", so a missing exception shows up as a text mismatch; other exception
// types pass through to the test framework.
template <class F>
QString ErrorText(F&& action) {
  try {
    action();
  } catch (const EStringListError& e) {
    return e.Message();
  }
  return "no error";
}

TEST(TStringListTest, TextReadsEveryLineBreakAndWritesCrLf) {
  struct Case {
    QString text;
    QStringList lines;
    QString written;
  };
  // CR LF counts as one break, a lone CR or LF as one each, and LF CR as two. A final break ends
  // the last line instead of opening an empty one. In "x\r\r\ny" the first CR ends x, the CR LF
  // ends an empty line, and y follows. Writing ends each line, the last included, with CR LF.
  const Case cases[] = {
      {"", {}, ""},
      {"a", {"a"}, "a\r\n"},
      {"a\r\nb\r\n", {"a", "b"}, "a\r\nb\r\n"},
      {"a\nb", {"a", "b"}, "a\r\nb\r\n"},
      {"a\rb\r", {"a", "b"}, "a\r\nb\r\n"},
      {"a\n\rb", {"a", "", "b"}, "a\r\n\r\nb\r\n"},
      {"\r\n", {""}, "\r\n"},
      {"a\r\n\r\n", {"a", ""}, "a\r\n\r\n"},
      {"x\r\r\ny", {"x", "", "y"}, "x\r\n\r\ny\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    TStringList list;
    list.SetText(c.text);
    EXPECT_EQ(Lines(list), c.lines);
    EXPECT_EQ(list.Text(), c.written);
  }
}

TEST(TStringListTest, OtherLineBreakSplitsOnlyAtItself) {
  TStringList list;
  list.SetLineBreak("|");
  list.SetText("a|b\nc|");
  EXPECT_EQ(Lines(list), (QStringList{"a", "b\nc"}));
  EXPECT_EQ(list.Text(), "a|b\nc|");
  // The break is applied when the text is written, not stored: the two strings are unchanged, and
  // the LF inside "b\nc" now looks like a break of its own.
  list.SetLineBreak("\n");
  EXPECT_EQ(list.Text(), "a\nb\nc\n");
}

TEST(TStringListTest, CommaTextQuotesWhatNeedsIt) {
  struct Case {
    QStringList lines;
    QString text;
  };
  // Blanks, tabs, commas and quotes force quoting, and inner quotes are doubled. A single empty
  // string is written as a quoted pair to tell it from an empty list, while an empty string among
  // others can stay bare, as in "a,,b".
  const Case cases[] = {
      {{}, ""},
      {{""}, "\"\""},
      {{"a", "b"}, "a,b"},
      {{"a b", "c"}, "\"a b\",c"},
      {{"x,y"}, "\"x,y\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"a", "", "b"}, "a,,b"},
      {{"tab\there"}, "\"tab\there\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    TStringList list;
    list.AddStrings(c.lines);
    EXPECT_EQ(list.CommaText(), c.text);
    TStringList back;
    back.SetCommaText(c.text);
    EXPECT_EQ(Lines(back), c.lines);
  }
}

TEST(TStringListTest, CommaTextParsing) {
  struct Case {
    QString text;
    QStringList lines;
  };
  // Outside quotes a blank separates items just as a comma does, and blanks around a comma add no
  // items. A trailing comma does add an empty one. A closing quote ends its item, so the c right
  // after "a, b" starts the next, and an unclosed quote runs to the end of the text.
  const Case cases[] = {
      {"a b,c", {"a", "b", "c"}},
      {"  a ,  b  ", {"a", "b"}},
      {"a,", {"a", ""}},
      {",a", {"", "a"}},
      {"\"a, b\"c,d", {"a, b", "c", "d"}},
      {"\"open", {"open"}},
      {"\"\"", {""}},
      {"a,,b", {"a", "", "b"}},
      {QChar(0) + QString("a") + QChar(0) + ",b", {"a", "b"}},  // NUL is a blank, never a stall
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    TStringList list;
    list.SetCommaText(c.text);
    EXPECT_EQ(Lines(list), c.lines);
  }
}

TEST(TStringListTest, DelimitedTextWithStrictDelimiter) {
  TStringList list;
  list.SetDelimiter(u';');
  list.SetQuoteChar(u'\'');
  list.SetStrictDelimiter(true);
  // In strict mode only the semicolon separates, so the blanks in "a b" and " c " are content. A
  // quote has meaning only at the start of an item: 'it''s' is unquoted to it's, but a bare it''s
  // keeps both quotes.
  list.SetDelimitedText("a b; c ;'x;y';'it''s';it''s");
  EXPECT_EQ(Lines(list), (QStringList{"a b", " c ", "x;y", "it's", "it''s"}));
  // A blank does not force quoting in strict mode, but a quote character does: the two in it''s
  // are doubled to four inside the enclosing pair.
  EXPECT_EQ(list.DelimitedText(), "a b; c ;'x;y';'it''s';'it''''s'");
  list.SetStrictDelimiter(false);
  list.SetDelimitedText("a b;c");
  EXPECT_EQ(Lines(list), (QStringList{"a", "b", "c"}));
  // CommaText ignores the list's own delimiter and quote.
  EXPECT_EQ(list.CommaText(), "a,b,c");
}

TEST(TStringListTest, NamesAndValues) {
  TStringList list;
  list.SetText("Host=example.org\nPort=8080\nplain\nEmpty=\nexpr=a=b\n");
  EXPECT_EQ(list.Values("host"), "example.org");
  EXPECT_EQ(list.Values("PORT"), "8080");
  // The string is split at its first separator, so the value may contain more of them.
  EXPECT_EQ(list.Values("expr"), "a=b");
  EXPECT_EQ(list.Values("missing"), "");
  EXPECT_EQ(list.Names(1), "Port");
  // A string without a separator has neither name nor value, and IndexOfName does not find it even
  // by its whole text.
  EXPECT_EQ(list.Names(2), "");
  EXPECT_EQ(list.ValueFromIndex(2), "");
  EXPECT_EQ(list.ValueFromIndex(4), "a=b");
  EXPECT_EQ(list.IndexOfName("empty"), 3);
  EXPECT_EQ(list.IndexOfName("plain"), -1);

  list.SetValues("Port", "9090");
  EXPECT_EQ(list.Strings(1), "Port=9090");
  list.SetValues("User", "ann");
  EXPECT_EQ(list.Strings(list.Count() - 1), "User=ann");
  // Setting an empty value removes the string altogether, so the Port line moves from index 1 to
  // 0, where the next edit finds it.
  list.SetValues("Host", "");
  EXPECT_EQ(list.IndexOfName("Host"), -1);
  list.SetValueFromIndex(0, "1");
  EXPECT_EQ(list.Strings(0), "Port=1");
  list.SetNameValueSeparator(u':');
  list.AddPair("k", "v");
  EXPECT_EQ(list.Values("K"), "v");
}

TEST(TStringListTest, SortedListsAndDuplicates) {
  TStringList list;
  list.AddStrings(QStringList{"pear", "Apple", "fig"});
  list.SetSorted(true);
  EXPECT_EQ(Lines(list), (QStringList{"Apple", "fig", "pear"}));
  EXPECT_EQ(list.Add("Banana"), 1);  // goes where it sorts
  EXPECT_EQ(list.Add("FIG"), 2);     // dupIgnore: the index of the one already there
  EXPECT_EQ(list.Count(), 4);

  list.SetDuplicates(dupError);
  EXPECT_EQ(ErrorText([&] { list.Add("PEAR"); }), "String list does not allow duplicates");
  // The list is now Apple, Banana, fig, pear; the two further spellings of fig bring it to six.
  list.SetDuplicates(dupAccept);
  list.Add("Fig");
  list.Add("fIg");
  EXPECT_EQ(list.Count(), 6);
  int index = -1;
  EXPECT_TRUE(list.Find("fig", index));
  EXPECT_EQ(index, 2);  // the first of the equal ones
  // A failed Find still sets the index, to the place where the string would go: after Apple,
  // Banana and three figs, hence 5.
  EXPECT_FALSE(list.Find("grape", index));
  EXPECT_EQ(index, 5);
  EXPECT_EQ(list.IndexOf("BANANA"), 1);
  EXPECT_EQ(list.IndexOf("kiwi"), -1);

  const QString sortedError = "Operation not allowed on sorted list";
  EXPECT_EQ(ErrorText([&] { list.Insert(0, "z"); }), sortedError);
  EXPECT_EQ(ErrorText([&] { list.SetStrings(0, "z"); }), sortedError);
  EXPECT_EQ(ErrorText([&] { list.Move(0, 1); }), sortedError);
  // The refused calls must have changed nothing.
  EXPECT_EQ(list.Count(), 6);
}

TEST(TStringListTest, CaseSensitiveListsTellCaseApart) {
  TStringList list;
  list.SetCaseSensitive(true);
  list.AddStrings(QStringList{"B", "a", "A", "b", "ab"});
  list.SetSorted(true);
  // Letters are compared before case, and lower case comes first among equals. Ordering by
  // character code would instead put both capitals in front.
  EXPECT_EQ(Lines(list), (QStringList{"a", "A", "ab", "b", "B"}));
  EXPECT_EQ(list.IndexOf("A"), 1);
  EXPECT_EQ(list.IndexOf("AB"), -1);
  list.SetCaseSensitive(false);
  // The lookup has to follow the changed setting: "AB" now equals "ab", which sits at index 2.
  EXPECT_EQ(list.IndexOf("AB"), 2);
}

TEST(TStringListTest, IndexErrors) {
  TStringList list;
  list.Add("only");
  EXPECT_EQ(ErrorText([&] { list.Strings(1); }), "List index out of bounds (1)");
  EXPECT_EQ(ErrorText([&] { list.Delete(-1); }), "List index out of bounds (-1)");
  // Insert accepts 0 to Count, so with one string 1 is still valid and 2 is the first bad index.
  EXPECT_EQ(ErrorText([&] { list.Insert(2, "x"); }), "List index out of bounds (2)");
  // With two indexes, the message names the one that is out of range.
  EXPECT_EQ(ErrorText([&] { list.Exchange(0, 5); }), "List index out of bounds (5)");
  EXPECT_EQ(ErrorText([&] { list.Move(0, 1); }), "List index out of bounds (1)");
  EXPECT_EQ(ErrorText([&] { list.Objects(3); }), "List index out of bounds (3)");
  EXPECT_EQ(Lines(list), QStringList{"only"});
  list.Insert(1, "end");  // inserting at Count appends
  EXPECT_EQ(Lines(list), (QStringList{"only", "end"}));
}

TEST(TStringListTest, MoveExchangeAndObjectsTravelTogether) {
  // The true argument makes the list own its objects, so tag is freed by the list and not by the
  // test.
  TStringList list(true);
  auto* tag = new TObject();
  list.AddStrings(QStringList{"a", "b", "c", "d"});
  list.SetObjects(0, tag);
  list.Move(0, 3);
  EXPECT_EQ(Lines(list), (QStringList{"b", "c", "d", "a"}));
  EXPECT_EQ(list.Objects(3), tag);  // an owned object survives a move
  // The target is the index after removal: "a" leaves position 3 and ends up at 1, between b and
  // c.
  list.Move(3, 1);
  EXPECT_EQ(Lines(list), (QStringList{"b", "a", "c", "d"}));
  list.Exchange(0, 3);
  EXPECT_EQ(Lines(list), (QStringList{"d", "a", "c", "b"}));
  EXPECT_EQ(list.IndexOfObject(tag), 1);
  // Measured just before the deletion, so the drop by one can only come from the list freeing tag.
  const auto live = LiveObjectCount();
  list.Delete(1);
  EXPECT_EQ(LiveObjectCount(), live - 1);
}

TEST(TStringListTest, ChangeEventsWaitForTheBatch) {
  TStringList list;
  int changes = 0, changings = 0;
  list.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &list);
    ++changes;
  };
  list.OnChanging = [&](TObject*) { ++changings; };
  list.Add("a");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(changings, 1);
  // OnChanging fires once for the whole batch and OnChange once, when the outermost EndUpdate
  // brings the nesting back to zero. The inner pair therefore leaves changes at 1.
  list.BeginUpdate();
  list.Add("b");
  list.Add("c");
  list.BeginUpdate();
  list.Delete(0);
  list.EndUpdate();
  EXPECT_EQ(changes, 1);
  list.EndUpdate();
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(changings, 2);
  list.SetText("x\ny");  // one batch
  EXPECT_EQ(changes, 3);
  list.EndUpdate();  // unbalanced: ignored
  // The count must not go below zero, or the next BeginUpdate would only bring it back to zero.
  EXPECT_EQ(list.UpdateCount(), 0);
}

TEST(TStringListTest, CustomSortAndAnInconsistentComparison) {
  TStringList list;
  list.AddStrings(QStringList{"10", "9", "100", "1"});
  // The comparison gets indexes and reads the strings through the list, so those indexes must stay
  // meaningful while the sort runs. Numeric comparison puts 9 before 10, unlike text order.
  list.CustomSort(
      [](TStringList* l, int i, int j) { return l->Strings(i).toInt() - l->Strings(j).toInt(); });
  EXPECT_EQ(Lines(list), (QStringList{"1", "9", "10", "100"}));
  for (int i = 0; i < 200; ++i) list.Add(QString::number(i % 17));
  int calls = 0;
  // The results cycle through 0, 1 and -1 whatever the arguments, which is no valid ordering;
  // std::sort would have undefined behaviour with it. The final order is left open, but none of
  // the 4 + 200 strings may be lost.
  list.CustomSort([&](TStringList*, int, int) { return (++calls % 3) - 1; });
  EXPECT_EQ(list.Count(), 204);
}

// Lists filled in batches of every size, also from themselves, keep every string in order.
TEST(TStringListTest, BatchesOfAnySizeKeepOrder) {
  TStringList list;
  QStringList expected;
  // Batch sizes run from 0 to 6 and repeat, which gives 115 strings, doubled to 230 by adding the
  // list to itself.
  for (int batch = 0; batch < 40; ++batch) {
    QStringList lines;
    for (int i = 0; i < batch % 7; ++i) lines << QStringLiteral("%1.%2").arg(batch).arg(i);
    list.AddStrings(lines);
    expected += lines;
  }
  // The source grows while it is being read, so the copy must stop at the original count.
  list.AddStrings(&list);
  expected += expected;
  EXPECT_EQ(list.ToStringList(), expected);
  TStringList copy;
  copy.Add(QStringLiteral("dropped"));
  copy.Assign(&list);
  EXPECT_EQ(copy.ToStringList(), expected);
}

TEST(TStringListTest, AssignCopiesStringsObjectsAndSettings) {
  TStringList source;
  source.SetCaseSensitive(true);
  source.SetDuplicates(dupError);
  source.AddStrings(QStringList{"b", "a"});
  source.SetSorted(true);
  source.SetNameValueSeparator(u':');
  TStringList copy;
  copy.Add("old");
  copy.Assign(&source);
  EXPECT_EQ(Lines(copy), (QStringList{"a", "b"}));
  EXPECT_TRUE(copy.Sorted());
  EXPECT_TRUE(copy.CaseSensitive());
  EXPECT_EQ(copy.Duplicates(), dupError);
  EXPECT_EQ(copy.NameValueSeparator(), u':');
  // Clearing the destination first would empty the source too, so assigning a list to itself has
  // to leave it as it is.
  copy.Assign(&copy);
  EXPECT_EQ(copy.Count(), 2);
  // The copy is sorted and took over dupError, so its own first string is already a duplicate.
  EXPECT_THROW(copy.AddStrings(&copy), EStringListError);  // dupError
  EXPECT_EQ(copy.Count(), 2);
}

TEST(TStringListTest, AddStringsOfItself) {
  TStringList list;
  list.AddStrings(QStringList{"a", "b"});
  list.AddStrings(&list);
  EXPECT_EQ(Lines(list), (QStringList{"a", "b", "a", "b"}));
}

TEST(TStringListTest, FilesInUtf8WithOrWithoutMark) {
  QTemporaryDir dir;
  const QString path = dir.filePath("lines.txt");
  TStringList list;
  list.AddStrings(QStringList{"Grüße", "ünïcødé ✓"});
  list.SaveToFile(path);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The literal is split before "e" because a hexadecimal escape takes in every hex digit that
  // follows, and e is one. No byte order mark is expected in front.
  EXPECT_EQ(file.readAll(), QByteArray("Gr\xC3\xBC\xC3\x9F"
                                       "e\r\n") +
                                QString("ünïcødé ✓\r\n").toUtf8());
  file.close();

  TStringList back;
  back.LoadFromFile(path);
  EXPECT_EQ(Lines(back), Lines(list));

  list.SetWriteBOM(true);
  list.SaveToFile(path);
  // Loading has to strip the mark, or the first line would begin with an extra character.
  back.LoadFromFile(path);
  EXPECT_EQ(Lines(back), Lines(list));

  TMemoryStream utf16;
  // A little-endian UTF-16 mark, then a, LF and b in two bytes each. The literal is split after
  // the mark so that the "a" is not read as part of the escape.
  const char bytes[] =
      "\xFF\xFE"
      "a\0\n\0b\0";
  // The data contains zero bytes, so its length comes from sizeof, less the terminator: 8 bytes.
  utf16.WriteBuffer(bytes, sizeof(bytes) - 1);
  // Writing leaves the position at the end, so it goes back to the start before loading.
  utf16.SetPosition(0);
  back.LoadFromStream(&utf16);
  EXPECT_EQ(Lines(back), (QStringList{"a", "b"}));

  EXPECT_THROW(back.LoadFromFile(dir.filePath("missing.txt")), EFOpenError);
}

}  // namespace
}  // namespace zt
