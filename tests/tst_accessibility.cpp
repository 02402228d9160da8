// SPDX-License-Identifier: GPL-3.0-or-later
// What a candidate who cannot see the screen gets from a screen reader: on
// every screen, each control that takes the focus has a name of its own,
// and every text a sighted candidate reads is in the reader's tree.
#include "core/module1.h"
#include "platform/fonts.h"
#include "screens/frmtest.h"
#include "screens/screen.h"
#include "screens/screenflow.h"
#include "screens/screens.h"
#include "support/fakeservices.h"
#include "support/wholeprogram.h"
#include "widgets/captionlabel.h"

#include <QAccessible>
#include <QHash>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <memory>

class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void everyScreen_focusableControlsNamedAndTextsInTheTree_data();
    void everyScreen_focusableControlsNamedAndTextsInTheTree();
    void registration_boxesNamedAfterTheirLabels();
    void result_figuresCarryTheirLabels();

private:
    Screen *screen(ScreenId id) const { return m_program->screen(id); }
    template<typename T = QWidget>
    T *control(ScreenId id, const QString &name) const
    {
        return m_program->control<T>(id, name);
    }
    void reach(ScreenId id);

    std::unique_ptr<WholeProgram> m_program;
};

namespace {
struct Node
{
    QAccessibleInterface *iface;
    QString parentName;
};

// The reader's tree under `root`, every node with its parent's name.
QList<Node> tree(QAccessibleInterface *root)
{
    QList<Node> nodes;
    QList<QAccessibleInterface *> pending{root};
    while (!pending.isEmpty()) {
        QAccessibleInterface *parent = pending.takeFirst();
        for (int i = 0; i < parent->childCount(); ++i) {
            QAccessibleInterface *child = parent->child(i);
            nodes.append({child, parent->text(QAccessible::Name)});
            pending.append(child);
        }
    }
    return nodes;
}
} // namespace

void TestAccessibility::initTestCase()
{
    Fonts::install();
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
}

void TestAccessibility::init()
{
    m_program = std::make_unique<WholeProgram>();
}

void TestAccessibility::cleanup()
{
    QVERIFY(m_program->fakes.messages.unexpected().isEmpty());
    m_program.reset();
}

// Goes the candidate's way to screen `id`; on the way to the result, 19
// answers right and 6 skipped.
void TestAccessibility::reach(ScreenId id)
{
    if (id == ScreenId::Copertina)
        return;
    control<QPushButton>(ScreenId::Copertina, QStringLiteral("cmdavanti"))->click();
    if (id == ScreenId::Dati)
        return;
    control<QLineEdit>(ScreenId::Dati, QStringLiteral("txtcognome"))->setText(QStringLiteral("Rossi"));
    control<QPushButton>(ScreenId::Dati, QStringLiteral("cmdavanti"))->click();
    if (id == ScreenId::Test)
        return;
    auto *test = static_cast<frmtest *>(screen(ScreenId::Test));
    for (int position = 1; position <= 25; ++position) {
        m_program->fakes.messages.answerNext(MessageBoxes::Yes);
        if (position <= 19) {
            test->cmdpulsante_Click(m_program->state.esatte[m_program->state.estratte[position]]);
            test->cmdconferma_Click();
        } else {
            test->cmdannulla_Click();
        }
    }
}

void TestAccessibility::everyScreen_focusableControlsNamedAndTextsInTheTree_data()
{
    QTest::addColumn<ScreenId>("id");
    QTest::addRow("cover") << ScreenId::Copertina;
    QTest::addRow("registration") << ScreenId::Dati;
    QTest::addRow("test") << ScreenId::Test;
    QTest::addRow("result") << ScreenId::Risultato;
}

void TestAccessibility::everyScreen_focusableControlsNamedAndTextsInTheTree()
{
    QFETCH(ScreenId, id);
    reach(id);
    QVERIFY(screen(id) && screen(id)->isVisible());
    const QList<Node> nodes = tree(QAccessible::queryAccessibleInterface(screen(id)));
    QVERIFY(!nodes.isEmpty());

    QHash<const QObject *, QString> names;
    QStringList focusable;
    for (const Node &node : nodes) {
        const QString name = node.iface->text(QAccessible::Name);
        names.insert(node.iface->object(), name);
        if (node.iface->role() == QAccessible::ProgressBar)
            QVERIFY2(!name.isEmpty(), "the bar says what it counts");
        if (!node.iface->state().focusable)
            continue;
        const QString what = node.iface->object()->objectName();
        QVERIFY2(!name.isEmpty(), qPrintable(what));
        // A control inside a frame must not stand for the frame.
        QVERIFY2(name != node.parentName, qPrintable(what + u' ' + name));
        QVERIFY2(!focusable.contains(name), qPrintable(what + u' ' + name));
        focusable.append(name);
    }
    // Every text on view is read out, as it shows or in words that say it.
    for (const CaptionLabel *label : screen(id)->findChildren<CaptionLabel *>()) {
        if (label->shownText().isEmpty())
            continue;
        QVERIFY2(names.contains(label), qPrintable(label->objectName()));
        QVERIFY2(!names.value(label).isEmpty(), qPrintable(label->objectName()));
    }
}

void TestAccessibility::registration_boxesNamedAfterTheirLabels()
{
    reach(ScreenId::Dati);
    const std::pair<const char *, QString> boxes[] = {{"txtcognome", QStringLiteral("Cognome")},
                                                      {"txtnome", QStringLiteral("Nome")},
                                                      {"txtprovenienza", QStringLiteral("Provenienza")}};
    for (const auto &[box, label] : boxes) {
        QAccessibleInterface *reader
                = QAccessible::queryAccessibleInterface(control(ScreenId::Dati, QLatin1StringView(box)));
        QCOMPARE(reader->role(), QAccessible::EditableText);
        QCOMPARE(reader->text(QAccessible::Name), label);
    }
}

void TestAccessibility::result_figuresCarryTheirLabels()
{
    reach(ScreenId::Risultato);
    auto name = [this](const char *figure) {
        return QAccessible::queryAccessibleInterface(control(ScreenId::Risultato, QLatin1StringView(figure)))
                ->text(QAccessible::Name);
    };
    QCOMPARE(name("lblpercentuale"), QStringLiteral("Percentuale ottenuta 76,00%"));
    QCOMPARE(name("lblnumesatte"), QStringLiteral(u"N\u00B0 risposte esatte 19"));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
