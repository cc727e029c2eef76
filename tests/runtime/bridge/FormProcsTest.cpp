// Form procedures of scripts: collisions, SQL dates, colours, pictures, assets and lists.
#include "platform-stub/DemoData.h"
#include "platform-stub/StubServer.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/Image.h"
#include "platform/ui/Shapes.h"
#include "runtime/bridge/BridgeFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace zt::test {
namespace {

// Fixture that puts the bridge's form and string-list procedures under script names and gives
// scripts one form with three rectangles to work on. The constructor does the binding, so a test
// just runs a short script and then compares what Print collected in Output, or reads the C++
// objects behind Frm, A, Bx and C. Relative file names resolve into a temporary folder through the
// path hook, which lets the picture and asset tests prepare or inspect real files there.
class FormProcsTest : public BridgeFixture {
 protected:
  FormProcsTest() {
    TvxClass* form = Scripter.ClassByName("TForm");
    auto method = [form](const char* name, int args, TvxTypeKind result, TMachineProc proc) {
      form->DefineMethod(name, args, result, nullptr, proc);
    };
    method("ztIsIntersectsWith", 2, TvxTypeKind::tkVariant, Host<&B::FormZtIsIntersectsWithProc>());
    method("ztIsIntersectsAny", 2, TvxTypeKind::tkVariant, Host<&B::FormZtIsIntersectsAnyProc>());
    method("ztIsIntersectsList", 2, TvxTypeKind::tkClass, Host<&B::FormZtIsIntersectsListProc>());
    method("ztSQLDateTimeToDateTime", 1, TvxTypeKind::tkFloat,
           Host<&B::FormZtSQLDateTimeToDateTimeProc>());
    method("ztDateTimeToSQLStr", 1, TvxTypeKind::tkString, Host<&B::FormZtDateTimeToSQLStrProc>());
    method("SetFormColor", 3, TvxTypeKind::tkNone, Host<&B::SetFormColorProc>());
    method("SetFormBGImage", 1, TvxTypeKind::tkNone, Host<&B::FormSetBGImageProc>());
    method("SetImage", 2, TvxTypeKind::tkNone, Host<&B::FormSetImageProc>());
    method("AddAssetFromUrl", 1, TvxTypeKind::tkNone, Host<&B::FormAddAssetFromUrlProc>());
    method("RemoveGridBinding", 1, TvxTypeKind::tkNone, Host<&B::FormRemoveGridBindingProc>());
    method("ztFindComponent", 1, TvxTypeKind::tkClass, Host<&B::FormFindComponentProc>());
    method("ztGetChild", 1, TvxTypeKind::tkNone, Host<&B::FormZtGetChildProc>());
    method("ztSetTouchIG", 2, TvxTypeKind::tkNone, Host<&B::FormZtSetTouchIGProc>());
    method("CallBarcodeReaderWithScript", 2, TvxTypeKind::tkNone,
           Host<&B::FormCallBarcodeReaderWithScriptProc>());
    form->DefineProp("SoundIsActive", TvxTypeKind::tkVariant, Host<&B::FormSoundIsActiveGetProc>(),
                     Host<&B::FormSoundIsActiveSetProc>());
    form->DefineProp("ztTopBarVolume", TvxTypeKind::tkVariant, Host<&B::FormTopBarVolumeGetProc>(),
                     Host<&B::FormTopBarVolumeSetProc>());

    TvxClass* list = Scripter.DefineClass(TStringList::StaticClass());
    list->DefineMethod("Add", 1, TvxTypeKind::tkInteger, nullptr, Host<&B::StringsAddProc>());
    list->DefineMethod("Insert", 2, TvxTypeKind::tkNone, nullptr, Host<&B::StringListInsertProc>());
    list->DefineMethod("Delete", 1, TvxTypeKind::tkNone, nullptr, Host<&B::StringsDeleteProc>());
    list->DefineMethod("IndexOf", 1, TvxTypeKind::tkInteger, nullptr,
                       Host<&B::StringsIndexOfProc>());
    list->DefineProp("Count", TvxTypeKind::tkInteger, Host<&B::StringsCountGetProc>(), {});
    list->DefineProp("Text", TvxTypeKind::tkString, Host<&B::StringsTextGetProc>(),
                     Host<&B::StringsTextSetProc>());
    list->DefineProp("Sorted", TvxTypeKind::tkVariant, Host<&B::StringListSortedGetProc>(),
                     Host<&B::StringListSortedSetProc>());
    list->DefineProp("Strings", TvxTypeKind::tkString, Host<&B::StringsItemGetProc>(),
                     Host<&B::StringsItemSetProc>(), nullptr, false, 1);
    // Visible is defined on TComponent, not on the control class, so scripts may also use it on
    // components that have no visibility of their own, as VisibleOfAnyComponent does.
    Scripter.ClassByName("TComponent")
        ->DefineProp("Visible", TvxTypeKind::tkVariant, Host<&B::ComponentVisibleGetProc>(),
                     Host<&B::ComponentVisibleSetProc>());

    Form.SetName("Frm");
    Scripter.AddObject("Frm", &Form);
    for (auto [control, name] : {std::pair{&A, "A"}, {&Bx, "Bx"}, {&C, "C"}}) {
      control->SetName(name);
      control->SetParent(&Form);
      Scripter.AddObject(name, control);
    }
    // A spans 0..50 on both axes and C spans 40..60, so they overlap in the 10 by 10 square from
    // 40 to 50. Bx starts at x = 50, where A ends, which leaves that pair a shared edge of zero
    // area.
    A.SetBounds(0, 0, 50, 50);
    Bx.SetBounds(50, 0, 50, 50);  // shares an edge with A
    C.SetBounds(40, 40, 20, 20);  // overlaps A and Bx
    OnCurrentAppFilesPath = [this] { return Files.path() + u'/'; };
  }
  // The path hook captures this fixture and the scanner hook a local of its test, so they are
  // reset here to keep a later call from reaching objects that are gone.
  ~FormProcsTest() override {
    OnCurrentAppFilesPath = nullptr;
    OnLoadPictureSource = nullptr;
    OnStartBarcodeScanner = nullptr;
  }

