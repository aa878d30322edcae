// Pointer and keyboard taps of the settings rows and cards.
#include "settings/verad_settings_tap.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace kavo {

VeradSettingsTap::VeradSettingsTap(QWidget* widget, std::function<bool()> enabled, std::function<void()> tap)
    : QObject(widget), widget_(widget), enabled_(std::move(enabled)), tap_(std::move(tap))
{
    widget->installEventFilter(this);
}

bool VeradSettingsTap::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != widget_) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton || !enabled_()) return false;
        pressed_ = true;
        widget_->update();
        return true;
    case QEvent::MouseButtonRelease: {
        if (!pressed_) return false;
        pressed_ = false;
        widget_->update();
        const bool inside = widget_->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint());
        // The tap may rebuild whatever holds the widget: a copy of the action runs, and nothing after it.
        if (const std::function<void()> tap = tap_; inside && tap) tap();
        return true;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool activates = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
        if (!activates || key->modifiers() != Qt::NoModifier || !enabled_()) return false;
        if (const std::function<void()> tap = tap_) tap();
        return true;
    }
    default: return false;
    }
}

} // namespace kavo
