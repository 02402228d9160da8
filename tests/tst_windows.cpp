// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows build as a user meets it, on the windows platform: the program
// started, its icon, and the guide handed to the program Windows has for
// slide shows. The program is the one just built, or an installed one: set
// QUIZ_SHORTCUT to its Start-menu entry (or QUIZ_PROGRAM to its path). With
// QUIZ_SETUP set to an installer, also the installer's pages as an
// administrator goes through them (scripts/windows/test-installer.sh).
#include "guidedocument.h"
#include "platform/documentopener.h"
#include "screens/screen.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <utility>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

namespace {
struct Program
{
    QString path;
    QString shortcut; // the Start-menu entry it was found through, if any
    QString shortcutIcon;
    int shortcutIconIndex = 0;
    bool installed = false;
};

// What a shell link (.lnk) starts, and the icon it shows.
bool readShortcut(const QString &link, Program *program)
{
    bool ok = false;
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW *shellLink = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void **>(&shellLink)))) {
        IPersistFile *file = nullptr;
        if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file)))) {
            const std::wstring name = QDir::toNativeSeparators(link).toStdWString();
            wchar_t target[MAX_PATH] = {};
            wchar_t icon[MAX_PATH] = {};
            int index = 0;
            if (SUCCEEDED(file->Load(name.c_str(), STGM_READ))
                && SUCCEEDED(shellLink->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH))
                && SUCCEEDED(shellLink->GetIconLocation(icon, MAX_PATH, &index))) {
                program->path = QString::fromWCharArray(target);
                program->shortcutIcon = QString::fromWCharArray(icon);
                program->shortcutIconIndex = index;
                ok = true;
            }
            file->Release();
        }
        shellLink->Release();
    }
    if (SUCCEEDED(com))
        CoUninitialize();
    return ok;
}

Program programUnderTest()
{
    Program program;
    program.shortcut = qEnvironmentVariable("QUIZ_SHORTCUT");
    if (!program.shortcut.isEmpty()) {
        program.installed = true;
        if (!readShortcut(program.shortcut, &program))
            program.path.clear();
        return program;
    }
    program.path = qEnvironmentVariable("QUIZ_PROGRAM");
    program.installed = !program.path.isEmpty();
    if (!program.installed)
        program.path = QStringLiteral(QUIZ_BUILT_PROGRAM);
    return program;
}

struct WindowSearch
{
    DWORD process;
    HWND found;
};

BOOL CALLBACK findVisibleWindow(HWND window, LPARAM param)
{
    auto *search = reinterpret_cast<WindowSearch *>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->process && IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The first visible top-level window of `process`: at start, its cover.
HWND visibleWindowOf(qint64 process)
{
    WindowSearch search{DWORD(process), nullptr};
    EnumWindows(findVisibleWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

QString titleOf(HWND window)
{
    wchar_t title[512] = {};
    const int length = GetWindowTextW(window, title, 512);
    return QString::fromWCharArray(title, length);
}

QString readUtf8(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

BOOL CALLBACK collectVisibleWindow(HWND window, LPARAM param)
{
    auto *found = reinterpret_cast<std::pair<DWORD, QList<HWND>> *>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == found->first && IsWindowVisible(window))
        found->second.append(window);
    return TRUE;
}

// Every visible top-level window of `process`.
QList<HWND> visibleWindowsOf(qint64 process)
{
    std::pair<DWORD, QList<HWND>> found{DWORD(process), {}};
    EnumWindows(collectVisibleWindow, reinterpret_cast<LPARAM>(&found));
    return found.second;
}

// A control of another process: its window class and its text.
struct Control
{
    QString className;
    QString text;
};

QString textOf(HWND window)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length))
        return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, WPARAM(text.size()), reinterpret_cast<LPARAM>(text.data()),
                        SMTO_ABORTIFHUNG, 5000, &copied);
    return QString::fromWCharArray(text.data(), int(copied));
}

BOOL CALLBACK collectVisibleControl(HWND window, LPARAM param)
{
    if (IsWindowVisible(window)) {
        wchar_t name[256] = {};
        const int length = GetClassNameW(window, name, 256);
        reinterpret_cast<QList<Control> *>(param)->append(
                {QString::fromWCharArray(name, length), textOf(window)});
    }
    return TRUE;
}

