// SPDX-License-Identifier: GPL-3.0-or-later
// The real program as the staff start it: the code set from a terminal
// (a pseudo-terminal here, with its echo) and from a script's standard
// input, the kiosk refused without a usable code, and the menu's kiosk
// action started, refused a wrong code and left with the right one, with
// real keys on a real X display.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Sends the program's config and data to the test's temporary directory, so no run reads or
// changes the files of whoever runs the tests. Everything else is inherited, the X display among
// it.
QProcessEnvironment environment(const QTemporaryDir &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

// Lies under the XDG_CONFIG_HOME that environment() sets; the two must change together.
QString codeFile(const QTemporaryDir &home)
{
    return home.filePath(QStringLiteral("config/Quiz Informatica/codice-chiosco"));
}

struct Run
{
    // -1 is a value no exit code can have, so a crash never passes for an expected status.
    int status = -1;
    QString out;
    QString err;
};

// Closing the write channel lets the pending bytes through and then gives end of file. The rows
// without an end of line depend on it: the program would otherwise go on waiting for more input.
Run setCodeFromInput(const QTemporaryDir &home, const QByteArray &input)
{
    QProcess p;
    p.setProcessEnvironment(environment(home));
    p.start(QStringLiteral(QUIZ_PROGRAM), {QStringLiteral("--imposta-codice")});
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000))
        p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

// Returns the output without its trailing newline. The exit code is not passed on, so a search
// that finds nothing shows only as an empty string, which is what pressIn() tests.
QString xdotool(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    if (!p.waitForFinished(30000))
        p.kill();
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// Waits for a window of that exact title, gives it the activation, and
// presses the keys there.
bool pressIn(const QString &title, const QStringList &keys)
{
    // The title is a regular expression, so it is exact only because callers anchor it with ^ and
    // $. With --sync the search blocks until a window matches, at most for the 30 seconds
    // xdotool() allows. Several matches come one to a line, and the first is taken.
    const QString window = xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                                    QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title})
                                   .section(u'\n', 0, 0);
    if (window.isEmpty())
        return false;
    // The keys below name no window and go to whichever has the focus, so the activation must be
    // complete first.
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    // The program holds keys back for a moment after a window appears.
    QTest::qWait(600);
    // A leading colon marks text to type, anything else is a key name: ":segreto" types seven
    // letters, "Return" presses Enter.
    for (const QString &key : keys) {
        if (key.startsWith(u':'))
            xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), key.mid(1)});
        else
            xdotool({QStringLiteral("key"), key});
    }
    // True says that the window was found, not that the keys had any effect; callers check that by
    // what comes next.
    return true;
}
} // namespace

// Each test runs the program as a child process with a fresh home, so no code is carried from one
// row to another. Results are read from outside: exit status, output, the code file and window
// titles.
class TestX11KioskProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void setCode_fromStandardInput_data();
    void setCode_fromStandardInput();
    void setCode_atATerminal_askedTwiceWithoutEcho_data();
    void setCode_atATerminal_askedTwiceWithoutEcho();
    void kiosk_withoutAUsableCode_doesNotStart_data();
    void kiosk_withoutAUsableCode_doesNotStart();
    void kiosk_fromTheMenusAction_leftOnlyWithTheCode();
};

void TestX11KioskProgram::setCode_fromStandardInput_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addRow("a line") << QByteArray("Codice-1\n") << 0;
    QTest::addRow("no end of line") << QByteArray("Codice-1") << 0;
    QTest::addRow("CRLF") << QByteArray("Codice-1\r\n") << 0;
    QTest::addRow("ten thousand characters") << QByteArray(10000, 'x') + '\n' << 0;
    QTest::addRow("an empty line") << QByteArray("\n") << 1;
    QTest::addRow("nothing") << QByteArray() << 1;
}

