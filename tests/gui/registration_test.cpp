// Registering the two file types with the desktop, checked with the desktop's own tools
// (xdg-mime, desktop-file-validate, xdg-open) in temporary XDG folders: both types found and
// opened with Kelmo, deregistration leaving the folders as they were, one type independent of
// the other, and the failures with their messages.

#include <unistd.h>

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <map>

#include "gui/registration/file_type_registration.h"
#include "support/window_driver.h"

using namespace kelmo;
using namespace kelmo::test;

namespace {

// Every file and folder under `root` by its relative path, with the bytes of the files.
using Tree = std::map<QString, QByteArray>;

// Walks every entry under root, hidden ones included, and keys it by its path with root cut off,
// so root/share/mime becomes /share/mime; folders read as "<folder>" and files as their bytes, so
// two snapshots compare with == and an added empty folder counts as a change.
Tree snapshot(const QString& root) {
  Tree tree;
  QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    const QString relative = path.mid(root.size());
    // A file that cannot be opened still gets an entry, so its appearance or loss shows even
    // without its bytes.
    tree[relative] = it.fileInfo().isDir()            ? QByteArray("<folder>")
                     : file.open(QIODevice::ReadOnly) ? file.readAll()
                                                      : QByteArray("<unreadable>");
  }
  return tree;
}

struct ToolOutput {
  int exitCode = -1;
  QString text;
};

// Runs a tool and waits up to 30 seconds; standard error is merged into the text, so a failing
// tool's complaint appears in the comparison that uses it.
ToolOutput run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  // A tool that cannot be started or does not finish in time gives exit code -1 and a text naming
  // it, which no expected value matches.
  if (!process.waitForFinished(30000)) return {-1, program + " did not run"};
  // Trimming drops the tool's final newline, so the answer from xdg-mime compares directly with a
  // MIME type name.
  return {process.exitCode(), QString::fromUtf8(process.readAll()).trimmed()};
}

QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Creates the missing parent folders first; if the open fails, QVERIFY records the failure and
// returns from this helper only.
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

}  // namespace

class RegistrationTest : public QObject {
  Q_OBJECT

 private slots:
  // QTest runs init before each test function, so every test gets a new temporary root, replacing
  // and so deleting the previous one, with fresh share, config and files folders.
  void init();
  void registersBothTypesAndDeregistersWithoutTrace_data();
  void registersBothTypesAndDeregistersWithoutTrace();
  void eachTypeIsRegisteredOnItsOwn();
  void fileManagerOpensKelmoWithTheFile();
  void failuresLeaveTheFoldersAndGiveTheirMessages();

 private:
  FileTypeRegistration registration(const QString& program = "/usr/local/bin/kelmo") const;
  QString filetype(const QString& path) const;
  QString defaultApplication(FileType type) const;
  // Another program's type, desktop entry and defaults, with the databases up to date.
  void makeLivedInFolders();

  std::unique_ptr<QTemporaryDir> m_root;
  QString m_data;
  QString m_config;
  QString m_files;
};

