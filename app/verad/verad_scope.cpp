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

    // Connects to every scope on the widget's chain of ancestors, replacing the earlier connections; says
    // whether that chain of scopes differs from the one bound before.
    bool rebind()
    {
        std::vector<VeradScope*> scopes;
        for (QObject* level = widget_; level != nullptr; level = level->parent()) {
            const auto own = level->findChildren<VeradScope*>(QString(), Qt::FindDirectChildrenOnly);
            scopes.insert(scopes.end(), own.begin(), own.end());
        }
        for (const QMetaObject::Connection& connection : connections_)
            disconnect(connection);
        connections_.clear();
        for (VeradScope* scope : scopes)
            connections_.push_back(connect(scope, &VeradScope::changed, this, [this] { notify(); }));
        const bool changed = scopes != bound_;
        bound_ = std::move(scopes);
        return changed;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != widget_)
            return false;
        if (event->type() == QEvent::ParentChange) {
            rebind();
            notify();
        } else if (event->type() == QEvent::Show && rebind()) {
            // Only the widget that moves hears of its move: one built inside a parentless page learns of the
            // scopes above its new place when it is shown there.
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
    std::vector<VeradScope*> bound_;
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
