// The long-press menu overlay: placement, the veil with its hole and lift shadow, and the action rows.
#include "verad/verad_message_menu.h"

#include "verad/verad_blur.h"
#include "verad/verad_color.h"
#include "verad/verad_frames.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_scroll_content.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_view_scope.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo {
namespace {

// Shows action rows over a veiled page and returns the id of the clicked one. The overlay measures
// the anchor in its own coordinates and gives that rectangle to a pure placement function, which
// decides where the panel goes. The same rectangle cuts the hole in the veil and positions the
// shadow around it. Events on the anchor and its parents schedule a new measurement after the next
// frame, and a changed rectangle moves the panel and repaints. A row's click dismisses the overlay
// with its id.
constexpr double kPanelInset = 6; // the scroll area's margin on every side
constexpr double kRowInset = 12;  // the row's margin left and right
constexpr double kGlyph = 20;
constexpr double kGlyphGap = 12;

} // namespace

// The fixed parts take 12 + 24 + 20 + 12 = 68, so a panel of 230 leaves 162. A width of 0 gives
// -68, which the placement subtracts to turn a label width into a panel width.
double veradMessageMenuLabelRoom(double panelWidth) { return panelWidth - 2 * kPanelInset - 2 * kRowInset - kGlyph - kGlyphGap; }

// Tries below the bubble, then above, then beside it, and at last settles for overlapping it. The
// safe area is the page less its insets and a 12 px margin.
VeradMenuPlacement veradPlaceMessageMenu(QRectF bubble, QSizeF page, QMarginsF insets, int count, double textScale,
                                         bool outgoing, Qt::LayoutDirection direction, double labelWidth)
{
    // A text scale of 1.25 gives rows of 55; from 1.6 upwards they stay at 70.4.
    const double r = 44 * std::clamp(textScale, 1.0, 1.6);
    // The 12 is the scroll area's margin above and below: three rows at scale 1 make 144.
    double h = count * r + 12;
    const double left = insets.left() + 12;
    const double right = page.width() - insets.right() - 12;
    const double top = insets.top() + 12;
    const double bottom = page.height() - insets.bottom() - 12;
    const double fixed = 230 * std::clamp(textScale, 1.0, 1.4);
    // A label longer than the fixed width leaves room for would be cut off.
    const double fitted = labelWidth - veradMessageMenuLabelRoom(0);
    // A 200 px label needs 268, more than the 230 of scale 1, and gets it if the safe width
    // allows.
    const double w = std::min(right - left, std::max(fixed, std::ceil(fitted)));

    const bool rtl = direction == Qt::RightToLeft;
    // Outgoing bubbles sit right in left-to-right layouts and left in right-to-left ones; incoming
    // ones are the other way round.
    const bool rightHand = rtl != outgoing;
    VeradMenuPlacement placed;
    placed.rowHeight_ = r;
    // The panel lines up with the bubble's outer edge and grows from near that edge.
    double x = rightHand ? bubble.right() - w : bubble.left();
    placed.growX = rightHand ? 0.8 : -0.8;

    // A side slot needs the panel's width plus a 10 px gap between the bubble and the safe edge.
    const double leftSlot = bubble.left() - 10 - w;
    const bool leftUsable = w <= bubble.left() - 10 - left;
    const double rightSlot = bubble.right() + 10;
    const bool rightUsable = w <= right - (bubble.right() + 10);
    std::optional<double> side;
    // The side facing the middle of the page is preferred: left of a right-hand bubble, right of a
    // left-hand one.
    if (rightHand)
        side = leftUsable ? std::optional(leftSlot) : rightUsable ? std::optional(rightSlot) : std::nullopt;
    else
        side = rightUsable ? std::optional(rightSlot) : leftUsable ? std::optional(leftSlot) : std::nullopt;

    // On an 800 px page without insets, a bubble from 600 to 700 leaves 78 below and 578 above. A
    // menu of 144 then goes above, at y = 600 - 10 - 144 = 446.
    const double below = bottom - (bubble.bottom() + 10);
    const double above = (bubble.top() - 10) - top;
    double y = 0;
    if (h <= below) {
        y = bubble.bottom() + 10;
    } else if (h <= above) {
        y = bubble.top() - 10 - h;
        // Above the bubble the panel grows from its bottom edge, the one next to the bubble.
        placed.growY = 1;
    } else if (side && h <= bottom - top) {
        // The top lines up with the bubble's where it can. The branch's height test keeps bottom -
        // h from falling under top, as clamp needs.
        y = std::clamp(bubble.top(), top, bottom - h);
        x = *side;
        // The panel grows from the edge that faces the bubble.
        placed.growX = *side > bubble.left() ? -1 : 1;
    } else if (h > bottom - top) {
        // Even the whole safe height is too little, so the panel fills it and the rows scroll.
        h = bottom - top;
        placed.scrolls = true;
        y = top;
    } else if (below < above) {
        // The menu fits the page but not beside, above or below the bubble, so it overlaps from
        // the end with more room; a tie goes to the bottom.
        y = top;
    } else {
        y = bottom - h;
        placed.growY = 1;
    }
    // When the panel takes the whole safe width, right - w can round to just under left; max keeps
    // the clamp's bounds in order.
    x = std::clamp(x, left, std::max(left, right - w));
    placed.rect = QRectF(x, y, w, h);
    return placed;
}

