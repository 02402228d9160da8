// SPDX-License-Identifier: GPL-3.0-or-later
// The question check as a teacher runs it on Windows, where the program has
// no console: started with no standard output at all (Esegui, a shortcut),
// from the Command Prompt with "start /wait", and with ">" into a file.
#include "core/testrules.h"
#include "support/questionfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <string>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {
const wchar_t boxTitle[] = L"Quiz Informatica - verifica delle domande";

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The check's box, once it is on screen, closed as its close box closes it;
// whether there was one.
bool closeTheBox()
{
    HWND box = nullptr;
    for (int tries = 0; tries < 600 && !box; ++tries) {
        box = FindWindowW(nullptr, boxTitle);
        if (!box)
            QTest::qWait(100);
    }
    if (box)
        PostMessageW(box, WM_CLOSE, 0, 0);
    return box != nullptr;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Waits for `process` and gives its exit code, or -1.
int exitCodeOf(HANDLE process)
{
    DWORD code = DWORD(-1);
    if (WaitForSingleObject(process, 60000) != WAIT_OBJECT_0 || !GetExitCodeProcess(process, &code))
        code = DWORD(-1);
    CloseHandle(process);
    return int(code);
}
} // namespace

class TestWindowsCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void withoutStandardOutput_reportBesideTheFileAndABox_data();
    void withoutStandardOutput_reportBesideTheFileAndABox();
    void startWait_givesTheStatus();
    void redirected_reportInTheFileAndNoBox();

private:
    QTemporaryDir m_dir;
    QString m_good;
    QString m_bad;
};

void TestWindowsCheck::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_good = QuestionFiles::write(m_dir, QStringLiteral("gara buona.gift"), QuestionFiles::gift(25));
    m_bad = QuestionFiles::write(m_dir, QStringLiteral("gara corta.gift"), QuestionFiles::gift(24));
}

void TestWindowsCheck::init()
{
    for (const QString &file : QDir(m_dir.path()).entryList({QStringLiteral("*-verifica.txt")}))
        QFile::remove(m_dir.filePath(file));
}

void TestWindowsCheck::withoutStandardOutput_reportBesideTheFileAndABox_data()
{
    QTest::addColumn<bool>("good");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("report");
    QTest::addRow("good file") << true << 0 << QByteArray("il file va bene.");
    QTest::addRow("bad file") << false << 1 << QByteArray("un errore, il file non può essere usato.");
}

// As Esegui or a shortcut starts it: no handle for any standard stream.
void TestWindowsCheck::withoutStandardOutput_reportBesideTheFileAndABox()
{
    QFETCH(bool, good);
    QFETCH(int, status);
    QFETCH(QByteArray, report);

    const QString file = good ? m_good : m_bad;
    std::wstring command = QStringLiteral("\"%1\" --verifica-domande \"%2\"")
                                   .arg(native(QStringLiteral(QUIZ_BUILT_PROGRAM)), native(file))
                                   .toStdWString();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    QVERIFY(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                           nullptr, &startup, &started));
    CloseHandle(started.hThread);
    QVERIFY2(closeTheBox(), "no box came up");
    QCOMPARE(exitCodeOf(started.hProcess), status);
    const QByteArray written = readAll(QFileInfo(file).absolutePath() + u'/'
                                       + QFileInfo(file).completeBaseName() + QStringLiteral("-verifica.txt"));
    QVERIFY2(written.startsWith("\xEF\xBB\xBF") && written.contains(report) && written.contains("\r\n"),
             written.constData());
}

// "start /wait" in the Command Prompt waits for the program and sets
// %ERRORLEVEL% to its status, which cmd /c gives back.
void TestWindowsCheck::startWait_givesTheStatus()
{
    QProcess cmd;
    cmd.setNativeArguments(QStringLiteral("/c start \"\" /wait \"%1\" --verifica-domande \"%2\"")
                                   .arg(native(QStringLiteral(QUIZ_BUILT_PROGRAM)), native(m_bad)));
    cmd.start(QStringLiteral("cmd.exe"), {});
    QVERIFY(cmd.waitForStarted(30000));
    // Whether "start" hands the program the Command Prompt's output or none,
    // the status is the check's: a box that comes up is closed.
    for (int tries = 0; tries < 600 && !cmd.waitForFinished(100); ++tries) {
        if (HWND box = FindWindowW(nullptr, boxTitle))
            PostMessageW(box, WM_CLOSE, 0, 0);
    }
    QCOMPARE(cmd.state(), QProcess::NotRunning);
    QCOMPARE(cmd.exitCode(), 1);
}

void TestWindowsCheck::redirected_reportInTheFileAndNoBox()
{
    const QString out = m_dir.filePath(QStringLiteral("uscita.txt"));
    QProcess cmd;
    cmd.setNativeArguments(QStringLiteral("/c \"\"%1\" --verifica-domande \"%2\" > \"%3\"\"")
                                   .arg(native(QStringLiteral(QUIZ_BUILT_PROGRAM)), native(m_bad), native(out)));
    cmd.start(QStringLiteral("cmd.exe"), {});
    QVERIFY(cmd.waitForFinished(60000));
    QCOMPARE(cmd.exitCode(), 1);
    QVERIFY2(readAll(out).contains("un errore, il file non può essere usato."), readAll(out).constData());
    QVERIFY(FindWindowW(nullptr, boxTitle) == nullptr);
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("gara corta-verifica.txt"))));
}

QTEST_GUILESS_MAIN(TestWindowsCheck)
#include "tst_windows_check.moc"
