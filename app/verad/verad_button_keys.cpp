// The application-wide filter that presses the focused push button on Enter.
#include "verad/verad_button_keys.h"

#include "verad/verad_app_filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace kavo {
namespace {

class ButtonKeyFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An application filter can see one press several times, at the window and then at widgets
        // up the parent chain; only the delivery to the focus widget itself counts.
        if (!VeradButtonKeys::isPress(event) || watched != QApplication::focusWidget())
            return false;
        auto* button = qobject_cast<QPushButton*>(watched);
        if (button == nullptr || !button->isEnabled() || !button->isVisible())
            return false;
        // Repeats of a held key are consumed without a click, so holding Enter presses the button
        // once.
        if (!static_cast<const QKeyEvent*>(event)->isAutoRepeat())
            button->click();
        return true;
    }
};

} // namespace

void VeradButtonKeys::install() { veradInstallAppFilter<ButtonKeyFilter>(); }

bool VeradButtonKeys::isPress(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    // The keypad's Enter carries KeypadModifier, so that bit is masked off first; Shift+Enter
    // still leaves a bit set and fails.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace kavo