namespace {

// One action: label and glyph in ink (danger when destructive), a soft highlight on hover and focus.
class MenuRow final : public QAbstractButton {
public:
    MenuRow(const VeradMenuAction& action, double height, QWidget* parent)
        : QAbstractButton(parent), action_(action), height_(height)
    {
        setObjectName(action.key.isEmpty() ? action.id : action.key);
        setText(action.label);
        setAccessibleName(action.label);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        setMinimumHeight(int(std::ceil(height)));
    }
    QSize sizeHint() const override { return {200, int(std::ceil(height_))}; }
    // The label's font, from the row's own.
    static QFont labelFont(QFont font)
    {
        // The menu measures its labels with this font and paintEvent() draws with it. Setting the
        // font in just one place would make the panel's fitted width wrong.
        font.setPixelSize(16);
        font.setWeight(QFont::Normal);
        return font;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const VeradTokens& t = VeradThemeScope::tokensOf(this);
        const QRgb c = action_.destructive ? t.danger : t.ink;
        if (underMouse() || hasFocus() || isDown()) {
            QPainterPath highlight;
            highlight.addRoundedRect(QRectF(rect()), 14, 14);
            painter.fillPath(highlight, QColor::fromRgba(t.fillSubtle));
        }
        const QFont font = labelFont(painter.font());
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(c));
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF content = QRectF(rect()).adjusted(kRowInset, 0, -kRowInset, 0);
        const double side = kGlyph + kGlyphGap;
        // The label gives up 32 px at its trailing end, on the left in right-to-left layouts, for
        // the glyph and its gap.
        const QRectF label = rtl ? content.adjusted(side, 0, 0, 0) : content.adjusted(0, 0, -side, 0);
        // Only a page too narrow for the label ends it with an ellipsis.
        const QString shown = QFontMetricsF(font).elidedText(text(), Qt::ElideRight, label.width());
        painter.drawText(label, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), shown);
        const double gx = rtl ? content.left() : content.right() - kGlyph;
        // From here the origin is the glyph's corner, so the label has to be drawn before this.
        painter.translate(gx, (height() - kGlyph) / 2.0);
        paintVeradGlyph(painter, action_.glyph, QSizeF(kGlyph, kGlyph), c, devicePixelRatioF());
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // click() emits clicked at once, which dismisses the menu with this row's id.
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }

private:
    VeradMenuAction action_;
    double height_;
};

// The panel: menu surface, radius 20, a line in dark and the float shadows in light, rows in a scroll area.
class MenuPanel final : public QWidget {
public:
    explicit MenuPanel(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("verad-message-menu")); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const VeradTokens& t = VeradThemeScope::tokensOf(this);
        QPainterPath shape;
        // The half pixel centres the 1 px line on whole pixels, so it stays sharp and inside the
        // widget.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
        painter.fillPath(shape, QColor::fromRgba(t.menuSurface()));
        if (t.isDark()) {
            painter.setPen(QPen(QColor::fromRgba(t.line), 1));
            painter.drawPath(shape);
        }
    }
};

