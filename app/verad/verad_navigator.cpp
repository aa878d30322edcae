// The route stack of a pane, its result tasks and the transition between its top pages.
#include "verad/verad_navigator.h"

#include "base/async.h"
#include "verad/verad_animation.h"
#include "verad/verad_back_gesture.h"
#include "verad/verad_back_keys.h"
#include "verad/verad_motion.h"
#include "verad/verad_theme_scope.h"

#include <QApplication>
#include <QEasingCurve>
#include <QPainter>

#include <memory>
#include <utility>

namespace kavo {

namespace {

// Runs the work on a later turn of the event loop, or at the latest when the application drops its queue
// at the end: a task awaiting a dropped route then ends instead of staying suspended for good.
template <typename Work>
void afterThisTurn(Work work)
{
    struct Once {
        explicit Once(Work w) : work(std::move(w)) {}
        // Copying is forbidden because the work runs in the destructor: a second copy would run it
        // a second time.
        Once(const Once&) = delete;
        Once& operator=(const Once&) = delete;
        // The destructor is the one place that runs the work, so it runs both when the queued call
        // drops its reference and when the queue discards the call without running it.
        ~Once() { work(); }
        Work work;
    };
    // The shared pointer lets the queued functor be copied or moved freely while there is still
    // one Once, destroyed with the last reference.
    auto once = std::make_shared<Once>(std::move(work));
    QMetaObject::invokeMethod(QCoreApplication::instance(), [once]() mutable { once.reset(); }, Qt::QueuedConnection);
}

} // namespace

// --- pop scopes ----------------------------------------------------------------------------------

VeradPopScope::VeradPopScope(QWidget* page, Decide decide) : QObject(page), decide_(std::move(decide)) {}

VeradPopScope::VeradPopScope(QWidget* page, bool canPop) : QObject(page) { setCanPop(canPop); }

void VeradPopScope::setCanPop(bool canPop)
{
    // The captured value lives in the closure that decide_ holds, not in the coroutine's frame.
    // That holds up because a QCoro task starts at once and the body reads canPop before any
    // suspension; a co_await put ahead of the read would let setCanPop replace the closure in
    // between.
    decide_ = [canPop]() -> QCoro::Task<bool> { co_return canPop; };
}

QCoro::Task<bool> VeradPopScope::decide() const { return decide_(); }

VeradPopScope* VeradPopScope::of(const QWidget* page)
{
    // Only direct children count, so the scope of a page inside a nested navigator does not answer
    // for the outer page.
    return page ? page->findChild<VeradPopScope*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// --- results -------------------------------------------------------------------------------------

QCoro::Task<VeradNavigator::Result> VeradNavigator::await(std::shared_ptr<Completion> completion)
{
    return Completion::await(std::move(completion));
}

void VeradNavigator::complete(const std::shared_ptr<Completion>& completion, Result result)
{
    if (completion)
        completion->complete(std::move(result));
}

// --- the transition layer ------------------------------------------------------------------------

class VeradNavigator::Layer final : public QWidget {
public:
    explicit Layer(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("verad-page-transition"));
        // Qt no longer clears the background before a paint, so the painting has to cover the
        // whole layer.
        setAttribute(Qt::WA_OpaquePaintEvent);
        hide();
    }

    VeradPageTransitionMoment moment;
    std::shared_ptr<VeradExpandOrigin> origin;
    // Runs from 0 to 1 for a push and a pop alike; the direction is applied when painting.
    double progress = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        VeradPageTransitionMoment now = moment;
        // A pop plays the same animation backwards: at progress 0.25 a push paints 0.25 and a pop
        // paints 0.75.
        now.animation = moment.closing ? 1 - progress : progress;
        // The origin is asked again for each frame, not fixed when the transition starts.
        if (origin)
            now.origin = origin->live();
        veradPaintPageTransition(painter, QSizeF(size()), now);
    }
};

// --- the navigator -------------------------------------------------------------------------------

VeradNavigator::VeradNavigator(QWidget* parent)
    : QWidget(parent), layer_(new Layer(this)), backs_(std::make_shared<AsyncMutex>())
{
    progress_ = new VeradAnimation(this, 1, [this] {
        layer_->progress = progress_->value();
        layer_->update();
    });
    // Settling comes first, so whoever hears transitionFinished finds the real page shown and the
    // layer hidden.
    progress_->setOnFinished([this] {
        settle();
        emit transitionFinished();
    });
    VeradBackKeys::install();
    VeradBackSwipe::install();
}

