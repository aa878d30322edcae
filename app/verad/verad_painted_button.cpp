// Input, focus ring and accessibility of the painted buttons.
#include "verad/verad_painted_button.h"

#include "verad/verad_focus_ring.h"
#include "verad/verad_press_scale.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace kavo {
namespace {

// Gives painted buttons their input handling, their painting frame and their accessible node. One
// factory serves the whole process: it makes a silent node for any widget carrying the hidden
// property, and a button node for painted buttons. That node stores nothing and reads the button
// at each query, so setSelected changes the field before it sends its event. Painting applies the
// press scale and then hands over to the subclass.
constexpr const char* kHiddenProperty = "veradAccessibleHidden";

class PaintedButtonAccessible final : public QAccessibleWidget {
public:
    explicit PaintedButtonAccessible(VeradPaintedButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    // Read each time: the node may be made before the button is told what it is.
    QAccessible::Role role() const override
    {
        // Radio is tested first, so a button that is both radio and checkable speaks as a radio
        // button.
        if (button()->isRadio()) return QAccessible::RadioButton;
        return button()->isCheckable() ? QAccessible::CheckBox : QAccessible::Button;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Selectable wins over checkable: the state then comes from the selection the owner set,
        // not from the button's own check mark.
        if (button()->isSelectable()) {
            s.checkable = true;
            s.checked = button()->isSelected();
            s.selected = button()->isSelected();
        } else if (button()->isCheckable()) {
            s.checkable = true;
            s.checked = button()->isChecked();
        }
        s.pressed = button()->isDown();
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && button()->accessibleName().isEmpty())
            return button()->text();
        return QAccessibleWidget::text(t);
    }
    // Widgets inside the button are not listed, so it reads as a single node.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QStringList actionNames() const override
    {
        return button()->isEnabled() ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString& name) override
    {
        // Goes through click(), so a screen reader's press emits the same signals as a mouse
        // click.
        if (name == pressAction() && button()->isEnabled())
            button()->click();
    }

private:
    VeradPaintedButton* button() const { return static_cast<VeradPaintedButton*>(widget()); }
};

// A node that screen readers skip.
class HiddenAccessible final : public QAccessibleWidget {
public:
    explicit HiddenAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
};

// Qt asks with the object's own class name and then with those of its base classes, so subclasses
// of the painted button match too. The hidden property is tested before the name, which lets it
// silence any kind of widget.
QAccessibleInterface* paintedAccessible(const QString& className, QObject* object)
{
    if (object == nullptr || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (widget->property(kHiddenProperty).toBool())
        return new HiddenAccessible(widget);
    if (className == QLatin1String("kavo::VeradPaintedButton"))
        return new PaintedButtonAccessible(static_cast<VeradPaintedButton*>(object));
    return nullptr;
}

void installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(paintedAccessible);
        return true;
    }();
    (void)installed;
}

} // namespace

// Tab focus only: a mouse click does not take the focus from where it is. The hover attribute
// makes Qt repaint the button when the pointer enters or leaves.
VeradPaintedButton::VeradPaintedButton(QWidget* parent, double pressScale)
    : QAbstractButton(parent), press_(new VeradPressScale(this, pressScale))
{
    installFactory();
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    veradWatchScopes(this);
}

void VeradPaintedButton::setSelected(bool selected)
{
    if (selected == selected_)
        return;
    selected_ = selected;
    // These bits name the states that changed, not their new values; a listener reads those from
    // state(), which already sees the new selection.
    QAccessible::State changed;
    changed.checked = true;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    update();
}

void VeradPaintedButton::paintFocusRing(QPainter& painter, const QPainterPath& shape) const
{
    if (!veradShowsFocusRing(this))
        return;
    veradPaintFocusRing(painter, shape, VeradThemeScope::tokensOf(this));
}

void VeradPaintedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Must come before paintButton, so that everything the subclass draws is scaled, the focus
    // ring included.
    press_->apply(painter, QSizeF(size()));
    paintButton(painter);
}

void VeradPaintedButton::focusInEvent(QFocusEvent* event)
{
    // A real Tab or shortcut has marked the window already; a Tab-named move of a focus whose control
    // went (a page closing) is no keyboard use and must not light the ring.
    QAbstractButton::focusInEvent(event);
}

void VeradPaintedButton::keyPressEvent(QKeyEvent* event)
{
    // Noted before the key is acted on. Enter then clicks at once on the press, while Space goes
    // to the base class, which clicks when the key is released.
    veradNoteKeyboardUse(this);
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && isEnabled()) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// Call this before the widget's accessible node is first asked for: Qt keeps the node it made, and
// the property is read only when one is made.
void veradHideFromAccessibility(QWidget* widget)
{
    installFactory();
    widget->setProperty(kHiddenProperty, true);
}

} // namespace kavo
