// SPDX-License-Identifier: GPL-3.0-or-later
// A test cut where it stood (the program gone, its kept file on the disk)
// and the next start: the box "Test interrotto", the same test taken up at
// the same question with the same time, or closed with its row written.
#include "app/program.h"
#include "core/module1.h"
#include "core/ordinerisposte.h"
#include "results/kepttest.h"
#include "results/resultrow.h"
#include "support/answering.h"
#include "support/csvreader.h"
#include "support/guitest.h"
#include "widgets/captionlabel.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
constexpr qint64 hour = 3600000;
}

class TestResume : public GuiTest
{
    Q_OBJECT

private Q_SLOTS:
    void resume_takesUpTheSameTestWhereItStood_data();
    void resume_takesUpTheSameTestWhereItStood();
    void resume_twice_countsBothInterruptions();
    void resume_goesOnFromTheSwitchesAwaySeen();
    void close_writesTheRowAtOnceAndKeepsNothing();
    void cutBeforeTheFirstQuestion_leavesNothing();
    void testThatEnds_isKeptNoMore();
    void minutes_clockBarAndTimeOutFollowThem();
    void changedQuestions_closeWritesTheRecordedAnswers();
    void realBox_namesItsButtonsAndRiprendiAnswersAltR();

protected:
    void startCase() override
    {
        m_dir = std::make_unique<QTemporaryDir>();
        keepAgain();
    }

private:
    QString path() const { return m_dir->filePath(QStringLiteral("prova in corso.json")); }
    // The program over a keeper of its own, as a new start after a cut:
    // the old program is gone, and nothing of it is saved on its way out.
    void keepAgain()
    {
        m_kept.reset();
        m_kept = std::make_unique<KeptTest>(path());
        QVERIFY(m_kept->claim());
        m_services = std::make_unique<Services>(Services{fakes().messages, fakes().random, fakes().documents,
                                                         fakes().results, fakes().clock, m_kept.get()});
        rebuild(*m_services);
    }
    void toTest()
    {
        fakes().random.feed({0.905f, 0.1f, 0.5f, 0.7f, 0.3f});
        reach(ScreenId::Test, {});
    }
    void confirm(int label)
    {
        test()->cmdpulsante_Click(label);
        fakes().messages.answerNext(MessageBoxes::Yes);
        test()->cmdconferma_Click();
    }
    QString caption(const char *name) const
    {
        return control<CaptionLabel>(ScreenId::Test, QString::fromLatin1(name))->caption();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<KeptTest> m_kept;
    std::unique_ptr<Services> m_services;
};

void TestResume::resume_takesUpTheSameTestWhereItStood_data()
{
    QTest::addColumn<QString>("cut");
    QTest::addRow("between two questions") << "between";
    QTest::addRow("after a refused confirmation") << "refused";
    QTest::addRow("with the confirm box open") << "box open";
    QTest::addRow("with an answer highlighted") << "highlighted";
}

void TestResume::resume_takesUpTheSameTestWhereItStood()
{
    QFETCH(QString, cut);
    toTest();
    QVERIFY(QFile::exists(path())); // from the first question on
    for (int position = 1; position <= 3; ++position) {
        fakes().clock.advance(50000);
        confirm(position % 4);
    }
    test()->Tempodisponibile_Timer(); // due at 2:00, as the real timer would be
    if (cut == u"refused") {
        test()->cmdpulsante_Click(2);
        fakes().messages.answerNext(MessageBoxes::No);
        test()->cmdconferma_Click();
    }
    const Module1 before = state();
    const qint64 leftAtLastStep = test()->msLeft();
    const QString clockShown = caption("lbltempo");
    QByteArray onDisk;
    if (cut == u"box open" || cut == u"highlighted") {
        fakes().clock.advance(20000);
        test()->cmdpulsante_Click(1);
        if (cut == u"box open") {
            // The program dies with the box on view; what it leaves is
            // what the disk holds then.
            fakes().messages.answerNext(MessageBoxes::No, [&] {
                onDisk = [this] {
                    QFile f(path());
                    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
                }();
            });
            test()->cmdconferma_Click();
            QFile f(path());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(onDisk);
        }
    }
    // The PC stays off for an hour: no time of the test goes by.
    fakes().clock.advance(hour);
    fakes().messages.answerNext(MessageBoxes::Yes);
    keepAgain();

    const auto &shown = fakes().messages.shown();
    QCOMPARE(shown.last().title, QStringLiteral("Test interrotto"));
    QVERIFY2(shown.last().text.contains(QStringLiteral("ROSSI")), qPrintable(shown.last().text));
    QVERIFY(shown.last().text.contains(QStringLiteral("alla domanda 4 di %1").arg(TestRules::questionsPerTest)));
    QVERIFY(!screen(ScreenId::Copertina) || !screen(ScreenId::Copertina)->isVisible());
    QVERIFY(test() && test()->isVisible());
    QCOMPARE(test()->numdom(), 4);
    QCOMPARE(test()->tentativi(), cut == u"refused" ? 1 : 0);
    QCOMPARE(caption("lblnumdom"), QStringLiteral("4/25"));
    QCOMPARE(caption("lbltempo"), clockShown);
    QCOMPARE(test()->msLeft(), leftAtLastStep);
    QCOMPARE(control<QProgressBar>(ScreenId::Test, QStringLiteral("scorrimento"))->value(),
             TestRules::minutes - state().minutirimasti);
    QCOMPARE(state().cognome, QStringLiteral("ROSSI"));
    QCOMPARE(state().interruzioni, 1);
    QCOMPARE(state().domandesvolte, 3);
    for (int i = 1; i <= TestRules::questionsPerTest; ++i) {
        QCOMPARE(state().estratte[i], before.estratte[i]);
        for (int a = 0; a < TestRules::answersPerQuestion; ++a)
            QCOMPARE(state().ordinerisposte[i][a], before.ordinerisposte[i][a]);
    }
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(state().rispostedate[i], before.rispostedate[i]);
    // The question on screen comes back with no answer highlighted.
    QVERIFY(!control<QPushButton>(ScreenId::Test, QStringLiteral("cmdconferma"))->isEnabled());
    for (int a = 0; a < TestRules::answersPerQuestion; ++a) {
        QCOMPARE(control<CaptionLabel>(ScreenId::Test, QStringLiteral("lblrisposta(%1)").arg(a))->backStyle(),
                 CaptionLabel::Transparent);
    }
    QCOMPARE(caption("lbldomanda"), state().domande[state().estratte[4]]);

    // The rest of the test as ever, and one row for it.
    Answering::answer(
            *test(), TestRules::questionsPerTest - 3, [](int) { return Answering::skip; },
            [this] { fakes().messages.answerNext(MessageBoxes::Yes); });
    QTRY_VERIFY(screen(ScreenId::Risultato) && screen(ScreenId::Risultato)->isVisible());
    const CsvTable t = readCsv(fakes().results.text());
    QCOMPARE(t.rows.size(), 1);
    QCOMPARE(t.rows.at(0).at(ResultRow::interruptionsColumn), QStringLiteral("1"));
    QCOMPARE(t.rows.at(0).at(ResultRow::fixedColumns), QString::number(before.estratte[1]));
    QVERIFY(!QFile::exists(path()));
}

void TestResume::resume_twice_countsBothInterruptions()
{
    toTest();
    confirm(0);
    fakes().messages.answerNext(MessageBoxes::Yes);
    keepAgain();
    confirm(1);
    fakes().messages.answerNext(MessageBoxes::Yes);
    keepAgain();
    QCOMPARE(test()->numdom(), 3);
    QCOMPARE(state().interruzioni, 2);
}

// Switches away seen before the cut (where the window system shows them)
// are kept with the test and counted on from there.
void TestResume::resume_goesOnFromTheSwitchesAwaySeen()
{
    toTest();
    confirm(0);
    state().uscite = 3;
    state().secondifuori = 41;
    confirm(1);
    fakes().messages.answerNext(MessageBoxes::Yes);
    keepAgain();
    QCOMPARE(test()->numdom(), 3);
    QCOMPARE(state().uscite, 3);
    QCOMPARE(state().secondifuori, 41);
}

void TestResume::close_writesTheRowAtOnceAndKeepsNothing()
{
    toTest();
    fakes().clock.advance(3 * 60000 + 5000);
    confirm(Answering::right(state(), 1));
    test()->cmdpulsante_Click(0);
    fakes().messages.answerNext(MessageBoxes::Yes);
    test()->cmdannulla_Click();
    const Module1 before = state();
    fakes().messages.answerNext(MessageBoxes::No); // "Chiudi il test"
    keepAgain();
    QVERIFY(!QFile::exists(path()));
    QVERIFY(screen(ScreenId::Copertina)->isVisible());
    QVERIFY(!test());
    const CsvTable t = readCsv(fakes().results.text());
    QCOMPARE(t.error, QString());
    QCOMPARE(t.rows.size(), 1);
    const QStringList &row = t.rows.at(0);
    QCOMPARE(row.at(1), QStringLiteral("ROSSI"));
    QCOMPARE(row.at(5), QString::number(TestRules::markRight));
    QCOMPARE(row.at(10), QStringLiteral("interrotto"));
    QCOMPARE(row.at(11), QStringLiteral("3")); // 3:05 used: 12 minutes on the clock, 3 used
    QCOMPARE(row.at(ResultRow::fixedColumns), QString::number(before.estratte[1]));
    QCOMPARE(row.at(ResultRow::fixedColumns + 3), QStringLiteral("saltata"));
    QCOMPARE(row.at(ResultRow::fixedColumns + 4), QString());
    QCOMPARE(row.at(ResultRow::minutesColumn), QString::number(TestRules::minutes));
    QCOMPARE(row.at(ResultRow::interruptionsColumn), QStringLiteral("0"));
    // The next start has nothing to offer.
    keepAgain();
    QVERIFY(screen(ScreenId::Copertina)->isVisible());
}

void TestResume::cutBeforeTheFirstQuestion_leavesNothing()
{
    reach(ScreenId::Dati, {});
    QVERIFY(!QFile::exists(path()));
    keepAgain(); // a box would fail the case: none is answered
    QVERIFY(screen(ScreenId::Copertina)->isVisible());
}

void TestResume::testThatEnds_isKeptNoMore()
{
    toTest();
    QVERIFY(QFile::exists(path()));
    Answering::allRight(*test(), state(), [this] { fakes().messages.answerNext(MessageBoxes::Yes); });
    QVERIFY(screen(ScreenId::Risultato)->isVisible());
    QVERIFY(!QFile::exists(path()));
}

// The minutes given on this PC: the clock starts at them, the bar fills
// over them, the time-out comes after them and the row names them.
void TestResume::minutes_clockBarAndTimeOutFollowThem()
{
    state().minutievento = 20;
    toTest();
    QCOMPARE(caption("lbltempo"), QStringLiteral("20:00"));
    auto *bar = control<QProgressBar>(ScreenId::Test, QStringLiteral("scorrimento"));
    QCOMPARE(bar->maximum(), 20);
    for (int minute = 1; minute < 20; ++minute)
        fakes().minutePasses(test());
    QCOMPARE(caption("lbltempo"), QStringLiteral("1:00"));
    QCOMPARE(bar->value(), 19);
    fakes().minutePasses(test());
    QVERIFY(screen(ScreenId::Risultato)->isVisible());
    const CsvTable t = readCsv(fakes().results.text());
    QCOMPARE(t.rows.at(0).at(10), ResultRow::endByClock());
    QCOMPARE(t.rows.at(0).at(11), QStringLiteral("20"));
    QCOMPARE(t.rows.at(0).at(ResultRow::minutesColumn), QStringLiteral("20"));
}

// A test whose questions are not those of this start cannot be taken up;
// closed, its row carries the answers as they were recorded.
void TestResume::changedQuestions_closeWritesTheRecordedAnswers()
{
    toTest();
    confirm(Answering::right(state(), 1));
    const qint16 first = state().estratte[1];
    // The staff's file, changed since: every right answer moved.
    QuestionSet changed = QuestionSet::interne();
    changed.nome = QStringLiteral("gara.gift 0123456789ab");
    changed.sha256 = QStringLiteral("0123456789abcdef");
    for (Question &q : changed.domande)
        q.right = qint16((q.right + 1) % TestRules::answersPerQuestion);
    m_kept.reset();
    m_kept = std::make_unique<KeptTest>(path());
    QVERIFY(m_kept->claim());
    m_services->kept = m_kept.get();
    Program later(*m_services, Program::Guard::Off);
    later.state().banca = changed;
    fakes().messages.answerNext(MessageBoxes::Yes); // "Chiudi il test"
    later.start();
    const QString text = fakes().messages.shown().last().text;
    QVERIFY2(text.contains(QStringLiteral("Non si può riprendere")), qPrintable(text));
    QVERIFY(!later.screen(ScreenId::Test));
    QVERIFY(later.screen(ScreenId::Copertina)->isVisible());
    const CsvTable t = readCsv(fakes().results.text());
    QCOMPARE(t.rows.size(), 1);
    QCOMPARE(t.rows.at(0).at(5), QString::number(TestRules::markRight));
    QCOMPARE(t.rows.at(0).at(10), QStringLiteral("interrotto"));
    QCOMPARE(t.rows.at(0).at(ResultRow::fixedColumns), QString::number(first));
    QCOMPARE(t.rows.at(0).at(ResultRow::setColumn), QuestionSet::interne().nome);
    QVERIFY(!QFile::exists(path()));
}

// The toolkit's own box: its title, its two buttons as they read, the
// first the default, Escape no answer, and Alt+R taking the test up.
void TestResume::realBox_namesItsButtonsAndRiprendiAnswersAltR()
{
    toTest();
    confirm(0);
    QtMessageBoxes real;
    m_kept.reset();
    m_kept = std::make_unique<KeptTest>(path());
    QVERIFY(m_kept->claim());
    Services services{real, fakes().random, fakes().documents, fakes().results, fakes().clock, m_kept.get()};
    QString title;
    QStringList buttons;
    bool defaultFirst = false;
    bool escapeIgnored = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !box->isActiveWindow() || !title.isEmpty())
            return;
        title = box->windowTitle();
        for (QAbstractButton *b : box->buttons())
            buttons.append(b->text());
        defaultFirst = box->defaultButton() && box->defaultButton()->text() == QStringLiteral("&Riprendi");
        QTest::keyClick(box, Qt::Key_Escape);
        escapeIgnored = box->isVisible();
        QTest::keyClick(box, Qt::Key_R, Qt::AltModifier);
    });
    poll.start(5);
    rebuild(services);
    poll.stop();
    QCOMPARE(title, QStringLiteral("Test interrotto"));
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("&Chiudi il test"), QStringLiteral("&Riprendi")}));
    QVERIFY(defaultFirst);
    QVERIFY(escapeIgnored);
    QVERIFY(test() && test()->isVisible());
    QCOMPARE(test()->numdom(), 2);
    rebuild(); // before `services` goes
}

QTEST_MAIN(TestResume)
#include "tst_resume.moc"
