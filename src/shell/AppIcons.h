#pragma once

#include "platform/ui/AlphaColor.h"
#include "platform/ui/Geometry.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace zt {

class TBitmap;
class TComponent;
class TFmxObject;
class TImage;
class TPath;

// The shell's pictures: the brand logo, the line icons and the application's asset files.

inline constexpr int kAppIconCount = 21;

// The SVG path of icon 0..20 in its 24 x 24 box; empty for any other number.
QString GetIconPathData(int icon);
// Replaces the shape's path with the icon's (an unknown number leaves it empty).
void ApplyIconPath(TPath* path, int icon);
// An outline icon stretched over `bounds`: no fill, round caps and joins.
TPath* CreateIconPath(TComponent* owner, TFmxObject* parent, int icon, const TRectF& bounds,
                      TAlphaColor color, float strokeThickness);

// The program resource "ZENTAVOLOGO": the brand logo as a PNG picture. Empty when the program
// carries no such resource.
QByteArray BrandLogoResource();
// Loads the brand logo into `bitmap`; true when it is not empty afterwards. Never raises.
bool LoadBrandLogo(TBitmap* bitmap);
// An image control on `bounds` showing the logo (or the asset "Logos\logo.png" when the
// resource cannot be loaded), fitted with its aspect kept and not hit-testable.
TImage* CreateLogoImage(TComponent* owner, TFmxObject* parent, const TRectF& bounds);

// The folder "Assets" beside the executable.
QString AppAssetsFolder();
// The full path of an application asset, or empty when there is none.
QString AppAssetPath(const QString& assetName);
// The first existing file among the folder joined with the name, with the name's file part, and
// the folder's "Brand" subfolder with the file part; never a file of a project's own assets.
QString ResolveAssetFile(const QString& folder, const QString& assetName);
// True for paths inside "Assets/Projects/" (either separator), where projects keep their files.
bool IsProjectAssetPath(const QString& path);
// Loads the asset into `bitmap`; false when there is no bitmap or no such asset. A file that is
// not a readable picture raises the image loader's error.
bool LoadAppAssetBitmap(TBitmap* bitmap, const QString& assetName);

// Tests: another assets folder (empty restores the default), and the logo resource replaced or
// removed (nullopt restores the built-in one).
void SetAppAssetsFolderForTesting(const QString& folder);
void SetBrandLogoResourceForTesting(std::optional<QByteArray> png);

}  // namespace zt