class MessageMenu final : public VeradOverlay {
public:
    MessageMenu(QWidget* anchor, std::vector<VeradMenuAction> actions, bool outgoing, const QString& closeLabel,
                const QString& routeLabel, VeradCornerRadii radius)
        : VeradOverlay(Options{true, true, true}), anchor_(anchor), actions_(std::move(actions)),
          outgoing_(outgoing), radius_(radius)
    {
        setObjectName(QStringLiteral("verad-message-menu-veil"));
        setAccessibleName(closeLabel);
        setAccessibleDescription(routeLabel);
        panel_ = new MenuPanel(this);
        panel_->setAccessibleName(routeLabel);
        scroll_ = new QScrollArea(panel_);
        scroll_->setFrameShape(QFrame::NoFrame);
        // Keyboard focus goes to the rows, not to the area around them.
        scroll_->setFocusPolicy(Qt::NoFocus);
        scroll_->setWidgetResizable(true);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll_->viewport()->setAutoFillBackground(false);
        auto* rows = new QWidget;
        auto* column = new QVBoxLayout(rows);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // The same formula as in veradPlaceMessageMenu(), which derives the panel's height from
        // it; change both together.
        const double rowHeight = 44 * std::clamp(VeradViewScope::textScaleOf(anchor), 1.0, 1.6);
        for (const VeradMenuAction& action : actions_) {
            auto* row = new MenuRow(action, rowHeight, rows);
            QObject::connect(row, &QAbstractButton::clicked, this, [this, id = action.id] { dismiss(id); });
            column->addWidget(row);
            // The filter sees Up and Down before the row does and moves the focus.
            row->installEventFilter(this);
            rows_.push_back(row);
            labelWidth_ = std::max(labelWidth_, QFontMetricsF(MenuRow::labelFont(row->font())).horizontalAdvance(action.label));
        }
        // Takes up spare height, so the rows stay together at the top.
        column->addStretch();
        veradSetSeeThroughWidget(scroll_, rows);
        // The bubble is measured again after every frame in which it or a parent (the list) moved.
        for (QWidget* level = anchor; level != nullptr && !level->isWindow(); level = level->parentWidget())
            level->installEventFilter(this);
        // If the anchor is hidden or empty here there is no rectangle: layoutPanel() then hides
        // the panel and the veil is painted without a hole.
        measured_ = measure();
    }

    QRect panelRect() const override { return panel_->isVisible() ? panel_->geometry() : QRect(); }
    [[nodiscard]] std::optional<QRectF> hole() const { return measured_; }

    void layoutPanel() override
    {
        if (!measured_) {
            panel_->hide();
            return;
        }
        // The overlay's own size serves as the page, with no insets, so just the 12 px margin
        // applies.
        const VeradMenuPlacement placed = veradPlaceMessageMenu(
            *measured_, QSizeF(size()), QMarginsF(), int(actions_.size()), VeradViewScope::textScaleOf(anchor_.data()),
            outgoing_, layoutDirection(), labelWidth_);
        // Rounds outwards to whole pixels, so the panel does not come out smaller than the
        // placement.
        panel_->setGeometry(placed.rect.toAlignedRect());
        // The 6 px match kPanelInset, which the label room and the panel's height count on.
        scroll_->setGeometry(panel_->rect().adjusted(6, 6, -6, -6));
        scroll_->setVerticalScrollBarPolicy(placed.scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        panel_->show();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
            std::find(rows_.begin(), rows_.end(), watched) != rows_.end())
            return moveFocus(static_cast<QKeyEvent*>(event)->key());
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            // The positions may still be changing at this point, so the measuring waits for the
            // frame to pass.
            scheduleCheck();
            break;
        default:
            break;
        }
        return false;
    }

    // Up and Down move between the rows; true when the key was one of them.
    bool moveFocus(int key)
    {
        const bool down = key == Qt::Key_Down;
        if (!down && key != Qt::Key_Up)
            return false;
        const auto at = std::find(rows_.begin(), rows_.end(), focusWidget());
        const int count = int(rows_.size());
        // With no row focused, Down starts at the first row and Up at the last. Beyond either end
        // the focus stays: Down on the last of three rows gives 3, clamped to 2.
        int index = at == rows_.end() ? (down ? 0 : count - 1) : int(at - rows_.begin()) + (down ? 1 : -1);
        index = std::clamp(index, 0, count - 1);
        if (count > 0) {
            rows_[std::size_t(index)]->setFocus(Qt::TabFocusReason);
            // In a scrolling menu the newly focused row may be out of view.
            scroll_->ensureWidgetVisible(rows_[std::size_t(index)]);
        }
        return true;
    }

    void paintVeil(QPainter& painter) override
    {
        const VeradTokens& t = VeradThemeScope::tokensOf(this);
        const double progress = std::clamp(appearance(), 0.0, 1.0);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath outside;
        outside.addRect(QRectF(rect()));
        QPainterPath hole;
        if (measured_) {
            hole.addPath(veradRoundedPath(*measured_, radius_));
            outside.addPath(hole);
            // The hole lies inside the outer rectangle, so its points are covered twice and the
            // odd-even rule leaves them out.
            outside.setFillRule(Qt::OddEvenFill);
            // The clip also keeps the shadow off the bubble; it has to be set before the shadow is
            // drawn.
            painter.setClipPath(outside);
            // The lift shadow grows with the veil, around the bubble and never over it.
            const QPixmap& shadow = liftShadow(t, measured_->size());
            if (!shadow.isNull()) {
                painter.setOpacity(progress);
                // The picture has 80 px of margin around the shape, so a bubble at (100, 200)
                // draws it from (20, 120).
                painter.drawPixmap(measured_->topLeft() - QPointF(kShadowMargin, kShadowMargin), shadow);
                // The veil carries progress in its own alpha. Left at 0.5, the painter's opacity
                // would halve it a second time.
                painter.setOpacity(1);
            }
        }
        const QRgb veil = t.veil();
        // A veil alpha of 102 is 0.4, which at half progress becomes 0.2.
        painter.fillPath(outside, QColor::fromRgba(veradWithAlpha(veil, qAlpha(veil) / 255.0 * progress)));
    }

