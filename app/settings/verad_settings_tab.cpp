// The settings tab, its details and their moves between the pane, the in-place host and the pushed page.
#include "settings/verad_settings_tab.h"

#include "base/async.h"
#include "home/home_screen.h"
#include "home/settings_status_beside.h"
#include "session/app_state.h"
#include "settings/verad_settings_accessible.h"
#include "settings/verad_settings_home.h"
#include "settings/verad_settings_navigation.h"
#include "verad/verad_animation.h"
#include "verad/verad_back_gesture.h"
#include "verad/verad_frames.h"
#include "verad/verad_motion.h"
#include "verad/verad_navigator.h"
#include "verad/verad_page_transitions.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_view_scope.h"

#include <QApplication>
#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kavo {
namespace {

void dropFocus()
{
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
}

// A host whose one child fills it; it paints the canvas.
class Host final : public QWidget {
public:
    Host(const QString& key, QWidget* parent) : QWidget(parent)
    {
        setObjectName(key);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        veradWatchScopes(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
    }
};

// Moves the widget into the host, filling it, unless it is there already.
void moveInto(QWidget* widget, QWidget* host)
{
    if (widget == nullptr) return;
    if (widget->parentWidget() != host || host->layout()->indexOf(widget) < 0) host->layout()->addWidget(widget);
    widget->show();
}

// A pane judged as a window of its own: its view scope is sized to it, without display features, and
// carries the text scale of the view around it.
QWidget* asWindow(const QString& key, QWidget* parent)
{
    auto* pane = new Host(key, parent);
    auto* scope = new VeradViewScope(pane);
    scope->setTextScale(VeradViewScope::textScaleOf(parent));
    return pane;
}

bool wideLayout(const VeradAdaptiveLayout& layout)
{
    return (layout.widthClass == VeradWidthClass::expanded || layout.widthClass == VeradWidthClass::large) &&
           !layout.isShort;
}

// The 1-pixel line between the list and the detail.
class Divider final : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { veradWatchScopes(this); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).line));
    }
};

// The widget a detail's navigator is built under, wherever the detail stands: an accessible container
// named by the destination whose pages read out as nodes of their own, and the holder of the switch that
// lets the swipe back reach its pages.
class DetailFrame final : public QWidget, public VeradSettingsNode {
public:
    explicit DetailFrame(QString title) : title_(std::move(title))
    {
        setObjectName(QStringLiteral("settings-detail"));
        installVeradSettingsAccessible();
        gesture_ = new VeradBackGestureScope(this, false);
    }
    VeradBackGestureScope* gesture() const { return gesture_; }

    QAccessible::Role accessibleRole() const override { return QAccessible::Grouping; }
    QString accessibleText() const override { return title_; }
    bool accessibleMerged() const override { return false; }

private:
    QString title_;
    VeradBackGestureScope* gesture_;
};

} // namespace

// One opened destination: its page holds its navigator and moves, never rebuilt, between the places.
struct VeradSettingsTab::Detail {
    VeradSettingsDestination destination = VeradSettingsDestination::profile;
    bool userChosen = false;
    QPointer<QWidget> page;
    QPointer<VeradNavigator> navigator;
    QPointer<QWidget> route; // the pushed page while the detail stands there
    int ticket = 0;          // names the push of that page; 0 while the detail is not pushed
    bool rootBack = false;
    std::function<bool()> closeRoute;

    ~Detail() { delete page.data(); }
    [[nodiscard]] bool pushed() const { return ticket != 0; }
    [[nodiscard]] bool deeper() const { return navigator && navigator->canPop(); }
    // The swipe back reaches the detail's pages only where the detail takes backs.
    void setBackGesture(bool enabled)
    {
        if (auto* frame = dynamic_cast<DetailFrame*>(page.data())) frame->gesture()->setEnabled(enabled);
    }
    [[nodiscard]] bool backGesture() const { return VeradBackGestureScope::enabledFor(page); }
    void setRootBack(bool flag)
    {
        rootBack = flag;
        if (navigator) navigator->setRootImpliesDismissal(flag);
    }
};

