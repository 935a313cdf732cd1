// The program's checks before it writes into the simulator, as the program
// itself makes them: a real process whose command line names FSX.EXE stops
// an install and a restore until it is closed, and a real second process
// holding the writer lock in the add-on's folder refuses them.

#include <sys/stat.h>

#include <QtTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "app/Program.h"
#include "backup/BackupManager.h"
#include "gui/GuiSupport.h"
#include "support/LockHolder.h"
#include "support/RunningChild.h"

using vrx::test::AddonFolder;
using vrx::test::AreaLine;
using vrx::test::GuiPrompts;
using vrx::test::LockHolder;
using vrx::test::ReadFile;
using vrx::test::RunningChild;
using vrx::test::WriteFile;

namespace {

constexpr const char* kColours =
    "ControlBackColor=F0E8D0\r\nFormBackColor=203828\r\nTextForeColor=E8F0E0\r\n"
    "TextHighlightColor=FFC040\r\nListTextColor=102010\r\nVRXVersion=Sample Scenery 2\r\n";
constexpr const char* kRunning = "FSX is running. Close Flight Simulator X, then click OK to go on, or Cancel to stop.";
constexpr const char* kAnother =
    "Another Verdantis window or command is changing the simulator's textures. Try again when it has finished.";
constexpr const char* kConfirmRestore =
    "Are you sure you want to restore your original backup files? Your currently installed textures will be "
    "overwritten with the original backup textures.";

}  // namespace

class SimulatorWritesTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<AddonFolder> addon;
    GuiPrompts prompts;
    std::unique_ptr<vrx::Program> program;

    // One area, checked at start as the only one, whose tex1.bmp goes into FSX/Texture.
    bool start() {
        addon = std::make_unique<AddonFolder>();
        addon->WriteMediaPictures();
        addon->WriteCatalogue({AreaLine(1)});
        addon->WriteUiCfg(kColours);
        program = std::make_unique<vrx::Program>(addon->app(), vrx::ProgramServices{&prompts});
        return program->start() && QTest::qWaitForWindowExposed(&program->mainWindow());
    }
    void clickInstall() {
        QTest::mouseClick(program->mainWindow().findChild<QWidget*>("Sidebar5"), Qt::LeftButton, {}, QPoint(20, 20));
    }
    std::string installed() const { return addon->fsx() + "/Texture/tex1.bmp"; }
    std::string history() const { return addon->app() + "/history.txt"; }
    std::string lockFile() const { return addon->app() + "/.verdantis-writing.lock"; }
    // The simulator's own program, run from its folder as Wine would: a copy
    // of sleep at FSX/FSX.EXE, named by its Windows path.
    std::unique_ptr<RunningChild> runSimulator() {
        const std::string program = addon->fsx() + "/FSX.EXE";
        std::filesystem::copy_file("/bin/sleep", program, std::filesystem::copy_options::overwrite_existing);
        chmod(program.c_str(), 0755);
        return std::make_unique<RunningChild>(program, "Z:\\FSX\\FSX.EXE");
    }

