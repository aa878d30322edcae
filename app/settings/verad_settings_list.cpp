// The settings list and its entrance.
#include "settings/verad_settings_list.h"

#include "base/clock.h"
#include "settings/verad_settings_title.h"
#include "verad/verad_animation.h"
#include "verad/verad_motion.h"
#include "verad/verad_navigator.h"
#include "verad/verad_scope.h"
#include "verad/verad_scroll_content.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_style.h"

#include <QEasingCurve>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace kavo {

// Lies over the child while it fades in and paints the canvas over it, less and less: the item seems to
// come out of the page's background.
class VeradSettingsEntrance::Veil final : public QWidget {
public:
    explicit Veil(VeradSettingsEntrance* owner) : QWidget(owner), owner_(owner)
    {
        // The veil lies on top of the child, so without this it would take the clicks meant for
        // the child during the fade.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QColor canvas = QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas);
        // The veil is the inverse of the item's opacity: at opacity 0.25 the canvas covers the
        // child at 0.75.
        canvas.setAlphaF(float(std::clamp(1 - owner_->opacity(), 0.0, 1.0)));
        QPainter(this).fillRect(rect(), canvas);
    }

private:
    VeradSettingsEntrance* owner_;
};

// The veil is made before the child is moved in here, so it has to be raised afterwards or the
// child would cover it. The child's size policy is copied, so the list's layout treats the wrap
// like the child.
VeradSettingsEntrance::VeradSettingsEntrance(int index, QWidget* child, bool animate, QWidget* parent)
    : QWidget(parent), index_(index), child_(child), veil_(new Veil(this)), animate_(animate)
{
    setObjectName(QStringLiteral("settings-entrance"));
    child_->setParent(this);
    veil_->raise();
    run_ = new VeradAnimation(this, animate ? 0 : 1, [this] { follow(); });
    run_->setOnFinished([this] { follow(); });
    setSizePolicy(child_->sizePolicy());
}

// The item's own progress, with the stagger delay taken out of the shared run. With a delay of 80
// ms and a run of 260 ms the interval starts at 80 / 340 = 0.235, so a run value of 0.5 gives
// 0.265 / 0.765 = 0.346. Before the start it is 0; the check for 1 avoids a division by zero.
double VeradSettingsEntrance::progress() const
{
    const double v = run_->value();
    if (intervalStart_ >= 1) return v >= 1 ? 1 : 0;
    return std::clamp((v - intervalStart_) / (1 - intervalStart_), 0.0, 1.0);
}

double VeradSettingsEntrance::opacity() const
{
    if (!fade_) return 1;
    return veradEasingCurve(VeradCurve::easeOut).valueForProgress(progress());
}

double VeradSettingsEntrance::offset() const
{
    const double t = progress();
    // With reduced motion the item stays in place and at most fades.
    const double rise = reduced_ ? 1 : veradEasingCurve(VeradCurve::standard).valueForProgress(t);
    return kRise * (1 - rise);
}

void VeradSettingsEntrance::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The entrance plays at the first show only; coming back to the page does not repeat it.
    if (started_) return;
    started_ = true;
    if (!animate_) {
        run_->jumpTo(1);
        follow();
        return;
    }
    // Read at the first show rather than in the constructor, when the wrap may not yet have its
    // place below the navigator.
    reduced_ = VeradMotion::reduceMotion(this);
    // While the page itself still slides in, items only slide.
    const VeradNavigator* navigator = VeradNavigator::of(this);
    fade_ = !(navigator != nullptr && navigator->isTransitioning());
    const auto delay = VeradMotion::staggerDelay(index_, reduced_);
    const std::chrono::milliseconds run(reduced_ ? 120 : 260);
    durationMs_ = (delay + run).count();
    intervalStart_ = double(delay.count()) / double(durationMs_);
    run_->jumpTo(0);
    // The run is linear because progress() splits it by time into delay and movement; the easing
    // is applied afterwards in opacity() and offset(). A curve here would shift the delay and ease
    // twice.
    run_->animateTo(1, std::chrono::milliseconds(durationMs_), QEasingCurve(QEasingCurve::Linear));
    follow();
}

// Places child and veil by hand, since the wrap has no layout. Only the child moves; the veil
// keeps covering the whole wrap, and is hidden once the opacity reaches 1.
void VeradSettingsEntrance::follow()
{
    child_->setGeometry(0, int(std::lround(offset())), width(), height());
    const bool veiled = opacity() < 1;
    veil_->setGeometry(rect());
    veil_->setVisible(veiled);
    if (veiled) veil_->update();
}

void VeradSettingsEntrance::resizeEvent(QResizeEvent*) { follow(); }

bool VeradSettingsEntrance::event(QEvent* event)
{
    // The child asks for another size: the list lays out again around this wrap.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        follow();
    }
    return QWidget::event(event);
}

bool VeradSettingsEntrance::hasHeightForWidth() const { return child_->hasHeightForWidth(); }

int VeradSettingsEntrance::heightForWidth(int width) const
{
    return child_->hasHeightForWidth() ? child_->heightForWidth(width) : child_->sizeHint().height();
}

