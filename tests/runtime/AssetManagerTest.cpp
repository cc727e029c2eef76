/*
 * Checks three layers of asset handling. AssetFilesTest gives AddAsset local files, server
 * addresses and failing moves, and mostly compares the whole folder listing afterwards so that
 * leftover temporary files show up. The AssetNames tests feed tables of inputs to the functions
 * that derive names and judge reply statuses. ServerAssetsTest sets an API address, a token and a
 * current project, then follows ResolveAssetUrl through the request, the parsed list and the
 * cache. The cache, the project provider and the move hook outlive a test, so the fixtures reset
 * them in TearDown.
 */
#include "runtime/AssetManager.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/JsonReader.h"
#include "platform/rtl/JsonValue.h"
#include "platform/rtl/TStringList.h"
#include "runtime/AppConfig.h"
#include "runtime/AppSession.h"
#include "runtime/CurrentProject.h"
#include "services/RecordingServer.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

namespace zt {
namespace {

using test::TRecordingServer;

// ASSERT_TRUE needs a void function, which is why the writing is kept apart from Source. A failure
// here leaves only this helper; the calling test goes on with a recorded failure.
void WriteText(const QString& path, const QByteArray& content) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(content);
}

QByteArray ReadText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden entries are included so that a leftover whose name starts with a dot still breaks the
// exact list comparisons.
QStringList FilesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

class AssetFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(FRoot.isValid()); }
  // The hook is global and may hold references to a test's local variables, so it must not outlive
  // the test.
  void TearDown() override { SetAssetFileMoveForTesting({}); }

  QString Folder() const { return FRoot.filePath(QStringLiteral("assets")); }
  QString Source(const QString& name, const QByteArray& content) {
    const QString path = FRoot.filePath(name);
    WriteText(path, content);
    return path;
  }

  QTemporaryDir FRoot;
};

