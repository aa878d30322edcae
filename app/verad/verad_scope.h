// Ancestor scopes: small QObjects attached as direct children of a widget, which everything below that
// widget reads (theme, motion preference, layout class, text scale), and the listener that repaints a
// widget whenever a scope above it changes.
#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace kavo {

// The base of every scope: owned by its host widget; emits changed() when what it holds changes.
class VeradScope : public QObject {
    Q_OBJECT
public:
    [[nodiscard]] QWidget* host() const;

signals:
    void changed();

protected:
    // Attaches to the host and tells the listeners already below it to look again.
    explicit VeradScope(QWidget* host);
};

// The scope of type T attached to the context itself or to its nearest ancestor, or nullptr.
template <typename T>
[[nodiscard]] T* veradNearestScope(const QObject* context)
{
    for (const QObject* level = context; level != nullptr; level = level->parent()) {
        if (auto* scope = level->findChild<T*>(QString(), Qt::FindDirectChildrenOnly))
            return scope;
    }
    return nullptr;
}

// Calls onChange (by default the widget's update()) whenever a scope on the widget or an ancestor emits
// changed(); follows the widget when it is moved under another parent. Owned by the widget.
void veradWatchScopes(QWidget* widget, std::function<void()> onChange = {});

} // namespace kavo