// The visible controls of `window`, at every depth: a page of an installer
// is a dialog inside its window.
QList<Control> visibleControlsOf(HWND window)
{
    QList<Control> controls;
    EnumChildWindows(window, collectVisibleControl, reinterpret_cast<LPARAM>(&controls));
    return controls;
}

// The text of the visible control of `window` whose class begins with
// `className`, empty if there is none.
QString controlText(HWND window, QStringView className)
{
    for (const Control &c : visibleControlsOf(window)) {
        if (c.className.startsWith(className, Qt::CaseInsensitive))
            return c.text;
    }
    return {};
}

bool showsText(HWND window, const QString &text)
{
    for (const Control &c : visibleControlsOf(window)) {
        if (c.text == text)
            return true;
    }
    return false;
}

// Presses a button of a dialog as a click on it does.
void pressButton(HWND dialog, int id)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Starts the program as a user does: on the windows platform, an installed
// one with nothing but its own folder to find libraries in.
void startProgram(const Program &program, QProcess &process)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH"})
        environment.remove(QLatin1StringView(name));
    if (program.installed) {
        // An installed program brings its own libraries and plugins: with
        // only the system's folders on the path, a missing one shows.
        const QString windows = qEnvironmentVariable("SystemRoot");
        environment.insert(QStringLiteral("PATH"), windows + QStringLiteral("\\system32;") + windows);
    }
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QFileInfo(program.path).absolutePath());
    process.start(program.path, QStringList());
}

// Whether `process` shows a window titled `title`, and it is in front.
bool inFront(qint64 process, const QString &title)
{
    const HWND front = GetForegroundWindow();
    for (HWND window : visibleWindowsOf(process)) {
        if (window == front && titleOf(window) == title)
            return true;
    }
    return false;
}
} // namespace

class TestWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void program_startsOnItsCoverAndEndsWithIt();
    void program_carriesItsIcon();
    void keyboard_reachesEachScreenAndBoxWithoutAClick();
    void guide_opensWithTheProgramRegisteredForPps();
    void installer_showsTheLicenceBeforeInstalling();
};

// The cover comes up on the windows platform and closing it ends the
// program normally. A worker thread that ended at start crashed the program
// in about one start-up out of four under Wine, so it is started twenty
// times.
void TestWindows::program_startsOnItsCoverAndEndsWithIt()
{
    const Program program = programUnderTest();
    QVERIFY2(QFileInfo::exists(program.path), qPrintable(program.path + program.shortcut));

    for (int start = 1; start <= 20; ++start) {
        QProcess process;
        startProgram(program, process);
        QVERIFY2(process.waitForStarted(30000), qPrintable(process.errorString()));
        HWND cover = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((cover = visibleWindowOf(process.processId())) != nullptr
                                         || process.state() == QProcess::NotRunning,
                                 60000);
        QVERIFY2(cover,
                 qPrintable(QStringLiteral("start %1 ended before its cover showed, exit code 0x%2")
                                    .arg(start)
                                    .arg(uint(process.exitCode()), 0, 16)));
        QCOMPARE(titleOf(cover), screenTitle(2, 152));

        PostMessageW(cover, WM_CLOSE, 0, 0);
        if (!process.waitForFinished(30000)) {
            QStringList shown;
            for (HWND window : visibleWindowsOf(process.processId()))
                shown.append(titleOf(window).simplified() + QLatin1Char(' ')
                             + controlText(window, u"Static"));
            QFAIL(qPrintable(QStringLiteral("start %1 still runs after its cover was closed, showing: %2")
                                     .arg(start)
                                     .arg(shown.join(u" | "))));
        }
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
                 qPrintable(QStringLiteral("start %1 ended with 0x%2")
                                    .arg(start)
                                    .arg(uint(process.exitCode()), 0, 16)));
    }
}

// The executable carries the icon, and a Start-menu entry shows that one.
void TestWindows::program_carriesItsIcon()
{
    const Program program = programUnderTest();
    const std::wstring path = QDir::toNativeSeparators(program.path).toStdWString();
    QVERIFY(ExtractIconExW(path.c_str(), -1, nullptr, nullptr, 0) >= 1);
    if (!program.shortcut.isEmpty()) {
        QVERIFY2(program.shortcutIcon.isEmpty() || QFileInfo(program.shortcutIcon) == QFileInfo(program.path),
                 qPrintable(program.shortcutIcon));
        QCOMPARE(program.shortcutIconIndex, 0);
    }
}