VeradNavigator::~VeradNavigator()
{
    // The transition's callbacks reach into the navigator: a shown window hides as its QWidget part is
    // taken down, and that hide would finish a running transition into a navigator already gone.
    delete std::exchange(progress_, nullptr);
    rootPop_ = nullptr;
    std::vector<std::shared_ptr<Completion>> pending;
    for (Route& route : routes_) {
        // Without this, each page deleted below would call pageDestroyed on a navigator that is
        // being taken down.
        disconnect(route.page, nullptr, this, nullptr);
        pending.push_back(route.completion);
    }
    routes_.clear();
    // The pages go while the navigator is whole: one that looks at it as it is hidden or destroyed (a
    // page following its routes, a filter on its events) finds an empty stack, not half a widget.
    const QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Deleting one child may delete another with it. The guarded pointers turn null in that case,
    // and deleting null does nothing.
    for (const QPointer<QWidget>& child : std::vector<QPointer<QWidget>>(children.begin(), children.end()))
        delete child.data();
    layer_ = nullptr;
    // Whoever awaits a route resumes after the navigator is gone, never inside its destruction.
    afterThisTurn([pending = std::move(pending)] {
        for (const auto& completion : pending)
            complete(completion, std::nullopt);
    });
}

void VeradNavigator::define(const QString& name, PageBuilder builder) { builders_[name] = std::move(builder); }

QWidget* VeradNavigator::build(const QString& name, const QVariant& arguments)
{
    const auto it = builders_.find(name);
    if (it != builders_.end())
        return it->second(arguments);
    // A pane's own navigator names few routes; the window's routes open inside the pane too.
    VeradNavigator* around = VeradNavigator::of(parentWidget());
    return around ? around->build(name, arguments) : nullptr;
}

void VeradNavigator::adopt(QWidget* page)
{
    page->setParent(this);
    page->setGeometry(rect());
    // An explicitly hidden child does not appear along with its parent, so the page stays unseen
    // until show() or settle() puts it up.
    page->hide();
    connect(page, &QObject::destroyed, this, &VeradNavigator::pageDestroyed);
}

VeradNavigator::Route VeradNavigator::makeRoute(QWidget* page, const QString& name, VeradRouteOptions options)
{
    Route route{name, page, std::make_shared<Completion>(), std::move(options), nullptr, nullptr};
    if (route.options.transition == VeradPageTransitionKind::expand)
        route.origin = std::make_shared<VeradExpandOrigin>(route.options.origin);
    return route;
}

QCoro::Task<VeradNavigator::Result> VeradNavigator::pushNamed(const QString& name, QVariant arguments,
                                                              VeradRouteOptions options)
{
    QWidget* page = build(name, arguments);
    // An unknown name leaves the stack as it is and hands back a task that is already complete and
    // empty, so the caller does not wait for a route that never existed.
    if (page == nullptr) {
        auto none = std::make_shared<Completion>();
        none->complete(std::nullopt);
        return await(none);
    }
    return pushPage(page, name, std::move(options));
}

QCoro::Task<VeradNavigator::Result> VeradNavigator::pushPage(QWidget* page, const QString& name,
                                                             VeradRouteOptions options)
{
    // There is one layer with one pair of pictures, so a running transition has to end before the
    // next change. Ending it also settles the focus back into the current page, where the next
    // lines look for it.
    finishTransition();
    QWidget* previous = currentPage();
    // Remembered on the route being covered, so that settle() can return the focus there after a
    // pop. When the page itself has the focus nothing is recorded, as a widget is not its own
    // ancestor.
    if (previous != nullptr && previous->isAncestorOf(QApplication::focusWidget()))
        routes_.back().lastFocus = QApplication::focusWidget();
    adopt(page);
    routes_.push_back(makeRoute(page, name, std::move(options)));
    auto task = await(routes_.back().completion);
    show(previous, false, routes_.back());
    // Only the arrival is instant; a later pop animates as usual.
    routes_.back().options.instant = false;
    emit routesChanged();
    return task;
}

