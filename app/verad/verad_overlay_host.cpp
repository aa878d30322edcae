// The overlay host and the shared behaviour of every overlay: veil, focus trap, outside click, result.
#include "verad/verad_overlay_host.h"

#include "verad/verad_animation.h"
#include "verad/verad_back_keys.h"
#include "verad/verad_color.h"
#include "verad/verad_motion.h"
#include "verad/verad_tab_cycle.h"
#include "verad/verad_theme_scope.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace kavo {
namespace {

// The widgets Tab may reach inside the overlay, in the window's focus order.
std::vector<QWidget*> tabStops(QWidget* overlay)
{
    std::vector<QWidget*> stops;
    for (QWidget* w = overlay->nextInFocusChain(); w != nullptr && w != overlay; w = w->nextInFocusChain()) {
        if (overlay->isAncestorOf(w) && veradTabUsable(w)) stops.push_back(w);
    }
    return stops;
}

} // namespace

// --- overlays ------------------------------------------------------------------------------------

VeradOverlay::VeradOverlay(Options options)
    : options_(options), completion_(std::make_shared<VeradCompletion<Result>>())
{
    appearance_ = new VeradAnimation(this, 0);
    if (!options_.modal)
        setAttribute(Qt::WA_NoSystemBackground);
}

VeradOverlay::~VeradOverlay()
{
    if (completion_->isDone())
        return;
    // Whoever awaits it resumes after the destruction, never inside it: when the queued call has run, or
    // when it is dropped unrun because the application ends first (the waiting task must still end).
    struct Dismissal {
        explicit Dismissal(std::shared_ptr<VeradCompletion<Result>> pending) : completion(std::move(pending)) {}
        ~Dismissal() { completion->complete(std::nullopt); }
        std::shared_ptr<VeradCompletion<Result>> completion;
    };
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [dismissal = std::make_shared<Dismissal>(completion_)] {},
        Qt::QueuedConnection);
}

QCoro::Task<VeradOverlay::Result> VeradOverlay::result() { return VeradCompletion<Result>::await(completion_); }

double VeradOverlay::appearance() const { return appearance_->value(); }

QRect VeradOverlay::panelRect() const { return childrenRect(); }

void VeradOverlay::appear()
{
    appearance_->jumpTo(0);
    appearance_->animateTo(1, VeradMotion::of(this, VeradMotionKind::enter));
}

void VeradOverlay::dismiss(Result result)
{
    if (dismissed_)
        return;
    dismissed_ = true;
    hide();
    if (focusBefore_ && focusBefore_->isVisible())
        focusBefore_->setFocus(Qt::OtherFocusReason);
    emit dismissed();
    deleteLater();
    // Last: whoever awaits the result may open the next overlay at once.
    completion_->complete(std::move(result));
}

void VeradOverlay::paintEvent(QPaintEvent*)
{
    if (!options_.veil)
        return;
    QPainter painter(this);
    paintVeil(painter);
}

void VeradOverlay::paintVeil(QPainter& painter)
{
    const QRgb veil = VeradThemeScope::tokensOf(this).veil();
    painter.fillRect(rect(), QColor::fromRgba(veradWithAlpha(veil, qAlpha(veil) / 255.0 * appearance())));
}

void VeradOverlay::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (options_.modal && options_.dismissible && event->button() == Qt::LeftButton &&
        !panelRect().contains(event->position().toPoint()))
        back();
}

void VeradOverlay::resizeEvent(QResizeEvent*) { layoutPanel(); }

bool VeradOverlay::focusNextPrevChild(bool next)
{
    if (!options_.modal)
        return QWidget::focusNextPrevChild(next);
    // Tab goes round inside the overlay and never out of it.
    (void)veradTabAround(tabStops(this), next);
    return true;
}

QCoro::Task<std::optional<QString>> veradResultText(QCoro::Task<VeradOverlay::Result> task)
{
    const VeradOverlay::Result result = co_await std::move(task);
    if (!result)
        co_return std::optional<QString>();
    co_return std::optional<QString>(result->toString());
}

// --- the host ------------------------------------------------------------------------------------