// A candidate with the keyboard alone, on real input from the X server
// (xdotool, named by QUIZ_XDOTOOL) as Wine gets it: each screen and each
// box takes the keys as it comes, without a click, and one Enter closes each
// box, the second and third as the first. Each key waits out the moment
// after a switch when the program holds keys back.
void TestWindows::keyboard_reachesEachScreenAndBoxWithoutAClick()
{
    const QString xdotool = qEnvironmentVariable("QUIZ_XDOTOOL");
    if (xdotool.isEmpty())
        QSKIP("QUIZ_XDOTOOL names no xdotool to send X input with");
    // Wine starts a program of the host as it starts one of its own, but
    // gives back no end of it (the wait fails at once). So each key comes a
    // second after the step before, as a candidate's next key comes: the
    // program holds keys back for 0.4 s from the moment its window is on
    // view, which under Wine is a moment after Windows puts it in front.
    const auto send = [&xdotool](const QStringList &arguments) {
        QTest::qWait(1000);
        std::wstring command = (QLatin1Char('"') + xdotool + QLatin1Char('"')).toStdWString();
        for (const QString &argument : arguments)
            command += (QLatin1Char(' ') + argument).toStdWString();
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        QVERIFY(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &started));
        WaitForSingleObject(started.hProcess, 30000);
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
    };
    const Program program = programUnderTest();
    QProcess process;
    startProgram(program, process);
    QVERIFY2(process.waitForStarted(30000), qPrintable(process.errorString()));
    const qint64 pid = process.processId();

    QTRY_VERIFY_WITH_TIMEOUT(inFront(pid, screenTitle(2, 152)), 60000);
    send({QStringLiteral("key"), QStringLiteral("Return")});
    QTRY_VERIFY_WITH_TIMEOUT(inFront(pid, screenTitle(3, 148)), 30000);
    for (int box = 1; box <= 3; ++box) {
        // "Inizia il Test" with no name: "Inserisci i tuoi dati."
        send({QStringLiteral("key"), QStringLiteral("alt+i")});
        QTRY_VERIFY2_WITH_TIMEOUT(inFront(pid, QStringLiteral("Dati")), qPrintable(QString::number(box)),
                                  30000);
        send({QStringLiteral("key"), QStringLiteral("Return")});
        QTRY_VERIFY2_WITH_TIMEOUT(inFront(pid, screenTitle(3, 148)), qPrintable(QString::number(box)), 30000);
    }
    send({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), QStringLiteral("rossi")});
    send({QStringLiteral("key"), QStringLiteral("alt+i")});
    QTRY_VERIFY_WITH_TIMEOUT(inFront(pid, screenTitle(2, 155)), 30000);
    // Cut on the test screen: the test is kept on the disk for the next
    // start. It is taken away here, so that the next start is a new day's.
    process.kill();
    QVERIFY(process.waitForFinished(30000));
    const QString kept
            = qEnvironmentVariable("APPDATA") + QStringLiteral("/Quiz Informatica/prova in corso.json");
    QFile file(kept);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(kept));
    QVERIFY(file.readAll().contains("\"cognome\":\"ROSSI\""));
    file.close();
    QVERIFY(QFile::remove(kept));
}