QCoro::Task<VeradNavigator::Result> VeradNavigator::replace(const QString& name, QVariant arguments,
                                                            VeradRouteOptions options)
{
    QWidget* page = build(name, arguments);
    if (page == nullptr || routes_.empty())
        return pushNamed(name, std::move(arguments), std::move(options));
    finishTransition();
    // A copy, because pop_back destroys the stored route while its page and completion are still
    // needed below.
    Route old = routes_.back();
    routes_.pop_back();
    // The old page is deleted on purpose here; its destroyed signal must not be handled as the
    // loss of a route.
    disconnect(old.page, nullptr, this, nullptr);
    adopt(page);
    routes_.push_back(makeRoute(page, name, std::move(options)));
    auto task = await(routes_.back().completion);
    show(old.page, false, routes_.back());
    old.page->deleteLater();
    emit routesChanged();
    // Completed last: the awaiting code may resume right here and change the routes again, and by
    // now the stack and the pages agree.
    complete(old.completion, std::nullopt);
    return task;
}

bool VeradNavigator::pop(QVariant result)
{
    // At least two routes are needed. With one or none, the root handler decides, and its answer
    // is returned unchanged.
    if (!canPop())
        return rootPop_ ? rootPop_() : false;
    finishTransition();
    Route top = routes_.back();
    routes_.pop_back();
    disconnect(top.page, nullptr, this, nullptr);
    // The popped route is passed as the upper one, so the page leaves with the transition kind,
    // card colour and origin it was pushed with. The page must still exist here, as show() takes
    // its picture.
    show(top.page, true, top);
    top.page->deleteLater();
    emit routesChanged();
    // An invalid variant means no result, while a valid one counts whatever it holds: pop(0)
    // completes with 0, pop() completes empty.
    complete(top.completion, result.isValid() ? Result(std::move(result)) : std::nullopt);
    return true;
}

QCoro::Task<bool> VeradNavigator::maybePop(QVariant result)
{
    QPointer<VeradNavigator> guard(this);
    // The coroutine shares the mutex because the navigator may be destroyed while this waits.
    // Declared before the lock, it also outlives it, so the release still has a mutex to act on.
    const std::shared_ptr<AsyncMutex> backs = backs_;
    // The turn is held until the coroutine ends, through the page's decision as well. With routes
    // A, B, C and two quick backs, the second waits until C is decided, and only then asks the
    // page that is on top.
    AsyncMutex::Lock turn = co_await backs->lock();
    if (!guard)
        co_return false;
    // Checked only after the turn is taken, since an earlier back may have changed the stack: with
    // two routes, the second of two backs finds the first route and goes to the root handler.
    if (!guard->canPop()) {
        // Copied to a local because the handler may close the page this navigator stands on, which
        // destroys rootPop_ while it is being called.
        const std::function<bool()> rootPop = guard->rootPop_;
        co_return rootPop ? rootPop() : false;
    }
    QPointer<QWidget> page = guard->currentPage();
    if (VeradPopScope* scope = VeradPopScope::of(page)) {
        auto decision = scope->decide();
        const bool allowed = co_await std::move(decision);
        // The decision may have taken a while. If the page has gone or another is on top by now,
        // the answer no longer concerns the current page and the back is dropped.
        if (!guard || !page || guard->currentPage() != page)
            co_return false;
        if (!allowed)
            co_return false;
    }
    co_return guard->pop(std::move(result));
}

void VeradNavigator::popUntil(const std::function<bool(const QString&)>& test)
{
    if (!canPop() || test(routes_.back().name))
        return;
    finishTransition();
    // The page the user sees is kept for the transition. From home, list, item, edit,
    // popUntil("list") plays one transition from edit to list, and item is never shown.
    const Route top = routes_.back();
    std::vector<std::shared_ptr<Completion>> popped;
    // The size check keeps the first route even when no name satisfies the test.
    while (routes_.size() > 1 && !test(routes_.back().name)) {
        Route route = routes_.back();
        routes_.pop_back();
        disconnect(route.page, nullptr, this, nullptr);
        // The original top is still needed for its picture, so it is deleted only after show().
        if (route.page != top.page)
            route.page->deleteLater();
        popped.push_back(route.completion);
    }
    show(top.page, true, top);
    top.page->deleteLater();
    emit routesChanged();
    for (const auto& completion : popped)
        complete(completion, std::nullopt);
}