VeradOverlayHost::VeradOverlayHost(QWidget* root) : QWidget(root), root_(root)
{
    setObjectName(QStringLiteral("verad-overlay-host"));
    setAttribute(Qt::WA_NoSystemBackground);
    root->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { keepFocus(now); });
    VeradBackKeys::install();
    arrange();
}

VeradOverlayHost::~VeradOverlayHost()
{
    // QWidget's destructor, which runs after this one, moves the focus off the children it deletes; the
    // host must hear none of that, nor of its overlays going.
    disconnect(qApp, nullptr, this, nullptr);
    const auto overlays = findChildren<VeradOverlay*>(QString(), Qt::FindDirectChildrenOnly);
    for (VeradOverlay* overlay : overlays)
        disconnect(overlay, nullptr, this, nullptr);
}

VeradOverlayHost* VeradOverlayHost::find(const QWidget* context)
{
    if (context == nullptr)
        return nullptr;
    return context->window()->findChild<VeradOverlayHost*>(QString(), Qt::FindDirectChildrenOnly);
}

VeradOverlayHost* VeradOverlayHost::of(QWidget* context)
{
    if (VeradOverlayHost* host = find(context))
        return host;
    return new VeradOverlayHost(context->window());
}

QCoro::Task<VeradOverlay::Result> VeradOverlayHost::open(VeradOverlay* overlay)
{
    overlay->focusBefore_ = QApplication::focusWidget();
    overlay->setParent(this);
    connect(overlay, &VeradOverlay::dismissed, this, &VeradOverlayHost::arrange);
    connect(overlay, &QObject::destroyed, this, &VeradOverlayHost::arrange);
    auto result = overlay->result();
    arrange();
    overlay->show();
    overlay->raise();
    overlay->appear();
    if (overlay->isModal()) {
        const std::vector<QWidget*> stops = tabStops(overlay);
        if (!stops.empty())
            stops.front()->setFocus(Qt::PopupFocusReason);
        else
            overlay->setFocus(Qt::PopupFocusReason);
    }
    return result;
}

namespace {

std::vector<VeradOverlay*> openOverlays(const QWidget* host)
{
    std::vector<VeradOverlay*> open;
    const auto all = host->findChildren<VeradOverlay*>(QString(), Qt::FindDirectChildrenOnly);
    for (VeradOverlay* overlay : all) {
        if (!overlay->isDismissed())
            open.push_back(overlay);
    }
    return open; // in the order they were opened, the last on top
}

} // namespace

VeradOverlay* VeradOverlayHost::top() const
{
    const auto open = openOverlays(this);
    return open.empty() ? nullptr : open.back();
}

VeradOverlay* VeradOverlayHost::topModal() const
{
    const auto open = openOverlays(this);
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if ((*it)->isModal())
            return *it;
    }
    return nullptr;
}

int VeradOverlayHost::count() const { return static_cast<int>(openOverlays(this).size()); }

bool VeradOverlayHost::back()
{
    VeradOverlay* overlay = topModal();
    if (overlay == nullptr)
        return false;
    overlay->back();
    return true;
}

void VeradOverlayHost::arrange()
{
    setGeometry(root_->rect());
    QRegion taken;
    for (VeradOverlay* overlay : openOverlays(this)) {
        overlay->setGeometry(overlay->placement(size()));
        taken += overlay->geometry();
    }
    // Only the overlays take the mouse; everywhere else clicks reach the window below.
    setVisible(!taken.isEmpty());
    if (!taken.isEmpty()) {
        setMask(taken);
        raise();
    }
}

void VeradOverlayHost::keepFocus(QWidget* now)
{
    VeradOverlay* overlay = topModal();
    if (overlay == nullptr || now == nullptr || now->window() != window() || overlay == now ||
        overlay->isAncestorOf(now))
        return;
    const std::vector<QWidget*> stops = tabStops(overlay);
    (stops.empty() ? static_cast<QWidget*>(overlay) : stops.front())->setFocus(Qt::PopupFocusReason);
}

bool VeradOverlayHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == root_ && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded))
        arrange();
    return false;
}

} // namespace kavo