// The pushed page of a detail on the navigator above the home.
class VeradSettingsTab::DetailPage final : public QWidget {
public:
    DetailPage(const ScreenContext& context, std::shared_ptr<Detail> detail, QPointer<VeradSettingsTab> tab)
        : context_(context), detail_(std::move(detail)), tab_(std::move(tab))
    {
        setObjectName(QStringLiteral("settings-detail-page"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        moveInto(detail_->page, this);
        veradWatchScopes(this);
        context_.state.whenChanged(StateSlice::session, this, [this] { signedOutCheck(); });
        connect(&context_.navigator, &VeradNavigator::routesChanged, this, [this] { followTop(); });
        followTop();
    }

    // The swipe back works on the pushed detail only while it is the top route.
    void followTop()
    {
        if (detail_->route == this) detail_->setBackGesture(context_.navigator.currentPage() == this);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // Widened while on top: the tab takes the detail back into its pane after the frame.
        if (detail_->route != this || context_.navigator.currentPage() != this) return;
        if (wideLayout(VeradAdaptiveLayout::resolve(QSizeF(context_.navigator.size()))) && tab_) tab_->schedulePromotion();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
    }

private:
    void signedOutCheck()
    {
        const auto signedOut = [this] { return !context_.state.session().token || !context_.state.session().user; };
        if (signedOutHandled_ || !signedOut()) return;
        signedOutHandled_ = true;
        const QPointer<DetailPage> self(this);
        VeradFrames::afterNextFrame(this, [self, signedOut] {
            if (!self || !signedOut()) return;
            self->context_.navigator.popUntil([](const QString&) { return false; });
        });
    }

    ScreenContext context_;
    std::shared_ptr<Detail> detail_;
    QPointer<VeradSettingsTab> tab_;
    bool signedOutHandled_ = false;
};

// Paints the switch of the pane from the two snapshots: the old page leaves to the left, the new one
// comes in from the right; only fades under reduced motion.
class VeradSettingsTab::SwitchLayer final : public QWidget {
public:
    explicit SwitchLayer(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("settings-switch"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        hide();
    }
    VeradPageTransitionMoment moment;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        veradPaintPageTransition(painter, QSizeF(size()), moment);
    }
};

VeradSettingsTab::VeradSettingsTab(const ScreenContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("settings-tab"));
    listPane_ = asWindow(QStringLiteral("settings-list-pane"), this);
    navigation_ = new VeradSettingsNavigation(listPane_, [this](VeradSettingsDestination d) { open(d); });
    home_ = new VeradSettingsHome(context_, listPane_);
    moveInto(home_, listPane_);
    divider_ = new Divider(this);
    detailPane_ = asWindow(QStringLiteral("settings-detail-pane"), this);
    new SettingsStatusBeside(detailPane_);
    inPlace_ = new Host(QStringLiteral("settings-detail-in-place"), this);
    inPlace_->hide();
    switchLayer_ = new SwitchLayer(detailPane_);
    switch_ = new VeradAnimation(switchLayer_, 0, [this] {
        switchLayer_->moment.animation = switch_->value();
        switchLayer_->update();
    });
    switch_->setOnFinished([this] { switchFinished(); });
    veradWatchScopes(this);
    context_.state.whenChanged(StateSlice::session, this, [this] { build(); });
    connect(&context_.navigator, &VeradNavigator::routesChanged, this, [this] { build(); });
    // The window's width class counts, also while the tab is hidden behind another destination.
    qApp->installEventFilter(this);
    build();
}

VeradSettingsTab::~VeradSettingsTab()
{
    // A pushed detail stays with its page; the pane's goes with the tab.
    if (current_ && current_->pushed()) current_.reset();
}

HomeScreen* VeradSettingsTab::homeScreen() const
{
    for (QWidget* level = parentWidget(); level != nullptr; level = level->parentWidget())
        if (auto* home = qobject_cast<HomeScreen*>(level)) return home;
    return nullptr;
}

bool VeradSettingsTab::layoutWide() const
{
    const QSize size = context_.navigator.size().isEmpty() ? window()->size() : context_.navigator.size();
    return wideLayout(VeradAdaptiveLayout::resolve(QSizeF(size)));
}

VeradSettingsTab::DetailPlace VeradSettingsTab::detailPlace() const
{
    if (!current_) return DetailPlace::none;
    if (current_->pushed()) return DetailPlace::pushed;
    return wide_ ? DetailPlace::pane : DetailPlace::inPlace;
}

std::optional<VeradSettingsDestination> VeradSettingsTab::currentDestination() const
{
    return current_ ? std::optional(current_->destination) : std::nullopt;
}

bool VeradSettingsTab::currentUserChosen() const { return current_ && current_->userChosen; }
QWidget* VeradSettingsTab::detailPage() const { return current_ ? current_->page.data() : nullptr; }
VeradNavigator* VeradSettingsTab::detailNavigator() const { return current_ ? current_->navigator.data() : nullptr; }
QWidget* VeradSettingsTab::detailRoute() const { return current_ ? current_->route.data() : nullptr; }
bool VeradSettingsTab::detailBackGesture() const { return current_ && current_->backGesture(); }
bool VeradSettingsTab::switching() const { return switch_->isRunning(); }
QWidget* VeradSettingsTab::switchLayer() const { return switchLayer_; }
void VeradSettingsTab::finishSwitch() { switch_->finish(); }

std::shared_ptr<VeradSettingsTab::Detail> VeradSettingsTab::makeDetail(VeradSettingsDestination destination,
                                                                       bool userChosen, bool rootBack)
{
    auto detail = std::make_shared<Detail>();
    detail->destination = destination;
    detail->userChosen = userChosen;
    detail->rootBack = rootBack;
    detail->page = new DetailFrame(veradSettingsDestinationTitle(context_.state, destination));
    auto* layout = new QVBoxLayout(detail->page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* navigator = new VeradNavigator(detail->page);
    navigator->setObjectName(QStringLiteral("settings-detail-navigator"));
    layout->addWidget(navigator);
    detail->navigator = navigator;
    navigator->setRootImpliesDismissal(rootBack);
    // At the root, a pop closes the pushed page (in the pane there is nothing to close).
    const std::weak_ptr<Detail> weak = detail;
    navigator->setRootPopHandler([weak] {
        const std::shared_ptr<Detail> d = weak.lock();
        const std::function<bool()> close = d ? d->closeRoute : nullptr;
        return close ? close() : false;
    });
    const ScreenContext inside{context_.state, context_.clock, *navigator, context_.retrySessionRestore};
    QWidget* root = veradSettingsDestinationPage(inside, destination, !rootBack);
    fireAndForget(navigator->pushPage(root, veradSettingsRootRouteName(destination)), "a settings detail's root");
    return detail;
}

void VeradSettingsTab::build()
{
    if (building_) return;
    building_ = true;
    // Layout flags.
    wide_ = layoutWide();
    HomeScreen* home = homeScreen();
    tabVisible_ = home == nullptr || home->destination() == HomeScreen::settings;
    const QWidget* top = context_.navigator.currentPage();
    tabRouteCurrent_ = VeradNavigator::of(this) != &context_.navigator || top == nullptr || top == this ||
                       top->isAncestorOf(this);
    // Housekeeping of the current detail.
    if (current_ && !current_->pushed() && !wide_ && !current_->userChosen && !current_->deeper()) current_.reset();
    if (wide_ && !current_ && context_.state.session().user)
        current_ = makeDetail(VeradSettingsDestination::profile, false, false);
    if (current_ && current_->pushed() && wide_ && tabVisible_) schedulePromotion();
    if (current_ && !current_->pushed() && !wide_) scheduleDemotion();
    show();
    building_ = false;
}

void VeradSettingsTab::show()
{
    navigation_->setCurrent(wide_ && current_ ? std::optional(current_->destination) : std::nullopt);
    const bool lies = current_ && !current_->pushed();
    if (lies) current_->setBackGesture(tabVisible_ && tabRouteCurrent_);
    if (outgoing_) outgoing_->setBackGesture(false);
    if (wide_) {
        // A fold or hinge of the view around the tab splits the panes at it.
        const int left = mapTo(window(), QPoint(0, 0)).x();
        const VeradPaneSplit split = veradPaneSplit(VeradViewScope::layoutOf(this).hinge, left, width());
        const int listWidth = int(split.listWidth);
        const int gap = std::max(1, int(split.gap));
        listPane_->setGeometry(0, 0, listWidth, height());
        divider_->setGeometry(listWidth, 0, gap, height());
        divider_->show();
        detailPane_->setGeometry(listWidth + gap, 0, width() - listWidth - gap, height());
        detailPane_->show();
        inPlace_->hide();
        if (lies) moveInto(current_->page, detailPane_);
        switchLayer_->setGeometry(detailPane_->rect());
        switchLayer_->raise();
    } else {
        listPane_->setGeometry(rect());
        divider_->hide();
        detailPane_->hide();
        inPlace_->setGeometry(rect());
        inPlace_->setVisible(lies);
        if (lies) {
            moveInto(current_->page, inPlace_);
            inPlace_->raise();
        }
    }
    listPane_->show();
}

void VeradSettingsTab::open(VeradSettingsDestination destination)
{
    dropFocus();
    if (!wide_) {
        current_ = makeDetail(destination, true, true);
        push(current_, false);
        build();
        return;
    }
    if (current_ && !current_->pushed() && current_->destination == destination) {
        current_->userChosen = true;
        const QString root = veradSettingsRootRouteName(destination);
        if (current_->navigator) current_->navigator->popUntil(root);
        return;
    }
    QPixmap leaving;
    if (current_ && !current_->pushed() && current_->page) {
        switch_->finish();
        leaving = current_->page->grab();
        outgoing_ = current_;
    }
    current_ = makeDetail(destination, true, false);
    build();
    if (outgoing_) {
        if (outgoing_->page) outgoing_->page->hide();
        startSwitch(leaving);
    }
}

void VeradSettingsTab::startSwitch(const QPixmap& outgoing)
{
    detailPane_->layout()->activate();
    VeradPageTransitionMoment& moment = switchLayer_->moment;
    moment = {};
    moment.kind = VeradPageTransitionKind::sharedAxis;
    moment.lower = outgoing;
    moment.upper = current_->page ? current_->page->grab() : QPixmap();
    moment.animation = 0;
    moment.reduced = VeradMotion::reduceMotion(this);
    moment.backdrop = VeradThemeScope::tokensOf(this).canvas;
    switchLayer_->setGeometry(detailPane_->rect());
    switchLayer_->raise();
    switchLayer_->show();
    switch_->jumpTo(0);
    switch_->animateTo(1, std::chrono::milliseconds(kSwitchMs), QEasingCurve(QEasingCurve::Linear));
    if (!switch_->isRunning()) switchFinished();
}

void VeradSettingsTab::switchFinished()
{
    switchLayer_->hide();
    switchLayer_->moment = {};
    outgoing_.reset();
}

void VeradSettingsTab::push(const std::shared_ptr<Detail>& detail, bool instant)
{
    auto* page = new DetailPage(context_, detail, QPointer<VeradSettingsTab>(this));
    detail->route = page;
    detail->ticket = ++tickets_;
    VeradNavigator* navigator = &context_.navigator;
    const QPointer<QWidget> route(page);
    detail->closeRoute = [navigator, route] {
        if (!route || navigator->currentPage() != route) return false;
        navigator->pop();
        return true;
    };
    VeradRouteOptions options;
    options.instant = instant;
    auto pushed = navigator->pushPage(page, veradSettingsRouteName(detail->destination), options);
    fireAndForget(watchRoute(QPointer<VeradSettingsTab>(this), detail, detail->ticket, std::move(pushed)),
                  "a settings page route");
}

QCoro::Task<void> VeradSettingsTab::watchRoute(QPointer<VeradSettingsTab> tab, std::weak_ptr<Detail> detail,
                                               int ticket, QCoro::Task<std::optional<QVariant>> pushed)
{
    (void)co_await std::move(pushed);
    const std::shared_ptr<Detail> closed = detail.lock();
    if (!tab || !closed) co_return;
    tab->routeClosed(closed, ticket);
}

void VeradSettingsTab::routeClosed(const std::shared_ptr<Detail>& detail, int ticket)
{
    // A route removed by a promotion is no longer the detail's.
    if (detail->ticket != ticket || current_ != detail) return;
    detail->ticket = 0;
    detail->route = nullptr;
    current_.reset();
    build();
}

void VeradSettingsTab::afterFrameOnce(bool VeradSettingsTab::*pending, void (VeradSettingsTab::*step)())
{
    // However many builds ask, the step runs once, after the frame.
    if (this->*pending) return;
    this->*pending = true;
    const QPointer<VeradSettingsTab> self(this);
    VeradFrames::afterNextFrame(this, [self, pending, step] {
        if (!self) return;
        self.data()->*pending = false;
        (self.data()->*step)();
    });
}

void VeradSettingsTab::schedulePromotion() { afterFrameOnce(&VeradSettingsTab::promotionPending_, &VeradSettingsTab::promote); }

void VeradSettingsTab::promote()
{
    wide_ = layoutWide();
    if (!current_ || !current_->pushed() || !wide_) return;
    QWidget* route = current_->route;
    if (context_.navigator.currentPage() != route) return;
    if (HomeScreen* home = homeScreen(); home != nullptr && home->destination() != HomeScreen::settings)
        home->selectDestination(HomeScreen::settings);
    current_->route = nullptr;
    current_->ticket = 0;
    current_->closeRoute = nullptr;
    current_->userChosen = true;
    current_->setRootBack(false);
    build();
    context_.navigator.remove(veradSettingsRouteName(current_->destination));
}

void VeradSettingsTab::scheduleDemotion() { afterFrameOnce(&VeradSettingsTab::demotionPending_, &VeradSettingsTab::demote); }

void VeradSettingsTab::demote()
{
    if (!current_ || current_->pushed() || wide_ || !tabVisible_ || !tabRouteCurrent_) return;
    current_->setRootBack(true);
    push(current_, true);
    build();
}

void VeradSettingsTab::resizeEvent(QResizeEvent*) { build(); }

void VeradSettingsTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The tab fills whatever holds it, also when that was sized while the tab was hidden.
    if (QWidget* holder = parentWidget()) {
        holder->installEventFilter(this);
        if (size() != holder->size()) setGeometry(holder->rect());
    }
    build();
}

bool VeradSettingsTab::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &context_.navigator && event->type() == QEvent::Resize) build();
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) setGeometry(parentWidget()->rect());
    // A pointer going down anywhere on the pane's detail makes it the user's.
    if (event->type() == QEvent::MouseButtonPress && current_ && !current_->pushed() && current_->page &&
        watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget == current_->page || current_->page->isAncestorOf(widget)) current_->userChosen = true;
    }
    return false;
}

} // namespace kavo
