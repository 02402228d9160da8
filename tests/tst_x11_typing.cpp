// SPDX-License-Identifier: GPL-3.0-or-later
// A fast typist on a real X display with a window manager, on an Italian
// keyboard: the names typed at once after the cover's "&Avanti", with their
// blanks and accents, Tab and Shift+Tab between the boxes, reach the
// staff's results file as typed, though the keys that would press something
// are held back then.
#include "support/x11program.h"

#include "results/resultrow.h"
#include "results/resultsfile.h"
#include "screens/frmtest.h"
#include "support/csvreader.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Counts the key presses that reach a text box, and those of them that came
// while the guard held keys back.
struct KeysSeen : QObject
{
    explicit KeysSeen(const InputGuard &guard)
        : guard(guard)
    {
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            ++keys;
            inTheHold += guard.isHolding();
        }
        return false;
    }

    const InputGuard &guard;
    int keys = 0;
    int inTheHold = 0;
};
} // namespace

class TestX11Typing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fastTypist_blanksTabsAndAccents_reachTheResultsFile_data();
    void fastTypist_blanksTabsAndAccents_reachTheResultsFile();

private:
    // Types `keys` (xdotool's commands and their words, in pairs) at once,
    // 40 ms a key, the event loop running meanwhile.
    static bool typeNow(const QStringList &keys);
    // The surname and name of the results file's only row, under its header.
    static QStringList namesInTheFile(const QString &path);
};

void TestX11Typing::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(XInput().isOpen(), "no X display");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(),
             "xdotool is not installed (scripts/install-deps.sh test)");
    // The candidates' keyboards, with "è" and "à" on keys of their own. The
    // toolkit hears of the new keymap before any key the test sends.
    QCOMPARE(QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("it")}), 0);
}

void TestX11Typing::fastTypist_blanksTabsAndAccents_reachTheResultsFile_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("holdMs"); // 0: the system's double-click time
    QTest::addColumn<QString>("cognome");
    QTest::addColumn<QString>("nome");

    const auto type = [](const QString &text) { return QStringList{QStringLiteral("type"), text}; };
    const QStringList tab{QStringLiteral("key"), QStringLiteral("Tab")};
    const QStringList backtab{QStringLiteral("key"), QStringLiteral("shift+Tab")};
    const struct
    {
        const char *name;
        QStringList keys;
        const char *cognome;
        const char *nome;
    } rows[] = {
            {"De Luca, Tab, Anna", type(u"De Luca"_qs) + tab + type(u"Anna"_qs), "DE LUCA", "ANNA"},
            {"Benè, Tab, Mattià", type(u"Benè"_qs) + tab + type(u"Mattià"_qs), "BENÈ", "MATTIÀ"},
            // Back in the surname box by Shift+Tab, its text selected.
            {"Rossi, Tab, Anna, Shift+Tab, Verdi",
             type(u"Rossi"_qs) + tab + type(u"Anna"_qs) + backtab + type(u"Verdi"_qs), "VERDI", "ANNA"},
            // Access keys of other screens, pressed in a hurry: none of
            // them is one here, and none types its letter.
            {"Rossi, Alt+C, Alt+X, Alt+E, Tab, Anna",
             type(u"Rossi"_qs)
                     + QStringList{u"key"_qs, u"alt+c"_qs, u"key"_qs, u"alt+x"_qs, u"key"_qs, u"alt+e"_qs}
                     + tab + type(u"Anna"_qs),
             "ROSSI", "ANNA"},
    };
    for (const auto &row : rows) {
        // As the program runs. On an idle machine nearly every key lands
        // inside the hold (measured: 15 of 15, 13 of 13 and 18 of 20 key
        // presses); however many do, all are taken as typed.
        QTest::addRow("%s, in the system's hold", row.name)
                << row.keys << 0 << QString::fromUtf8(row.cognome) << QString::fromUtf8(row.nome);
        // A hold that outlasts the typing, however busy the machine: every
        // key lands inside it.
        QTest::addRow("%s, all in a long hold", row.name)
                << row.keys << 60000 << QString::fromUtf8(row.cognome) << QString::fromUtf8(row.nome);
    }
}