// The guide's path reaches Windows in UTF-16, typographic apostrophe and
// all, and Windows opens it with whatever program is registered for .pps.
// Registering one, and writing the guide's folder, is only done in a Windows
// kept for the tests (QUIZ_WINDOWS_FOR_TESTS=1, as in the Wine prefix that
// scripts/windows/build.sh makes).
void TestWindows::guide_opensWithTheProgramRegisteredForPps()
{
    const QString guide = QString::fromUtf8(QByteArray::fromHex(QUIZ_GUIDE_DOCUMENT_UTF8_HEX));
#if QUIZ_GUIDE_DOCUMENT_IS_DEFAULT
    QCOMPARE(guide, QStringLiteral(u"C:\\GuidaAlQuellora\\Guida all\u2019uso del Test.pps"));
#endif
    if (qEnvironmentVariable("QUIZ_WINDOWS_FOR_TESTS") != QLatin1StringView("1"))
        QSKIP("registers a program for .pps: set QUIZ_WINDOWS_FOR_TESTS=1 in a Windows kept for tests");

    const QString recorder
            = QDir::toNativeSeparators(QFileInfo(QStringLiteral(QUIZ_ARGS_RECORDER)).absoluteFilePath());
    QSettings classes(QStringLiteral("HKEY_CLASSES_ROOT"), QSettings::NativeFormat);
    classes.setValue(QStringLiteral(".pps/Default"), QStringLiteral("QuizInformatica.TestSlideShow"));
    classes.setValue(QStringLiteral("QuizInformatica.TestSlideShow/shell/open/command/Default"),
                     QStringLiteral("\"%1\" \"%2\"").arg(recorder, QStringLiteral("%1")));
    classes.sync();
    QCOMPARE(classes.status(), QSettings::NoError);

    // The staff's guide, if there is one, stays as it is.
    QVERIFY(QDir().mkpath(QFileInfo(guide).absolutePath()));
    if (!QFileInfo::exists(guide)) {
        QFile document(guide);
        QVERIFY(document.open(QIODevice::WriteOnly));
        document.write("stands in for the school's slide show\r\n");
    }

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString record = QDir::toNativeSeparators(folder.filePath(QStringLiteral("record.txt")));
    qputenv("QUIZ_RECORD_FILE", record.toUtf8());
    QVERIFY(DesktopDocumentOpener().open(guide));
    QTRY_COMPARE_WITH_TIMEOUT(readUtf8(record), guide + u'\n', 60000);
}

// The installer's first page welcomes; the second shows the licence, whole,
// and nothing is installed until the pages after it; the third asks where,
// and cancelling there, confirmed, leaves nothing behind.
void TestWindows::installer_showsTheLicenceBeforeInstalling()
{
    const QString setup = qEnvironmentVariable("QUIZ_SETUP");
    if (setup.isEmpty())
        QSKIP("the installer's pages: set QUIZ_SETUP to the installer, QUIZ_LICENSE to the licence and "
              "QUIZ_INSTALL_FOLDER to where it installs");
    const QString licence = readUtf8(qEnvironmentVariable("QUIZ_LICENSE"));
    QVERIFY(licence.contains(QLatin1StringView("GNU GENERAL PUBLIC LICENSE")));
    const QString folder = qEnvironmentVariable("QUIZ_INSTALL_FOLDER");
    QVERIFY2(!QFileInfo::exists(folder), qPrintable(folder));

    QProcess installer;
    installer.start(setup, QStringList());
    QVERIFY2(installer.waitForStarted(30000), qPrintable(installer.errorString()));
    HWND window = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((window = visibleWindowOf(installer.processId())) != nullptr
                                     && !visibleControlsOf(window).isEmpty(),
                             60000);
    const auto licenceShown = [&] { return controlText(window, u"RichEdit"); };
    QVERIFY2(licenceShown().isEmpty(), "the licence comes after the welcome page");

    pressButton(window, IDOK);
    QTRY_VERIFY_WITH_TIMEOUT(licenceShown().size() > 1000, 30000);
    QCOMPARE(licenceShown().simplified(), licence.simplified());
    QVERIFY(showsText(window, QStringLiteral("Licenza")));
    QVERIFY2(!QFileInfo::exists(folder), "installed before the licence was shown");

    pressButton(window, IDOK);
    QTRY_VERIFY_WITH_TIMEOUT(showsText(window, folder), 30000);
    QVERIFY(licenceShown().isEmpty());

    // Cancelling asks first; "Sì" ends the installer.
    pressButton(window, IDCANCEL);
    HWND question = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (HWND w : visibleWindowsOf(installer.processId())) {
                    if (w != window && GetDlgItem(w, IDYES))
                        question = w;
                }
                return question != nullptr;
            }(),
            30000);
    pressButton(question, IDYES);
    QVERIFY(installer.waitForFinished(30000));
    QVERIFY2(!QFileInfo::exists(folder), "a cancelled installer left the program's folder");
}

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