void VeradNavigator::setRootImpliesDismissal(bool implies)
{
    if (implies == rootImpliesDismissal_)
        return;
    rootImpliesDismissal_ = implies;
    // Announced as a route change because impliesDismissal() may now answer differently, though
    // the stack is the same.
    emit routesChanged();
}

void VeradNavigator::popUntil(const QString& name)
{
    popUntil([name](const QString& routeName) { return routeName == name; });
}

bool VeradNavigator::remove(const QString& name)
{
    // Searched from the top down, so of several routes with the name the topmost goes. Unlike pop,
    // this may take the first route too and leave the stack empty.
    for (auto it = routes_.rbegin(); it != routes_.rend(); ++it) {
        if (it->name != name)
            continue;
        finishTransition();
        const Route route = *it;
        const bool wasTop = it == routes_.rbegin();
        // A reverse iterator's base() points one past its element, so the next one's base() is the
        // element itself. For the top route, base() would be end(), which cannot be erased.
        routes_.erase(std::next(it).base());
        disconnect(route.page, nullptr, this, nullptr);
        route.page->hide();
        route.page->deleteLater();
        // Taking out a covered route changes nothing on screen; only the loss of the top one
        // uncovers another page.
        if (wasTop)
            settle();
        emit routesChanged();
        complete(route.completion, std::nullopt);
        return true;
    }
    return false;
}

bool VeradNavigator::moveRoute(QWidget* page, VeradNavigator& to)
{
    const auto it = std::find_if(routes_.begin(), routes_.end(), [page](const Route& r) { return r.page == page; });
    if (it == routes_.end() || &to == this)
        return false;
    finishTransition();
    to.finishTransition();
    Route route = *it;
    const bool wasTop = std::next(it) == routes_.end();
    routes_.erase(it);
    // From here on the other navigator follows the page's destruction; adopt() makes that
    // connection.
    disconnect(page, nullptr, this, nullptr);
    // With no remembered widget, settle() in the other navigator gives the focus to the page
    // itself.
    route.lastFocus = nullptr;
    to.adopt(page);
    // The completion moves along with the route, so whoever awaited the original push gets the
    // result when the other navigator pops it.
    to.routes_.push_back(std::move(route));
    if (wasTop)
        settle();
    to.settle();
    emit routesChanged();
    emit to.routesChanged();
    return true;
}

QWidget* VeradNavigator::currentPage() const { return routes_.empty() ? nullptr : routes_.back().page; }

QString VeradNavigator::currentName() const { return routes_.empty() ? QString() : routes_.back().name; }

QStringList VeradNavigator::routeNames() const
{
    QStringList names;
    for (const Route& route : routes_)
        names << route.name;
    return names;
}

// progress_ is null once destruction has begun, and a page calling in from there simply finds no
// transition.
bool VeradNavigator::isTransitioning() const { return progress_ != nullptr && progress_->isRunning(); }

void VeradNavigator::finishTransition()
{
    // Finishing runs the same end callback as running out, so the pages are settled when this
    // returns.
    if (isTransitioning())
        progress_->finish();
}

QWidget* VeradNavigator::transitionLayer() const { return layer_; }

VeradNavigator* VeradNavigator::of(const QWidget* context)
{
    for (const QWidget* level = context; level != nullptr; level = level->parentWidget()) {
        if (auto* navigator = qobject_cast<VeradNavigator*>(const_cast<QWidget*>(level)))
            return navigator;
    }
    return nullptr;
}

