/*
 * Exercises the session store through its free functions: with remembering on, the setters write
 * the session to disk, LoadSession reads it back, and ClearSession empties memory and removes the
 * file. That state is shared by the process, so the fixture points the store at a temporary folder
 * before each test and clears it afterwards. A test acts as a new program start by calling Restart
 * and then LoadSession, and as another account by calling UsePaths, which swaps the key file under
 * the same session file.
 */
#include "platform/rtl/AtomicFileWrite.h"
#include "platform/rtl/IniFile.h"
#include "runtime/AppSession.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace zt {
namespace {

// A file that cannot be found has no permissions at all and so fails too. Mode 0600 passes, 0640
// fails on ReadGroup and 0400 on the absent WriteOwner; the owner's execute bit is not looked at.
bool OwnerOnly(const QString& path) {
  const auto permissions = QFile::permissions(path);
  const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  return (permissions & others) == 0 && (permissions & QFileDevice::ReadOwner) &&
         (permissions & QFileDevice::WriteOwner);
}

class AppSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FFolder.isValid());
    UsePaths("user-a");
    ClearSession();
  }
  void TearDown() override {
    // Must come before the paths are reset, or the clearing would act outside the temporary
    // folder.
    ClearSession();
    SetSessionStorePaths({}, {});
  }
  // Each "user" has a key file of its own; the session file is shared to model a copied file.
  void UsePaths(const QString& user) {
    SetSessionStorePaths(FFolder.filePath("Documents/zentavo.session"),
                         FFolder.filePath(user + "/session.key"));
  }
  void WriteSessionFile(const QByteArray& content) {
    QDir().mkpath(FFolder.filePath("Documents"));
    WriteFileAtomically(SessionFilePath(), content, 0600);
  }
  QByteArray SessionFileContent() {
    QFile file(SessionFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  bool SessionFileExists() { return QFile::exists(SessionFilePath()); }
  // ClearSession removes the file along with the memory, so the bytes are read first and put back
  // after it. Without a file there is nothing to put back.
  void Restart() {
    const QByteArray content = SessionFileContent();
    ClearSession();
    if (!content.isEmpty()) WriteSessionFile(content);
  }

  QTemporaryDir FFolder;
};

TEST_F(AppSessionTest, RememberedSessionIsSavedProtectedAndRestored) {
  SetRememberSession(true);
  SetSessionToken("secret-token-ş");
  SetSessionEmail("demo@zentavo.test");
  SetSessionGuid("G-1");
  SetSessionMember("M-1", "Demo");
  const QByteArray content = SessionFileContent();
  EXPECT_FALSE(content.contains("secret-token"));
  EXPECT_TRUE(content.contains("TokenProtected="));
  EXPECT_TRUE(content.contains("Remember=1"));
  EXPECT_FALSE(content.contains("M-1"));
  EXPECT_TRUE(OwnerOnly(SessionFilePath()));
  EXPECT_TRUE(OwnerOnly(FFolder.filePath("user-a/session.key")));

  Restart();
  ASSERT_TRUE(LoadSession());
  EXPECT_EQ(SessionToken(), QString::fromUtf8("secret-token-ş"));
  EXPECT_EQ(SessionEmail(), "demo@zentavo.test");
  EXPECT_EQ(SessionGuid(), "G-1");
  EXPECT_EQ(SessionMemberGuid(), "");
  EXPECT_TRUE(SessionRemember());
}

TEST_F(AppSessionTest, FileFromAnotherUserRestoresNothingAndIsRemoved) {
  SetRememberSession(true);
  SetSessionToken("token-of-a");
  SetSessionEmail("a@zentavo.test");
  // Restart runs under user-a's paths so that the file survives; only then is the key path
  // changed, leaving a protected token with a key that did not make it.
  Restart();
  UsePaths("user-b");
  EXPECT_FALSE(LoadSession());
  EXPECT_FALSE(SessionFileExists());
  EXPECT_EQ(SessionToken(), "");
  EXPECT_EQ(SessionEmail(), "");
  EXPECT_FALSE(SessionRemember());
}

TEST_F(AppSessionTest, DamagedProtectedTokenRestoresNothing) {
  for (const char* value : {"AAAA", "not base64 !", "AQIDBAUGBwgJCgsMDQ4PEBESExQVFhcYGRobHB0e"}) {
    WriteSessionFile(QByteArray("[Session]\nTokenProtected=") + value + "\nRemember=1\n");
    EXPECT_FALSE(LoadSession()) << value;
    EXPECT_FALSE(SessionFileExists()) << value;
  }
}

TEST_F(AppSessionTest, PlainTokenIsMigratedOnce) {
  WriteSessionFile(
      "[Other]\nKeep=yes\n[Session]\nToken=plain-old\nEmail=old@zentavo.test\n"
      "Remember=1\n");
  ASSERT_TRUE(LoadSession());
  EXPECT_EQ(SessionToken(), "plain-old");
  const QByteArray content = SessionFileContent();
  EXPECT_FALSE(content.contains("plain-old"));
  EXPECT_FALSE(content.contains("\nToken="));
  EXPECT_TRUE(content.contains("TokenProtected="));
  EXPECT_TRUE(content.contains("Keep=yes"));
  Restart();
  ASSERT_TRUE(LoadSession());
  EXPECT_EQ(SessionToken(), "plain-old");
}

TEST_F(AppSessionTest, RememberFlagDecidesWhatIsKept) {
  WriteSessionFile("[Session]\nToken=t\nRemember=0\n");
  EXPECT_FALSE(LoadSession());
  EXPECT_FALSE(SessionFileExists());

  // Without a token the load fails as well, but here the file stays and the remember flag is not
  // taken over.
  WriteSessionFile("[Session]\nEmail=x@zentavo.test\nRemember=1\n");
  EXPECT_FALSE(LoadSession());
  EXPECT_TRUE(SessionFileExists());
  EXPECT_FALSE(SessionRemember());

  ClearSession();
  SetSessionToken("memory-only");
  EXPECT_TRUE(HasSession());
  EXPECT_FALSE(SessionFileExists());
  // Turning the flag on writes nothing by itself; the next setter does the saving.
  SetRememberSession(true);
  EXPECT_FALSE(SessionFileExists());
  SetSessionEmail("e@zentavo.test");
  EXPECT_TRUE(SessionFileExists());
  SetRememberSession(false);
  EXPECT_FALSE(SessionFileExists());
  EXPECT_EQ(SessionToken(), "memory-only");
}

TEST_F(AppSessionTest, FreshFlagIsTakenOncePerToken) {
  SetSessionToken("one");
  EXPECT_TRUE(TakeTokenFreshFlag());
  EXPECT_FALSE(TakeTokenFreshFlag());
  ClearSession();
  EXPECT_FALSE(TakeTokenFreshFlag());
  SetSessionToken("two");
  EXPECT_TRUE(TakeTokenFreshFlag());
}

TEST_F(AppSessionTest, ConcurrentReadersAndWritersSeeWholeTokens) {
  std::atomic<bool> stop = false;
  std::atomic<int> torn = 0;
  std::thread reader([&] {
    while (!stop) {
      const QString token = SessionToken();
      // Whole tokens hold 64 equal letters, so a mix of a and b would show a read that caught a
      // write halfway. Empty is allowed because the reader may run before the first write.
      if (!token.isEmpty() && token != QString(64, u'a') && token != QString(64, u'b')) ++torn;
      TakeTokenFreshFlag();
    }
  });
  for (int i = 0; i < 2000; ++i) SetSessionToken(QString(64, i % 2 ? u'a' : u'b'));
  stop = true;
  reader.join();
  EXPECT_EQ(torn, 0);
}

}  // namespace
}  // namespace zt
