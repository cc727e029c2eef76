// Runs the example projects under examples/ through zrun, the way a developer would, against a
// REST stand-in and a mosquitto broker started here on loopback. Each project's own log lines
// (those the scripts write, "[Script] ...") must equal its expected-output.txt.
//
// An example refers to the servers with placeholders that the run fills in its copy of the
// project: %REST_URL% (the stand-in's base address, no trailing slash) and %MQTT_PORT%.
#include "examples/ZrunProject.h"
#include "platform/net/LoopbackServer.h"
#include "platform/net/MosquittoBroker.h"
#include "support/SourceTree.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>
#include <cstdlib>

namespace zt::test {
namespace {

QString ExamplesFolder() {
  return SourceTreePath(QStringLiteral("examples"));
}

QString ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

using TRun = TZrunRun;

class TExamplesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Rest.Server().Get("/greeting", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(R"({"message":"hello","items":[3,5,8]})", "application/json");
    });
    Rest.Server().Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content(request.body, "application/json");
    });
    Rest.Start();
    Broker.Start();
  }

  // A copy of the example with the placeholders filled in.
  QString Prepare(const QString& name) {
    const QDir source(ExamplesFolder() + u'/' + name);
    EXPECT_TRUE(source.exists()) << name.toStdString();
    const QString target = Work.filePath(name);
    QDir().mkpath(target);
    for (const QString& file : source.entryList(QDir::Files)) {
      QString text = ReadAll(source.filePath(file));
      text.replace(QLatin1String("%REST_URL%"), Rest.Url(QString()));
      text.replace(QLatin1String("%MQTT_PORT%"), QString::number(Broker.Port()));
      QFile out(QDir(target).filePath(file));
      EXPECT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(text.toUtf8());
    }
    return target;
  }

  TRun Run(const QString& name, const QStringList& options = {}) {
    return RunFolder(Prepare(name), options);
  }

  // A project of one unit "Main" written here.
  QString WriteProject(const QString& name, const QString& mainSource) {
    const QString folder = Work.filePath(name);
    QDir().mkpath(folder);
    QFile unit(QDir(folder).filePath(QStringLiteral("Main.pas")));
    EXPECT_TRUE(unit.open(QIODevice::WriteOnly));
    unit.write(mainSource.toUtf8());
    return folder;
  }

  TRun RunFolder(const QString& folder, const QStringList& options = {}) {
    return RunZrunProject(folder, options);
  }

  void ExpectExpectedOutput(const QString& name, const QStringList& options = {}) {
    const TRun run = Run(name, options);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString() << run.Output.toStdString();
    const QString expected =
        ReadAll(ExamplesFolder() + u'/' + name + QStringLiteral("/expected-output.txt"));
    ASSERT_FALSE(expected.isEmpty()) << name.toStdString();
    EXPECT_EQ(run.ScriptLines.join(u'\n').toStdString(), expected.trimmed().toStdString())
        << run.Output.toStdString() << run.Errors.toStdString();
  }

  TLoopbackServer Rest;
  TMosquittoBroker Broker;
  QTemporaryDir Work;
};

TEST_F(TExamplesTest, PascalShowcase) {
  ExpectExpectedOutput(QStringLiteral("pascal-showcase"));
}

TEST_F(TExamplesTest, VXObjectNetwork) {
  ExpectExpectedOutput(QStringLiteral("vxobject-network"),
                       {QStringLiteral("--seconds"), QStringLiteral("30")});
}

TEST_F(TExamplesTest, BasicTimers) {
  ExpectExpectedOutput(QStringLiteral("basic-timers"),
                       {QStringLiteral("--seconds"), QStringLiteral("30")});
}

// The SQLite example keeps its database in the project's files folder beside zrun.
TEST_F(TExamplesTest, PascalSqlite) {
  ExpectExpectedOutput(QStringLiteral("pascal-sqlite"));
  QDir(QFileInfo(QStringLiteral(ZRUN_PATH))
           .dir()
           .filePath(QStringLiteral("Assets/Projects/local/pascal-sqlite")))
      .removeRecursively();
}