// The target name is tried first, then the last part of the source; both slash kinds separate
// folders. With target "." nothing usable remains, so photo.png is taken from the source, and
// pic.jpg?size=2#top loses its query and fragment.
TEST_F(AssetFilesTest, StoredNameIsOnlyTheFileNamePart) {
  const QString local = QStringLiteral("/somewhere/else/photo.png");
  struct TCase {
    QString Source;
    QString Target;
    QString Expected;
  };
  const TCase cases[] = {
      {local, QStringLiteral("../x.png"), QStringLiteral("x.png")},
      {local, QStringLiteral("..\\..\\win.png"), QStringLiteral("win.png")},
      {local, QStringLiteral("  sub/dir/name.txt  "), QStringLiteral("name.txt")},
      {local, QStringLiteral("."), QStringLiteral("photo.png")},
      {local, QString(), QStringLiteral("photo.png")},
      {QStringLiteral("HTTPS://host/a/b/pic.jpg?size=2#top"), QString(), QStringLiteral("pic.jpg")},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(AssetFileName(c.Source, c.Target), c.Expected) << c.Target.toStdString();

  // When neither argument yields a name, a generated GUID in upper-case hex with the ending .asset
  // is used.
  const QRegularExpression guidName(
      QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.asset$"));
  for (const QString& source : {QStringLiteral("https://host/"), QStringLiteral("dir/..")})
    EXPECT_TRUE(guidName.match(AssetFileName(source, QStringLiteral(".."))).hasMatch());
  EXPECT_THROW(AssetFileName(local, QStringLiteral("bad\nname.png")), EArgumentException);
}

TEST_F(AssetFilesTest, CopiesALocalFileAndReplacesAnEarlierOne) {
  const QString target = QDir(Folder()).filePath(QStringLiteral("logo.png"));
  EXPECT_EQ(AddAsset(Folder(), Source("one.png", "first"), QStringLiteral("logo.png")), target);
  EXPECT_EQ(AddAsset(Folder(), Source("two.png", "second"), QStringLiteral("../logo.png")), target);
  EXPECT_EQ(ReadText(target), "second");
  EXPECT_EQ(FilesIn(Folder()), QStringList{QStringLiteral("logo.png")});
}

TEST_F(AssetFilesTest, AddingTheTargetItselfCopiesNothing) {
  const QString target = AddAsset(Folder(), Source("same.txt", "content"), QString());
  SetAssetFileMoveForTesting([](const QString&, const QString&) -> bool {
    ADD_FAILURE() << "nothing should be moved";
    return false;
  });
  // The leading blanks are trimmed before source and target are compared, so the two count as the
  // same file and the move hook is never called.
  EXPECT_EQ(AddAsset(Folder(), QStringLiteral("  ") + target, QString()), target);
  EXPECT_EQ(ReadText(target), "content");
  EXPECT_EQ(FilesIn(Folder()), QStringList{QStringLiteral("same.txt")});
}

TEST_F(AssetFilesTest, FailuresReturnThePreviousFileOrNothing) {
  const QString target = QDir(Folder()).filePath(QStringLiteral("keep.txt"));
  EXPECT_EQ(AddAsset(Folder(), QStringLiteral("   "), QStringLiteral("keep.txt")), QString());
  EXPECT_EQ(AddAsset(Folder(), FRoot.filePath("missing.txt"), QStringLiteral("keep.txt")),
            QString());
  // From here on keep.txt exists, so a failed add returns its path instead of an empty string. A
  // refused name still gives an empty string, since it leads to no target file, and AddAsset does
  // not let AssetFileName's exception through.
  AddAsset(Folder(), Source("old.txt", "old"), QStringLiteral("keep.txt"));
  EXPECT_EQ(AddAsset(Folder(), FRoot.filePath("missing.txt"), QStringLiteral("keep.txt")), target);
  EXPECT_EQ(AddAsset(Folder(), Source("x.txt", "x"), QStringLiteral("bad\tname")), QString());
  EXPECT_EQ(ReadText(target), "old");
  EXPECT_EQ(FilesIn(Folder()), QStringList{QStringLiteral("keep.txt")});
}

TEST_F(AssetFilesTest, AFailedReplacementRestoresThePreviousFile) {
  const QString target = AddAsset(Folder(), Source("v1.txt", "version 1"), QStringLiteral("a.txt"));
  ASSERT_FALSE(target.isEmpty());
  bool refused = false;
  // Only the move that brings the new .part- file into place is refused. Other moves use the real
  // rename, so the old file can be put back; the refused flag proves that the failure was reached.
  SetAssetFileMoveForTesting([&](const QString& from, const QString& to) {
    if (from.contains(QStringLiteral(".part-"))) {
      refused = true;
      return false;
    }
    return QFile::rename(from, to);
  });
  EXPECT_EQ(AddAsset(Folder(), Source("v2.txt", "version 2"), QStringLiteral("a.txt")), target);
  EXPECT_TRUE(refused);
  EXPECT_EQ(ReadText(target), "version 1");
  EXPECT_EQ(FilesIn(Folder()), QStringList{QStringLiteral("a.txt")});
}

TEST_F(AssetFilesTest, DownloadsKeepTheOldFileWhenTheServerRefuses) {
  TRecordingServer server;
  server.Reply(200, "PNGDATA", "image/png");
  const QString target = QDir(Folder()).filePath(QStringLiteral("pic.png"));
  EXPECT_EQ(AddAsset(Folder(), server.Url(QStringLiteral("/files/pic.png?v=1")), QString()),
            target);
  EXPECT_EQ(ReadText(target), "PNGDATA");
  EXPECT_EQ(server.Last().Method, "GET");

  server.Reply(404, "not here", "text/plain");
  EXPECT_EQ(AddAsset(Folder(), server.Url(QStringLiteral("/files/pic.png")), QString()), target);
  EXPECT_EQ(ReadText(target), "PNGDATA");
  EXPECT_EQ(AddAsset(Folder(), server.Url(QStringLiteral("/files/new.png")), QString()), QString());
  EXPECT_EQ(AddAsset(Folder(), test::UnreachableUrl() + QStringLiteral("/x.png"), QString()),
            QString());
  EXPECT_EQ(FilesIn(Folder()), QStringList{QStringLiteral("pic.png")});
}

// The server sends 262144 bytes, then waits up to five seconds for a .part- file of at least
// 131072 bytes before sending the same amount again. A client that held the body in memory would
// leave partSizeMidway at -1 and fail the check rather than hang. The variable is atomic because
// the provider runs on a server thread.
TEST_F(AssetFilesTest, ADownloadGoesToItsTemporaryFileAsItArrives) {
  // Declared before the server, so that it is destroyed after it; the handler holds it by
  // reference.
  const std::string half(256 * 1024, 'v');
  std::atomic<qint64> partSizeMidway{-1};
  test::TLoopbackServer server;
  server.Server().Get("/video.mp4", [&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("video/mp4", [&](std::size_t, httplib::DataSink& sink) {
      sink.write(half.data(), half.size());
      // The first half must reach the disk before the second one is even sent.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (std::chrono::steady_clock::now() < until) {
        const QFileInfoList parts = QDir(Folder()).entryInfoList({QStringLiteral("*.part-*")});
        if (!parts.isEmpty() && parts.first().size() >= qint64(half.size()) / 2) {
          partSizeMidway = parts.first().size();
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      sink.write(half.data(), half.size());
      sink.done();
      return true;
    });
  });
  server.Start();
  const QString target = QDir(Folder()).filePath(QStringLiteral("video.mp4"));
  AssetsFolder(Folder());
  EXPECT_EQ(AddAsset(Folder(), server.Url(QStringLiteral("/video.mp4")), QString()), target);
  EXPECT_GE(partSizeMidway.load(), qint64(half.size()) / 2);
  EXPECT_EQ(ReadText(target).size(), qsizetype(2 * half.size()));
  EXPECT_EQ(FilesIn(Folder()), QStringList{QStringLiteral("video.mp4")});
}

TEST_F(AssetFilesTest, ListsFullPathsSorted) {
  for (const char* name : {"b.txt", "A.txt", "c.txt"})
    AddAsset(Folder(), Source(QString::fromLatin1(name), "x"), QString());
  QDir(Folder()).mkdir(QStringLiteral("subfolder"));
  const auto list = ListAssets(Folder());
  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(list->Strings(0), QDir(Folder()).filePath(QStringLiteral("A.txt")));
  EXPECT_EQ(list->Strings(2), QDir(Folder()).filePath(QStringLiteral("c.txt")));
  EXPECT_TRUE(ListAssets(FRoot.filePath("fresh"))->Count() == 0);
  EXPECT_TRUE(QDir(FRoot.filePath("fresh")).exists());
}

TEST(AssetNames, MimeExtensionsAndNamesFromAddresses) {
  EXPECT_EQ(ExtensionForMimeType(QStringLiteral(" Image/PNG;charset=x")), QStringLiteral(".png"));
  EXPECT_EQ(ExtensionForMimeType(QStringLiteral("image/svg+xml")), QStringLiteral(".svg"));
  EXPECT_EQ(ExtensionForMimeType(QStringLiteral("audio/mpeg")), QStringLiteral(".mp3"));
  EXPECT_EQ(ExtensionForMimeType(QStringLiteral("application/zip")), QString());

  // An ending is added from a known MIME type: Logo with image/jpeg becomes Logo.jpg, while readme
  // with an unknown type stays as it is. An address without a file name gives an empty string, not
  // the generated name AssetFileName would use.
  struct TCase {
    const char* Value;
    const char* Mime;
    const char* Name;
  };
  const TCase cases[] = {
      {" https://cdn/x/a%20b.png?sig=1#frag ", "", "a b.png"},
      {"C:\\assets\\Logo", "image/jpeg", "Logo.jpg"},
      {"https://cdn/folder/", "image/png", ""},
      {"https://cdn/..", "", ""},
      {"readme", "application/unknown", "readme"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(AssetNameFromUrl(QString::fromUtf8(c.Value), QString::fromUtf8(c.Mime)),
              QString::fromUtf8(c.Name))
        << c.Value;
}

// A missing status counts as success, but a present null or 0 does not. The texts OK and 1 are
// accepted, with outer blanks ignored. When both spellings are present, the lower-case status
// wins: false beats true in the third case. A reply that is not an object fails.
TEST(AssetNames, StatusOfTheServerList) {
  struct TCase {
    const char* Reply;
    bool Ok;
  };
  const TCase cases[] = {
      {"{}", true},
      {R"({"status":true})", true},
      {R"({"status":false,"Status":true})", false},
      {R"({"Status":" OK "})", true},
      {R"({"status":"1"})", true},
      {R"({"status":0})", false},
      {R"({"status":null})", false},
      {"[]", false},
  };
  for (const TCase& c : cases) {
    const auto reply = ParseJson(QString::fromUtf8(c.Reply));
    EXPECT_EQ(IsOkStatus(reply.get()), c.Ok) << c.Reply;
  }
  EXPECT_FALSE(IsOkStatus(nullptr));
}

class ServerAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetApiBaseUrlForTesting(FServer.Url(QStringLiteral("/services/")));
    SetSessionToken(QStringLiteral("token-1"));
    UseProject(QStringLiteral(" FIRM "), QStringLiteral("PROJECT"));
    ResetAssetCache();
  }
  void TearDown() override {
    ResetAssetCache();
    SetCurrentProjectProvider({});
    ClearSession();
  }
  void UseProject(const QString& firm, const QString& project) {
    // The values are captured by copy because the provider is called after this function has
    // returned.
    SetCurrentProjectProvider([firm, project] { return TCurrentProject{firm, project, {}}; });
  }

  TRecordingServer FServer;
};

// One entry can be found by its FileName with or without the ending from its MIME type, and by the
// decoded last part of its address, again with or without the ending. So Logo answers to
// "logo.png" and " LOGO ", and a%20b.png to "A B"; case and outer blanks do not matter.
TEST_F(ServerAssetsTest, AnEntryIsFoundUnderEveryNameItCarries) {
  FServer.Reply(200, R"({"status":true,"data":[
    {"FileName":"Logo","MimeType":"image/png; q=1","url":"https://cdn/p/a%20b.png?t=9"},
    "not an object"]})");
  const QString url = QStringLiteral("https://cdn/p/a%20b.png?t=9");
  for (const char* name : {"a b.png", "A B", "logo.png", " LOGO "})
    EXPECT_EQ(ResolveAssetUrl(QString::fromUtf8(name)), url) << name;
  EXPECT_EQ(ResolveAssetUrl(QStringLiteral("other")), QString());
  EXPECT_EQ(FServer.Count(), 1);

  const test::TRecordedRequest seen = FServer.Last();
  EXPECT_EQ(seen.Method, "POST");
  EXPECT_EQ(seen.Path, "/services/Assets/GetAssets");
  EXPECT_EQ(seen.Header("Authorization"), "Bearer token-1");
  EXPECT_EQ(seen.Body, R"({"firmGuid":"FIRM","projectGuid":"PROJECT"})");
}

// A nested Asset object takes the place of its outer entry, so the outer url is neither returned
// nor used as a name. Short names belong to the first entry that claims them: first means
// first.png, and the second file needs its full name.
TEST_F(ServerAssetsTest, NestedAssetObjectAndFirstComerKeepsTheShortName) {
  FServer.Reply(200, R"({"Status":"OK","Data":[
    {"name":"first.png","url":"https://cdn/1"},
    {"name":"first.jpg","url":"https://cdn/2"},
    {"Asset":{"Asset_FileName":"inner","Asset_FileType":"image/gif","Url":"https://cdn/3"},
     "url":"https://cdn/outer"}]})");
  EXPECT_EQ(ResolveAssetUrl(QStringLiteral("first")), QStringLiteral("https://cdn/1"));
  EXPECT_EQ(ResolveAssetUrl(QStringLiteral("first.jpg")), QStringLiteral("https://cdn/2"));
  EXPECT_EQ(ResolveAssetUrl(QStringLiteral("inner.gif")), QStringLiteral("https://cdn/3"));
  EXPECT_EQ(ResolveAssetUrl(QStringLiteral("outer")), QString());
}

