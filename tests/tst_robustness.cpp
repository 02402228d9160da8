// SPDX-License-Identifier: GPL-3.0-or-later
// What a room of candidates can throw at the program: names no school would
// expect, and the close box at awkward moments.
#include "core/module1.h"
#include "platform/fonts.h"
#include "screens/frmrisultato.h"
#include "screens/frmtest.h"
#include "screens/screen.h"
#include "screens/screenflow.h"
#include "screens/screens.h"
#include "support/answering.h"
#include "support/fakeservices.h"
#include "support/guitest.h"
#include "widgets/captionlabel.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTest>

class TestRobustness : public GuiTest
{
    Q_OBJECT

private Q_SLOTS:
    void hostileNames_storedInCapitalsAndShownAsTyped_data();
    void hostileNames_storedInCapitalsAndShownAsTyped();
    void pastedLines_becomeOneLine();
    void closeBox_ofTheTestWhileItsBoxIsOpen_isRefused_data();
    void closeBox_ofTheTestWhileItsBoxIsOpen_isRefused();
    void closeBox_ofTheResultWithABlinkDue_returnsToTheCover();

private:
    void registerAndPass(const QString &cognome, const QString &nome);
};

// Registers with the names as pasted into the boxes and answers every
// question right.
void TestRobustness::registerAndPass(const QString &cognome, const QString &nome)
{
    control<QPushButton>(ScreenId::Copertina, QStringLiteral("cmdavanti"))->click();
    control<QLineEdit>(ScreenId::Dati, QStringLiteral("txtcognome"))->setText(cognome);
    control<QLineEdit>(ScreenId::Dati, QStringLiteral("txtnome"))->setText(nome);
    control<QPushButton>(ScreenId::Dati, QStringLiteral("cmdavanti"))->click();
    QVERIFY(test());
    Answering::allRight(*test(), state(), [this] { fakes().messages.answerNext(MessageBoxes::Yes); });
    QVERIFY(flow().isLoaded(ScreenId::Risultato));
}

void TestRobustness::hostileNames_storedInCapitalsAndShownAsTyped_data()
{
    QTest::addColumn<QString>("cognome");
    QTest::addColumn<QString>("nome");
    QTest::addRow("ten thousand letters") << QString(10000, u'x') << QStringLiteral("Anna");
    QTest::addRow("ten thousand words") << QStringLiteral("ab ").repeated(3333) << QString();
    QTest::addRow("emoji") << QStringLiteral(u"Rossi 😀👍🏽") << QStringLiteral(u"🎉");
    QTest::addRow("Chinese") << QStringLiteral(u"王") << QStringLiteral(u"小明");
    QTest::addRow("right to left") << QStringLiteral(u"כהן") << QStringLiteral(u"محمد");
    QTest::addRow("control characters")
            << QStringLiteral(u"Ro\u0001ssi\t\u0007") << QStringLiteral(u"\u200Fa\u0000b");
    QTest::addRow("markup") << QStringLiteral("<b>Rossi</b>") << QStringLiteral("<img src=x>&lt;");
    QTest::addRow("ampersands") << QStringLiteral("D&Amico") << QStringLiteral("A&&B &");
    QTest::addRow("German sharp s") << QStringLiteral(u"Straße") << QStringLiteral("ß");
}

// Whatever the names, they are stored in capitals as the locale makes them,
// the verdict shows them exactly (no access key, no markup), and the
// verdict stays inside its label, however long.
void TestRobustness::hostileNames_storedInCapitalsAndShownAsTyped()
{
    QFETCH(QString, cognome);
    QFETCH(QString, nome);
    registerAndPass(cognome, nome);
    // Blanks at the ends are trimmed, as from every name.
    const QLocale locale;
    QCOMPARE(state().cognome, locale.toUpper(cognome.trimmed()));
    QCOMPARE(state().nome, locale.toUpper(nome.trimmed()));

    auto *verdict = control<CaptionLabel>(ScreenId::Risultato, QStringLiteral("lblrisultato"));
    const QString expected = QStringLiteral("Bravo ") + state().cognome + u' ' + state().nome
            + QStringLiteral(" hai superato il test. Ritira il tuo premio");
    QCOMPARE(verdict->shownText(), expected);
    const QRect box = verdict->geometry();

    auto *result = static_cast<frmrisultato *>(screen(ScreenId::Risultato));
    for (int look = 0; look < 3; ++look) {
        if (look == 1)
            result->Aspettaeaccendi_Timer();
        else if (look == 2)
            result->Aspettaespegni_Timer();
        QCOMPARE(verdict->geometry(), box);
        const QFontMetricsF metrics(verdict->font(), verdict);
        const QStringList lines = verdict->lines();
        // Wrapped, and every character kept: a word longer than the label
        // is broken, never lost.
        QCOMPARE(lines.join(QString()).remove(u' '), QString(expected).remove(u' '));
        for (const QString &line : lines)
            QVERIFY2(metrics.horizontalAdvance(line) <= verdict->textRect().width() + 0.5,
                     qPrintable(line.left(40)));
        QVERIFY(!verdict->grab().isNull()); // paints without trouble
    }
}