// The showcase's screenshot shows its controls: a picture of the form's size in which a good
// share of the pixels differ from the form's background.
TEST_F(TExamplesTest, PascalShowcaseScreenshotShowsItsMainControls) {
  const QString picture = Work.filePath(QStringLiteral("showcase.png"));
  const TRun run =
      Run(QStringLiteral("pascal-showcase"), {QStringLiteral("--screenshot"), picture});
  ASSERT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  QImage image(picture);
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(image.width(), 200);
  EXPECT_GT(image.height(), 200);
  const QRgb background = image.pixel(image.width() - 2, image.height() - 2);
  qint64 painted = 0;
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      colours.insert(pixel);
      if (pixel != background) ++painted;
    }
  EXPECT_GT(static_cast<double>(painted) / (double(image.width()) * image.height()), 0.05);
  EXPECT_GT(colours.size(), 8);
}

TEST_F(TExamplesTest, AFailingProjectEndsWithStatusOneAndTheTranslatedError) {
  const QString folder = Work.filePath(QStringLiteral("broken"));
  QDir().mkpath(folder);
  QFile unit(QDir(folder).filePath(QStringLiteral("Main.pas")));
  ASSERT_TRUE(unit.open(QIODevice::WriteOnly));
  unit.write("var f;\nbegin\n  f := TForm.Create(nil);\n  f.NoSuchMember(1);\nend.\n");
  unit.close();
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
  environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(ZRUN_PATH), {folder});
  ASSERT_TRUE(process.waitForFinished(120000));
  EXPECT_EQ(process.exitCode(), 1);
  const QString errors = QString::fromUtf8(process.readAllStandardError());
  EXPECT_TRUE(errors.contains(QLatin1String("NoSuchMember"))) << errors.toStdString();
}

// The form procedures find files in the project's files folder, the folder where the global
// object stores assets: an asset added by the global object paints the form, and one the form
// downloads is listed with the others.
TEST_F(TExamplesTest, FormProceduresUseTheProjectFilesFolder) {
  QImage picture(8, 8, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  Rest.Server().Get(R"(/pics/(\w+\.png))",
                    [png](const httplib::Request&, httplib::Response& response) {
                      response.set_content(png.toStdString(), "image/png");
                    });
  const QString folder = WriteProject(
      QStringLiteral("files"),
      QStringLiteral("var f, l;\nbegin\n"
                     "  f := TForm.Create(nil);\n"
                     "  Zentavo.Log(Zentavo.AppFilesPath);\n"
                     "  Zentavo.Log(Zentavo.AddAsset('%1', 'logo.png'));\n"
                     "  f.SetFormBGImage('logo.png');\n"
                     "  Zentavo.Log(IntToStr(f.Fill.Kind));\n"
                     "  f.AddAssetFromUrl('%2');\n"
                     "  l := Zentavo.GetAssets;\n"
                     "  Zentavo.Log(IntToStr(l.IndexOf(Zentavo.AppFilesPath + 'badge.png')));\n"
                     "end.\n")
          .arg(Rest.Url(QStringLiteral("/pics/logo.png")),
               Rest.Url(QStringLiteral("/pics/badge.png"))));
  const TRun run = RunFolder(folder);
  ASSERT_EQ(run.ScriptLines.size(), 4) << run.Output.toStdString() << run.Errors.toStdString();
  const QString filesFolder = run.ScriptLines.at(0);
  EXPECT_TRUE(filesFolder.endsWith(QLatin1String("/local/files/"))) << filesFolder.toStdString();
  EXPECT_EQ(run.ScriptLines.mid(1).join(u'|').toStdString(),
            (filesFolder + QStringLiteral("logo.png|3|0")).toStdString())
      << run.Output.toStdString() << run.Errors.toStdString();
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  if (filesFolder.endsWith(QLatin1String("/files/"))) QDir(filesFolder).removeRecursively();
}

// Run as root (as CI and a machine set up by hand are), the program shows web pages: the page
// engine starts without Chromium's sandbox, which refuses root and would end the process, and
// says so once. The run gets no sandbox setting of its own, as a person's would not.
TEST_F(TExamplesTest, AWebPageShowsWhenTheProgramRunsAsRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "the program keeps the sandbox for other users";
  const QString folder = WriteProject(
      QStringLiteral("web-page"),
      QStringLiteral(
          "var f, w;\n"
          "procedure Loaded(Sender);\nbegin\n  Zentavo.Log('page loaded');\n  f.Close;\nend;\n"
          "begin\n  f := TForm.Create(nil);\n  w := f.AddNewProWebBrowser(f, 'Web1');\n"
          "  w.Align := alClient;\n"
          "  f.AddNewEvent(w, tbeOnWebBrowserDidFinishLoad, 'Loaded');\n  f.Show;\n"
          "  w.LoadHTML('<html><body><h1>Hello</h1></body></html>');\nend.\n"));
  // Chromium frees some of its objects through a base of another size and keeps some until the
  // process ends, which the checked build's sanitizers would stop or report (the tests' own main
  // allows both the same way, tests/support/TestMainGui.cpp).
  QFile suppressions(Work.filePath(QStringLiteral("leaks.supp")));
  ASSERT_TRUE(suppressions.open(QIODevice::WriteOnly));
  suppressions.write("leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\n");
  suppressions.close();
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
  environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("new_delete_type_mismatch=0"));
  environment.insert(QStringLiteral("LSAN_OPTIONS"),
                     QStringLiteral("suppressions=") + suppressions.fileName());
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(ZRUN_PATH),
                {QStringLiteral("--seconds"), QStringLiteral("60"), folder});
  ASSERT_TRUE(process.waitForFinished(120000));
  const QString output = QString::fromUtf8(process.readAllStandardOutput());
  const QString errors = QString::fromUtf8(process.readAllStandardError());
  EXPECT_EQ(process.exitCode(), 0) << errors.toStdString();
  EXPECT_TRUE(output.contains(QLatin1String("[Script] page loaded")))
      << output.toStdString() << errors.toStdString();
  EXPECT_EQ(errors.count(QLatin1String("without its sandbox")), 1) << errors.toStdString();
}

