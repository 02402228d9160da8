// SPDX-License-Identifier: GPL-3.0-or-later
// The menu's "Rapporto dei risultati" tells the staff how it went in a
// window, whatever happened: the report command run for real (its files,
// its PDF, the real xdg-open or none at all) and its outcome shown in the
// real message boxes, which the test reads and answers.
#include "platform/documentopener.h"
#include "reportpdf/reportcommand.h"
#include "results/resultsfile.h"
#include "support/eventrows.h"
#include "support/fakeservices.h"
#include "support/reportrun.h"
#include "widgets/messagebox.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {
// What one box showed, copied out before its button is clicked, because the box may be gone by the
// time the test compares.
struct Shown
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
};

// Answers every box that comes up while `run` runs, with `answers` in turn
// (Ok where a box has no such button), and says what each one showed.
QList<Shown> answering(const QList<QMessageBox::StandardButton> &answers, const std::function<void()> &run)
{
    QList<Shown> shown;
    // A modal box holds run() in its own event loop until it is answered, so the answer has to
    // come from a timer, which that loop still serves.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box || !box->isVisible())
                continue;
            shown.append({box->icon(), box->text()});
            // The box just seen is already in the list, so the first box takes answers.at(0). Past
            // the end of the answers the lookup is skipped and Ok is clicked; a box must therefore
            // offer either the answer asked for or Ok.
            QAbstractButton *button
                    = shown.size() <= answers.size() ? box->button(answers.at(shown.size() - 1)) : nullptr;
            (button ? button : box->button(QMessageBox::Ok))->click();
            // One box a tick: the click may close or delete windows, so the list of top-level
            // widgets is not walked any further.
            return;
        }
    });
    // Started before run(), which does not come back while a box is waiting. The timer is a local
    // declared after the list it fills, so it is gone before that list is.
    poll.start();
    run();
    return shown;
}

// The environment of this process for one case, given back after it.
class Environment
{
public:
    void set(const char *name, const QByteArray &value)
    {
        // The old value is saved before the change, or the test's own value would be put back at
        // the end.
        keep(name);
        qputenv(name, value);
    }
    void unset(const char *name)
    {
        keep(name);
        qunsetenv(name);
    }
    ~Environment()
    {
        // Runs however the case ends, a failed check or a skip included, since both return from
        // the test function. An empty optional stands for a variable that was not set, which is
        // not the same as one set to nothing.
        for (const auto &[name, value] : m_saved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

private:
    void keep(const char *name)
    {
        m_saved.append(
                {name,
                 qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt});
    }
    // The names are kept as bare pointers and must outlive this object; the callers here pass
    // string literals.
    QList<std::pair<const char *, std::optional<QByteArray>>> m_saved;
};

// A whole results file in memory: the UTF-8 byte order mark, the header line and one candidate's
// row.
QByteArray oneTest()
{
    EventRows::Test t;
    t.cognome = QStringLiteral("ROSSI");
    t.nome = QStringLiteral("ANNA");
    return "\xEF\xBB\xBF" + (ResultRow::header() + EventRows::row(t)).toUtf8();
}
} // namespace

class tst_ReportWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void outcome_data();
    void outcome();
};

// The text in "says" is a fragment looked for in the box, not the whole message. A "%1" in it
// stands for the full path of the absent file, filled in by the test because the temporary folder
// is not known yet when the rows are made.
void tst_ReportWindows::outcome_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("says");
    QTest::addColumn<bool>("folderOpened");
    QTest::addRow("a fresh PC: no results yet")
            << QStringLiteral("fresh") << QMessageBox::Ok << int(QMessageBox::Information)
            << QStringLiteral("Non c'è ancora nessun risultato") << false;
    QTest::addRow("no xdg-open: the folder opened")
            << QStringLiteral("empty PATH") << QMessageBox::Yes << int(QMessageBox::Warning)
            << QStringLiteral("nessun programma lo ha aperto") << true;
    // Same situation as the row before, with the other answer: what differs is whether the folder
    // gets opened.
    QTest::addRow("no xdg-open: the folder left shut")
            << QStringLiteral("empty PATH") << QMessageBox::No << int(QMessageBox::Warning)
            << QStringLiteral("nessun programma lo ha aperto") << false;
    QTest::addRow("xdg-open with no handler")
            << QStringLiteral("no handler") << QMessageBox::Yes << int(QMessageBox::Warning)
            << QStringLiteral("nessun programma lo ha aperto") << true;
    QTest::addRow("a results file where the report goes")
            << QStringLiteral("refused") << QMessageBox::Ok << int(QMessageBox::Critical)
            << QStringLiteral("è un file dei risultati") << false;
    QTest::addRow("no xdg-open, and a file not read")
            << QStringLiteral("empty PATH, missing") << QMessageBox::No << int(QMessageBox::Warning)
            << QStringLiteral("Non letti: %1 (il file non esiste)") << false;
    QTest::addRow("a file not read") << QStringLiteral("missing") << QMessageBox::Ok
                                     << int(QMessageBox::Warning)
                                     << QStringLiteral("non-esiste.csv (il file non esiste)") << false;
}