void RegistrationTest::init() {
  m_root = std::make_unique<QTemporaryDir>();
  m_data = m_root->filePath("share");
  m_config = m_root->filePath("config");
  m_files = m_root->filePath("files");
  QVERIFY(QDir().mkpath(m_data) && QDir().mkpath(m_config) && QDir().mkpath(m_files));
  // The variables are set before any FileTypeRegistration reads them through
  // XdgFolders::fromEnvironment, and every tool started by run inherits them, so both write and
  // read only the temporary folders.
  qputenv("XDG_DATA_HOME", m_data.toUtf8());
  qputenv("XDG_CONFIG_HOME", m_config.toUtf8());
  // The system data folders stay visible so the tools still know the standard types; the sample
  // .ul file is text/plain until Kelmo's type is registered.
  qputenv("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
  // The second G line's upper bound 3 is what fileManagerOpensKelmoWithTheFile reads back as
  // upper[1] after Kelmo loads a copy of this file.
  writeFile(m_files + "/some.ul", "# RBR_FJE 10\r\n# DIM 2\r\n# G -2.5 2.5\r\n# G -1 3\r\n");
  writeFile(m_files + "/out.izl", "#PAR V_POP=20, BR_B=8, M=5, BR_MUT=2, VRSTA=1/1\r\n");
}

// A new registration object on the folders the environment names at the time of the call, with the
// installed program path unless a test gives another.
FileTypeRegistration RegistrationTest::registration(const QString& program) const {
  return FileTypeRegistration(XdgFolders::fromEnvironment(), program);
}

// The tool's trimmed output; when the tool fails its error text comes back instead, so the
// comparison fails showing it.
QString RegistrationTest::filetype(const QString& path) const {
  return run("xdg-mime", {"query", "filetype", path}).text;
}

// Asks for the default handler of the type's MIME type from fileTypeEntry; the text is empty when
// none is set, as after deregistration.
QString RegistrationTest::defaultApplication(FileType type) const {
  return run("xdg-mime", {"query", "default", QString::fromStdString(fileTypeEntry(type).mimeType)})
      .text;
}

// In the second data row this runs before the first snapshot, so everything written here,
// generated databases included, must come through registration and deregistration unchanged.
void RegistrationTest::makeLivedInFolders() {
  writeFile(m_data + "/mime/packages/other.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
            "  <mime-type type=\"application/x-other\"><glob pattern=\"*.zzother\"/></mime-type>\n"
            "</mime-info>\n");
  writeFile(m_data + "/applications/other.desktop",
            "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %f\n"
            "MimeType=application/x-other;\n");
  writeFile(m_data + "/icons/hicolor/48x48/apps/other.png", "not really a picture");
  // An association and a default for other types in the same mimeapps.list that Kelmo's defaults
  // go into; deregistration must leave these lines byte for byte.
  writeFile(m_config + "/mimeapps.list",
            "[Added Associations]\ntext/plain=other.desktop;\n\n"
            "[Default Applications]\napplication/x-other=other.desktop\n");
  writeFile(m_files + "/x.zzother", "other");
  // Regenerating the databases now puts their generated files into the before snapshot, so what
  // the tools regenerate after deregistration has to match them exactly.
  QCOMPARE(run("update-mime-database", {m_data + "/mime"}).exitCode, 0);
  QCOMPARE(run("update-desktop-database", {m_data + "/applications"}).exitCode, 0);
}

// Two rows: empty folders, and folders already holding another program's registration.
void RegistrationTest::registersBothTypesAndDeregistersWithoutTrace_data() {
  QTest::addColumn<bool>("livedIn");
  QTest::newRow("empty folders") << false;
  QTest::newRow("folders of a desktop in use") << true;
}

void RegistrationTest::registersBothTypesAndDeregistersWithoutTrace() {
  QFETCH(bool, livedIn);
  if (livedIn) makeLivedInFolders();
  // Taken before any registration; the two loops at the end compare the final tree with it in both
  // directions.
  const Tree before = snapshot(m_root->path());
  QCOMPARE(filetype(m_files + "/some.ul"), QString("text/plain"));

  FileTypeRegistration r = registration();
  QCOMPARE(r.registerType(FileType::Parameters), RegistrationResult::Done);
  QCOMPARE(r.registerType(FileType::Output), RegistrationResult::Done);
  QCOMPARE(filetype(m_files + "/some.ul"), QString("application/x-kelmo-ul"));
  QCOMPARE(filetype(m_files + "/out.izl"), QString("application/x-kelmo-izl"));
  QCOMPARE(defaultApplication(FileType::Parameters), QString("kelmo-ul.desktop"));
  QCOMPARE(defaultApplication(FileType::Output), QString("kelmo-izl.desktop"));
  // desktop-file-validate prints nothing for entries it accepts; with the channels merged, any
  // warning makes the text non-empty.
  const ToolOutput valid = run("desktop-file-validate", {r.desktopFile(FileType::Parameters),
                                                         r.desktopFile(FileType::Output)});
  QCOMPARE(valid.text, QString());
  QCOMPARE(valid.exitCode, 0);
  QVERIFY(QFileInfo(r.iconFile(FileType::Output)).size() > 0);
  // Registering Kelmo's types must not disturb the other program's type.
  if (livedIn) QCOMPARE(filetype(m_files + "/x.zzother"), QString("application/x-other"));

  // Registering an already registered type again reports Done and leaves every byte as it was.
  const Tree registered = snapshot(m_root->path());
  QCOMPARE(r.registerType(FileType::Parameters), RegistrationResult::Done);
  QCOMPARE(r.registerType(FileType::Output), RegistrationResult::Done);
  QVERIFY(snapshot(m_root->path()) == registered);

  QCOMPARE(r.deregisterType(FileType::Parameters), RegistrationResult::Done);
  QCOMPARE(r.deregisterType(FileType::Output), RegistrationResult::Done);
  QCOMPARE(filetype(m_files + "/some.ul"), QString("text/plain"));
  QCOMPARE(defaultApplication(FileType::Parameters), QString());
  const Tree after = snapshot(m_root->path());
  // Every path present now existed before with the same bytes; the next loop checks that nothing
  // was removed, and each failure names its path.
  for (const auto& [path, content] : after) {
    QVERIFY2(before.count(path) && before.at(path) == content, qPrintable("changed: " + path));
  }
  for (const auto& [path, content] : before)
    QVERIFY2(after.count(path), qPrintable("gone: " + path));
}

// Registering Parameters alone creates no entry and no default for Output, and deregistering
// Parameters later leaves Output's desktop entry byte-identical and still in effect.
void RegistrationTest::eachTypeIsRegisteredOnItsOwn() {
  FileTypeRegistration r = registration();
  QCOMPARE(r.registerType(FileType::Parameters), RegistrationResult::Done);
  QCOMPARE(filetype(m_files + "/out.izl"), QString("text/plain"));
  QVERIFY(!QFileInfo::exists(r.desktopFile(FileType::Output)));
  QCOMPARE(defaultApplication(FileType::Output), QString());

  QCOMPARE(r.registerType(FileType::Output), RegistrationResult::Done);
  const QByteArray izlEntry = contents(r.desktopFile(FileType::Output));
  QCOMPARE(r.deregisterType(FileType::Parameters), RegistrationResult::Done);
  QCOMPARE(filetype(m_files + "/some.ul"), QString("text/plain"));
  QCOMPARE(filetype(m_files + "/out.izl"), QString("application/x-kelmo-izl"));
  QCOMPARE(defaultApplication(FileType::Output), QString("kelmo-izl.desktop"));
  QCOMPARE(contents(r.desktopFile(FileType::Output)), izlEntry);
}

// The desktop starts the program named in the entry with the file as one argument, however its
// name is spelled; Kelmo started with those arguments loads it.
void RegistrationTest::fileManagerOpensKelmoWithTheFile() {
  const QString log = m_root->filePath("arguments.log");
  const QString program = m_root->filePath("bin/kelmo");
  // A shell script at the program path writes each argument it receives on its own line into the
  // log, so the log shows how the desktop split the command line.
  writeFile(program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                         log.toUtf8() + "'\n");
  // xdg-open can start the script only once it has the owner's execute bit.
  QVERIFY(QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner));
  FileTypeRegistration r = registration(program);
  QCOMPARE(r.registerType(FileType::Parameters), RegistrationResult::Done);
  QCOMPARE(r.registerType(FileType::Output), RegistrationResult::Done);

  // Spaces and non-ASCII letters in both folder and file names; each path must still arrive as a
  // single argument.
  const QString folder = m_files + "/Moji pokusi čćžšđ";
  const QString parameters = folder + "/prvi pokus ČĆŽŠĐ.ul";
  const QString output = folder + "/izlaz đak.izl";
  QVERIFY(QDir().mkpath(folder));
  QVERIFY(QFile::copy(m_files + "/some.ul", parameters));
  QVERIFY(QFile::copy(m_files + "/out.izl", output));

  // xdg-open takes the desktop's choice only when there is a display to open a window on.
  qputenv("DISPLAY", ":kelmo-test");
  // Each file with the option the registered entry is expected to put before it: -u for the .ul
  // type, -i for the .izl type.
  const std::pair<QString, QString> cases[] = {{parameters, "-u"}, {output, "-i"}};
  for (const auto& [file, option] : cases) {
    // Removing the log first keeps the previous case's log from satisfying this one.
    QFile::remove(log);
    const ToolOutput opened = run("xdg-open", {file});
    QCOMPARE(opened.exitCode, 0);
    QCOMPARE(QString::fromUtf8(contents(log)), option + "\n" + file + "\n");
  }
  // DISPLAY is removed again so the value set for xdg-open does not stay in the environment of the
  // session below.
  qunsetenv("DISPLAY");

  // Starts Kelmo in-process with the arguments the script received, then checks that the
  // parameters were loaded (the sample's bound 3), shown in control 1002, and that the output file
  // was taken.
  Session s({"-u", parameters, "-i", output});
  QCOMPARE(s.dialogs.messageTexts(), QStringList());
  QCOMPARE(s.window->experiment().upper[1], 3.0);
  QCOMPARE(control<QLineEdit>(s.w(), 1002)->text(), parameters);
  QCOMPARE(s.window->outputFile(), output);
}

