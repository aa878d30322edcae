// The page frame's pieces. The jump button paints its own fade and scale (and its badge and shadow with
// them), so nothing of it stays behind while it disappears.
#include "conversation/verad_conversation.h"

#include "conversation/conversation_text_table.h"
#include "session/app_state.h"
#include "verad/verad_adaptive_layout.h"
#include "verad/verad_animation.h"
#include "verad/verad_motion.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_unread_badge.h"
#include "verad/verad_view_scope.h"

#include <QEasingCurve>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// Builds the pieces a conversation page is framed with: the inset content area, a viewport that
// scrolls when the window is too low, the jump button, the buttons for paging through history and
// the highlight behind a message row. Window padding and keyboard inset live in one
// ChatWindowMetrics held by the app state; its setters emit changed, and ChatViewportSafeArea
// answers by laying out its content again. The widgets read colours from the theme scope when they
// paint or when their theme changes. The jump button is driven from outside through setShown and
// setUnseen, and two animations then repaint it.
constexpr std::chrono::milliseconds kFade{160};

// The history buttons' chevron, turned down for newer and up for earlier messages.
class HistoryChevronButton final : public VeradRoundButton {
public:
    // The look comes from the parent's tokens, because the base class is initialised before this
    // object can be asked for its own scope.
    HistoryChevronButton(bool newer, const QString& label, QWidget* parent)
        : VeradRoundButton(VeradGlyph::chevron, label, lookFor(VeradThemeScope::tokensOf(parent)), parent), newer_(newer)
    {
    }

protected:
    void paintButton(QPainter& painter) override
    {
        // Rotating between the two translations turns the glyph about the circle's centre; without
        // them it would swing round the widget's top-left corner.
        const QPointF middle = circle().center();
        painter.translate(middle);
        painter.rotate(newer_ ? 90 : -90);
        painter.translate(-middle);
        VeradRoundButton::paintButton(painter);
    }
    void themeChanged() override { setLook(lookFor(VeradThemeScope::tokensOf(this))); }

private:
    static VeradRoundLook lookFor(const VeradTokens& t) { return {0, t.inkSecondary, 40, 22, {}, t.fillSubtle}; }
    bool newer_;
};

} // namespace

ChatWindowMetrics& ChatWindowMetrics::of(AppState& state)
{
    // Held by reference, so the metrics made on first use are stored in the state's table and
    // later calls with the same state return the same object.
    std::shared_ptr<ChatWindowMetrics>& held = state.tables().windowMetrics;
    if (!held) held = std::make_shared<ChatWindowMetrics>();
    return *held;
}

void ChatWindowMetrics::setPadding(QMargins padding)
{
    if (padding == padding_) return;
    padding_ = padding;
    emit changed();
}

void ChatWindowMetrics::setBottomViewInset(int inset)
{
    if (inset == bottomViewInset_) return;
    bottomViewInset_ = inset;
    emit changed();
}

ChatViewportSafeArea::ChatViewportSafeArea(ChatWindowMetrics& metrics, QWidget* content, QWidget* parent)
    : QWidget(parent), metrics_(metrics), content_(content)
{
    content_->setParent(this);
    // Read before the first relayout, so a page opened with the keyboard already up gets the right
    // bottom edge and emits no keyboardOpenChanged for it.
    keyboardOpen_ = metrics_.bottomViewInset() > 0;
    connect(&metrics_, &ChatWindowMetrics::changed, this, &ChatViewportSafeArea::metricsChanged);
    veradWatchScopes(this);
    relayout();
}

void ChatViewportSafeArea::metricsChanged()
{
    const bool open = metrics_.bottomViewInset() > 0;
    // Only the step between zero and a positive inset counts as a change: going from 300 to 320
    // lays out again but sends no signal.
    if (open == keyboardOpen_) {
        relayout(); // the padding may have changed
        return;
    }
    keyboardOpen_ = open;
    // Laid out before the signal, so listeners already find the content at its new size.
    relayout();
    emit keyboardOpenChanged(open);
}