void TestX11KioskProgram::setCode_fromStandardInput()
{
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QTemporaryDir home;
    const Run run = setCodeFromInput(home, input);
    QCOMPARE(run.status, status);
    QFile file(codeFile(home));
    if (status != 0) {
        QVERIFY2(run.err.contains(QStringLiteral("non è cambiato")), qPrintable(run.err));
        // A refused first code leaves no file behind, not even an empty one.
        QVERIFY(!file.exists());
        return;
    }
    QVERIFY2(run.out.contains(QStringLiteral("Codice del personale impostato")), qPrintable(run.out));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.startsWith("pbkdf2-sha256$600000$"));
    // The first eight characters are enough to recognise the code in clear: "Codice-1" without its
    // line end, or eight of the ten thousand x.
    QVERIFY(!text.contains(input.left(8).trimmed()));
    // Qt reports the current user's rights beside the owner's. With the former masked out, exactly
    // owner read and write must remain, so one bit for group or others fails.
    QCOMPARE(QFile::permissions(file.fileName()) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
}

void TestX11KioskProgram::setCode_atATerminal_askedTwiceWithoutEcho_data()
{
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<int>("status");
    QTest::addRow("the same twice") << QByteArray("segreto") << 0;
    // Differs only in the case of the last letter, so the comparison must be exact. Both rows
    // share "segret", which the echo check looks for.
    QTest::addRow("two different") << QByteArray("segretO") << 1;
}

void TestX11KioskProgram::setCode_atATerminal_askedTwiceWithoutEcho()
{
    QFETCH(QByteArray, second);
    QFETCH(int, status);
    QTemporaryDir home;
    // Converted before the fork, so the child only has to pass on finished bytes.
    const QByteArray config = QFile::encodeName(home.filePath(QStringLiteral("config")));
    const QByteArray program = QFile::encodeName(QStringLiteral(QUIZ_PROGRAM));

    int terminal = -1;
    // The child gets the new terminal as its standard input, output and error; the parent holds
    // the other end in terminal.
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    QVERIFY(child >= 0);
    if (child == 0) {
        setenv("XDG_CONFIG_HOME", config.constData(), 1);
        execl(program.constData(), program.constData(), "--imposta-codice", static_cast<char *>(nullptr));
        // Reached only if execl fails. _exit leaves the test's own exit handlers and buffers,
        // copied by the fork, alone.
        _exit(127);
    }
    QByteArray seen;
    // Gathers output in seen until the text turns up, for at most 600 waits of 100 ms, about a
    // minute of silence. Nothing is ever dropped from seen, so the last check covers the whole
    // session.
    const auto readUntil = [&](const QByteArray &what) {
        for (int i = 0; i < 600 && !seen.contains(what); ++i) {
            char buffer[256];
            fd_set set;
            FD_ZERO(&set);
            FD_SET(terminal, &set);
            // Set anew each round, because select may change it.
            timeval wait{0, 100000};
            if (select(terminal + 1, &set, nullptr, nullptr, &wait) > 0) {
                const ssize_t n = read(terminal, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                seen.append(buffer, n);
            }
        }
        return seen.contains(what);
    };
    // Each answer waits for its prompt: typed earlier, it could meet a terminal that still echoes.
    QVERIFY2(readUntil("Nuovo codice del personale: "), seen.constData());
    QVERIFY(write(terminal, "segreto\n", 8) == 8);
    QVERIFY2(readUntil("Ripetete il codice: "), seen.constData());
    QVERIFY(write(terminal, second.constData(), size_t(second.size())) == second.size());
    QVERIFY(write(terminal, "\n", 1) == 1);
    readUntil(status == 0 ? "impostato" : "non coincidono");
    int wstatus = 0;
    // The child is awaited before the terminal is closed, since closing it first would hang up on
    // a running program.
    QCOMPARE(waitpid(child, &wstatus, 0), child);
    close(terminal);
    QVERIFY(WIFEXITED(wstatus));
    QCOMPARE(WEXITSTATUS(wstatus), status);
    // What was typed never showed on the terminal.
    QVERIFY2(!seen.contains("segret"), seen.constData());
    QCOMPARE(QFile::exists(codeFile(home)), status == 0);
}

void TestX11KioskProgram::kiosk_withoutAUsableCode_doesNotStart_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("why");
    // The first column names the state the test prepares, not a path; the second is a piece of the
    // expected error.
    QTest::addRow("missing") << "missing"
                             << "non è impostato";
    QTest::addRow("readable by all") << "readable"
                                     << "anche da altri utenti";
    QTest::addRow("garbage") << "garbage"
                             << "non contiene un codice valido";
}

