/*
 * Drives ProjectFiles through opening, saving, save-as, the save question, recent files and
 * dropped files, using a temporary folder, a fake format registered for controller projects of
 * three device kinds, and FakeDialogs, whose queued answers and save paths play the user. Each
 * test reads the outcome back from the session (name, path, modified flag, kind), from the
 * settings' recent list and folder, and from the bytes on disk. The fixture starts every test on a
 * new, unmodified controller project, so opens and saves have a known starting point.
 */
#include "app/core/ProjectFiles.h"

#include "app/core/AppSettings.h"
#include "app/core/ProjectFormats.h"
#include "app/core/ProjectSession.h"
#include "tests/app/FakeDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace zrx {
namespace {

using test::FakeDialogs;

// Stands in for a real reader/writer: the file is "TEST" + the project name.
class NameFormat : public ProjectFormat {
 public:
  // Error text that save hands back; empty lets the save go through, anything else makes the
  // writer fail.
  QString failSave;
  // Files without the signature fail with the reason the tests look for; otherwise the name is
  // read from byte 8 on, past the header that save writes.
  QString load(const QByteArray& bytes, FileKind, ProjectSession& s) override {
    if (!bytes.startsWith("\x80\x01\0\0ZRX")) return QStringLiteral("повреждён");
    s.setProjectName(QString::fromUtf8(bytes.mid(8)));
    return {};
  }
  QByteArray save(ProjectSession& s, QString& error) override {
    error = failSave;
    // The explicit length keeps the two zero bytes, where a plain C string would stop; the name
    // follows the header in UTF-8.
    return QByteArray("\x80\x01\0\0ZRX\x0f", 8) + s.projectName().toUtf8();
  }
};

class ProjectFilesTest : public testing::Test {
 protected:
  // files takes session, formats, dialogs and settings by reference, so they are declared above it
  // and built first; the format is registered before the first newProject.
  ProjectFilesTest() : files(session, formats, dialogs, settings) {
    formats.add(format, {FileKind::ControllerProject}, {dkZRX, dkZRXGroupB, dkZRXGroupC});
    settings.allRedTime = 4;
    files.newProject(dkZRX);
  }
  // The QFile closes when it leaves scope, so the bytes are on disk once the path is returned.
  QString file(const QString& name, const QByteArray& bytes) {
    const QString p = dir.filePath(name);
    QFile f(p);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return p;
  }
  // A file that cannot be opened reads as empty, so missing files can be compared too.
  QByteArray contents(const QString& p) {
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void edit(const QString& name) { session.setProjectName(name); }

  QTemporaryDir dir;
  ProjectSession session;
  ProjectFormats formats;
  std::shared_ptr<NameFormat> format = std::make_shared<NameFormat>();
  FakeDialogs dialogs;
  AppSettings settings;
  ProjectFiles files;
};

TEST_F(ProjectFilesTest, OpenThenSaveIsByteIdentical) {
  // Header plus name, as NameFormat's save writes them, so a faithful round trip gives the same
  // bytes back.
  const QByteArray bytes = QByteArray("\x80\x01\0\0ZRX\x0f", 8) + "Площадь";
  const QString p = file("a.zrx", bytes);
  ASSERT_TRUE(files.openFile(p));
  EXPECT_EQ(session.projectName(), "Площадь");
  EXPECT_EQ(session.filePath(), p);
  EXPECT_FALSE(session.modified());
  // A successful open adds the file to the recent list and remembers its folder for the next file
  // dialog.
  EXPECT_EQ(settings.recent.paths(), QStringList{p});
  EXPECT_EQ(settings.fileDir, dir.path());
  // The file is removed first, so the comparison below shows that save wrote it anew.
  QFile::remove(p);
  session.setModified();
  ASSERT_TRUE(files.save());
  EXPECT_EQ(contents(p), bytes);
}

TEST_F(ProjectFilesTest, FailedOpensLeaveACleanProjectAndNoRecentEntry) {
  struct Case {
    const char* name;
    QByteArray bytes;
    TDeviceKind kindAfter;
    const char* reason;
  };
  // Reasons: NameFormat rejects the bad bytes; a controller image cannot become a project; an
  // unknown extension and a too short sound file fail the signature check; the light and second
  // sound kinds have no reader yet.
  const Case cases[] = {
      {"bad.zrx", "not a project", dkZRX, "повреждён"},
      {"image.z0", QByteArray(64, 'x'), dkZRX, "Невозможно восстановить проект из файла конфигурации контроллера."},
      {"what.bin", "abcdefghijk", dkZRX, "неверная сигнатура. Формат не поддерживается или файл повреждён."},
      {"short.snv", "SNV", dkZRX, "неверная сигнатура"},
      // A kind whose reader is not built yet says so and switches to a clean project of it.
      {"light.ltx", "LTX1....", dkLTX, "Этот тип файлов пока не поддерживается."},
      {"sound.snv", "SN2.........", dkPZW, "Этот тип файлов пока не поддерживается."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a modified project, to show that a failed open drops the edits instead
    // of keeping them.
    files.newProject(dkZRX);
    edit("изменено");
    const QString p = file(c.name, c.bytes);
    dialogs.shown.clear();
    EXPECT_FALSE(files.openFile(p));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, MessageKind::Error);
    EXPECT_TRUE(dialogs.lastText().startsWith(QStringLiteral("Невозможно открыть файл \"%1\":\n").arg(p)));
    EXPECT_TRUE(dialogs.lastText().contains(QString::fromUtf8(c.reason)));
    // The kind follows the file: kinds without a reader switch to a clean project of their own
    // kind, the rest stay on the controller kind.
    EXPECT_EQ(session.kind(), c.kindAfter);
    EXPECT_EQ(session.projectName(), QString::fromUtf8(DefaultProjectName.data()));
    EXPECT_TRUE(session.filePath().isEmpty());
    EXPECT_FALSE(session.modified());
    EXPECT_TRUE(settings.recent.paths().isEmpty());
  }
}

// Accepts anything; stands in for the sound device's image reader.
class AnyFormat : public ProjectFormat {
 public:
  // Accepts any bytes and changes nothing in the session.
  QString load(const QByteArray&, FileKind, ProjectSession&) override { return {}; }
  QByteArray save(ProjectSession&, QString&) override { return "SNV"; }
};

TEST_F(ProjectFilesTest, ConfigurationImageOpensWithoutAFileName) {
  // Registers a reader for the sound device's configuration image beside NameFormat.
  formats.add(std::make_shared<AnyFormat>(), {FileKind::PedestrianSoundImage}, {dkPZW});
  const QString p = file("image.s0", "xPEDs...........");
  ASSERT_TRUE(files.openFile(p));
  EXPECT_EQ(session.kind(), dkPZW);
  EXPECT_TRUE(session.filePath().isEmpty());  // so Save asks for a name
  EXPECT_EQ(settings.recent.paths(), QStringList{p});
  session.setModified();
  // No save path is queued, so the dialog is cancelled and save fails; the name it suggests begins
  // with the kind's label.
  EXPECT_FALSE(files.save());
  ASSERT_EQ(dialogs.saveRequests.size(), 1u);
  EXPECT_EQ(dialogs.saveRequests[0].fileName, "PZW. Светофорный объект");
}

TEST_F(ProjectFilesTest, MissingFile) {
  EXPECT_FALSE(files.openFile(dir.filePath("nope.zrx")));
  // This message uses \n and ends with a full stop after the path.
  EXPECT_EQ(dialogs.lastText(), QStringLiteral("Файл не найден:\n%1.").arg(dir.filePath("nope.zrx")));
}

TEST_F(ProjectFilesTest, SaveAsSuggestsTheCleanedNameAndSavesUnderTheChosenOne) {
  // Worked example: spaces at both ends are trimmed and the slash and question mark dropped, which
  // leaves two spaces between the parts: "Ул. Ленина  пр. Мира".
  edit("  Ул. Ленина / пр. Мира?  ");
  const QString target = dir.filePath("chosen.zrx");
  dialogs.savePaths.push_back(target);
  // The dialog opens in the last used folder.
  settings.fileDir = dir.path();
  ASSERT_TRUE(files.saveAs());
  ASSERT_EQ(dialogs.saveRequests.size(), 1u);
  const FileRequest& r = dialogs.saveRequests[0];
  EXPECT_EQ(r.title, "Сохранение проекта");
  EXPECT_EQ(r.filter, "Проекты ZRX-3 (*.zrx)");
  EXPECT_EQ(r.suffix, "zrx");
  EXPECT_EQ(r.fileName, "Ул. Ленина  пр. Мира");
  EXPECT_EQ(r.directory, dir.path());
  EXPECT_EQ(session.filePath(), target);
  EXPECT_FALSE(session.modified());
  EXPECT_EQ(settings.recent.paths(), QStringList{target});
}

// The dialog's own question (if any) was about the name as typed; the window asks about the
// file it really writes, unless that is the project's own file.
TEST_F(ProjectFilesTest, SaveAsAsksBeforeReplacingTheFileReallyWritten) {
  struct Case {
    const char* chosen;
    std::vector<Answer> answers;
    const char* asked;    // the file asked about, "" when no question
    const char* written;  // "" when nothing is written
  };
  // A name without a suffix gets .zrx added; other.ZRX, with another case, is kept as typed and
  // asked about. Choosing the project's own file or a new name asks nothing.
  const Case cases[] = {
      {"other", {Answer::No}, "other.zrx", ""},
      {"other", {Answer::Yes}, "other.zrx", "other.zrx"},
      {"other.ZRX", {Answer::No}, "other.ZRX", ""},
      {"current", {}, "", "current.zrx"},
      {"fresh", {}, "", "fresh.zrx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    // The files are recreated in every case, since a Yes answer overwrites other.zrx.
    const QString other = file("other.zrx", "other"), otherUpper = file("other.ZRX", "OTHER");
    const QString current = file("current.zrx", "current");
    QFile::remove(dir.filePath("fresh.zrx"));
    session.setFilePath(current);
    edit("Новое");
    session.setModified();
    dialogs.shown.clear();
    dialogs.answers.assign(c.answers.begin(), c.answers.end());
    dialogs.savePaths.push_back(dir.filePath(c.chosen));
    // saveAs succeeds exactly when a file is written; written is a C string, so its first
    // character tells whether it is empty.
    EXPECT_EQ(files.saveAs(), *c.written != 0);
    if (*c.asked) {
      ASSERT_EQ(dialogs.shown.size(), 1u);
      EXPECT_EQ(dialogs.shown[0].text,
                QStringLiteral("Файл «%1» уже существует.\nЗаменить его?").arg(dir.filePath(c.asked)));
    } else {
      EXPECT_TRUE(dialogs.shown.empty());
    }
    if (*c.written) {
      EXPECT_EQ(session.filePath(), dir.filePath(c.written));
      EXPECT_EQ(contents(dir.filePath(c.written)), QByteArray("\x80\x01\0\0ZRX\x0f", 8) + "Новое");
    } else {
      // Refusing the replacement leaves both files and the session as they were, still modified.
      EXPECT_EQ(contents(other), "other");
      EXPECT_EQ(contents(otherUpper), "OTHER");
      EXPECT_EQ(session.filePath(), current);
      EXPECT_TRUE(session.modified());
    }
  }
}

TEST_F(ProjectFilesTest, SaveThroughALinkReplacesTheFileItNames) {
  const QString real = file("real.zrx", "old");
  const QString link = dir.filePath("link.zrx");
  // link points to real; the save must write into real and keep link a symbolic link.
  ASSERT_TRUE(QFile::link(real, link));
  session.setFilePath(link);
  edit("Через ссылку");
  ASSERT_TRUE(files.save());
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(contents(real), QByteArray("\x80\x01\0\0ZRX\x0f", 8) + "Через ссылку");
  EXPECT_EQ(session.filePath(), link);
}

TEST_F(ProjectFilesTest, NothingWrittenKeepsTheChanges) {
  // Cancelled dialog, failing writer, a kind without writer, a folder that cannot be written.
  edit("A");
  // No save path is queued: the dialog is cancelled.
  EXPECT_FALSE(files.saveAs());
  format->failSave = "слишком много фаз";
  dialogs.savePaths.push_back(dir.filePath("x.zrx"));
  // The writer's error text is passed into the message.
  EXPECT_FALSE(files.saveAs());
  EXPECT_TRUE(dialogs.lastText().contains("слишком много фаз"));
  format->failSave.clear();
  dialogs.savePaths.push_back(dir.filePath("no/such/folder/x.zrx"));
  EXPECT_FALSE(files.saveAs());
  // The message names the path and the system's text for the missing folder.
  EXPECT_EQ(dialogs.lastText(), QStringLiteral("Невозможно сохранить файл \"%1\":\n%2.")
                                    .arg(dir.filePath("no/such/folder/x.zrx"), QString::fromUtf8(std::strerror(ENOENT))));
  EXPECT_TRUE(session.modified());
  EXPECT_TRUE(session.filePath().isEmpty());
  EXPECT_TRUE(settings.recent.paths().isEmpty());
  EXPECT_FALSE(QFile::exists(dir.filePath("x.zrx")));

  // Light-device projects have no writer, so the save is refused before any file appears.
  files.newProject(dkLTX);
  session.setModified();
  dialogs.savePaths.push_back(dir.filePath("l.ltx"));
  EXPECT_FALSE(files.saveAs());
  EXPECT_EQ(dialogs.lastText(), "Этот тип файлов пока не поддерживается.");
  EXPECT_TRUE(session.modified());
  EXPECT_FALSE(QFile::exists(dir.filePath("l.ltx")));
  EXPECT_TRUE(settings.recent.paths().isEmpty());
}

TEST_F(ProjectFilesTest, FailedSaveLeavesThePreviousFileWhole) {
  const QString p = file("keep.zrx", "old contents");
  session.setFilePath(p);
  edit("B");
  format->failSave = "ошибка сборки";
  EXPECT_FALSE(files.save());
  // A writer failure leaves the old contents intact.
  EXPECT_EQ(contents(p), "old contents");
  // Nothing else is left beside it either.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.zrx"});
  EXPECT_TRUE(session.modified());
}

TEST_F(ProjectFilesTest, DeviceKindsWithoutFilesCannotSave) {
  // dkDTB has no file type: no save dialog opens and a generic error is shown.
  files.newProject(dkDTB);
  EXPECT_FALSE(files.saveAs());
  EXPECT_EQ(dialogs.lastText(), "Неизвестная ошибка!");
  EXPECT_TRUE(dialogs.saveRequests.empty());
}

TEST_F(ProjectFilesTest, SaveQuestion) {
  struct Case {
    std::vector<Answer> answers;
    QString savePath;  // empty: Save As is cancelled
    bool expectGoOn;
    bool expectModified;
  };
  // No goes on without saving; Cancel stops; Yes goes on only if the save-as that follows writes a
  // file.
  const Case cases[] = {
      {{Answer::No}, {}, true, true},
      {{Answer::Cancel}, {}, false, true},
      {{Answer::Yes}, {}, false, true},               // Save As cancelled: nothing saved, do not go on
      {{Answer::Yes}, "saved.zrx", true, false},
      {{Answer::Yes}, "no/folder/x.zrx", false, true},  // the write failed
  };
  for (const auto& c : cases) {
    files.newProject(dkZRX);
    edit("Перекресток");
    dialogs.answers.assign(c.answers.begin(), c.answers.end());
    // Only cases with a path queue one; otherwise the save dialog is cancelled.
    if (!c.savePath.isEmpty()) dialogs.savePaths.push_back(dir.filePath(c.savePath));
    dialogs.shown.clear();
    EXPECT_EQ(files.querySave(), c.expectGoOn);
    EXPECT_EQ(session.modified(), c.expectModified);
    // The question always comes first and names the project.
    EXPECT_EQ(dialogs.shown.front().text, "Сохранить изменения в проекте «Перекресток»?");
  }
  files.newProject(dkZRX);
  dialogs.shown.clear();
  EXPECT_TRUE(files.querySave());  // nothing to lose: no question
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(ProjectFilesTest, RecentEntryOfAVanishedFileIsDropped) {
  const QString p = file("r.zrx", QByteArray("\x80\x01\0\0ZRX\x0f", 8) + "R");
  ASSERT_TRUE(files.openFile(p));
  QFile::remove(p);
  // Opening a recent path that is gone fails, drops it from the list and reports the file as not
  // found.
  EXPECT_FALSE(files.openRecent(p));
  EXPECT_TRUE(settings.recent.paths().isEmpty());
  EXPECT_TRUE(dialogs.lastText().startsWith("Файл не найден:"));
}

TEST_F(ProjectFilesTest, DroppedFilesOpenInTurnAndCancelStops) {
  const QString a = file("a.zrx", QByteArray("\x80\x01\0\0ZRX\x0f", 8) + "A");
  const QString b = file("b.zrx", QByteArray("\x80\x01\0\0ZRX\x0f", 8) + "B");
  // Dropped files open one after another: the last stays open and the recent list puts the newest
  // first.
  files.openDropped({a, b});
  EXPECT_EQ(session.filePath(), b);
  EXPECT_EQ(settings.recent.paths(), (QStringList{b, a}));

  edit("changed");
  // The second drop finds a modified project; Cancel to the save question stops the open and the
  // edits stay.
  dialogs.answers = {Answer::Cancel};
  files.openDropped({a});
  EXPECT_EQ(session.filePath(), b);
  EXPECT_EQ(session.projectName(), "changed");
}

}  // namespace
}  // namespace zrx