void ChatViewportSafeArea::relayout()
{
    QMargins padding = metrics_.padding();
    // The bottom padding is dropped while the keyboard is open. With 34 px of bottom padding and
    // no top padding, an 800 px high area gives the content 766 px, or 800 px with the keyboard.
    // The keyboard's own inset is not subtracted here.
    if (keyboardOpen_) padding.setBottom(0);
    content_->setGeometry(rect().marginsRemoved(padding));
}

void ChatViewportSafeArea::resizeEvent(QResizeEvent*) { relayout(); }

void ChatViewportSafeArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
}

ConstrainedChatViewport::ConstrainedChatViewport(QWidget* content, QWidget* parent)
    : QWidget(parent), scroll_(new QScrollArea(this)), content_(content)
{
    content_->setObjectName(QStringLiteral("chat-viewport-content"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // Tab stops at the page's own controls, never at this frame, which draws no focus ring.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // resizeEvent sizes the content itself, since it must be able to stay taller than the
    // viewport.
    scroll_->setWidgetResizable(false);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setWidget(content_);
    // Reversed: the view opens at its bottom and stays there until the user scrolls up.
    QScrollBar* bar = scroll_->verticalScrollBar();
    // When the range grows from 0 to 200 while pinned, the bar moves to 200, and the handler below
    // then sees the bottom and keeps the pin.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (pinned_) bar->setValue(maximum);
    });
    // Scrolling back to the end pins the view again. When there is nothing to scroll, both values
    // are 0 and the view counts as pinned.
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { pinned_ = value >= bar->maximum(); });
}

void ConstrainedChatViewport::resizeEvent(QResizeEvent*)
{
    scroll_->setGeometry(rect());
    // Below the minimum height the content keeps that minimum and the page scrolls: 100 px too low
    // leaves 100 px to scroll. The bar's width is then taken off the content so that it doesn't
    // cover the right edge.
    const bool low = height() < minimumContentHeight;
    scroll_->setVerticalScrollBarPolicy(low ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    const int barWidth = low ? scroll_->verticalScrollBar()->sizeHint().width() : 0;
    content_->resize(std::max(0, width() - barWidth), std::max(height(), minimumContentHeight));
    // Comes after the content's resize, because the maximum depends on the content's height.
    if (pinned_) scroll_->verticalScrollBar()->setValue(scroll_->verticalScrollBar()->maximum());
}

double chatPageReadableInset(double windowWidth, bool embedded)
{
    if (embedded) return 0;
    const VeradWidthClass widthClass = veradWidthClassOf(windowWidth);
    if (widthClass == VeradWidthClass::compact || widthClass == VeradWidthClass::medium) return 0;
    // Half of the spare width goes on each side: a window 200 px wider than the readable maximum
    // gives 100. The lower bound keeps a narrower window from getting a negative inset.
    return std::max(0.0, (windowWidth - kVeradReadableMaxWidth) / 2);
}

double chatPageReadableInset(const QWidget* context, bool embedded)
{
    // Uses the width of the view scope's layout, not that of the widget passed in.
    return chatPageReadableInset(VeradViewScope::layoutOf(context).size.width(), embedded);
}

// Starts invisible at opacity 0 and scale 0.6, the same values setShown returns to when it hides
// the button with motion allowed.
VeradJumpToLatest::VeradJumpToLatest(QString label, std::function<void()> action, QWidget* parent)
    : VeradRoundButton(VeradGlyph::arrowDown, label, {}, parent), label_(std::move(label)), action_(std::move(action)),
      opacity_(new VeradAnimation(static_cast<QObject*>(this), [this] { update(); }, 0)),
      scale_(new VeradAnimation(static_cast<QObject*>(this), [this] { update(); }, 0.6))
{
    setObjectName(QStringLiteral("chat-history-latest"));
    setFixedSize(60, 60);
    // The shadow is withheld while the opacity runs, so the look has to be worked out again once
    // it stops.
    opacity_->setOnFinished([this] { themeChanged(); });
    // A click that still arrives while the button is hidden or fading out does nothing.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (shown_ && action_) action_();
    });
    themeChanged();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void placeVeradJumpToLatest(VeradJumpToLatest& jump, const QRect& area, double inset, Qt::LayoutDirection direction)
{
    // Only the area's size is used, so the position counts from the parent's top-left corner. A 60
    // by 60 button in a 400 by 600 area with inset 0 lands at x = 400 - 14 - 60 = 326 and y = 600
    // - 12 - 60 = 528; right to left, x is 14.
    const QSize size = jump.sizeHint();
    const int end = int(std::lround(14 + inset));
    const int x = direction == Qt::RightToLeft ? end : area.width() - end - size.width();
    jump.setGeometry(x, area.height() - 12 - size.height(), size.width(), size.height());
    jump.raise();
}