TEST_F(ServerAssetsTest, RepliesThatLeaveTheCacheEmpty) {
  const char* const replies[] = {R"({"status":0,"data":[{"name":"x.png","url":"u"}]})", "not json",
                                 R"([{"name":"x.png","url":"u"}])"};
  for (const char* reply : replies) {
    // Without this, the remembered failure of the previous reply would answer for the next one.
    ResetAssetCache();
    FServer.Reply(200, reply);
    EXPECT_EQ(ResolveAssetUrl(QStringLiteral("x.png")), QString()) << reply;
  }
  ResetAssetCache();
  FServer.Reply(500, R"({"status":true,"data":{"name":"x.png","url":"u"}})");
  EXPECT_EQ(ResolveAssetUrl(QStringLiteral("x.png")), QString());
  FServer.Reply(200, R"({"Status":"ok","Data":{"name":"x.png","url":"u"}})");
  // A failed load is not retried for the same project...
  EXPECT_EQ(ResolveAssetUrl(QStringLiteral("x.png")), QString());
  // ...until the cache is reset.
  ResetAssetCache();
  EXPECT_EQ(ResolveAssetUrl(QStringLiteral("x.png")), QStringLiteral("u"));
}

TEST_F(ServerAssetsTest, NamesThatAreNotBareAssetNamesSendNothing) {
  for (const char* name : {"", "  ", "a/b.png", "a\\b.png", "/abs.png", "C:pic.png",
                           "http://host/x.png", "HTTPS://host/x.png"})
    EXPECT_EQ(ResolveAssetUrl(QString::fromUtf8(name)), QString()) << name;
  EXPECT_EQ(FServer.Count(), 0);
}

TEST_F(ServerAssetsTest, LoadedOncePerProjectAndOnlyWithIdentityAndToken) {
  FServer.Reply(200, R"({"data":[{"name":"x.png","url":"u"}]})");
  ResolveAssetUrl(QStringLiteral("x.png"));
  ResolveAssetUrl(QStringLiteral("y.png"));
  EXPECT_EQ(FServer.Count(), 1);
  UseProject(QStringLiteral("FIRM"), QStringLiteral("OTHER"));
  EXPECT_EQ(ResolveAssetUrl(QStringLiteral("x.png")), QStringLiteral("u"));
  EXPECT_EQ(FServer.Count(), 2);

  // A blank project or an empty token stops the lookup before a request, and the entries of the
  // earlier project are not used in its place.
  UseProject(QStringLiteral("FIRM"), QStringLiteral(" "));
  EXPECT_EQ(ResolveAssetUrl(QStringLiteral("x.png")), QString());
  UseProject(QStringLiteral("FIRM"), QStringLiteral("THIRD"));
  SetSessionToken(QString());
  EXPECT_EQ(ResolveAssetUrl(QStringLiteral("x.png")), QString());
  EXPECT_EQ(FServer.Count(), 2);
}

}  // namespace
}  // namespace zt
