// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/accessibility.h"

#include "widgets/captionlabel.h"
#include "widgets/guidebox.h"
#include "widgets/picturebutton.h"

#include <QAccessibleWidget>

namespace {
class CaptionAccessible final : public QAccessibleWidget
{
public:
    explicit CaptionAccessible(QWidget *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // CaptionLabel::setCaption() stores the parsed caption as the accessible name, so reading
        // it here follows each caption change with no copy to keep in step.
        if (t == QAccessible::Name)
            return widget()->accessibleName();
        return QAccessibleWidget::text(t);
    }
};

class PictureButtonAccessible final : public QAccessibleWidget
{
public:
    explicit PictureButtonAccessible(PictureButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        // Read afresh at each query: frmtest::showChoice() sets it from the answer's highlight, so
        // the two agree only if that runs after every highlight change.
        s.checked = button()->isChosen();
        return s;
    }

    QStringList actionNames() const override
    {
        // Press goes first, ahead of the actions the base class already offers, which must stay
        // listed because doAction() still forwards them.
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (action == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    PictureButton *button() const { return static_cast<PictureButton *>(widget()); }
};

// The guide box is pressed, by a double-click or by Enter or Space: to a
// screen reader it is a button named after its caption.
class GuideBoxAccessible final : public QAccessibleWidget
{
public:
    explicit GuideBoxAccessible(GuideBox *box)
        : QAccessibleWidget(box, QAccessible::Button)
    {
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        // Opens the guide directly, with no double-click or key event to imitate.
        if (action == pressAction())
            static_cast<GuideBox *>(widget())->open();
        else
            QAccessibleWidget::doAction(action);
    }
};

// Qt passes a class name, trying base classes in turn when nothing answers, so each cast rests on
// its key matching the object's class or an ancestor. Null lets Qt go on looking; a returned
// interface belongs to Qt.
QAccessibleInterface *factory(const QString &key, QObject *object)
{
    if (key == u"CaptionLabel")
        return new CaptionAccessible(static_cast<CaptionLabel *>(object));
    if (key == u"PictureButton")
        return new PictureButtonAccessible(static_cast<PictureButton *>(object));
    if (key == u"GuideBox")
        return new GuideBoxAccessible(static_cast<GuideBox *>(object));
    return nullptr;
}
} // namespace

void Accessibility::install()
{
    // The static's initialiser runs once per process, so the call in every CaptionLabel
    // constructor registers the factory only the first time.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}
