// The navigator of one window pane: a stack of named routes whose pages are child widgets, push, pop,
// popUntil, replace and remove, each route's result as a task, pop scopes that let a page refuse or
// delay a back, and the page transition painted from two snapshots while it runs.
#pragma once

#include "verad/verad_completion.h"
#include "verad/verad_page_transitions.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace kavo {

class AsyncMutex;
class VeradAnimation;

// Attached to a page (its child): asked before a back pops the page. Answering false keeps the page;
// the answer may take a while (a page that first asks the user).
class VeradPopScope final : public QObject {
    Q_OBJECT
public:
    using Decide = std::function<QCoro::Task<bool>()>;
    VeradPopScope(QWidget* page, Decide decide);
    // A page that refuses (or allows) every back, until changed.
    VeradPopScope(QWidget* page, bool canPop);

    void setCanPop(bool canPop);
    [[nodiscard]] QCoro::Task<bool> decide() const;
    // The scope of the page itself, or nullptr.
    [[nodiscard]] static VeradPopScope* of(const QWidget* page);

private:
    Decide decide_;
};

// Where a route's page comes from and how it arrives.
struct VeradRouteOptions {
    VeradPageTransitionKind transition = VeradPageTransitionKind::sharedAxis;
    VeradExpandOrigin::Provider origin; // expand: the card's rectangle in the navigator's coordinates
    QRgb cardColor = 0;                 // expand: the card's colour
    bool instant = false;               // shown at once, without a transition
};

class VeradNavigator final : public QWidget {
    Q_OBJECT
public:
    using PageBuilder = std::function<QWidget*(const QVariant& arguments)>;
    using Result = std::optional<QVariant>;

    explicit VeradNavigator(QWidget* parent = nullptr);
    // Every route still on the stack completes empty.
    ~VeradNavigator() override;

    // Names a route; push builds its page from the builder and the arguments. A name this navigator does
    // not define is built by the navigator around it, the page still stacking here.
    void define(const QString& name, PageBuilder builder);

    // Each completes when the route is popped: with the pop's result, or empty when it was popped
    // without one, removed, replaced or destroyed with the navigator. Nobody needs to await it.
    QCoro::Task<Result> pushNamed(const QString& name, QVariant arguments = {}, VeradRouteOptions options = {});
    QCoro::Task<Result> pushPage(QWidget* page, const QString& name, VeradRouteOptions options = {});
    // The result of the route as a T (empty when there is none or it holds no T).
    template <typename T>
    QCoro::Task<std::optional<T>> push(QString name, QVariant arguments = {}, VeradRouteOptions options = {})
    {
        auto task = pushNamed(name, std::move(arguments), std::move(options));
        const Result result = co_await std::move(task);
        if constexpr (std::is_same_v<T, QVariant>) {
            co_return result;
        } else {
            if (!result || result->metaType() != QMetaType::fromType<T>())
                co_return std::optional<T>();
            co_return std::optional<T>(result->value<T>());
        }
    }
    // Pushes the named route in place of the top one, which completes empty.
    QCoro::Task<Result> replace(const QString& name, QVariant arguments = {}, VeradRouteOptions options = {});

    // Pops the top route with the result, asking no pop scope; false on the first route (or the root
    // handler's answer).
    bool pop(QVariant result = {});
    // The back action: asks the top page's pop scope first. Backs are taken one after another, so
    // two quick backs pop two routes, never the same one twice. At the first route, the root handler's
    // answer (false without one).
    QCoro::Task<bool> maybePop(QVariant result = {});
    // What pop and maybePop do on the first route instead of nothing (a nested navigator that closes the
    // page it stands on); answers whether it took the pop. popUntil never reaches it.
    void setRootPopHandler(std::function<bool()> handler) { rootPop_ = std::move(handler); }
    // The first route stands for a page that can be dismissed, so its header shows a back control.
    void setRootImpliesDismissal(bool implies);
    [[nodiscard]] bool rootImpliesDismissal() const { return rootImpliesDismissal_; }
    // A back control belongs on the top page: the navigator can pop, or its first route implies dismissal.
    [[nodiscard]] bool impliesDismissal() const { return canPop() || rootImpliesDismissal_; }
    // Pops until the top route's name satisfies the test; never pops the first route.
    void popUntil(const std::function<bool(const QString&)>& test);
    void popUntil(const QString& name);
    // Removes the topmost route of the name without a transition; false when there is none.
    bool remove(const QString& name);

    // Hands the route of the page, result and all, to the top of another navigator; the page is moved,
    // never rebuilt. False when the page is not a route of this navigator.
    bool moveRoute(QWidget* page, VeradNavigator& to);

    [[nodiscard]] bool canPop() const { return routes_.size() > 1; }
    [[nodiscard]] int depth() const { return static_cast<int>(routes_.size()); }
    [[nodiscard]] QWidget* currentPage() const;
    [[nodiscard]] QString currentName() const;
    [[nodiscard]] QStringList routeNames() const;

    [[nodiscard]] bool isTransitioning() const;
    // Ends a running transition at once.
    void finishTransition();
    // The layer that paints the snapshots while a transition runs.
    [[nodiscard]] QWidget* transitionLayer() const;

    // The nearest navigator enclosing the widget (the widget itself when it is one), or nullptr.
    [[nodiscard]] static VeradNavigator* of(const QWidget* context);

signals:
    void routesChanged();
    // A transition between two pages ended (ran out or was finished early).
    void transitionFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    using Completion = VeradCompletion<Result>;
    struct Route {
        QString name;
        QWidget* page = nullptr;
        std::shared_ptr<Completion> completion;
        VeradRouteOptions options;
        std::shared_ptr<VeradExpandOrigin> origin;
        QPointer<QWidget> lastFocus;
    };
    class Layer;

    static QCoro::Task<Result> await(std::shared_ptr<Completion> completion);
    Route makeRoute(QWidget* page, const QString& name, VeradRouteOptions options);
    QWidget* build(const QString& name, const QVariant& arguments);
    void adopt(QWidget* page);
    // Shows the new top after a change of the stack, through a transition from the page that was on top.
    void show(QWidget* previousTop, bool closing, const Route& upper);
    void settle();
    void pageDestroyed(QObject* page);
    static void complete(const std::shared_ptr<Completion>& completion, Result result);

    std::map<QString, PageBuilder> builders_;
    std::vector<Route> routes_;
    Layer* layer_ = nullptr;
    VeradAnimation* progress_ = nullptr;
    std::shared_ptr<AsyncMutex> backs_;
    std::function<bool()> rootPop_;
    bool rootImpliesDismissal_ = false;
};

} // namespace kavo
