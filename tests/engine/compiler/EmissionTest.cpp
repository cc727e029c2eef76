/*
 * Calls the unit's emission functions one at a time and checks the code list, the labels, the
 * compile stacks and the encoded member references that result. A label is placed behind the last
 * emitted instruction, so its target is the placement line plus one. References made before the
 * placement stay pending and are filled in by it, while later ones are resolved at once. A
 * reference belongs to the instruction emitted last, so the instruction has to be emitted first
 * and the label named directly after it.
 */
#include "engine/support/TinyScriptFixture.h"
#include "engine/values/EngineErrors.h"

namespace zt {
namespace {

// The emission interface used directly, as a front-end's handlers use it.
class EmissionTest : public test::TinyScriptFixture {
 protected:
  EmissionTest() {
    SetSource("main begin end");
    Unit->Clear();
  }

  TSimplifiedCode& Jump(const QString& label) {
    TSimplifiedCode& jump = Unit->EmitInstruction(inJump);
    Unit->ReferenceLabel(label);
    return jump;
  }
  int TargetOf(int line) { return Unit->Code()[line].vInteger; }
};

TEST_F(EmissionTest, EmissionAppendsAndCountsCodeLines) {
  // CodeLine is the index of the last instruction, not a count: -1 without code, 1 after two
  // instructions.
  EXPECT_EQ(Unit->CodeLine(), -1);
  EXPECT_EQ(Unit->LastInstruction(), nullptr);
  TSimplifiedCode& push = Unit->EmitInstruction(inPushInteger);
  EXPECT_EQ(push.OpCode, inPushInteger);
  EXPECT_EQ(push.vInteger, 0);
  EXPECT_TRUE(push.vString.isEmpty());
  Unit->EmitInstruction(inRet);
  EXPECT_EQ(Unit->CodeLine(), 1);
  EXPECT_EQ(Unit->LastInstruction()->OpCode, inRet);
}

TEST_F(EmissionTest, ForwardAndBackwardReferencesLandAfterThePlacement) {
  Jump("@end");                   // 0: forward, pending
  Unit->PlaceLabel("@loop");      // placed at line 0
  Unit->EmitInstruction(inDrop);  // 1
  Jump("@END");                   // 2: same label, other letter case
  EXPECT_EQ(Unit->ReferenceLabel("@loop"), 1);
  Unit->PlaceLabel("@end");  // placed at line 2
  EXPECT_EQ(TargetOf(0), 3);
  EXPECT_EQ(TargetOf(2), 3);
  Jump("@loop");  // 3: backward, resolved at once
  EXPECT_EQ(TargetOf(3), 1);
  // Placing a placed label again changes only later references.
  Unit->PlaceLabel("@loop");
  Jump("@loop");
  EXPECT_EQ(TargetOf(3), 1);
  EXPECT_EQ(TargetOf(4), 4);
  EXPECT_EQ(Unit->Labels().Count(), 2);
}

// Only ASCII letters are compared without regard to case, in short and long names alike.
TEST_F(EmissionTest, LabelNamesDifferOnlyInAsciiLetterCase) {
  const QString longName = QStringLiteral("@") + QString(70, QLatin1Char('a'));
  const struct {
    QString Placed;
    QString Referenced;
    bool Same;
  } cases[] = {
      {QStringLiteral("@Else12"), QStringLiteral("@ELSE12"), true},
      {QStringLiteral("@Else12"), QStringLiteral("@Else21"), false},
      {QString::fromUtf16(u"@\u00e91"), QString::fromUtf16(u"@\u00c91"), false},
      {longName, longName.toUpper(), true},
      {longName, longName + QLatin1Char('a'), false},
  };
  // The label is placed behind instruction 0, so a matching name returns 1. A name that does not
  // match creates a second label that is still pending, and the reference returns 0.
  for (const auto& c : cases) {
    Unit->Clear();
    Unit->EmitInstruction(inDrop);
    Unit->PlaceLabel(c.Placed);
    Unit->EmitInstruction(inJump);
    EXPECT_EQ(Unit->ReferenceLabel(c.Referenced), c.Same ? 1 : 0) << c.Referenced.toStdString();
    EXPECT_EQ(Unit->Labels().Count(), c.Same ? 1 : 2);
  }
}

TEST_F(EmissionTest, AnUnlinkedInstructionKeepsItsPendingReferenceWhenRelinked) {
  Unit->EmitInstruction(inPushInteger);  // 0
  Jump("@target");                       // 1, pending
  TDetachedInstruction jump = Unit->UnlinkLastInstruction();
  EXPECT_EQ(Unit->CodeLine(), 0);
  Unit->EmitInstruction(inDrop);             // 1
  Unit->RelinkInstruction(std::move(jump));  // 2
  EXPECT_EQ(Unit->LastInstruction()->OpCode, inJump);
  Unit->PlaceLabel("@target");
  EXPECT_EQ(TargetOf(2), 3);
  EXPECT_EQ(TargetOf(1), 0);
}

TEST_F(EmissionTest, ARelinkedInstructionWhoseLabelWasPlacedMeanwhileGetsItsTarget) {
  Unit->EmitInstruction(inPushInteger);
  Jump("@target");
  TDetachedInstruction jump = Unit->UnlinkLastInstruction();
  // The jump is not in the code list at this moment, so the placement cannot fill in its target;
  // relinking has to do it.
  Unit->PlaceLabel("@target");  // at line 0
  Unit->RelinkInstruction(std::move(jump));
  EXPECT_EQ(TargetOf(1), 1);
}

TEST_F(EmissionTest, ALabelNeverPlacedFailsAtItsFirstReference) {
  // Both calls refer to the same missing routine; the error names the first, at column 3, and not
  // the second at column 12.
  SetSource("main begin\n  later(); later()\nend");
  try {
    Unit->Compile();
    FAIL();
  } catch (const EvxCompileError& e) {
    EXPECT_EQ(e.Message(), "Unknown method ou subroutine: 'later'.\r\nSource position: 2,3");
  }
  // The same missing label does not stop a silent compile.
  Unit->SilentCompile();
  EXPECT_TRUE(Unit->SilentCompiled());
}

TEST_F(EmissionTest, StackElementsCountFromTheLastMarker) {
  Unit->PushCompileStack(stContext, Variant(7));
  // The empty push sets a marker with index -1 and a null value; elements above it count from 0
  // again, so "a" is 0 and 2.5 is 1.
  Unit->PushCompileStackEmpty(stContext);
  Unit->PushCompileStack(stContext, Variant("a"));
  Unit->PushCompileStack(stContext, Variant(2.5));
  TStackElement* top = Unit->CompileStackTop(stContext);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->Index, 1);
  EXPECT_EQ(top->Previous->Index, 0);
  EXPECT_EQ(top->Previous->Previous->Index, -1);
  EXPECT_EQ(top->Previous->Previous->Previous->Index, 0);
  EXPECT_TRUE(Unit->IsCompileStackEmpty(stIdentifierList));
  EXPECT_DOUBLE_EQ(Unit->PeekCompileStack(stContext).AsDouble(), 2.5);
  EXPECT_DOUBLE_EQ(Unit->PopCompileStackAsFloat(stContext), 2.5);
  EXPECT_EQ(Unit->PopCompileStackAsString(stContext), "a");
  EXPECT_TRUE(Unit->PeekCompileStackIsNull(stContext));
  // Popping the marker itself yields null and uncovers the 7 of the outer level.
  EXPECT_TRUE(Unit->PopCompileStack(stContext).IsNull());
  EXPECT_EQ(Unit->PeekCompileStackAsInteger(stContext), 7);
  EXPECT_EQ(Unit->PopCompileStackAsInteger(stContext), 7);
  EXPECT_TRUE(Unit->IsCompileStackEmpty(stContext));
}

TEST_F(EmissionTest, PoppingAnEmptyStackIsARuntimeErrorOfTheUnit) {
  for (TStackType type : {stPendingOperators, stIdentifierList, stContext, stTempVariables}) {
    try {
      Unit->PopCompileStack(type);
      FAIL();
    } catch (const EvxScripterRuntime& e) {
      // OriginalMessage is compared, the text as it was before the unit could add anything to it.
      EXPECT_EQ(e.OriginalMessage(),
                "Empty stack when trying to pop element " + StackTypeName(type));
    }
  }
  EXPECT_THROW(Unit->PeekCompileStack(stContext), EvxScripterRuntime);
}

TEST_F(EmissionTest, ClearEmptiesStacksLabelsAndCode) {
  Unit->PushCompileStack(stTempVariables, Variant(1));
  Jump("@x");
  Unit->Clear();
  EXPECT_TRUE(Unit->IsCompileStackEmpty(stTempVariables));
  EXPECT_EQ(Unit->Labels().Count(), 0);
  EXPECT_EQ(Unit->CodeLine(), -1);
  // The current routine is dropped too, so code emitted by hand after a Clear needs a new one
  // before it declares locals.
  EXPECT_EQ(Unit->FCurrentRoutine, nullptr);
}

// Families of numbered labels as a front-end declares them; two share their prefix.
constexpr TLabelKind kTestElse{1, "@Else"};
// A label's text is the prefix, the first number, the middle text and the second number: 3 and 2
// give "@Case3Branch2".
constexpr TLabelKind kTestBranch{2, "@Case", "Branch"};
// The prefix is shared with the family above, so equal numbers must still make two labels,
// "@Case3Branch2" and "@Case3Match2".
constexpr TLabelKind kTestMatch{3, "@Case", "Match"};

TEST_F(EmissionTest, NumberedLabelsAreOneLabelForOneFamilyAndNumbers) {
  const struct {
    TNumberedLabel Placed;
    TNumberedLabel Referenced;
    bool Same;
    const char* PlacedText;
  } cases[] = {
      {{&kTestElse, 12}, {&kTestElse, 12}, true, "@Else12"},
      {{&kTestElse, 12}, {&kTestElse, 21}, false, "@Else12"},
      {{&kTestElse, 1}, {&kTestElse, 1, 0}, false, "@Else1"},
      {{&kTestBranch, 3, 2}, {&kTestBranch, 3, 2}, true, "@Case3Branch2"},
      {{&kTestBranch, 3, 2}, {&kTestMatch, 3, 2}, false, "@Case3Branch2"},
      {{&kTestBranch, 3, 2}, {&kTestBranch, 2, 3}, false, "@Case3Branch2"},
      {{&kTestMatch, 0, 0x1000000}, {&kTestMatch, 0, 0x1000000}, true, "@Case0Match16777216"},
      {{&kTestMatch, 0, 0x1000000}, {&kTestMatch, 0, 0x1000001}, false, "@Case0Match16777216"},
      {{&kTestElse, 2147483647}, {&kTestElse, -1}, false, "@Else2147483647"},
  };
  // The cases include numbers that need more than 24 bits, 0x1000000 against 0x1000001, which
  // would fall together if the upper or lower bits were lost. A second number of 0 also differs
  // from no second number.
  for (const auto& c : cases) {
    Unit->Clear();
    Unit->EmitInstruction(inDrop);
    Unit->PlaceLabel(c.Placed);
    Unit->EmitInstruction(inJump);
    EXPECT_EQ(Unit->ReferenceLabel(c.Referenced), c.Same ? 1 : 0) << c.PlacedText;
    ASSERT_EQ(Unit->Labels().Count(), c.Same ? 1 : 2) << c.PlacedText;
    // The placed label is created first and is therefore item 0, even where the reference adds
    // another.
    EXPECT_EQ(Unit->Labels().Items(0)->DisplayName(), c.PlacedText);
  }
}

TEST_F(EmissionTest, VarTestRefersToItsLabel) {
  // Placed before any code, at line -1, the label has target 0.
  Unit->PlaceLabel(TNumberedLabel{&kTestBranch, 1, 1});
  Unit->EmitInstruction(inDrop);
  Unit->EmitVarTest(3, "#Case1", TNumberedLabel{&kTestBranch, 1, 1}, 1);
  const TSimplifiedCode& test = *Unit->LastInstruction();
  EXPECT_EQ(test.OpCode, inVarTest);
  EXPECT_EQ(test.vInteger, 0);
  EXPECT_EQ(test.vInteger2, 3);
  EXPECT_EQ(test.vByte, 1);
  EXPECT_EQ(test.vString, "#Case1");
}

TEST_F(EmissionTest, MemberReferencesPackClassAndMemberIndexes) {
  TvxClass* scope = Scripter->GlobalScope();
  Scripter->AddConstant("Answer", Variant(42));
  TvxProperty* answer = scope->PropertyByName("Answer");
  ASSERT_NE(answer, nullptr);
  TSimplifiedCode code;
  // A leftover value shows that encoding resets vSave1 and does not rely on a fresh instruction.
  code.vSave1 = 99;
  TvxScript::EncodeGetterRef(answer, code);
  EXPECT_EQ(code.vSave1, 0u);
  // The layout is the one used for method calls, with 1 for a getter in the low two bits; a setter
  // has 2 and a method 3.
  EXPECT_EQ(code.vSave2, (quint64(scope->Index()) << 17) + (quint64(answer->Index()) << 2) + 1);
  EXPECT_EQ(code.vString2, scope->Name);
  TvxScript::EncodeSetterRef(answer, code);
  EXPECT_EQ(code.vSave2 & 3, 2u);
  TvxScript::EncodeMethodRef(nullptr, code);
  // Without a member both indexes are 0 and only the kind remains.
  EXPECT_EQ(code.vSave2, 3u);
  TvxScript::EncodeGetterRef(nullptr, code);
  EXPECT_EQ(code.vSave2, 1u);
}

}  // namespace
}  // namespace zt