QString VeradJumpToLatest::labelFor(AppLanguage language)
{
    return conversationText(language, QStringLiteral("jumpToLatest"));
}

void VeradJumpToLatest::themeChanged()
{
    // The float shadow (none in dark) reaches past the button, so its sibling paints it; it stands only
    // while the button is fully shown, since it cannot fade with it.
    const VeradTokens& t = VeradThemeScope::tokensOf(this);
    const bool settled = shown_ && !opacity_->isRunning() && opacity_->value() >= 1;
    setLook({t.surfaceFor(2), t.ink, 44, 22, settled ? t.floating() : VeradShadowList{}, t.fillSubtle});
    setFixedSize(60, 60); // room for the badge 6 px outside the circle
}

void VeradJumpToLatest::setShown(bool visible, bool animated)
{
    // A repeated call for the same state leaves a running fade alone, whether or not it asks for
    // animation.
    if (visible == shown_ && (opacity_->isRunning() || opacity_->value() == (visible ? 1 : 0))) return;
    shown_ = visible;
    // Mouse and focus change at once, not at the end of the fade, so a disappearing button no
    // longer takes clicks meant for what lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents, !visible);
    setFocusPolicy(visible ? Qt::StrongFocus : Qt::NoFocus);
    if (!animated) {
        opacity_->jumpTo(visible ? 1 : 0);
        // With reduced motion the scale stays at 1 even when hidden, and only the opacity tells
        // the two states apart.
        scale_->jumpTo(visible || VeradMotion::reduceMotion(this) ? 1 : 0.6);
        themeChanged();
        return;
    }
    const bool reduced = VeradMotion::reduceMotion(this);
    const VeradMotionSpec pop = VeradMotion::of(VeradMotionKind::pop, reduced);
    opacity_->animateTo(visible ? 1 : 0, reduced ? pop.duration : kFade, veradEasingCurve(VeradCurve::standard));
    // On hiding, shown_ is already false here, so the shadow goes before the fade's first frame.
    themeChanged();
    if (reduced) scale_->jumpTo(1);
    else scale_->animateTo(visible ? 1 : 0.6, pop.duration, visible ? pop.easing() : veradEasingCurve(VeradCurve::standard));
}

void VeradJumpToLatest::setUnseen(int count, const QString& unseenLabel)
{
    // A negative count is treated as 0, which removes both the badge and the addition to the
    // label.
    count_ = std::max(0, count);
    unseenLabel_ = unseenLabel;
    syncLabel();
    update();
}

void VeradJumpToLatest::syncLabel()
{
    // With the label "Latest" and the unseen label "3 new" this gives "Latest · 3 new"; a count of
    // 0 or an empty unseen label leaves "Latest".
    const QString label = count_ >= 1 && !unseenLabel_.isEmpty() ? label_ + QStringLiteral(" · ") + unseenLabel_ : label_;
    setToolTip(label);
    setAccessibleName(label);
}

double VeradJumpToLatest::opacity() const { return opacity_->value(); }
double VeradJumpToLatest::scale() const { return scale_->value(); }

QRectF VeradJumpToLatest::badgeRect() const
{
    if (count_ <= 0) return {};
    const QRectF c = circle();
    const QSizeF size = VeradUnreadBadge::sizeFor(count_);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The badge sticks out 6 px past the circle's top and its trailing edge. For a circle from x =
    // 8 to 52 and a badge 18 wide, x is 52 + 6 - 18 = 40 left to right, or 8 - 6 = 2 right to
    // left.
    const double x = rtl ? c.left() - 6 : c.right() + 6 - size.width();
    return {QPointF(x, c.top() - 6), size};
}