void VeradNavigator::show(QWidget* previousTop, bool closing, const Route& upper)
{
    QWidget* top = currentPage();
    // Without two different pages, or with nothing visible to animate, the change is only settled.
    // The first push is such a case, as there is no previous page.
    if (previousTop == nullptr || top == nullptr || previousTop == top || !isVisible() || size().isEmpty() ||
        upper.options.instant) {
        if (previousTop != nullptr && previousTop != top)
            previousTop->hide();
        settle();
        return;
    }
    // The upper page is the one that comes or goes. Pushing B over A and popping B again both give
    // A as lower and B as upper; only the closing flag differs.
    QWidget* lowerPage = closing ? top : previousTop;
    QWidget* upperPage = closing ? previousTop : top;
    // Both pages are grabbed once, as they would show now; the layer paints only these pictures.
    for (QWidget* page : {lowerPage, upperPage}) {
        // A new page may never have been laid out, so it gets its size and is shown before its
        // picture is taken.
        page->setGeometry(rect());
        page->show();
    }
    VeradPageTransitionMoment& moment = layer_->moment;
    moment = {};
    moment.kind = upper.options.transition;
    moment.lower = lowerPage->grab();
    moment.upper = upperPage->grab();
    moment.closing = closing;
    moment.reduced = VeradMotion::reduceMotion(this);
    moment.backdrop = VeradThemeScope::tokensOf(this).canvas;
    moment.cardColor = upper.options.cardColor;
    layer_->origin = upper.origin;
    // Keys go on reaching this pane while its pages are pictures.
    const QWidget* focus = QApplication::focusWidget();
    // Worked out before the pages are hidden, because hiding a focused widget moves the focus away
    // and the answer would be lost.
    const bool focusInside = focus != nullptr && (focus == lowerPage || focus == upperPage || focus == layer_ ||
                                                  lowerPage->isAncestorOf(focus) || upperPage->isAncestorOf(focus));
    lowerPage->hide();
    upperPage->hide();
    layer_->setGeometry(rect());
    layer_->raise();
    layer_->progress = 0;
    layer_->show();
    if (focusInside)
        layer_->setFocus(Qt::OtherFocusReason);
    progress_->jumpTo(0);
    progress_->animateTo(1, VeradMotion::standard(VeradMotionKind::page).duration, QEasingCurve(QEasingCurve::Linear));
    // If nothing is left running after animateTo, the pages must be settled here, or the layer
    // would stay on top of them.
    if (!progress_->isRunning())
        settle();
}

// Brings the widgets in line with the stack: layer hidden, top page shown, the others hidden. It
// is used after a transition and in place of one.
void VeradNavigator::settle()
{
    layer_->hide();
    // Drops the two page pictures, which would otherwise be held until the next transition.
    layer_->moment = {};
    layer_->origin.reset();
    const QWidget* focus = QApplication::focusWidget();
    // The focus is taken only if nobody visible elsewhere holds it, so a route change in this pane
    // does not pull it out of another one.
    const bool focusHere = focus == nullptr || focus == this || isAncestorOf(focus) || !focus->isVisible();
    for (const Route& route : routes_) {
        if (route.page != currentPage())
            route.page->hide();
    }
    QWidget* top = currentPage();
    if (top == nullptr)
        return;
    top->setGeometry(rect());
    top->show();
    if (!focusHere || !isVisible())
        return;
    const Route& route = routes_.back();
    // The pointer is null if the widget was destroyed meanwhile, and a hidden widget cannot
    // usefully take the focus; the page itself then gets it.
    if (route.lastFocus && route.lastFocus->isVisible())
        route.lastFocus->setFocus(Qt::OtherFocusReason);
    else
        top->setFocus(Qt::OtherFocusReason);
}

void VeradNavigator::pageDestroyed(QObject* page)
{
    // The page is past its own destructor: its slots must not hear the change its going makes.
    disconnect(this, nullptr, page, nullptr);
    // The page is only an address by now: it is compared but not used as a widget.
    const auto it = std::find_if(routes_.begin(), routes_.end(), [page](const Route& r) { return r.page == page; });
    if (it == routes_.end())
        return;
    const bool wasTop = std::next(it) == routes_.end();
    std::shared_ptr<Completion> completion = it->completion;
    // Erased before the transition ends and settles, because settle() calls into the page of every
    // route still listed. The completion was copied out first, as erasing drops the route's own
    // reference.
    routes_.erase(it);
    if (wasTop) {
        finishTransition();
        settle();
    }
    emit routesChanged();
    // Put off to a later turn, since this runs in the middle of the page's destruction and the
    // awaiting code should not resume there.
    afterThisTurn([completion] { complete(completion, std::nullopt); });
}

void VeradNavigator::resizeEvent(QResizeEvent*)
{
    // Covered pages are resized too, so each already fits when it is uncovered.
    for (const Route& route : routes_)
        route.page->setGeometry(rect());
    layer_->setGeometry(rect());
}

void VeradNavigator::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
}

} // namespace kavo