// A name pasted with its line breaks stays on the one line of the box.
void TestRobustness::pastedLines_becomeOneLine()
{
    control<QPushButton>(ScreenId::Copertina, QStringLiteral("cmdavanti"))->click();
    auto *box = control<QLineEdit>(ScreenId::Dati, QStringLiteral("txtcognome"));
    QGuiApplication::clipboard()->setText(QStringLiteral("Rossi\nBianchi\r\nVerdi"));
    box->paste();
    QCOMPARE(box->text(), QStringLiteral("Rossi Bianchi Verdi"));
    QCOMPARE(box->cursorPosition(), int(box->text().size()));
    // Typing goes on where the paste ended.
    QTest::keyClicks(box, QStringLiteral("x"));
    QCOMPARE(box->text(), QStringLiteral("Rossi Bianchi Verdix"));
    box->setText(QStringLiteral("a\rb"));
    QCOMPARE(box->text(), QStringLiteral("a b"));
    control<QPushButton>(ScreenId::Dati, QStringLiteral("cmdavanti"))->click();
    QCOMPARE(state().cognome, QStringLiteral("A B"));
}

void TestRobustness::closeBox_ofTheTestWhileItsBoxIsOpen_isRefused_data()
{
    QTest::addColumn<bool>("skip");
    QTest::addRow("confirm box") << false;
    QTest::addRow("skip box") << true;
}

void TestRobustness::closeBox_ofTheTestWhileItsBoxIsOpen_isRefused()
{
    QFETCH(bool, skip);
    control<QPushButton>(ScreenId::Copertina, QStringLiteral("cmdavanti"))->click();
    control<QLineEdit>(ScreenId::Dati, QStringLiteral("txtnome"))->setText(QStringLiteral("Anna"));
    control<QPushButton>(ScreenId::Dati, QStringLiteral("cmdavanti"))->click();
    auto *test = static_cast<frmtest *>(screen(ScreenId::Test));
    test->cmdpulsante_Click(1);
    bool refused = false;
    fakes().messages.answerNext(MessageBoxes::Yes, [&] { refused = !test->close(); });
    if (skip)
        test->cmdannulla_Click();
    else
        test->cmdconferma_Click();
    QVERIFY(refused);
    // The reply is acted on as usual, on the one screen on view.
    QCOMPARE(test->numdom(), 2);
    QCOMPARE(state().rispostedate[1], skip ? -1 : 1);
    QVERIFY(test->isVisible());
    for (ScreenId other : {ScreenId::Copertina, ScreenId::Dati})
        QVERIFY(!screen(other)->isVisible());
}

void TestRobustness::closeBox_ofTheResultWithABlinkDue_returnsToTheCover()
{
    registerAndPass(QStringLiteral("Rossi"), QStringLiteral("Anna"));
    QPointer<Screen> result = screen(ScreenId::Risultato);
    auto *verdict = control<CaptionLabel>(ScreenId::Risultato, QStringLiteral("lblrisultato"));
    // Both timers fall due together: wait for the first look to change.
    const qreal layoutSize = verdict->font().pointSizeF();
    QTRY_VERIFY(verdict->font().pointSizeF() != layoutSize);
    QVERIFY(!result->close());
    QVERIFY(screen(ScreenId::Copertina)->isVisible());
    QVERIFY(!flow().isLoaded(ScreenId::Risultato));
    QTRY_VERIFY(result.isNull());
    QTest::qWait(600);
    QVERIFY(screen(ScreenId::Copertina)->isVisible());
    QVERIFY(!screen(ScreenId::Dati)->isVisible());
}

QTEST_MAIN(TestRobustness)
#include "tst_robustness.moc"