  // Form comes first because the rectangles take its address as owner. Members are destroyed in
  // reverse order, so the rectangles are gone before Form is.
  TForm Form;
  TRectangle A{&Form}, Bx{&Form}, C{&Form};
  QTemporaryDir Files;
};

TEST_F(FormProcsTest, ControlsIntersectOnlyWithAnAreaAndWhenVisible) {
  Run("begin\n"
      "  Print(Frm.ztIsIntersectsWith(A, Bx));\n"
      "  Print(Frm.ztIsIntersectsWith(A, C));\n"
      "  C.Visible := False;\n"
      "  Print(Frm.ztIsIntersectsWith(A, C));\n"
      "  Print(Frm.ztIsIntersectsWith(A, nil));\n"
      "end.");
  EXPECT_EQ(Output, (QStringList{"False", "True", "False", "False"}));
}

TEST_F(FormProcsTest, IntersectionListNamesTheHitsAndSkipsUnnamedChildrenAndItself) {
  auto* unnamed = new TRectangle(&Form);
  unnamed->SetParent(&Form);
  // This control covers 45..55 and so overlaps C, A and Bx; it stays out of the list because it
  // has no name, not because of its place.
  unnamed->SetBounds(45, 45, 10, 10);
  auto* panel = new TRectangle(&Form);
  panel->SetName("Panel");
  panel->SetParent(&Form);
  panel->SetBounds(0, 0, 500, 500);
  // The list call takes a container and tests its children, so the rectangles move from the form
  // to the panel. The panel sits at 0,0, which keeps the geometry set in the constructor.
  for (TControl* c : {static_cast<TControl*>(&A), static_cast<TControl*>(&Bx),
                      static_cast<TControl*>(&C), static_cast<TControl*>(unnamed)})
    c->SetParent(panel);
  Scripter.AddObject("Panel", panel);
  Run("var L: TStringList;\nbegin\n"
      "  L := Frm.ztIsIntersectsList(C, Panel);\n"
      "  Print(L.Text);\n"
      "  Print(Frm.ztIsIntersectsAny(Bx, Panel));\n"
      "  Print(Frm.ztIsIntersectsAny(C, nil));\n"
      "end.");
  ASSERT_EQ(Output.size(), 3);
  // C is a child of the panel too, yet is not reported as its own hit. CR LF follows both names,
  // the last one included.
  EXPECT_EQ(Output[0], QStringLiteral("A\r\nBx\r\n"));
  EXPECT_EQ(Output[1], "True");
  EXPECT_EQ(Output[2], "False");
  ASSERT_FALSE(Created.empty());
  auto* list = ObjectAs<TStringList>(Created.back());
  ASSERT_NE(list, nullptr) << "the list is reported to the session so it is freed with it";
  EXPECT_EQ(list->Objects(0), &A);
  delete list;
}

// The padded text survives a round trip without its outer spaces. An empty text and a day-first
// date raise no error; both come back as -693594.
TEST_F(FormProcsTest, SqlDatesConvertBothWaysAndUnreadableTextsGiveTheNullDate) {
  Run("begin\n"
      "  Print(Frm.ztDateTimeToSQLStr(Frm.ztSQLDateTimeToDateTime(' 2024-05-17 13:45:00 ')));\n"
      "  Print(Frm.ztSQLDateTimeToDateTime(''));\n"
      "  Print(Frm.ztSQLDateTimeToDateTime('17.05.2024'));\n"
      "end.");
  EXPECT_EQ(Output, (QStringList{"2024-05-17 13:45:00", "-693594", "-693594"}));
}

TEST_F(FormProcsTest, FormColorsAreSolidOrGradientWithFallbacks) {
  Run("begin Frm.SetFormColor('#0F172A', '', 0); end.");
  EXPECT_EQ(Form.Fill()->Kind(), TBrushKind::Solid);
  // Six digits get the alpha FF in front: 0F172A becomes 0xFF0F172A. Text that is no colour falls
  // back to 0xFFF6F8FC in the next run.
  EXPECT_EQ(Form.Fill()->Color(), 0xFF0F172Au);
  Run("begin Frm.SetFormColor('not a colour', '', 0); end.");
  EXPECT_EQ(Form.Fill()->Color(), 0xFFF6F8FCu);
  // With a second colour and mode 2 the brush turns into a gradient. Eight digits keep their own
  // alpha, 80 here, and $ works as a prefix like #.
  Run("begin Frm.SetFormColor('#80102030', '$FF00FF00', 2); end.");
  EXPECT_EQ(Form.Fill()->Kind(), TBrushKind::Gradient);
  EXPECT_EQ(Form.Fill()->Gradient()->Color(), 0x80102030u);
  EXPECT_EQ(Form.Fill()->Gradient()->Color1(), 0xFF00FF00u);
  EXPECT_EQ(Form.Fill()->Gradient()->StopPosition().X, 1);
  // The brush is still the gradient from the run before, so the order of these runs matters.
  // Unlike unreadable text, an empty first colour does not bring in the fallback.
  Run("begin Frm.SetFormColor('', '#000000', 1); end.");
  EXPECT_EQ(Form.Fill()->Kind(), TBrushKind::Gradient) << "an empty colour changes nothing";
}

TEST_F(FormProcsTest, BackgroundPictureComesFromTheFilesFolderAndFailuresLeaveTheFill) {
  QImage image(4, 3, QImage::Format_ARGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(Files.filePath("bg.png")));
  Run("begin Frm.SetFormBGImage(' bg.png '); end.");
  EXPECT_EQ(Form.Fill()->Kind(), TBrushKind::Bitmap);
  EXPECT_EQ(Form.Fill()->Bitmap()->WrapMode(), TWrapMode::TileStretch);
  EXPECT_EQ(Form.Fill()->Bitmap()->Bitmap()->Width(), 4);

  // Back to Solid, otherwise the Bitmap kind left by the good picture would hide whether the
  // failing calls change the fill.
  Form.Fill()->SetKind(TBrushKind::Solid);
  QFile broken(Files.filePath("broken.png"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a picture");
  broken.close();
  Run("begin Frm.SetFormBGImage('broken.png'); Frm.SetFormBGImage('missing.png'); end.");
  EXPECT_EQ(Form.Fill()->Kind(), TBrushKind::Solid);
}

TEST_F(FormProcsTest, SetImageLoadsOrClearsAnImageControl) {
  TImage image(&Form);
  image.SetName("Img");
  Scripter.AddObject("Img", &image);
  QImage picture(2, 2, QImage::Format_ARGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(Files.filePath("p.png")));
  Run("begin Frm.SetImage(Img, 'p.png'); end.");
  EXPECT_EQ(image.Bitmap()->Width(), 2);
  Run("begin Frm.SetImage(Img, '  '); end.");
  EXPECT_EQ(image.Bitmap()->Image().pixel(0, 0), 0u) << "an empty source clears it";
}

TEST_F(FormProcsTest, AssetsDownloadIntoTheFilesFolderAndAFailedOneLeavesNothing) {
  stub::TPlatformStub server;
  server.Start();
  const QString base =
      QString::fromStdString(server.BaseUrl()) + "/Assets/File/" + stub::kHelloProjectGuid + "/";
  Run(QStringLiteral("begin Frm.AddAssetFromUrl('%1logo.svg'); end.").arg(base));
  EXPECT_TRUE(QFile::exists(Files.filePath("logo.svg")));

  const QString error =
      RunError(QStringLiteral("begin Frm.AddAssetFromUrl('%1none.png'); end.").arg(base));
  EXPECT_EQ(error, QStringLiteral(
                       "AddAssetFromUrl basarisiz (%1none.png -> %2): Asset indirilemedi: HTTP 404")
                       .arg(base, QDir(Files.path() + u'/').filePath("none.png")));
  EXPECT_FALSE(QFile::exists(Files.filePath("none.png")));

  // With no last URL segment to use, a name starting with asset_ is generated. The test matches
  // just this prefix, first in the message and then on disk, where the failed download must have
  // left no file.
  const QString slashError =
      RunError(QStringLiteral("begin Frm.AddAssetFromUrl('%1'); end.").arg(base));
  EXPECT_TRUE(slashError.contains(QDir(Files.path()).filePath("asset_")))
      << slashError.toStdString();
  EXPECT_TRUE(QDir(Files.path()).entryList({"asset_*"}).isEmpty());
}

TEST_F(FormProcsTest, BarcodeRoutinesMustExistBeforeTheScannerStarts) {
  QString started;
  OnStartBarcodeScanner = [&started](TForm*, TComponent* target, const QString& routine) {
    started = target->Name() + ":" + routine;
  };
  // Put in front of the script in all four runs, so Scanned is a declared routine and a rejection
  // has to come from the arguments.
  const QString routines = "procedure Scanned;\nbegin\nend;\n";
  EXPECT_EQ(RunError(routines + "begin Frm.CallBarcodeReaderWithScript(nil, 'Scanned'); end."),
            "CallBarcodeReaderWithScript: hedef metin bileseni bulunamadi.");
  EXPECT_EQ(RunError(routines + "begin Frm.CallBarcodeReaderWithScript(A, ' '); end."),
            "CallBarcodeReaderWithScript: calistirilacak prosedur adi bos olamaz.");
  // The dotted name is looked up as a whole; that Scanned exists does not make Other.Scanned
  // acceptable.
  EXPECT_EQ(RunError(routines + "begin Frm.CallBarcodeReaderWithScript(A, 'Other.Scanned'); end."),
            "CallBarcodeReaderWithScript: 'Other.Scanned' adinda bir prosedur script icinde "
            "tanimli degil. Once 'void Scanned { ... }' ile tanimlayin.");
  EXPECT_EQ(started, "");
  EXPECT_EQ(RunError(routines + "begin Frm.CallBarcodeReaderWithScript(A, ' Scanned '); end."), "");
  EXPECT_EQ(started, "A:Scanned");
}

TEST_F(FormProcsTest, SmallFormProceduresAndFlags) {
  auto* binding = new TComponent(&Form);
  binding->SetName("Orders");
  // RemoveGridBinding is given Orders and also removes the component named BS_ plus that name.
  // Both are looked up by name after the run, since the two pointers may no longer be valid.
  auto* source = new TComponent(&Form);
  source->SetName("BS_Orders");
  TRectangle loose;
  loose.SetName("Loose");
  Scripter.AddObject("Loose", &loose);
  Run("begin\n"
      "  Frm.RemoveGridBinding(' Orders ');\n"
      "  Print(Frm.ztFindComponent('A') = A);\n"
      "  Frm.ztGetChild(Loose);\n"
      "  Frm.SoundIsActive := True;\n"
      "  Print(Frm.SoundIsActive);\n"
      "  Print(Frm.ztTopBarVolume);\n"
      "  Frm.ztSetTouchIG(9, A);\n"
      "end.");
  EXPECT_EQ(Output, (QStringList{"True", "True", "True"}));
  EXPECT_EQ(Form.FindComponent("Orders"), nullptr);
  EXPECT_EQ(Form.FindComponent("BS_Orders"), nullptr);
  EXPECT_EQ(loose.Parent(), &Form);
  EXPECT_EQ(Form.Tag(), 1);
  // Detaches the local rectangle from the form, where ztGetChild put it, before it goes out of
  // scope; Form lives on in the fixture.
  loose.SetParent(nullptr);
  TStringList notAControl;
  Scripter.AddObject("NotAControl", &notAControl);
  EXPECT_EQ(RunError("begin Frm.ztSetTouchIG(1, NotAControl); end."), "Invalid class typecast");
}

// The list runs through a, b, c, then a, B, c, and ends as B, c after Delete(0). Reading
// Strings[5] gives an empty text and writing Strings[7] does nothing, whereas Delete past the end
// raises an error. The 1 assigned to Sorted reads back as True.
TEST_F(FormProcsTest, StringListMembersCheckTheirIndexes) {
  TStringList list;
  Scripter.AddObject("L", &list);
  Run("begin\n"
      "  Print(L.Add('b')); L.Add('c'); L.Insert(0, 'a');\n"
      "  Print(L.Strings[5] = '');\n"
      "  L.Strings[7] := 'ignored';\n"
      "  L.Strings[1] := 'B';\n"
      "  Print(L.IndexOf('c')); Print(L.IndexOf('zz'));\n"
      "  L.Delete(0);\n"
      "  Print(L.Count);\n"
      "  L.Sorted := 1;\n"
      "  Print(L.Sorted);\n"
      "end.");
  EXPECT_EQ(Output, (QStringList{"0", "True", "2", "-1", "2", "True"}));
  EXPECT_EQ(list.Text(), QStringLiteral("B\r\nc\r\n"));
  EXPECT_FALSE(RunError("begin L.Delete(9); end.").isEmpty()) << "the framework's range check";
}

TEST_F(FormProcsTest, VisibleOfAnyComponent) {
  TComponent plain(nullptr);
  Scripter.AddObject("Plain", &plain);
  Run("begin A.Visible := False; Print(A.Visible); Plain.Visible := False; Print(Plain.Visible); "
      "end.");
  EXPECT_EQ(Output, (QStringList{"False", "True"}));
}

}  // namespace
}  // namespace zt::test