void TestX11Typing::fastTypist_blanksTabsAndAccents_reachTheResultsFile()
{
    QFETCH(QStringList, keys);
    QFETCH(int, holdMs);
    QFETCH(QString, cognome);
    QFETCH(QString, nome);

    // The guard holds keys for the system's double-click time.
    QStyleHints *hints = QGuiApplication::styleHints();
    if (holdMs > 0)
        hints->setMouseDoubleClickInterval(holdMs);
    const auto restore = qScopeGuard([hints] { hints->setMouseDoubleClickInterval(-1); });

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("risultati.csv"));
    ResultsFile file(path, ResultRow::header());
    X11Program p(&file);
    // "&Avanti" clicked, which no hold of keys keeps back.
    QWidget *avanti = p.find(QStringLiteral("Copertina/cmdavanti"));
    QVERIFY(QTest::qWaitFor(
            [&] {
                const QString why = p.whyNotReadyAt(QStringLiteral("Copertina/cmdavanti"));
                return why.isEmpty() || why == u"keys are held back";
            },
            20000));
    p.input.moveTo(avanti->mapToGlobal(avanti->rect().center()));
    p.input.click(1);

    const auto box = [&](const char *name) {
        return static_cast<QLineEdit *>(p.find(QStringLiteral("Dati/") + QLatin1StringView(name)));
    };
    QVERIFY(QTest::qWaitFor([&] {
        QLineEdit *surname = box("txtcognome");
        return surname && surname->isActiveWindow() && surname->hasFocus()
                && surname->window()->windowHandle()->isExposed();
    }));
    QVERIFY(p.guard.isHolding());
    KeysSeen seen(p.guard);
    for (const char *name : {"txtcognome", "txtnome", "txtprovenienza"})
        box(name)->installEventFilter(&seen);
    QVERIFY(typeNow(keys));
    QTRY_COMPARE(box("txtnome")->text().toUpper(), nome);
    QTRY_COMPARE(box("txtcognome")->text().toUpper(), cognome);
    QCOMPARE(QApplication::focusWidget(),
             keys.contains(u"shift+Tab"_qs) ? box("txtcognome") : box("txtnome"));
    if (holdMs > 0)
        QCOMPARE(seen.inTheHold, seen.keys);

    QWidget *start = p.find(QStringLiteral("Dati/cmdavanti"));
    p.input.moveTo(start->mapToGlobal(start->rect().center()));
    p.input.click(1);
    QTRY_VERIFY(p.test());
    for (int minute = 0; minute < TestRules::minutes && p.test(); ++minute)
        p.fakes.minutePasses(p.test());
    QTRY_VERIFY(p.screen(ScreenId::Risultato) && p.screen(ScreenId::Risultato)->isVisible());
    QCOMPARE(namesInTheFile(path), (QStringList{cognome, nome}));
}

// One xdotool after the other, as its "type" takes the rest of its command
// line for text.
bool TestX11Typing::typeNow(const QStringList &keys)
{
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    for (qsizetype i = 0; i + 1 < keys.size(); i += 2) {
        QProcess typist;
        typist.start(xdotool, {keys.at(i), QStringLiteral("--delay"), QStringLiteral("40"), keys.at(i + 1)});
        if (!QTest::qWaitFor([&] { return typist.state() == QProcess::NotRunning; }, 20000)
            || typist.exitStatus() != QProcess::NormalExit || typist.exitCode() != 0)
            return false;
    }
    return true;
}

QStringList TestX11Typing::namesInTheFile(const QString &path)
{
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly))
        return {QStringLiteral("no file")};
    QString text = QString::fromUtf8(written.readAll());
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    const CsvTable table = readCsv(text);
    if (!table.error.isEmpty())
        return {table.error};
    if (table.rows.size() != 2 || table.rows.at(0).mid(1, 2) != QStringList{u"Cognome"_qs, u"Nome"_qs})
        return {QStringLiteral("not one row under the header")};
    return table.rows.at(1).mid(1, 2);
}

QTEST_MAIN(TestX11Typing)
#include "tst_x11_typing.moc"
