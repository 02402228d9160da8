// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/module1.h"
#include "platform/fonts.h"
#include "screens/frmrisultato.h"
#include "screens/screen.h"
#include "screens/screenflow.h"
#include "screens/screens.h"
#include "support/fakeservices.h"
#include "support/guitest.h"
#include "widgets/captionlabel.h"
#include "widgets/captionlayout.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {
const QString failure = QStringLiteral("Rafforza ancora le tue conoscenze informatiche e riprova.");

// `right` right answers, then `wrong` wrong ones, the rest skipped, in a
// test finished with time to spare.
void fillTest(Module1 &m, int right, int wrong)
{
    // Gives every question of the bank a known right answer, from 0 up to one less than the
    // answers per question, in turn.
    for (int q = 1; q <= m.numeroDomande(); ++q)
        m.esatte[q] = qint16(q % TestRules::answersPerQuestion);
    for (int i = 1; i <= TestRules::questionsPerTest; ++i) {
        // Draws distinct questions from the end of the bank, three apart: of 100 questions,
        // position 1 would get 98 and position 2 would get 95. The bank must hold at least three
        // times the questions of a test, or the numbers would drop below 1.
        m.estratte[i] = qint16(m.numeroDomande() + 1 - i * 3);
        const qint16 key = m.esatte[m.estratte[i]];
        // A wrong answer is the key moved on by two, wrapping round: with four answers a key of 3
        // gives 1. This differs from the key as long as there are more than two answers. A skip is
        // -1.
        m.rispostedate[i] = i <= right ? key
                : i <= right + wrong   ? qint16((key + 2) % TestRules::answersPerQuestion)
                                       : qint16(-1);
    }
    // Minutes left over together with all positions done make this a test that ended in time, not
    // one the clock cut short.
    m.minutirimasti = 3;
    m.domandesvolte = TestRules::questionsPerTest;
}

// Both blanks around the names stay even if a name is empty: ROSSI without a first name gives
// "Bravo ROSSI  hai superato", with two blanks in a row.
QString success(const QString &cognome, const QString &nome)
{
    return QStringLiteral("Bravo ") + cognome + u' ' + nome
            + QStringLiteral(" hai superato il test. Ritira il tuo premio");
}

// The three properties the blinking changes, read together so that a case can compare one moment
// of the label.
struct Look
{
    qreal points;
    bool bold;
    QColor colour;
};
} // namespace

class TestResult : public GuiTest
{
    Q_OBJECT

public:
    TestResult()
        : GuiTest(ScreenId::Risultato)
    {
    }

private Q_SLOTS:
    void load_showsVerdictPercentageAndCount_data();
    void load_showsVerdictPercentageAndCount();
    void verdict_showsNamesExactlyAsTyped_data();
    void verdict_showsNamesExactlyAsTyped();

    void beforeFirstTick_layoutLookAndBothTimersRunning();
    void ticks_alternateTheTwoLooksAndLeaveTheTextsAlone();
    void ticks_rewrapLongVerdictWithinTheFixedLabel();
    void blinking_alternatesInRealTime();
    void ritorna_showsCoverAndUnloadsBeforeAnyTick_data();
    void ritorna_showsCoverAndUnloadsBeforeAnyTick();
    void nextResult_startsAgainFromTheLayoutLook();

private:
    // The candidate for cases that do not care about the name; the others overwrite it before they
    // call showResult().
    void startCase() override
    {
        state().cognome = QStringLiteral("ROSSI");
        state().nome = QStringLiteral("MARIO");
    }
    // Shows the result of the test in the state, as the test screen does.
    void showResult()
    {
        // The result is shown before the cover is hidden, so a screen is up throughout. Hiding the
        // cover matters to the return cases, which check that it is visible again.
        flow().show(ScreenId::Risultato);
        flow().hide(ScreenId::Copertina);
    }
    Look look() const
    {
        // Looks the label up by name at every call, so after the screen has been loaded anew it
        // reads the new label and not the one before.
        auto *verdict = control<CaptionLabel>("lblrisultato");
        return {verdict->font().pointSizeF(), verdict->font().bold(), verdict->foreColour()};
    }
};