void VeradJumpToLatest::paintButton(QPainter& painter)
{
    const double opacity = opacity_->value();
    if (opacity <= 0) return;
    painter.setOpacity(opacity);
    const VeradTokens& t = VeradThemeScope::tokensOf(this);
    const QPointF middle = circle().center();
    painter.translate(middle);
    painter.scale(scale_->value(), scale_->value());
    painter.translate(-middle);
    VeradRoundButton::paintButton(painter);
    // Drawn last so that it lies over the circle, and under the same transform, so badgeRect needs
    // no scaling of its own.
    if (count_ > 0) VeradUnreadBadge::paint(painter, badgeRect(), count_, t);
}

HistoryPageButton::HistoryPageButton(AppLanguage language, bool newer, std::function<void()> action, QWidget* parent)
    : QWidget(parent), button_(new HistoryChevronButton(newer, tooltipFor(language, newer), this))
{
    connect(button_, &QAbstractButton::clicked, this, [action] {
        if (action) action();
    });
    // The fixed height keeps the row's place when setLoading swaps the chevron for the ring, so
    // the messages don't shift.
    setFixedHeight(48);
    veradWatchScopes(this);
}

QString HistoryPageButton::tooltipFor(AppLanguage language, bool newer)
{
    return conversationText(language, newer ? QStringLiteral("newerMessages") : QStringLiteral("earlierMessages"));
}

void HistoryPageButton::setLoading(bool loading)
{
    loading_ = loading;
    button_->setVisible(!loading);
    update();
}

void HistoryPageButton::resizeEvent(QResizeEvent*)
{
    button_->move((width() - button_->width()) / 2, (height() - button_->height()) / 2);
}

void HistoryPageButton::paintEvent(QPaintEvent*)
{
    if (!loading_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& t = VeradThemeScope::tokensOf(this);
    const QRectF ring(width() / 2.0 - 8, height() / 2.0 - 8, 16, 16); // 18 across with its 2 px stroke
    QPen pen(QColor::fromRgba(t.accent), 2);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Qt counts arcs in sixteenths of a degree, and a negative span runs clockwise: from twelve
    // o'clock through 270 degrees to nine o'clock, leaving the upper left quarter open.
    painter.drawArc(ring, 90 * 16, -270 * 16);
}

ChatHistoryAnchor::ChatHistoryAnchor(QWidget* row, QString anchorKey, QWidget* parent)
    : QWidget(parent), row_(row), anchorKey_(std::move(anchorKey))
{
    row_->setParent(this);
    veradWatchScopes(this);
}

void ChatHistoryAnchor::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    // The key is the object name only while highlighted, so a lookup by that name finds just the
    // highlighted anchor.
    setObjectName(highlighted ? anchorKey_ : QString());
    update();
}

QSize ChatHistoryAnchor::sizeHint() const { return row_->sizeHint(); }

void ChatHistoryAnchor::resizeEvent(QResizeEvent*) { row_->setGeometry(rect()); }

void ChatHistoryAnchor::paintEvent(QPaintEvent*)
{
    // The row is a child filling this widget, so the tint lies behind it and shows where the row
    // paints nothing.
    if (!highlighted_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(VeradThemeScope::tokensOf(this).accentSoft));
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

ConversationLowerRows addConversationLowerRows(QVBoxLayout* column, AppLanguage language, std::function<void()> loadNewer,
                                               const QString& newerKey, const QString& replyKey)
{
    ConversationLowerRows rows;
    rows.newer = new HistoryPageButton(language, true, std::move(loadNewer));
    rows.newer->setObjectName(newerKey);
    // Both rows start hidden and take no space in the column until the caller shows them through
    // the returned pointers; the widget tree the column belongs to owns them.
    rows.newer->hide();
    column->addWidget(rows.newer);
    rows.replyHolder = new QWidget;
    rows.replyHolder->setObjectName(replyKey);
    auto* replyColumn = new QVBoxLayout(rows.replyHolder);
    // The 6 px gap above the reply belongs to the holder, so it disappears together with it.
    replyColumn->setContentsMargins(14, 6, 14, 0);
    rows.replyHolder->hide();
    column->addWidget(rows.replyHolder);
    return rows;
}

} // namespace kavo