// Each row runs the report with the real opener first, then has the outcome told through real
// boxes, with a recorder in place of the folder opener so that no file manager starts.
void tst_ReportWindows::outcome()
{
    QFETCH(QString, situation);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(int, icon);
    QFETCH(QString, says);
    QFETCH(bool, folderOpened);
    QTemporaryDir dir;
    Environment env;
    // The user's data folder becomes one that this test does not create, so the fresh case finds
    // no results there and the real ones of this PC stay out of it.
    env.set("XDG_DATA_HOME", dir.filePath(QStringLiteral("dati")).toLocal8Bit());
    ReportCommand::Request request;
    const QString results = dir.filePath(QStringLiteral("gara.csv"));
    QVERIFY(ReportRun::write(results, oneTest()));
    // Without files in the request the command turns to the default results file, whose path the
    // fresh case expects to read in the box.
    if (situation != u"fresh")
        request.files = {results};
    if (situation.startsWith(u"empty PATH")) {
        // With nothing on the PATH there is no xdg-open to be found, as on a PC that lacks it.
        env.set("PATH", QByteArray());
        if (situation.endsWith(u"missing"))
            request.files.append(dir.filePath(QStringLiteral("non-esiste.csv")));
    } else if (situation == u"no handler") {
        // xdg-open can fall back on these programs. With one of them installed the PDF might
        // really open and the case would show nothing, so it is skipped.
        for (const char *tool : {"run-mailcap", "www-browser", "links2", "elinks", "links", "lynx", "w3m"})
            if (!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP("this machine has a program that xdg-open would open the PDF with");
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
            QSKIP("xdg-open is missing: run scripts/install-deps.sh test");
        // Without these xdg-open sees neither a display nor a desktop whose own opener it could
        // call, nor a browser named by the user.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                                 "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "BROWSER"})
            env.unset(name);
        // Pointed at a folder that does not exist, so that no file association of this PC is
        // found.
        for (const char *name : {"XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
            env.set(name, dir.filePath(QStringLiteral("vuota")).toLocal8Bit());
    } else if (situation == u"refused") {
        // The report is asked to go over a file that holds real results, written just below, which
        // the command has to refuse.
        request.output = dir.filePath(QStringLiteral("altro.csv"));
        QVERIFY(ReportRun::write(request.output, oneTest()));
    } else if (situation == u"missing") {
        request.files.append(dir.filePath(QStringLiteral("non-esiste.csv")));
        request.output = dir.filePath(QStringLiteral("r.pdf"));
    }
    DetachedDocumentOpener viewer;
    // Takes both output streams of the command, to keep its messages out of the test's log; what
    // lands here is not compared.
    std::FILE *sink = std::tmpfile();
    const ReportCommand::Outcome outcome = ReportCommand::report(request, viewer, sink, sink);
    std::fclose(sink);
    QtMessageBoxes boxes;
    RecordingDocumentOpener folders;
    // Only tell() runs with the boxes being answered; one raised inside report() would have waited
    // with nobody to click it.
    const QList<Shown> shown = answering({answer}, [&] { ReportCommand::tell(outcome, boxes, folders); });
    // Checked before first() is used below, which must not be called on an empty list.
    QVERIFY(!shown.isEmpty());
    QCOMPARE(int(shown.first().icon), icon);
    says.replace(QStringLiteral("%1"),
                 QDir::toNativeSeparators(dir.filePath(QStringLiteral("non-esiste.csv"))));
    QVERIFY2(shown.first().text.contains(says), qPrintable(shown.first().text));
    if (situation == u"fresh")
        QVERIFY(shown.first().text.contains(QDir::toNativeSeparators(ResultsFile::defaultPath())));
    if (situation.startsWith(u"empty PATH") || situation == u"no handler") {
        // No output was named in these situations, so the PDF takes its name from the results file
        // and lies beside it: gara.csv gives gara-rapporto.pdf. It has to be there even though
        // nothing could open it.
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("gara-rapporto.pdf"))));
        QVERIFY(shown.first().text.contains(
                QDir::toNativeSeparators(dir.filePath(QStringLiteral("gara-rapporto.pdf")))));
    }
    // An exact list: the folder once if the answer was Yes to the offer, and otherwise nothing at
    // all.
    QCOMPARE(folders.opened(),
             folderOpened ? QStringList{QFileInfo(dir.path()).absoluteFilePath()} : QStringList{});
    // One outcome, one box: no second message may follow the answer.
    QCOMPARE(shown.size(), 1);
}

QTEST_MAIN(tst_ReportWindows)
#include "tst_reportwindows.moc"