QSize VeradSettingsEntrance::sizeHint() const { return child_->sizeHint(); }

QSize VeradSettingsEntrance::minimumSizeHint() const { return child_->minimumSizeHint(); }

// The stretch goes in before any item, because insertChild() and space() take the last layout item
// to be it. The creation time is kept as the start of the entrance window.
VeradSettingsList::VeradSettingsList(Clock& clock, std::vector<QWidget*> children, VeradSettingsTitle* title,
                                     double topPadding, double spacing, QWidget* parent)
    : QScrollArea(parent), clock_(clock), createdAt_(clock.monotonicMicros()), content_(new QWidget),
      column_(new QVBoxLayout(content_)), topPadding_(topPadding), spacing_(spacing)
{
    setObjectName(QStringLiteral("settings-list"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    VeradStyle::applyTo(verticalScrollBar()); // the slim bar, whatever the platform's style
    content_->setObjectName(QStringLiteral("settings-list-content"));
    viewport()->setAutoFillBackground(false);
    column_->setSpacing(0);
    column_->addStretch(1);
    veradSetSeeThroughWidget(this, content_);
    if (title != nullptr) {
        titled_ = true;
        column_->insertWidget(0, new VeradSettingsEntrance(0, title, true));
    }
    for (QWidget* child : children) insertChild(child);
    pad();
}

// Children inserted after the window has passed appear in place, without an entrance.
bool VeradSettingsList::inEntranceWindow() const
{
    return clock_.monotonicMicros() - createdAt_ < kEntranceWindowMicros;
}

// The position counts children without the title; a negative one appends and one too large is cut
// to the end. In a list with a title and four children, position 0 gives min(5, 0 + 1) = 1, right
// after the title. The same index sets the stagger delay.
void VeradSettingsList::insertChild(QWidget* child, int position)
{
    const int items = column_->count() - 1; // the closing stretch
    const int offset = titled_ ? 1 : 0;
    // The layout holds the gaps as well: place the item by its position among the items.
    const std::vector<VeradSettingsEntrance*> present = entrances();
    const int index = position < 0 ? int(present.size()) : std::min(int(present.size()), position + offset);
    const int at = index < int(present.size()) ? column_->indexOf(present[std::size_t(index)]) : items;
    column_->insertWidget(at, new VeradSettingsEntrance(index, child, inEntranceWindow()));
    space();
}

// The wrap owns the child, so the child is deleted with it and the caller must drop its pointer.
// The wrap leaves the layout and the screen at once, but is deleted only when control returns to
// the event loop.
void VeradSettingsList::removeChild(QWidget* child)
{
    for (VeradSettingsEntrance* entrance : entrances()) {
        if (entrance->child() != child) continue;
        column_->removeWidget(entrance);
        entrance->hide();
        entrance->setParent(nullptr);
        entrance->deleteLater();
    }
    space();
}

// In layout order, title included; spacers have no widget and fall out at the cast.
std::vector<VeradSettingsEntrance*> VeradSettingsList::entrances() const
{
    std::vector<VeradSettingsEntrance*> items;
    for (int i = 0; i < column_->count(); ++i)
        if (auto* entrance = qobject_cast<VeradSettingsEntrance*>(column_->itemAt(i)->widget())) items.push_back(entrance);
    return items;
}

// Keeps the column at most 720 px wide and centred: a viewport of 1000 px gives 140 on each side.
// At 700 px the sum is negative and the minimum of 16 applies.
double VeradSettingsList::sidePadding() const
{
    const double room = (viewport()->width() - 720.0) / 2;
    return room > 16 ? room : 16;
}

void VeradSettingsList::space()
{
    // The gaps are spacer items, laid again after each change: 20 px before every item except the first
    // and the first child after the title (the title carries its own bottom space). The last spacer is
    // the closing stretch.
    for (int i = column_->count() - 2; i >= 0; --i)
        if (column_->itemAt(i)->spacerItem() != nullptr) delete column_->takeAt(i);
    // Counts items, not layout positions: with a title and children A, B and C, gaps go before B
    // and C. Without a title, the gap before the second item is kept.
    int item = 0;
    for (int i = 0; i < column_->count() - 1; ++i) {
        if (column_->itemAt(i)->widget() == nullptr) continue;
        const bool gap = item > 0 && !(titled_ && item == 1);
        ++item;
        if (!gap) continue;
        column_->insertSpacing(i, int(spacing_));
        // The spacer has pushed the item one place on; without this step the loop would meet the
        // same item again and add gaps without end.
        ++i;
    }
}

void VeradSettingsList::pad()
{
    const int side = int(sidePadding());
    column_->setContentsMargins(side, int(topPadding_), side, 32);
}

void VeradSettingsList::resizeEvent(QResizeEvent* event)
{
    // The base class goes first, as it may show or hide the scroll bar and so change the viewport
    // width that pad() reads.
    QScrollArea::resizeEvent(event);
    pad();
}

} // namespace kavo