void TestResult::load_showsVerdictPercentageAndCount_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("wrong");
    QTest::addColumn<bool>("passed");
    QTest::addColumn<QString>("percentage");
    QTest::addColumn<QString>("count");
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    const QLocale american(QLocale::English, QLocale::UnitedStates);
    // 190 and 185 of 250 lie either side of the pass mark, 187.5: worked out
    // by hand, they want new figures under other rules. A test all wrong
    // scores -50 % whatever its length.
    QTest::addRow("Italian, 190") << italian << 19 << 0 << true << "76,00%"
                                  << "19";
    // One wrong answer takes 5 points off: 190 - 5 = 185, which is 74 % of 250 and under the pass
    // mark, while 190 is 76 % and over it.
    QTest::addRow("Italian, 185") << italian << 19 << 1 << false << "74,00%"
                                  << "19";
    QTest::addRow("Italian, all wrong") << italian << 0 << TestRules::questionsPerTest << false << "-50,00%"
                                        << "0";
    // With this locale a number formatted by the default would read "76.00", so the comma shows
    // that the screen does not follow the PC.
    QTest::addRow("PC in US English, 190") << american << 19 << 0 << true << "76,00%"
                                           << "19";
    QTest::addRow("PC in C, all wrong") << QLocale::c() << 0 << TestRules::questionsPerTest << false << "-50,00%"
                                        << "0";
}

// The screen is in Italian whatever the PC is set to.
void TestResult::load_showsVerdictPercentageAndCount()
{
    QFETCH(QLocale, locale);
    QFETCH(int, right);
    QFETCH(int, wrong);
    QFETCH(bool, passed);
    QFETCH(QString, percentage);
    QFETCH(QString, count);

    // Set before the screen loads, because that is when its texts are made; set later, it would
    // test nothing.
    QLocale::setDefault(locale);
    fillTest(state(), right, wrong);
    // A copy, not a reference, so that the comparison at the end can tell whether showing the
    // result touched the answers or the questions drawn.
    const Module1 before = state();
    showResult();
    QCOMPARE(control<CaptionLabel>("lblrisultato")->shownText(),
             passed ? success(QStringLiteral("ROSSI"), QStringLiteral("MARIO")) : failure);
    QCOMPARE(control<CaptionLabel>("lblpercentuale")->shownText(), percentage);
    QCOMPARE(control<CaptionLabel>("lblnumesatte")->shownText(), count);
    QVERIFY(state().rispostedate == before.rispostedate && state().estratte == before.estratte);
}

void TestResult::verdict_showsNamesExactlyAsTyped_data()
{
    QTest::addColumn<QString>("cognome");
    QTest::addColumn<QString>("nome");
    // An empty name leaves two blanks together in the sentence, and these must be shown too, not
    // squeezed into one.
    QTest::addRow("surname only") << "ROSSI"
                                  << "";
    QTest::addRow("name only") << ""
                               << "MARIO";
    QTest::addRow("ampersand") << "D&AMICO"
                               << "MARIO";
    QTest::addRow("doubled ampersand") << "A&&B"
                                       << "&";
    // A tag in one name and an entity in the other: rich text would swallow the first and turn the
    // second into "<I>".
    QTest::addRow("markup") << "<b>X</b>"
                            << "&lt;I&gt;";
}

// Whatever a name holds, the verdict shows it character for character: no
// ampersand vanishes or underlines a letter, no tag is read as markup.
void TestResult::verdict_showsNamesExactlyAsTyped()
{
    QFETCH(QString, cognome);
    QFETCH(QString, nome);
    // All right, since the names appear in the sentence for a pass and not in the one for a
    // failure.
    fillTest(state(), 25, 0);
    state().cognome = cognome;
    state().nome = nome;
    showResult();
    auto *verdict = control<CaptionLabel>("lblrisultato");
    QCOMPARE(verdict->shownText(), success(cognome, nome));
    // Had any '&' been read as an access-key mark, it would be missing here.
    QCOMPARE(verdict->accessibleName(), success(cognome, nome));
}

