/*
 * Gives scripts named integers to use in place of bare numbers, by adding each name with its value
 * to the scripter's system library. Three tables of name and value pairs are held here; the event
 * kinds come from the legacy controls' own table and the form parameters' constants from the data
 * access registry. One entry point adds these five groups in turn. Nothing is kept between calls,
 * so each scripter gets its own full set. A value has meaning only within its family: lvList,
 * taString and fsBold are all 0.
 */
#include "api/ScriptConstants.h"

#include "api/LegacyDataAccessRegistry.h"
#include "api/ScriptRegistryDefine.h"
#include "engine/scripter/Scripter.h"
#include "platform/rtl/Variant.h"
#include "services/LegacyBasisControl.h"

namespace zt {

namespace {

// The families before the event kinds: list layouts, alignments (the framework's layout
// alignment ordinals, hence not consecutive), edit value kinds, resize directions, Pro text
// alignment and the font style bit positions.
constexpr TScriptIntConstant kLeadingConstants[] = {
    {"lvList", 0},        {"lvIcon", 1},        {"lvWaterFall", 2},  {"alNone", 0},
    {"alTop", 1},         {"alLeft", 5},        {"alRight", 9},      {"alBottom", 13},
    {"alClient", 21},     {"alCenter", 23},     {"alContents", 22},  {"alMostTop", 17},
    {"alMostBottom", 18}, {"alMostLeft", 19},   {"alMostRight", 20}, {"alVertCenter", 24},
    {"alHorzCenter", 25}, {"alHorizontal", 26}, {"alVertical", 27},  {"alScale", 28},
    {"alFit", 29},        {"alFitLeft", 30},    {"alFitRight", 31},  {"taString", 0},
    {"taText", 1},        {"taNone", 2},        {"taFloat", 3},      {"taInteger", 4},
    {"taDate", 5},        {"taTime", 6},        {"taShortTime", 7},  {"taImage", 8},
    {"taForFloat", 9},    {"ardHorizontal", 1}, {"ardVertical", 2},  {"palLeading", 0},
    {"palCenter", 1},     {"palTrailing", 2},   {"fsBold", 0},       {"fsItalic", 1},
    {"fsUnderline", 2},   {"fsStrikeOut", 3},
};

// The families after the event kinds, in registration order.
constexpr TScriptIntConstant kTrailingConstants[] = {
    {"ztGNone", 0},     {"ztGVertical", 1},  {"ztGHorizontal", 2},  {"ztGCross", 3},
    {"ztCaption", 0},   {"ztText", 1},       {"ztText1", 2},        {"ztText2", 3},
    {"ztText3", 4},     {"ztText4", 5},      {"ztText5", 6},        {"ztText6", 7},
    {"ztImage1", 8},    {"ztImage2", 9},     {"ztRecord_GUID", 10}, {"ztHorizontal", 0},
    {"ztVertical", 1},  {"akLeft", 0},       {"akTop", 1},          {"akRight", 2},
    {"akBottom", 3},    {"ztCLine", 0},      {"ztCBar", 1},         {"ztCPie", 2},
    {"ztCSizedPie", 3}, {"ztRight", 0},      {"ztLeft", 1},         {"ztTypeDefault", 0},
    {"ztTypeFirst", 1}, {"ztTypeSecond", 2},
};

// The families after the legacy form parameters' constants.
constexpr TScriptIntConstant kClosingConstants[] = {
    {"igZoom", 0},
    {"igPan", 1},
    {"igRotate", 2},
    {"igTwoFingerTap", 3},
    {"igPressAndTap", 4},
    {"igLongTap", 5},
    {"ssFamily", 0},
    {"ssSize", 1},
    {"ssStyle", 2},
    {"ssFontColor", 3},
    {"ostTilt", 0},
    {"ostHeading", 1},
    {"fbkNone", 0},
    {"fbkSolid", 1},
    {"fbkGradient", 2},
    {"fbkBitmap", 3},
    {"fbkResource", 4},
    {"fbwmTile", 0},
    {"fbwmTileOriginal", 1},
    {"fbwmTileStretch", 2},
    {"sdTop", 0},
    {"sdLeft", 1},
    {"sdBottom", 2},
    {"sdRight", 3},
    {"fbsNone", 0},
    {"fbsSingle", 1},
    {"fbsSizeable", 2},
    {"fbsToolWindow", 3},
    {"fbsSizeToolWin", 4},
    {"fwsNormal", 0},
    {"fwsMinimized", 1},
    {"fwsMaximized", 2},
    {"fpDesigned", 0},
    {"fpDefault", 1},
    {"fpDefaultPosOnly", 2},
    {"fpDefaultSizeOnly", 3},
    {"fpScreenCenter", 4},
    {"fpDesktopCenter", 5},
    {"fpMainFormCenter", 6},
    {"fpOwnerFormCenter", 7},
    {"vktDefault", 0},
    {"vktNumsAndPunctuation", 1},
    {"vktNumberPad", 2},
    {"vktPhonePad", 3},
    {"vktAlphabet", 4},
    {"vktURL", 5},
    {"vktNamePhonePad", 6},
    {"vktEmailAddress", 7},
    {"vktDecimalNumberPad", 8},
    {"smNone", 0},
    {"smSingleCell", 1},
    {"smSingleRow", 2},
    {"smSingleColumn", 3},
    {"taLeading", 0},
    {"taCenter", 1},
    {"taTrailing", 2},
    {"ssShift", 0},
    {"ssAlt", 1},
    {"ssCtrl", 2},
    {"ssLeft", 3},
    {"ssRight", 4},
    {"ssMiddle", 5},
    {"ssDouble", 6},
    {"ssTouch", 7},
    {"ssPen", 8},
    {"ssCommand", 9},
    {"ssHorizontal", 10},
    {"wmOriginal", 0},
    {"wmFit", 1},
    {"wmStretch", 2},
    {"wmTile", 3},
    {"wmCenter", 4},
    {"wmPlace", 5},
    {"loCaseInsensitive", 0},
    {"loPartialKey", 1},
    {"rfReplaceAll", 0},
    {"rfIgnoreCase", 1},
    {"crAllCorners", 0},
    {"fmOpenRead", 0},
    {"fmOpenWrite", 1},
    {"fmOpenReadWrite", 2},
    {"fmExclusive", 4},
    {"fmShareExclusive", 16},
    {"fmShareDenyWrite", 32},
    {"fmShareDenyNone", 64},
    {"fmCreate", 65535},
    {"fmClosed", 0},
    {"fmInput", 1},
    {"fmOutput", 2},
    {"fmInOut", 3},
    {"kl128", 128},
    {"kl192", 192},
    {"kl256", 256},
    {"atECB", 0},
    {"atCBC", 1},
    {"atOFB", 2},
    {"atCTR", 3},
    {"atCFB", 16},
    {"rand", 0},
    {"userdefined", 1},
    {"PKCS7", 0},
    {"nopadding", 1},
    {"None", 2},
    {"ISO10126", 3},
    {"base64", 0},
    {"hexa", 1},
    {"base64url", 2},
    {"base32", 3},
    {"raw", 4},
    {"noUni", 0},
    {"yesUni", 1},
    {"tsha", 0},
    {"txof", 1},
    {"SSL2", 0},
    {"SSL3", 1},
    {"TLS1", 2},
    {"TLS11", 3},
    {"TLS12", 4},
    {"TLS13", 5},
    {"weNone", 0},
    {"weIEOnly", 1},
    {"weEdgeOnly", 2},
    {"weEdgeIfAvailable", 3},
    {"crTopLeft", 0},
    {"crTopRight", 1},
    {"crBottomLeft", 2},
    {"crBottomRight", 3},
    {"crHandPoint", -21},
    {"crHourGlass", -11},
    {"crNo", -18},
    {"crSQLWait", -17},
    {"crAppStart", -19},
    {"tsmAutoSize", 0},
    {"tsmFixedSize", 1},
    {"tsmFixedSizeAutoShrink", 2},
    {"tsmAutoTabSize", 3},
    {"tlpLeft", 0},
    {"tlpRight", 3},
    {"tlpTop", 1},
    {"tlpBottom", 2},
    {"tlmNone", 0},
    {"tlmEnabled", 1},
    {"tlmEnabledActiveTab", 2},
    {"pkCookie", 0},
    {"pkGETorPOST", 1},
    {"pkURLSEGMENT", 2},
    {"pkHTTPHEADER", 3},
    {"pkREQUESTBODY", 4},
    {"pkFILE", 5},
    {"pkQUERY", 6},
    {"rmPOST", 0},
    {"rmPUT", 1},
    {"rmGET", 2},
    {"rmDELETE", 3},
    {"rmPATCH", 4},
};

// The event kinds are the legacy controls' table: 0 to 39 follow the ordinals of their event
// enumeration, 40, 41 and 100 exist only as constants (so tbeOnSwitch is not 42).
void AddEventKinds(TvxCustomScripter* AScripter) {
  TvxClass* library = SystemLibraryOf(AScripter);
  // Each row carries its own code, so its position does not matter and gaps such as the one
  // between 41 and 100 are allowed. A kind added to the controls' table becomes a script constant
  // with no change here.
  for (const TBasisEventCode& kind : kBasisEventCodes)
    library->AddConstant(QString::fromLatin1(kind.Name), Variant::FromInteger(kind.Code));
}

}  // namespace

// The scripter must not be nil. Order counts when a name occurs twice: a later definition of a
// global name replaces the earlier one, so the last group wins. Look through all five groups
// before adding a name, above all a plain word such as None, raw or rand.
void RegisterScriptConstants(TvxCustomScripter* AScripter) {
  // The font styles in this group are bit positions, not masks: fsBold is 0 and fsUnderline is 2,
  // so a set of both has the value 1 + 4 = 5. Adding the constants themselves gives 2, which is
  // the mask of fsItalic.
  AddIntegerConstants(AScripter, kLeadingConstants);
  AddEventKinds(AScripter);
  AddIntegerConstants(AScripter, kTrailingConstants);
  // The data access registry supplies these constants itself, so they are changed there and not in
  // the tables above.
  TZtLegacyDataAccessRegistry::AddFormConstants(AScripter);
  // A prefix does not identify a family here: ssFamily and ssShift are both 0, and cr begins
  // corner names as well as cursor names. Values run from -21 for crHandPoint to 65535 for
  // fmCreate, so the value field needs a signed type wider than 16 bits. File open and share modes
  // use separate bits and can be added: fmOpenReadWrite + fmShareDenyNone is 2 + 64 = 66.
  AddIntegerConstants(AScripter, kClosingConstants);
}

}  // namespace zt