private slots:
    void init() { prompts = GuiPrompts(); }
    void cleanup() {
        program.reset();
        addon.reset();
    }

    void aRunningSimulatorStopsTheInstallUntilItIsClosed() {
        QVERIFY(start());
        std::unique_ptr<RunningChild> simulator = runSimulator();
        QVERIFY(simulator->started());

        prompts.answers = {false};  // Cancel
        clickInstall();
        QCOMPARE(prompts.texts(), std::vector<std::string>{kRunning});
        QVERIFY(prompts.shown[0].question);
        QCOMPARE(prompts.shown[0].title, std::string("Verdantis"));
        QVERIFY(!std::filesystem::exists(installed()));
        QVERIFY(!std::filesystem::exists(history()));

        prompts.answers = {true, false};  // OK: still running; Cancel
        clickInstall();
        QCOMPARE(prompts.texts(), (std::vector<std::string>{kRunning, kRunning, kRunning}));
        QVERIFY(!std::filesystem::exists(installed()));

        simulator->kill();
        clickInstall();
        QCOMPARE(prompts.shown.size(), size_t(3));
        QVERIFY(std::filesystem::exists(installed()));
        QVERIFY(std::filesystem::exists(history()));
        QCOMPARE(prompts.unexpected, 0);
        QVERIFY(!std::filesystem::exists(lockFile()));
    }

    void aRunningSimulatorStopsARestoreOfTheMainSet() {
        QVERIFY(start());
        WriteFile(addon->app() + "/backup.lst", "2\r\ntex1.bmp\r\nend\r\n");
        WriteFile(addon->fsx() + "/Texture/tex1.bmp", "installed");
        WriteFile(addon->dir / "Backup/tex1.bmp", "original");
        std::unique_ptr<RunningChild> simulator = runSimulator();
        QVERIFY(simulator->started());

        prompts.answers = {true, false};  // Yes to the confirmation, Cancel
        QVERIFY(vrx::PerformBackupAction(program->session(), vrx::BackupAction::RestoreOriginal, true));
        QCOMPARE(prompts.texts(), (std::vector<std::string>{kConfirmRestore, kRunning}));
        QCOMPARE(ReadFile(installed()), std::string("installed"));
        QVERIFY(!std::filesystem::exists(history()));

        simulator->kill();
        prompts.answers = {true};
        QVERIFY(vrx::PerformBackupAction(program->session(), vrx::BackupAction::RestoreOriginal, true));
        QCOMPARE(prompts.texts(), (std::vector<std::string>{kConfirmRestore, kRunning, kConfirmRestore}));
        QCOMPARE(ReadFile(installed()), std::string("original"));
        QVERIFY(std::filesystem::exists(history()));
    }

    void anotherCopyWritingRefusesTheInstall() {
        QVERIFY(start());
        auto other = std::make_unique<LockHolder>(lockFile());

        clickInstall();
        QCOMPARE(prompts.texts(), std::vector<std::string>{kAnother});
        QVERIFY(!prompts.shown[0].question);
        QCOMPARE(prompts.shown[0].title, std::string("Verdantis"));
        QVERIFY(!std::filesystem::exists(installed()));
        QVERIFY(!std::filesystem::exists(history()));

        // The other copy killed mid-way: its lock goes with it.
        other->kill();
        clickInstall();
        QCOMPARE(prompts.shown.size(), size_t(1));
        QVERIFY(std::filesystem::exists(installed()));
        QVERIFY(!std::filesystem::exists(lockFile()));
    }

    // Two windows of the program on one add-on folder: the one that is not
    // writing is refused while the other one copies.
    void aSecondWindowIsRefusedWhileTheFirstInstalls() {
        QVERIFY(start());
        GuiPrompts secondPrompts;
        vrx::Program second(addon->app(), vrx::ProgramServices{&secondPrompts});
        QVERIFY(second.start());
        bool triedDuringCopy = false;
        // Tried from the first window's status window, between its files.
        QTimer timer;
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (triedDuringCopy || !std::filesystem::exists(lockFile())) return;
            triedDuringCopy = true;
            QTest::mouseClick(second.mainWindow().findChild<QWidget*>("Sidebar5"), Qt::LeftButton, {}, QPoint(20, 20));
        });
        timer.start();
        clickInstall();
        timer.stop();

        QVERIFY(triedDuringCopy);
        QCOMPARE(secondPrompts.texts(), std::vector<std::string>{kAnother});
        QVERIFY(prompts.shown.empty());
        QVERIFY(std::filesystem::exists(installed()));
        QVERIFY(!std::filesystem::exists(lockFile()));
    }
};

QTEST_MAIN(SimulatorWritesTest)
#include "test_simulatorwrites.moc"
