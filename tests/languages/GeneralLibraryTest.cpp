/*
 * Checks the "General" library from two sides: the metadata it registers on a scripter, and what
 * its routines do when scripts call them. Most tests pass a script to Printed and compare one
 * text, in which the printed values are joined by '|' and a failure starts with "error: ". Where
 * output and error are needed separately, RunWithLibraries returns both. The later tests cover
 * object lifetime and text interpreted inside a running script, where state is shared with the
 * calling routine.
 */
#include "engine/libraries/LibraryResolver.h"
#include "engine/scripter/Scripter.h"
#include "engine/support/QtPrinters.h"
#include "engine/values/ClassRegistry.h"
#include "languages/GeneralFile.h"
#include "languages/GeneralLibrary.h"
#include "languages/GeneralTestSupport.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DateTimeFormat.h"

#include <gtest/gtest.h>

namespace zt::test {
namespace {

TEST(GeneralLibraryTest, RegistersTheTableWithItsMetadata) {
  TvxCustomScripter scripter;
  // Every host holds "General" from its construction on.
  TvxScripterLibrary* library =
      TvxHostLibraries::Of(scripter).FindLibraryByClass(TvxSystemLibrary::StaticClass());
  ASSERT_NE(library, nullptr);
  TvxClass* entry = scripter.ClassByName(QStringLiteral("TvxSystemLibrary"));
  ASSERT_NE(entry, nullptr);
  // These are exact counts, so adding or removing a routine or property in the library means
  // changing them too.
  EXPECT_EQ(entry->Methods.Count(), 90);
  EXPECT_EQ(entry->Properties.Count(), 5);
  EXPECT_EQ(library->LibraryName(), QStringLiteral("General"));

  TvxMethod* copy = entry->MethodByName(QStringLiteral("Copy"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ArgCount(), 3);
  // One of the three arguments has a default, so a script may leave out the count: Copy('abcdef',
  // 3) gives 'cdef'.
  EXPECT_EQ(copy->DefArgCount, 1);
  EXPECT_EQ(copy->ArgDefs[1].Name, QStringLiteral("Index"));
  EXPECT_EQ(copy->ResultDataType, TvxTypeKind::tkString);

  TvxMethod* decodeTime = entry->MethodByName(QStringLiteral("DecodeTime"));
  ASSERT_NE(decodeTime, nullptr);
  EXPECT_FALSE(decodeTime->IsByRefArg(0));
  // Argument 0 is the moment to split; 1 to 4 receive hour, minute, second and millisecond.
  // Without the by-reference mark the results would not reach the script's variables.
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(decodeTime->IsByRefArg(i)) << i;
  EXPECT_TRUE(entry->MethodByName(QStringLiteral("InputQuery"))->IsByRefArg(2));
  EXPECT_EQ(entry->MethodByName(QStringLiteral("AssignFile"))->FResultClass,
            TFileClass::StaticClass());
  EXPECT_EQ(entry->MethodByName(QStringLiteral("Odd"))->ResultDataType, TvxTypeKind::tkEnumeration);
  EXPECT_FALSE(entry->PropertyByName(QStringLiteral("LastExceptionLine"))->Writeable());

  TvxClass* object = scripter.ClassByName(QStringLiteral("TObject"));
  ASSERT_NE(object, nullptr);
  ASSERT_NE(object->MethodByName(QStringLiteral("Create")), nullptr);
  // Scripts call Create on the class itself, as in TObject.Create, when there is no instance yet.
  EXPECT_TRUE(object->MethodByName(QStringLiteral("Create"))->IsClassMethod);
  EXPECT_NE(object->MethodByName(QStringLiteral("Free")), nullptr);
}

TEST(GeneralDatesTest, EncodesDecodesAndFormats) {
  // A TDateTime holds days in its whole part and the time of day in its fraction, so date and time
  // can be added. The decoded fields print without padding (14:7:5), while the format string pads
  // them (14:07:05). 29 February is valid because 2024 is a leap year.
  EXPECT_EQ(Printed(QStringLiteral(
                "var y, m, d, h, n, s, ms, t; begin t := EncodeDate(2024, 2, 29) + "
                "EncodeTime(14, 7, 5, 250); DecodeDate(t, y, m, d); DecodeTime(t, h, n, s, ms); "
                "Print(IntToStr(y) + '-' + IntToStr(m) + '-' + IntToStr(d)); "
                "Print(IntToStr(h) + ':' + IntToStr(n) + ':' + IntToStr(s) + '.' + IntToStr(ms)); "
                "Print(FormatDateTime('yyyy-mm-dd hh:nn:ss.zzz', t)); end.")),
            QStringLiteral("2024-2-29|14:7:5.250|2024-02-29 14:07:05.250"));
}

TEST(GeneralDatesTest, CalendarRules) {
  // 7 January 2024 is a Sunday, which counts as day 1. IncMonth cuts the day down to the length of
  // the target month: 31 January plus 1 month gives 29 February 2024, and 31 March 2024 minus 13
  // months gives 28 February 2023. 1900 is divisible by 100 but not by 400, so it is no leap year;
  // 2000 is.
  EXPECT_EQ(Printed(QStringLiteral(
                "begin Print(DayOfWeek(EncodeDate(2024, 1, 7))); "
                "Print(FormatDateTime('yyyy-mm-dd', IncMonth(EncodeDate(2024, 1, 31), 1))); "
                "Print(FormatDateTime('yyyy-mm-dd', IncMonth(EncodeDate(2024, 3, 31), -13))); "
                "Print(IsLeapYear(1900)); Print(IsLeapYear(2000)); end.")),
            QStringLiteral("1|2024-02-29|2023-02-28|False|True"));
}

TEST(GeneralDatesTest, TextFormsFollowTheLocaleFormats) {
  const TDateTime moment = EncodeDate(2021, 12, 3) + EncodeTime(8, 9, 10, 0);
  // The expected texts are built with the host's own conversion functions, so the test holds
  // whatever formats the locale sets. The moment has no milliseconds, since the last comparison
  // needs the text to carry all of t.
  EXPECT_EQ(Printed(QStringLiteral("var t; begin t := EncodeDate(2021, 12, 3) + "
                                   "EncodeTime(8, 9, 10, 0); Print(DateToStr(t)); "
                                   "Print(TimeToStr(t)); Print(DateTimeToStr(t)); "
                                   "Print(StrToDate(DateToStr(t)) = EncodeDate(2021, 12, 3)); "
                                   "Print(StrToDateTime(DateTimeToStr(t)) = t); end.")),
            QStringList({DateToStr(moment), TimeToStr(moment), DateTimeToStr(moment),
                         QStringLiteral("True"), QStringLiteral("True")})
                .join(QLatin1Char('|')));
}

TEST(GeneralDatesTest, InvalidDatesAndTextsAreConversionErrors) {
  // 2023 has no 29 February, and hours end at 23, so both encodings must fail rather than roll
  // over to the next day.
  EXPECT_TRUE(Printed(QStringLiteral("begin EncodeDate(2023, 2, 29); end."))
                  .startsWith(QLatin1String("error: ")));
  EXPECT_TRUE(Printed(QStringLiteral("begin EncodeTime(24, 0, 0, 0); end."))
                  .startsWith(QLatin1String("error: ")));
  EXPECT_TRUE(Printed(QStringLiteral("begin StrToDate('not a date'); end."))
                  .contains(QLatin1String("not a valid date")));
}

TEST(GeneralArraysTest, BoundsAndCreation) {
  // Bounds are given as low and high pairs: [2, 5, 0, 1] makes a first dimension 2..5 and a second
  // 0..1. Dimensions are numbered from 1. Low, High and Length look at the first one, hence the
  // length 5 - 2 + 1 = 4.
  EXPECT_EQ(Printed(QStringLiteral("var a; begin a := VarArrayCreate([2, 5, 0, 1], 12); "
                                   "Print(VarArrayLowBound(a, 1)); Print(VarArrayHighBound(a, 1)); "
                                   "Print(VarArrayHighBound(a, 2)); Print(Low(a)); Print(High(a)); "
                                   "Print(Length(a)); end.")),
            QStringLiteral("2|5|1|2|5|4"));
}

TEST(GeneralArraysTest, BadBoundsAndNonArraysFail) {
  EXPECT_TRUE(Printed(QStringLiteral("begin VarArrayCreate(5, 12); end."))
                  .contains(QLatin1String("Invalid array dimension")));
  // Three bounds leave the second dimension without its high bound.
  EXPECT_TRUE(Printed(QStringLiteral("begin VarArrayCreate([1, 2, 3], 12); end."))
                  .startsWith(QLatin1String("error: ")));
  EXPECT_TRUE(Printed(QStringLiteral("begin High(5); end.")).startsWith(QLatin1String("error: ")));
}

TEST(GeneralRuntimeTest, HeadlessDialogsWriteToStandardErrorAndDecline) {
  ::testing::internal::CaptureStderr();
  // v is passed by reference, so printing 'before' afterwards shows that a declined query leaves
  // the caller's variable as it was.
  const QString printed =
      Printed(QStringLiteral("var v; begin ShowMessage('hello there'); v := 'before'; "
                             "Print(InputQuery('Caption', 'Prompt', v)); Print(v); end."));
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed, QStringLiteral("False|before"));
  EXPECT_NE(errors.find("hello there"), std::string::npos);
}

TEST(GeneralRuntimeTest, LastExceptionPropertiesDescribeTheCaughtError) {
  // The whole script is one line of source, so the error line is 1.
  EXPECT_EQ(Printed(QStringLiteral("begin try Raise('bad thing'); except "
                                   "Print(LastExceptionMessage); Print(LastExceptionLine); end; "
                                   "end.")),
            QStringLiteral("bad thing|1"));
}

TEST(GeneralRuntimeTest, ObjectCreateAndFree) {
  EXPECT_EQ(Printed(QStringLiteral("var o; begin o := TObject.Create; Print(Assigned(o)); "
                                   "o.Free; end.")),
            QStringLiteral("True"));
}

// Assigned answers for whatever it is given; the idiom "if Assigned(o) then o.Free" guards a
// reference that may have gone stale.
TEST(GeneralRuntimeTest, AssignedAnswersAndNeverRaises) {
  struct TCase {
    const char* Source;
    const char* Printed;
  };
  // In the third case p keeps its copy of the reference after o.Free, so False there cannot come
  // from Free resetting the variable it was called on. The rows with numbers, nil, a text and an
  // array need an answer too, not an error.
  const TCase cases[] = {
      {"var o; begin o := TObject.Create; Print(Assigned(o)); o.Free; end.", "True"},
      {"var o; begin o := TObject.Create; o.Free; Print(Assigned(o)); end.", "False"},
      {"var o, p; begin o := TObject.Create; p := o; o.Free; Print(Assigned(p)); end.", "False"},
      {"var o; begin o := TObject.Create; o.Free; if Assigned(o) then o.Free; Print('ok'); end.",
       "ok"},
      {"begin Print(Assigned(123456)); end.", "False"},
      {"begin Print(Assigned(-1)); end.", "False"},
      {"begin Print(Assigned(nil)); end.", "False"},
      {"begin Print(Assigned('not a number')); end.", "False"},
      {"begin Print(Assigned([1, 2])); end.", "False"},
      {"begin Print(Assigned(Machine)); end.", "True"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Printed(QString::fromLatin1(c.Source)), QString::fromLatin1(c.Printed)) << c.Source;
}

TEST(GeneralRuntimeTest, ErrorTextsShowObjectsByTheirClassName) {
  // The failed subtraction leaves the object on the stack that the error text shows.
  const TLibraryOutcome outcome = RunWithLibraries(
      QStringLiteral("var o; begin o := TObject.Create; Print(o + 0); o := o - 'x'; end."));
  // Output[0] is read next, so the test stops here unless exactly one value was printed.
  ASSERT_EQ(outcome.Output.size(), 1);
  // Adding 0 turns the object into its number. The error text has to show the class name in place
  // of this number.
  const QString& address = outcome.Output[0];
  EXPECT_NE(address, QLatin1String("0"));
  EXPECT_TRUE(outcome.Error.contains(QLatin1String("Stack content is: [")))
      << outcome.Error.toStdString();
  EXPECT_TRUE(outcome.Error.contains(QLatin1String("TObject"))) << outcome.Error.toStdString();
  EXPECT_FALSE(outcome.Error.contains(address)) << outcome.Error.toStdString();
}

TEST(GeneralRuntimeTest, FreeRefusesWhatIsNotAScriptsLiveObject) {
  // A number that belongs to no object is refused. Machine and Scripter are live objects, but the
  // script is running on them, so they are refused with a message of their own.
  EXPECT_TRUE(Printed(QStringLiteral("var o; begin o := 123456; o.Free; end."))
                  .startsWith(QLatin1String("error: ")));
  EXPECT_TRUE(Printed(QStringLiteral("begin Machine.Free; end."))
                  .contains(QLatin1String("Cannot free an object the running script depends on")));
  EXPECT_TRUE(Printed(QStringLiteral("begin Scripter.Free; end."))
                  .contains(QLatin1String("Cannot free an object the running script depends on")));
}

TEST(GeneralRuntimeTest, ComObjectsAreUnavailable) {
  // A script meets the absence of COM as an error it can read, not as an empty object.
  EXPECT_TRUE(Printed(QStringLiteral("begin CreateOleObject('Excel.Application'); end."))
                  .contains(QLatin1String("Invalid class string")));
}

}  // namespace
}  // namespace zt::test

namespace zt::test {
namespace {

TEST(GeneralRuntimeTest, InterpretRunsCodeOnTheSameHost) {
  // Two quotes inside a script literal stand for one, so the inner text reads
  // Print(UpperCase('inner')). Interpret finishes that text before the next statement runs, which
  // puts INNER first.
  EXPECT_EQ(Printed(QStringLiteral("begin Interpret('begin Print(UpperCase(''inner'')); end.'); "
                                   "Print('outer'); end.")),
            QStringLiteral("INNER|outer"));
  // The outer script is well formed here; the interpreted text stops after "Print(", so the
  // failure comes from Interpret and reaches the caller.
  EXPECT_TRUE(Printed(QStringLiteral("begin Interpret('begin Print('); end."))
                  .startsWith(QLatin1String("error: ")));
}

// Interpreted text runs inside the running machine: it reads and writes the calling routine's
// variables and the unit's globals, and calls the unit's routines.
TEST(GeneralRuntimeTest, InterpretRunsInsideTheCallingRoutine) {
  struct TCase {
    const char* Source;
    const char* Printed;
  };
  // In the first case l goes from 5 to 6 and g becomes 60 inside the text; Twice prints 12, then R
  // prints 6 and the main block 60. The second calls R twice, and both calls give 1 + 41 = 42, so
  // nothing is left over from the first t. The nested case adds up to 1 + 10 + 100 = 111. In the
  // last one the division by zero is caught by the try around Interpret.
  const TCase cases[] = {
      {"var g; procedure Twice(x); begin Print(x * 2); end;\n"
       "procedure R; var l; begin l := 5;\n"
       "Interpret('begin l := l + 1; g := l * 10; Twice(l); end.'); Print(l); end;\n"
       "begin g := 1; R; Print(g); end.",
       "12|6|60"},
      // The text's own variables live in the calling routine's frame and go with the text.
      {"procedure R; var l; begin l := 1;\n"
       "Interpret('var t; begin t := 41; l := l + t; end.'); Print(l); end;\n"
       "begin R; R; end.",
       "42|42"},
      // Text that interprets text still sees the same routine.
      {"procedure R; var l; begin l := 1;\n"
       "Interpret('begin l := l + 10; Interpret(''begin l := l + 100; end.''); end.');\n"
       "Print(l); end;\n"
       "begin R; end.",
       "111"},
      // A function of the unit called from the text; the text's error reaches the caller.
      {"function Sq(x); begin Result := x * x; end; var v;\n"
       "begin Interpret('begin v := Sq(7); end.'); Print(v);\n"
       "try Interpret('begin v := 1 div 0; end.'); except Print('caught'); end; end.",
       "49|caught"},
  };
  // The rows share one expectation, so the source is added to the failure message to show which
  // script went wrong.
  for (const TCase& c : cases)
    EXPECT_EQ(Printed(QString::fromLatin1(c.Source)), QString::fromLatin1(c.Printed)) << c.Source;
}

}  // namespace
}  // namespace zt::test