private:
    static constexpr double kShadowMargin = 80;

    // The float shadows around the bubble's shape at full strength, blurred once per size and look.
    const QPixmap& liftShadow(const VeradTokens& t, QSizeF size)
    {
        // Size, pixel ratio and the dark flag tell when to paint again. The radii are left out
        // because they stay fixed for the life of the menu.
        const QString key = QStringLiteral("%1x%2@%3:%4")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(devicePixelRatioF())
                                .arg(t.isDark());
        if (key == shadowKey_)
            return shadow_;
        // Stored before the early return, so a look without shadows is remembered too, as a null
        // picture.
        shadowKey_ = key;
        shadow_ = QPixmap();
        if (t.floating().empty())
            return shadow_;
        const double ratio = devicePixelRatioF();
        // A 200x60 bubble needs 360x220 with its margins, or 720x440 pixels at ratio 2.
        shadow_ = QPixmap((size + QSizeF(2 * kShadowMargin, 2 * kShadowMargin)).toSize() * ratio);
        shadow_.setDevicePixelRatio(ratio);
        // A new QPixmap holds undefined pixels until it is filled.
        shadow_.fill(Qt::transparent);
        QPainter p(&shadow_);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // Shifted inwards by the margin, which leaves room for the blur and the shadow offsets on
        // all sides.
        shape.addPath(veradRoundedPath(QRectF(QPointF(kShadowMargin, kShadowMargin), size), radius_));
        for (const VeradShadow& s : t.floating()) {
            const QPainterPath moved = shape.translated(s.dx, s.dy);
            veradPaintBlurred(p, moved.boundingRect(), veradBlurSigma(s.blur),
                              [&](QPainter& q) { q.fillPath(moved, QColor::fromRgba(s.color)); });
        }
        return shadow_;
    }

    std::optional<QRectF> measure() const
    {
        if (anchor_ && anchor_->isVisible() && !anchor_->size().isEmpty()) {
            // mapTo() needs an ancestor, and the overlay need not be one of the anchor's. The
            // point therefore goes through the window to the overlay's parent, and then loses the
            // overlay's own position: (40, 300) becomes (40, 280) for an overlay at (0, 20).
            const QPoint origin = anchor_->mapTo(anchor_->window(), QPoint(0, 0));
            const QPoint local = parentWidget() ? parentWidget()->mapFrom(anchor_->window(), origin) : origin;
            return QRectF(QPointF(local) - QPointF(pos()), QSizeF(anchor_->size()));
        }
        // Once the anchor is gone, hidden or empty, the last rectangle stays, so the hole and the
        // panel keep their place.
        return measured_;
    }

    void scheduleCheck()
    {
        // Several events before the check share one measurement.
        if (checkScheduled_)
            return;
        checkScheduled_ = true;
        VeradFrames::afterNextFrame(this, [this] {
            // Cleared first, so that moves caused by the layout below can schedule another check.
            checkScheduled_ = false;
            const std::optional<QRectF> now = measure();
            // The rows are filtered as well, so laying out the panel can itself lead to another
            // check. An unchanged rectangle ends that chain.
            if (now != measured_) {
                measured_ = now;
                layoutPanel();
                update();
            }
        });
    }

    // Becomes null if the anchor is deleted while the menu is open, for example when its row
    // leaves the list.
    QPointer<QWidget> anchor_;
    std::vector<VeradMenuAction> actions_;
    bool outgoing_;
    VeradCornerRadii radius_;
    MenuPanel* panel_;
    QScrollArea* scroll_;
    std::vector<MenuRow*> rows_;
    double labelWidth_ = 0; // the widest row label
    // The bubble in overlay coordinates as last measured, used by layoutPanel() and paintVeil()
    // alike.
    std::optional<QRectF> measured_;
    bool checkScheduled_ = false;
    QPixmap shadow_;
    QString shadowKey_;
};

} // namespace

QCoro::Task<std::optional<QString>> showVeradMessageMenu(QWidget* anchor, std::vector<VeradMenuAction> actions,
                                                         bool outgoing, QString closeLabel, QString routeLabel,
                                                         VeradCornerRadii radius)
{
    VeradOverlayHost* host = VeradOverlayHost::of(anchor);
    auto* menu = new MessageMenu(anchor, std::move(actions), outgoing, closeLabel, routeLabel, radius);
    // An id passed to dismiss() by a row comes back as the result of open().
    return veradResultText(host->open(menu));
}

} // namespace kavo