void TestResult::beforeFirstTick_layoutLookAndBothTimersRunning()
{
    showResult();
    auto *verdict = control<CaptionLabel>("lblrisultato");
    // QFontInfo tells which font is really in use, where font() would repeat the one asked for
    // even if another had been substituted.
    QCOMPARE(QFontInfo(verdict->font()).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(look().points, 24.0);
    QVERIFY(!look().bold);
    // The system's text colour, whatever it is, not a colour of our own.
    QCOMPARE(look().colour, verdict->palette().color(QPalette::Active, QPalette::WindowText));
    // The palette is changed and the colour read again: a label holding a fixed colour that
    // happened to equal the system's would pass the check above but not this one.
    QPalette p = verdict->palette();
    p.setColor(QPalette::Active, QPalette::WindowText, QColor(10, 120, 30));
    verdict->setPalette(p);
    QCOMPARE(look().colour, QColor(10, 120, 30));

    for (const char *name : {"Aspettaeaccendi", "Aspettaespegni"}) {
        auto *timer = control<QTimer>(name);
        QVERIFY2(timer, name);
        // As a child of the screen the timer is destroyed with it, which the return cases rely on.
        QCOMPARE(timer->parent(), result());
        QCOMPARE(timer->interval(), 500);
        // Both run until the first tick; from then on one runs at a time, as the cases below
        // check.
        QVERIFY(timer->isActive());
    }
}

void TestResult::ticks_alternateTheTwoLooksAndLeaveTheTextsAlone()
{
    fillTest(state(), 20, 2);
    showResult();
    auto *verdict = control<CaptionLabel>("lblrisultato");
    auto *accendi = control<QTimer>("Aspettaeaccendi");
    auto *espegni = control<QTimer>("Aspettaespegni");
    // Taken before the first tick, as is the geometry, to be compared after two full rounds of
    // blinking.
    const QStringList captions{verdict->caption(), control<CaptionLabel>("lblpercentuale")->caption(),
                               control<CaptionLabel>("lblnumesatte")->caption()};
    const QRect place = verdict->geometry();

    // The handlers are called by hand and no events are served in between, so a real tick cannot
    // slip in. The second round shows that the looks repeat and do not drift, for instance by
    // growing from one tick to the next.
    for (int round = 0; round < 2; ++round) {
        result()->Aspettaespegni_Timer();
        QCOMPARE(look().points, 32.0);
        QVERIFY(look().bold);
        QCOMPARE(look().colour, QColor(0, 0, 255));
        // Each handler stops its own timer and leaves the other one running, so the two take
        // turns.
        QVERIFY(!espegni->isActive());
        QVERIFY(accendi->isActive());

        result()->Aspettaeaccendi_Timer();
        QCOMPARE(look().points, 36.0);
        QVERIFY(!look().bold);
        QCOMPARE(look().colour, QColor(0, 0, 0));
        QVERIFY(!accendi->isActive());
        QVERIFY(espegni->isActive());
    }
    QCOMPARE(QFontInfo(verdict->font()).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(verdict->alignment(), CaptionLabel::Alignment::Centre);
    QCOMPARE(verdict->backStyle(), int(CaptionLabel::Transparent));
    QCOMPARE(verdict->geometry(), place);
    // The outer brackets keep the commas of the braced list from being read as further arguments
    // of the macro.
    QCOMPARE((QStringList{verdict->caption(), control<CaptionLabel>("lblpercentuale")->caption(),
                          control<CaptionLabel>("lblnumesatte")->caption()}),
             captions);
}

// A long verdict wraps at blanks within the label at every size, each line
// narrower than the label, and more lines at the larger size.
void TestResult::ticks_rewrapLongVerdictWithinTheFixedLabel()
{
    fillTest(state(), 25, 0);
    state().cognome = QStringLiteral("DELLA ROCCA");
    state().nome = QStringLiteral("MARIA VITTORIA");
    showResult();
    auto *verdict = control<CaptionLabel>("lblrisultato");
    const QString text = success(state().cognome, state().nome);

    // The count comes back through a reference because QCOMPARE and QVERIFY leave the function
    // with a plain return, which a lambda that returns a value could not compile. After a failed
    // check it stays 0.
    auto checkWrap = [&](qreal points, qsizetype &count) {
        QCOMPARE(look().points, points);
        const QStringList lines = verdict->lines();
        // Joined with single blanks the lines give back the whole sentence, so the breaks fall at
        // blanks and no word is lost or cut.
        QCOMPARE(lines.join(u' '), text);
        // Made for the label as paint device, so the widths are in the same resolution as the
        // width they are compared with.
        const QFontMetricsF metrics(verdict->font(), verdict);
        for (const QString &line : lines)
            QVERIFY2(metrics.horizontalAdvance(line) <= verdict->width(), qPrintable(line));
        // The lines fit the label's height too.
        QVERIFY(lines.size() * CaptionLayout::linePitch(metrics) <= verdict->height());
        count = lines.size();
    };
    qsizetype at24 = 0, at32 = 0, at36 = 0;
    checkWrap(24, at24);
    result()->Aspettaespegni_Timer();
    checkWrap(32, at32);
    result()->Aspettaeaccendi_Timer();
    checkWrap(36, at36);
    // Makes sure the sentence is long enough to wrap at the smallest size; otherwise the
    // comparisons of line counts would mean little.
    QVERIFY(at24 >= 2);
    QVERIFY(at36 > at24);
    // Only "no fewer" at the middle size: a larger font may still break at the same blanks.
    QVERIFY(at32 >= at24);
}

// The real timers, no thresholds: the verdict is seen bold, then plain, then
// bold again.
void TestResult::blinking_alternatesInRealTime()
{
    showResult();
    // All three properties at once, and 32 points in particular, tell this look apart from the
    // layout's 24 points and from the other tick's 36.
    auto isBold
            = [this] { return look().bold && look().points == 32.0 && look().colour == QColor(0, 0, 255); };
    auto isPlain
            = [this] { return !look().bold && look().points == 36.0 && look().colour == QColor(0, 0, 0); };
    // QTRY_VERIFY serves events while it waits, which is what lets the timers fire. Just the order
    // of the looks is checked, not how long each lasts, so a slow machine does not upset the case.
    QTRY_VERIFY(isBold());
    QTRY_VERIFY(isPlain());
    QTRY_VERIFY(isBold());
    QTRY_VERIFY(isPlain());
    auto *accendi = control<QTimer>("Aspettaeaccendi");
    auto *espegni = control<QTimer>("Aspettaespegni");
    // Different states mean that exactly one of the two is running, whichever tick came last.
    QVERIFY(accendi->isActive() != espegni->isActive());
}

void TestResult::ritorna_showsCoverAndUnloadsBeforeAnyTick_data()
{
    QTest::addColumn<QString>("how");
    QTest::addRow("click") << "click";
    QTest::addRow("Alt+R") << "Alt+R";
    QTest::addRow("close box") << "close box";
}

void TestResult::ritorna_showsCoverAndUnloadsBeforeAnyTick()
{
    QFETCH(QString, how);
    showResult();
    // QPointer turns null when its object is deleted, which is how the end of the case sees that
    // the screen and its timers are gone.
    QPointer<frmrisultato> screen = result();
    QPointer<QTimer> accendi = control<QTimer>("Aspettaeaccendi");
    QPointer<QTimer> espegni = control<QTimer>("Aspettaespegni");
    QPointer<CaptionLabel> verdict = control<CaptionLabel>("lblrisultato");
    auto *ritorna = control<QPushButton>("cmdritorna");

    // Noted the moment the handler has run (it was connected first).
    std::optional<bool> stoppedAtOnce;
    // Reads the timers through their pointers, which is possible because the screen, though
    // already unloaded for the flow, is deleted later by the event loop.
    auto stopped = [&] {
        return !flow().isLoaded(ScreenId::Risultato) && !accendi->isActive() && !espegni->isActive();
    };
    connect(ritorna, &QPushButton::clicked, this, [&] { stoppedAtOnce = stopped(); });

    // The click and the close box come before any event is served, so
    // before the first tick; the access key needs the window active first,
    // and animates a click that lands a moment later.
    if (how == QStringLiteral("Alt+R")) {
        QVERIFY(QTest::qWaitForWindowActive(screen));
        QTest::keyClick(screen, Qt::Key_R, Qt::AltModifier);
        QTRY_VERIFY(stoppedAtOnce.has_value());
    } else {
        if (how == QStringLiteral("close box")) {
            // close() returns false because the screen turns the close event down and goes back to
            // the cover in its own way. The outcome is read here, right after the call.
            QVERIFY(!screen->close());
            stoppedAtOnce = stopped();
        } else {
            QTest::mouseClick(ritorna, Qt::LeftButton);
        }
        // Still the layout's size, so no tick came before the return. The label can be read
        // because no events have been served and the deletion is still pending.
        QCOMPARE(verdict->font().pointSizeF(), 24.0);
    }
    QVERIFY(stoppedAtOnce.value_or(false));
    QVERIFY(flow().screen(ScreenId::Copertina)->isVisible());
    // The deletion needs the event loop, so it is waited for; the timers are children and go with
    // the screen.
    QTRY_VERIFY(screen.isNull());
    QVERIFY(accendi.isNull() && espegni.isNull());
}

void TestResult::nextResult_startsAgainFromTheLayoutLook()
{
    fillTest(state(), 25, 0);
    showResult();
    // One tick takes the first screen out of its layout look; without it a look carried over to
    // the next result would go unnoticed.
    result()->Aspettaespegni_Timer();
    QPointer<frmrisultato> first = result();
    first->cmdritorna_Click();

    state().cognome = QStringLiteral("BIANCHI");
    // Ten right answers make 100 of 250, a failure, so the verdict and the count both have to
    // change from the first result. Every position is written again, so none of the 25 right
    // answers is left behind.
    fillTest(state(), 10, 0);
    showResult();
    // A new screen object, not the old one shown again. Had the old one been deleted already, the
    // QPointer would be null and could not match by a reused address.
    QVERIFY(result() != first);
    QCOMPARE(look().points, 24.0);
    QVERIFY(!look().bold);
    QCOMPARE(control<CaptionLabel>("lblrisultato")->shownText(), failure);
    QCOMPARE(control<CaptionLabel>("lblnumesatte")->shownText(), QStringLiteral("10"));
    // Both timers run again, as after any first load, although the tick above had stopped one of
    // them.
    QVERIFY(control<QTimer>("Aspettaeaccendi")->isActive() && control<QTimer>("Aspettaespegni")->isActive());
}

QTEST_MAIN(TestResult)
#include "tst_result.moc"
