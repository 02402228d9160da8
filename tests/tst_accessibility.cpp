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
#include "support/answering.h"
#include "support/fakeservices.h"
#include "support/guitest.h"
#include "widgets/captionlabel.h"
#include "support/rulestexts.h"

#include <QAccessible>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TestAccessibility : public GuiTest
{
    Q_OBJECT

private Q_SLOTS:
    void everyScreen_focusableControlsNamedAndTextsInTheTree_data();
    void everyScreen_focusableControlsNamedAndTextsInTheTree();
    void registration_boxesNamedAfterTheirLabels();
    void result_figuresCarryTheirLabels();

private:
    void reach(ScreenId id);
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

// Goes the candidate's way to screen `id`; on the way to the result, 19
// answers right and 6 skipped.
void TestAccessibility::reach(ScreenId id)
{
    GuiTest::reach(id, [this](int position) {
        return position <= 19 ? Answering::right(state(), position) : Answering::skip;
    });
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
    QCOMPARE(name("lblpercentuale"), QStringLiteral("Percentuale ottenuta ") + RulesTexts::percent(19 * TestRules::markRight));
    QCOMPARE(name("lblnumesatte"), QStringLiteral(u"N\u00B0 risposte esatte 19"));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
