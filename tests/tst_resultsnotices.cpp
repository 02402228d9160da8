// SPDX-License-Identifier: GPL-3.0-or-later
// The box that tells the staff their results file cannot be written
// safely: once per start, on the cover, between two candidates, never on
// the candidate's screens.
#include "results/resultsnotices.h"
#include "screens/screen.h"
#include "support/answering.h"
#include "support/guitest.h"
#include "widgets/messagebox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TestResultsNotices : public GuiTest
{
    Q_OBJECT

private Q_SLOTS:
    void unsafeFileSystem_toldOnceOnTheCover();

private:
    void candidate(const QString &cognome);
};

void TestResultsNotices::candidate(const QString &cognome)
{
    control<QPushButton>(ScreenId::Copertina, QStringLiteral("cmdavanti"))->click();
    control<QLineEdit>(ScreenId::Dati, QStringLiteral("txtcognome"))->setText(cognome);
    control<QPushButton>(ScreenId::Dati, QStringLiteral("cmdavanti"))->click();
    auto *test = static_cast<frmtest *>(screen(ScreenId::Test));
    QVERIFY(test);
    Answering::answer(
            *test, TestRules::questionsPerTest,
            [&](int position) { return Answering::right(state(), position); },
            [&] { fakes().messages.answerNext(MessageBoxes::Yes); });
    QVERIFY(screen(ScreenId::Risultato) && screen(ScreenId::Risultato)->isVisible());
    control<QPushButton>(ScreenId::Risultato, QStringLiteral("cmdritorna"))->click();
    QVERIFY(screen(ScreenId::Copertina)->isVisible());
}

// The file system turns out unsafe as the first candidate's row is written:
// back on the cover, the staff get one box with the reason and what to do.
// The second candidate's row is refused alike, and nothing more is shown.
void TestResultsNotices::unsafeFileSystem_toldOnceOnTheCover()
{
    const QString why = QStringLiteral("il file /prova/risultati.csv non si può scrivere in modo sicuro: "
                                       "Errore di input/output");
    // The start-up's look at the file, while it still could be written.
    QCoreApplication::processEvents();
    QVERIFY(fakes().messages.shown().isEmpty());
    fakes().results.unsafeWith(why);
    candidate(QStringLiteral("Primo"));
    const qsizetype testBoxes = fakes().messages.shown().size();
    fakes().messages.answerNext(MessageBoxes::Ok);
    QTRY_COMPARE(fakes().messages.shown().size(), testBoxes + 1);
    const ScriptedMessageBoxes::Shown box = fakes().messages.shown().last();
    QCOMPARE(box.title, ResultsNotices::title);
    QCOMPARE(box.flags, int(MessageBoxes::OkOnly | MessageBoxes::Exclamation));
    QVERIFY2(box.text.startsWith(QStringLiteral("Attenzione: ") + why + u'.'), qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("CIFS")), qPrintable(box.text));
    QCOMPARE(fakes().results.unwritten(), 1);

    candidate(QStringLiteral("Secondo"));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(fakes().messages.shown().size(), 2 * testBoxes + 1);
    for (qsizetype i = testBoxes + 1; i < fakes().messages.shown().size(); ++i)
        QCOMPARE(fakes().messages.shown().at(i).title, QStringLiteral("Conferma tentativo"));
    QCOMPARE(fakes().results.unwritten(), 2);
}

QTEST_MAIN(TestResultsNotices)
#include "tst_resultsnotices.moc"