void RegistrationTest::failuresLeaveTheFoldersAndGiveTheirMessages() {
  // Nobody, root included, may create folders in sysfs; elsewhere a folder without write access.
  QString unwritable = "/sys/kelmo-unwritable";
  // Root passes permission checks, so only a non-root run can rely on a folder without write
  // permission; root keeps the sysfs path.
  if (geteuid() != 0) {
    unwritable = m_root->filePath("locked");
    QDir().mkpath(unwritable);
    // Read and search only, so nothing can be created inside.
    QFile::setPermissions(unwritable, QFile::ReadOwner | QFile::ExeOwner);
  }
  // When the locked folder is made it is part of this snapshot, so a refused registration must not
  // change it either.
  const Tree before = snapshot(m_root->path());
  FileTypeRegistration locked(XdgFolders{unwritable + "/share", m_config}, "/usr/bin/kelmo");
  const RegistrationResult refused = locked.registerType(FileType::Parameters);
  QCOMPARE(registrationMessage(refused),
           QString("Ne mogu izvršiti registraciju - nedozvoljen pristup registry-u!"));

  writeFile(m_root->filePath("plain-file"), "");
  // A plain file as the data folder: no folder can be made under it, and the generic message is
  // given.
  FileTypeRegistration notAFolder(XdgFolders{m_root->filePath("plain-file"), m_config},
                                  "/usr/bin/kelmo");
  QCOMPARE(registrationMessage(notAFolder.registerType(FileType::Output)),
           QString("Ne mogu izvršiti registraciju!"));

  // Without the tools that update the databases the files written are taken back.
  const QByteArray path = qgetenv("PATH");
  // A folder that is never created, so neither update tool can be found; PATH is restored straight
  // away so later tool runs work.
  qputenv("PATH", m_root->filePath("no-tools").toUtf8());
  const RegistrationResult withoutTools = registration().registerType(FileType::Parameters);
  qputenv("PATH", path);
  QCOMPARE(registrationMessage(withoutTools), QString("Ne mogu izvršiti registraciju!"));
  Tree after = snapshot(m_root->path());
  // plain-file was written after the first snapshot and is the only allowed difference.
  after.erase("/plain-file");
  QVERIFY(after == before);

  FileTypeRegistration r = registration();
  // Deregistering a type that is not registered fails, both before any registration and after a
  // successful deregistration.
  QCOMPARE(deregistrationMessage(r.deregisterType(FileType::Parameters)),
           QString("Ne mogu izvršiti deregistraciju!"));
  QCOMPARE(r.registerType(FileType::Parameters), RegistrationResult::Done);
  QCOMPARE(r.deregisterType(FileType::Parameters), RegistrationResult::Done);
  QCOMPARE(deregistrationMessage(r.deregisterType(FileType::Parameters)),
           QString("Ne mogu izvršiti deregistraciju!"));
  // A failed deregistration of one type leaves the other registered.
  QCOMPARE(r.registerType(FileType::Output), RegistrationResult::Done);
  // Parameters is not registered at this point, so this fails; Output, registered just before,
  // must stay in effect.
  QCOMPARE(r.deregisterType(FileType::Parameters), RegistrationResult::Failed);
  QCOMPARE(filetype(m_files + "/out.izl"), QString("application/x-kelmo-izl"));
}

QTEST_MAIN(RegistrationTest)
#include "registration_test.moc"