void TestX11KioskProgram::kiosk_withoutAUsableCode_doesNotStart()
{
    QFETCH(QString, file);
    QFETCH(QString, why);
    QTemporaryDir home;
    // Starting from a valid file leaves one thing wrong per row. Truncating keeps the permissions,
    // so the garbage row is refused for its content alone.
    if (file != u"missing") {
        QCOMPARE(setCodeFromInput(home, "segreto\n").status, 0);
        if (file == u"readable")
            QVERIFY(QFile::setPermissions(codeFile(home),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                  | QFile::ReadOther));
        else {
            QFile f(codeFile(home));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("non un codice\n");
        }
    }
    QProcess p;
    p.setProcessEnvironment(environment(home));
    p.start(QStringLiteral(QUIZ_PROGRAM), {QStringLiteral("--chiosco"), QStringLiteral("--senza-risultati")});
    QVERIFY(p.waitForStarted());
    // The staff who started it from the menu see it in a box too.
    QVERIFY(pressIn(QStringLiteral("^Chiosco$"), {QStringLiteral("Return")}));
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(err.contains(why), qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("quiz-informatica --imposta-codice")), qPrintable(err));
}

void TestX11KioskProgram::kiosk_fromTheMenusAction_leftOnlyWithTheCode()
{
    QFile entry(QStringLiteral(QUIZ_DESKTOP_FILE));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    // In multiline mode ^ and $ match at each line. The action must be listed under Actions and
    // have its own group, and the capture is the rest of that group's Exec line.
    const QRegularExpressionMatch action
            = QRegularExpression(
                      QStringLiteral("^Actions=(?:[a-z]+;)*chiosco;(?:[a-z]+;)*$(?:.|\\n)*^\\[Desktop "
                                     "Action chiosco\\]\\nName=Quiz Informatica \\(chiosco\\)\\nExec=(.*)$"),
                      QRegularExpression::MultilineOption)
                      .match(text);
    QVERIFY2(action.hasMatch(), qPrintable(text));
    const QStringList exec = action.captured(1).split(u' ');
    QCOMPARE(exec.first(), QStringLiteral("quiz-informatica"));

    QTemporaryDir home;
    QCOMPARE(setCodeFromInput(home, "segreto\n").status, 0);
    QProcess p;
    p.setProcessEnvironment(environment(home));
    // The first word of Exec is replaced by the program under test; the entry's own arguments are
    // kept.
    p.start(QStringLiteral(QUIZ_PROGRAM), exec.mid(1) << QStringLiteral("--senza-risultati"));
    QVERIFY(p.waitForStarted());
    // The title is matched as a pattern: its points are escaped, and {152} repeats the space
    // before it.
    const QString cover = QStringLiteral("^Z\\.I\\.V\\.  \"ZALMORE\" {152}Varnelo 2005$");
    QVERIFY(pressIn(cover, {QStringLiteral("alt+e")}));
    QVERIFY(pressIn(QStringLiteral("^Chiosco$"), {QStringLiteral(":sbagliato"), QStringLiteral("Return")}));
    // "Codice errato." and the cover again.
    QVERIFY(pressIn(QStringLiteral("^Chiosco$"), {QStringLiteral("Return")}));
    QVERIFY(!p.waitForFinished(1000));
    QVERIFY(pressIn(cover, {QStringLiteral("alt+e")}));
    // The code dialog and the error box share the title "Chiosco", so the earlier Return had to
    // dismiss the box before this search could mean the dialog.
    QVERIFY(pressIn(QStringLiteral("^Chiosco$"), {QStringLiteral(":segreto"), QStringLiteral("Return")}));
    QVERIFY2(p.waitForFinished(30000), qPrintable(QString::fromLocal8Bit(p.readAllStandardError())));
    QCOMPARE(p.exitCode(), 0);
}

// The test itself opens no window and needs no GUI application; it reaches the display only
// through xdotool and the program it starts.
QTEST_GUILESS_MAIN(TestX11KioskProgram)
#include "tst_x11_kioskprogram.moc"