// An honest project with one line of a megabyte (a data literal) and a typo at its end: the error
// quotes the line only around the typo.
TEST_F(TExamplesTest, AnErrorOnAHugeLineQuotesOnlyAWindowOfIt) {
  const QString folder =
      WriteProject(QStringLiteral("huge-line"), QStringLiteral("var s;\nbegin\n  s := '") +
                                                    QString(1000000, u'x') +
                                                    QStringLiteral("'; s := s + ;\nend.\n"));
  const TRun run = RunFolder(folder);
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Errors.contains(QLatin1String("s := s + ;")))
      << run.Errors.left(2000).toStdString();
  EXPECT_LT(run.Errors.size(), 4000);
  EXPECT_LT(run.Output.size(), 4000);
}

// Numbers, names and the long date follow the user's locale; the short date and the long time
// keep the program's own formats over any locale.
TEST_F(TExamplesTest, FormatsFollowTheUsersLocale) {
  const QString folder = Work.filePath(QStringLiteral("formats"));
  QDir().mkpath(folder);
  QFile unit(QDir(folder).filePath(QStringLiteral("Main.pas")));
  ASSERT_TRUE(unit.open(QIODevice::WriteOnly));
  unit.write(
      "var d;\nbegin\n"
      "  d := EncodeDate(2024, 2, 5) + EncodeTime(14, 7, 9, 0);\n"
      "  Zentavo.Log(FloatToStr(1234.5));\n"
      "  Zentavo.Log(FormatFloat('#,##0.00', 1234.5));\n"
      "  Zentavo.Log(FloatToStr(StrToFloat(FloatToStr(2.25)) * 2));\n"
      "  Zentavo.Log(DateToStr(d) + ' ' + TimeToStr(d));\n"
      "  Zentavo.Log(FormatDateTime('dddd d mmmm yyyy, ddd mmm', d));\n"
      "end.\n");
  unit.close();
  struct TCase {
    const char* Locale;
    QStringList Lines;
  };
  const TCase cases[] = {
      {"tr_TR.UTF-8",
       {"1234,5", "1.234,50", "4,5", "05.02.2024 14:07:09",
        QString::fromUtf8("Pazartesi 5 Şubat 2024, Pzt Şub")}},
      {"en_US.UTF-8",
       {"1234.5", "1,234.50", "4.5", "05.02.2024 14:07:09", "Monday 5 February 2024, Mon Feb"}},
      {"C.UTF-8",
       {"1234.5", "1,234.50", "4.5", "05.02.2024 14:07:09", "Monday 5 February 2024, Mon Feb"}},
  };
  for (const TCase& c : cases) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(c.Locale));
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ZRUN_PATH), {folder});
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QStringList lines;
    for (const QString& line : output.split(u'\n'))
      if (line.startsWith(QLatin1String("[Script] "))) lines << line.mid(9);
    EXPECT_EQ(lines, c.Lines) << c.Locale << "\n" << output.toStdString();
  }
}

}  // namespace
}  // namespace zt::test
