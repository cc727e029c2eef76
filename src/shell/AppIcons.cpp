/*
 * Supplies pictures from three sources: a table of path strings for line icons, a logo painted in
 * code, and files found in an assets folder. Logo requests look at gLogoOverride first and then
 * use the picture painted once per process; CreateLogoImage turns to the asset files when that
 * fails. Asset lookups pass through ResolveAssetFile, which keeps project files out. The two
 * override variables are read on each call, so a change affects later calls but not controls
 * already built.
 */
#include "shell/AppIcons.h"

#include "platform/ui/Bitmap.h"
#include "platform/ui/Image.h"
#include "platform/ui/Shapes.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <array>

namespace zt {

namespace {

// The position in this table is the icon number callers pass, so entries must keep their order and
// new ones go at the end together with a larger kAppIconCount. Too many entries do not compile;
// too few leave null pointers at the end.
const std::array<const char*, kAppIconCount> kIconPaths = {
    // 0 eye
    "M 2,12 C 6,5 18,5 22,12 C 18,19 6,19 2,12 Z M 9,12 C 9,8 15,8 15,12 C 15,16 9,16 9,12 Z",
    // 1 crossed-out eye
    "M 3,3 L 21,21 M 5,7 C 3,9 2,12 2,12 C 6,19 18,19 22,12 C 21,10 19,8 17,7 M 10,6 C 14,5 "
    "19,7 22,12 M 9,10 C 8,14 12,17 16,15",
    // 2 padlock
    "M 7,10 L 7,7 C 7,2 17,2 17,7 L 17,10 M 5,10 L 19,10 L 19,21 L 5,21 Z M 12,14 L 12,17",
    // 3 envelope
    "M 3,5 L 21,5 L 21,19 L 3,19 Z M 3,7 L 12,14 L 21,7",
    // 4 person
    "M 12,12 C 7,12 7,4 12,4 C 17,4 17,12 12,12 Z M 3,22 C 3,15 21,15 21,22",
    // 5 shield with check mark
    "M 12,2 L 21,6 L 20,14 C 19,19 15,22 12,23 C 9,22 5,19 4,14 L 3,6 Z M 8,12 L 11,15 L 17,9",
    // 6 arrow pointing left
    "M 20,12 L 4,12 M 10,6 L 4,12 L 10,18",
    // 7 check mark
    "M 5,12 L 10,17 L 20,7",
    // 8 four squares
    "M 3,3 L 10,3 L 10,10 L 3,10 Z M 14,3 L 21,3 L 21,10 L 14,10 Z M 3,14 L 10,14 L 10,21 L "
    "3,21 Z M 14,14 L 21,14 L 21,21 L 14,21 Z",
    // 9 heart
    "M 12,21 C 10,19 3,15 3,9 C 3,3 10,2 12,7 C 14,2 21,3 21,9 C 21,15 14,19 12,21 Z",
    // 10 bell
    "M 4,17 C 6,15 7,14 7,10 C 7,3 17,3 17,10 C 17,14 18,15 20,17 Z M 10,20 C 11,22 13,22 "
    "14,20",
    // 11 clock
    "M 12,2 C 6.5,2 2,6.5 2,12 C 2,17.5 6.5,22 12,22 C 17.5,22 22,17.5 22,12 C 22,6.5 17.5,2 "
    "12,2 Z M 12,6 L 12,12 L 16,14",
    // 12 magnifier
    "M 10.5,3 C 6.4,3 3,6.4 3,10.5 C 3,14.6 6.4,18 10.5,18 C 14.6,18 18,14.6 18,10.5 C 18,6.4 "
    "14.6,3 10.5,3 Z M 16,16 L 21,21",
    // 13 plus
    "M 12,4 L 12,20 M 4,12 L 20,12",
    // 14 chevron pointing right
    "M 9,4 L 17,12 L 9,20",
    // 15 five-pointed star
    "M 12,3 L 14.9,9 L 21,9.9 L 16.5,14.3 L 17.6,20.5 L 12,17.6 L 6.4,20.5 L 7.5,14.3 L 3,9.9 "
    "L 9.1,9 Z",
    // 16 arrow into a door frame
    "M 13,4 L 20,4 L 20,20 L 13,20 M 3,12 L 15,12 M 11,8 L 15,12 L 11,16",
    // 17 four-pointed sparkle
    "M 12,3 L 14,10 L 21,12 L 14,14 L 12,21 L 10,14 L 3,12 L 10,10 Z",
    // 18 circular arrow
    "M 17.65,6.35 C 16.2,4.9 14.21,4 12,4 C 7.58,4 4.01,7.58 4.01,12 C 4.01,16.42 7.58,20 "
    "12,20 C 15.73,20 18.84,17.45 19.73,14 L 17.65,14 C 16.83,16.33 14.61,18 12,18 C 8.69,18 "
    "6,15.31 6,12 C 6,8.69 8.69,6 12,6 C 13.66,6 15.14,6.69 16.22,7.78 L 13,11 L 20,11 L 20,4 Z",
    // 19 trash can
    "M 4,7 L 20,7 M 9,7 L 9,4 L 15,4 L 15,7 M 7,7 L 8,21 L 16,21 L 17,7 M 10,11 L 10,17 M "
    "14,11 L 14,17",
    // 20 key
    "M 12.4,8 C 12.4,5.99 14.01,4.4 16,4.4 C 17.99,4.4 19.6,5.99 19.6,8 C 19.6,10.01 "
    "17.99,11.6 16,11.6 C 14.01,11.6 12.4,10.01 12.4,8 Z M 13.6,10.4 L 4.5,19.5 M 7.7,16.3 L "
    "9.9,18.5 M 4.5,19.5 L 6.6,21.6",
};

QString gAssetsFolderOverride;
// Three states: nullopt selects the painted logo, bytes replace it, and an engaged but empty value
// makes BrandLogoResource return nothing.
std::optional<QByteArray> gLogoOverride;

// The logo the program carries: our own drawing, the brand mark (a white "Z" on a rounded blue
// tile) centred on a transparent 913 x 604 picture.
QImage DrawBrandLogo() {
  // In the bitmaps' own pixel format, so that handing it to one copies nothing.
  QImage image(913, 604, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, so the area around the tile has to be cleared.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Centres the 420-unit tile: (913 - 420) / 2 = 246.5 and (604 - 420) / 2 = 92.
  const QRectF tile(246.5, 92, 420, 420);
  QLinearGradient gradient(tile.topLeft(), tile.bottomRight());
  gradient.setColorAt(0, QColor(0x3B, 0x82, 0xF6));
  gradient.setColorAt(1, QColor(0x1D, 0x4E, 0xD8));
  painter.setPen(Qt::NoPen);
  painter.setBrush(gradient);
  painter.drawRoundedRect(tile, 96, 96);
  // One stroke of four points draws the letter: it runs from 356.5 to 556.5 across and from 212 to
  // 392 down, and the 44-unit pen with round ends widens that by 22 on each side.
  QPainterPath mark;
  mark.moveTo(tile.left() + 110, tile.top() + 120);
  mark.lineTo(tile.right() - 110, tile.top() + 120);
  mark.lineTo(tile.left() + 110, tile.bottom() - 120);
  mark.lineTo(tile.right() - 110, tile.bottom() - 120);
  painter.setPen(QPen(Qt::white, 44, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(mark);
  // Ends the painting before the image is handed out, since an active painter must not outlive its
  // use of the picture.
  painter.end();
  return image;
}

// Drawn once per process; every logo control shares the picture (images are shared on copy).
// Encoding it as PNG and decoding it again for each control cost the start-up a large share of
// its time.
const QImage& BuiltInBrandLogo() {
  static const QImage logo = DrawBrandLogo();
  return logo;
}

QString FilePart(const QString& name) {
  // Takes the last separator of either kind, so "Logos\logo.png" gives "logo.png". Without a
  // separator the index is -1 and mid(0) returns the whole name.
  const qsizetype slash =
      std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
  return name.mid(slash + 1);
}

// Asset names are written with Windows separators ("Logos\logo.png"); the file system here
// knows only "/".
QString JoinPath(const QString& folder, const QString& name) {
  // An empty name yields the folder with a trailing slash, which ResolveAssetFile relies on. An
  // empty folder would turn the name into a path from the root, so callers must rule that out
  // first.
  QString joined = folder;
  if (!joined.endsWith(QLatin1Char('/')) && !joined.endsWith(QLatin1Char('\\')))
    joined += QLatin1Char('/');
  joined += name;
  return joined.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

}  // namespace

QString GetIconPathData(int icon) {
  // The bounds check guards the table access below; ApplyIconPath passes its number on unchecked
  // and relies on it.
  if (icon < 0 || icon >= kAppIconCount) return {};
  return QString::fromLatin1(kIconPaths[static_cast<std::size_t>(icon)]);
}

void ApplyIconPath(TPath* path, int icon) {
  if (path) path->SetData(GetIconPathData(icon));
}

TPath* CreateIconPath(TComponent* owner, TFmxObject* parent, int icon, const TRectF& bounds,
                      TAlphaColor color, float strokeThickness) {
  auto* path = new TPath(owner);
  path->SetParent(parent);
  path->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  path->SetWrapMode(TPathWrapMode::Stretch);
  path->Fill()->SetKind(TBrushKind::None);
  path->Stroke()->SetKind(TBrushKind::Solid);
  path->Stroke()->SetColor(color);
  path->Stroke()->SetThickness(strokeThickness);
  path->Stroke()->SetCap(TStrokeCap::Round);
  path->Stroke()->SetJoin(TStrokeJoin::Round);
  ApplyIconPath(path, icon);
  return path;
}

QByteArray BrandLogoResource() {
  // Tested before the static is touched, so replacement bytes are not cached and removing them
  // brings the painted logo back.
  if (gLogoOverride) return *gLogoOverride;
  // Encoded on the first call that needs the bytes, then kept; LoadBrandLogo does not come through
  // here and so avoids the encoding.
  static const QByteArray png = [] {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BuiltInBrandLogo().save(&buffer, "PNG");
    return bytes;
  }();
  return png;
}

bool LoadBrandLogo(TBitmap* bitmap) {
  if (!bitmap) return false;
  if (!gLogoOverride) {
    bitmap->SetImage(BuiltInBrandLogo());
    return !bitmap->IsEmpty();
  }
  // A picture that cannot be decoded becomes false instead of an exception, which lets
  // CreateLogoImage try the asset file.
  try {
    bitmap->LoadFromBytes(*gLogoOverride);
  } catch (const std::exception&) {
    return false;
  }
  return !bitmap->IsEmpty();
}

TImage* CreateLogoImage(TComponent* owner, TFmxObject* parent, const TRectF& bounds) {
  auto* image = new TImage(owner);
  image->SetParent(parent);
  image->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  image->SetWrapMode(TImageWrapMode::Fit);
  image->SetHitTest(false);
  if (!LoadBrandLogo(image->Bitmap()))
    LoadAppAssetBitmap(image->Bitmap(), QStringLiteral("Logos\\logo.png"));
  return image;
}

QString AppAssetsFolder() {
  if (!gAssetsFolderOverride.isEmpty()) return gAssetsFolderOverride;
  // applicationDirPath needs the QCoreApplication object, so this must not be called before that
  // exists.
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Assets"));
}

QString AppAssetPath(const QString& assetName) {
  return ResolveAssetFile(AppAssetsFolder(), assetName);
}

bool IsProjectAssetPath(const QString& path) {
  // Unifies the separators so that one search covers both kinds. The searched text begins and ends
  // with a separator, so a bare folder path ending in "Projects" does not match until a trailing
  // one is added. The comparison is case-sensitive.
  QString normalised = path;
  normalised.replace(QLatin1Char('/'), QLatin1Char('\\'));
  return normalised.contains(QLatin1String("\\Assets\\Projects\\"));
}

QString ResolveAssetFile(const QString& folder, const QString& assetName) {
  // Refuses a folder that itself lies in the projects' area; joining it with an empty name adds
  // the trailing separator the test needs.
  if (folder.isEmpty() || IsProjectAssetPath(JoinPath(folder, QString()))) return {};
  const QString fileName = FilePart(assetName);
  // For "/app/Assets" and "Logos\logo.png" this tries "/app/Assets/Logos/logo.png", then
  // "/app/Assets/logo.png", then "/app/Assets/Brand/logo.png".
  const QString candidates[] = {JoinPath(folder, assetName), JoinPath(folder, fileName),
                                JoinPath(JoinPath(folder, QStringLiteral("Brand")), fileName)};
  for (const QString& candidate : candidates)
    if (QFileInfo(candidate).isFile() && !IsProjectAssetPath(candidate)) return candidate;
  return {};
}

bool LoadAppAssetBitmap(TBitmap* bitmap, const QString& assetName) {
  if (!bitmap) return false;
  const QString path = AppAssetPath(assetName);
  // The bitmap keeps its old content when the asset is not found.
  if (path.isEmpty()) return false;
  bitmap->LoadFromFile(path);
  return true;
}

void SetAppAssetsFolderForTesting(const QString& folder) {
  gAssetsFolderOverride = folder;
}

void SetBrandLogoResourceForTesting(std::optional<QByteArray> png) {
  gLogoOverride = std::move(png);
}

}  // namespace zt
