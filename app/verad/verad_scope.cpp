// Scope attachment and the listeners that follow the scopes above a widget.
#include "verad/verad_scope.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace kavo {
namespace {

class ScopeListener final : public QObject {
    Q_OBJECT
public:
    ScopeListener(QWidget* widget, std::function<void()> onChange)
        : QObject(widget), widget_(widget), onChange_(std::move(onChange))
    {
        widget->installEventFilter(this);
        rebind();
    }

    // Connects to every scope on the widget's chain of ancestors, replacing the earlier connections.
    void rebind()
    {
        for (const QMetaObject::Connection& connection : connections_)
            disconnect(connection);
        connections_.clear();
        for (QObject* level = widget_; level != nullptr; level = level->parent()) {
            const auto scopes = level->findChildren<VeradScope*>(QString(), Qt::FindDirectChildrenOnly);
            for (VeradScope* scope : scopes)
                connections_.push_back(connect(scope, &VeradScope::changed, this, [this] { notify(); }));
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget_ && event->type() == QEvent::ParentChange) {
            rebind();
            notify();
        }
        return false;
    }

private:
    void notify()
    {
        if (onChange_)
            onChange_();
        else
            widget_->update();
    }

    QWidget* widget_;
    std::function<void()> onChange_;
    std::vector<QMetaObject::Connection> connections_;
};

} // namespace

VeradScope::VeradScope(QWidget* host) : QObject(host)
{
    // Widgets below the host that started listening before this scope existed must see it too.
    const auto listeners = host->findChildren<ScopeListener*>();
    for (ScopeListener* listener : listeners)
        listener->rebind();
}

QWidget* VeradScope::host() const { return static_cast<QWidget*>(parent()); }

void veradWatchScopes(QWidget* widget, std::function<void()> onChange)
{
    new ScopeListener(widget, std::move(onChange));
}

} // namespace kavo

#include "verad_scope.moc"
