/*
 * Assembles a transcript row from nested parts: sender, avatar slot, bubble and meta line sit in a
 * block, the block in a swipe action, and that in an entrance, with the day divider above. The
 * constructor and setInputs both go through fill, which rebuilds or refills the parts, while place
 * sets geometry by hand because the row has no layout of its own. The block's height is scaled by
 * the entrance's progress, so the row grows with it. The row owns the bubble and avatar from its
 * inputs, and recycle reuses both row and bubble.
 */
#include "conversation/verad_message_row.h"

#include "conversation/message_bubble.h"
#include "conversation/verad_chat_time.h"
#include "conversation/verad_message_meta.h"
#include "session/app_state.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_item_transitions.h"
#include "verad/verad_scope.h"
#include "verad/verad_swipe_action.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_text_color.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace kavo {
namespace {

constexpr int kDividerAbove = 12;
constexpr int kDividerBelow = 8;
// A text line of 16 with 4 above and below, 24 in all; paintEvent takes the same 4 off the pill
// again to place the text.
constexpr int kPillHeight = 16 + 2 * 4;
constexpr int kAvatarGap = 8;

// Drops what the layouts remember of their items' sizes, nested layouts included: the toolkit tells a
// layout only about the changes of items that show.
void forgetSizes(QLayout* layout)
{
    layout->invalidate();
    for (int i = 0; QLayoutItem* item = layout->itemAt(i); ++i)
        if (QLayout* inner = item->layout()) forgetSizes(inner);
}

QFont dividerFont()
{
    QFont font;
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    return font;
}

// One line of the sender's name, cut with an ellipsis, in the secondary ink.
class SenderName final : public QLabel {
public:
    SenderName(QString name, QWidget* parent) : QLabel(parent), name_(std::move(name))
    {
        QFont font = this->font();
        font.setPixelSize(13);
        font.setWeight(QFont::DemiBold);
        setFont(font);
        setTextFormat(Qt::PlainText);
        setAccessibleName(name_);
        // Lets a layout squeeze the label below its text's width; elide then cuts the name.
        setMinimumWidth(1);
        veradWatchScopes(this, [this] {
            veradSetTextColor(this, VeradThemeScope::tokensOf(this).inkSecondary);
        });
        elide();
    }
    // Measured from the whole name, not from the shown text: a name once cut would otherwise ask
    // just for the cut width and not grow back when there is room.
    [[nodiscard]] QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(name_) + contentsMargins().left() + 1, QLabel::sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        elide();
    }

private:
    void elide() { setText(fontMetrics().elidedText(name_, Qt::ElideRight, std::max(1, contentsRect().width()))); }
    QString name_;
};

} // namespace

VeradDateDivider::VeradDateDivider(QString label, QWidget* parent) : QWidget(parent), label_(std::move(label))
{
    setObjectName(QStringLiteral("message-date-divider"));
    installVeradSettingsAccessible();
    setAccessibleName(label_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    veradWatchScopes(this);
}

QSize VeradDateDivider::sizeHint() const
{
    // Ten on each side of the label, and 12 + 24 + 8 = 44 in height; paintEvent leaves the space
    // above and below the pill empty.
    return {QFontMetrics(dividerFont()).horizontalAdvance(label_) + 20, kDividerAbove + kPillHeight + kDividerBelow};
}

void VeradDateDivider::paintEvent(QPaintEvent*)
{
    const VeradTokens& t = VeradThemeScope::tokensOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(dividerFont());
    // In a narrow widget the pill stops at the widget's width, and the label is cut to what the
    // margins of 10 leave.
    const double pillWidth = std::min<double>(width(), std::ceil(metrics.horizontalAdvance(label_)) + 20);
    const QRectF pill((width() - pillWidth) / 2, kDividerAbove, pillWidth, kPillHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(t.surfaceRaised));
    painter.drawRoundedRect(pill, 10, 10);
    painter.setFont(dividerFont());
    painter.setPen(QColor::fromRgba(t.inkSecondary));
    const QRectF text = pill.adjusted(10, 4, -10, -4);
    painter.drawText(text, Qt::AlignCenter, metrics.elidedText(label_, Qt::ElideRight, text.width()));
}

VeradMessageEntrance::VeradMessageEntrance(bool outgoing, bool animate, QWidget* child, QWidget* parent) : QWidget(parent)
{
    if (outgoing) {
        VeradEnterTransition::Options options;
        options.alignment = Qt::AlignBottom | Qt::AlignRight;
        options.animate = animate;
        inner_ = new VeradEnterTransition(child, options);
    } else {
        inner_ = new VeradFadeIn(child, animate);
    }
    grow_ = new VeradGrowIn(inner_, animate, this);
}

bool VeradMessageEntrance::isRunning() const
{
    // The cast relies on both kinds made in the constructor being a VeradTransitionBox; another
    // kind of inner_ would have to be one too.
    return grow_->isRunning() || static_cast<VeradTransitionBox*>(inner_)->isRunning();
}

QSize VeradMessageEntrance::sizeHint() const { return grow_->sizeHint(); }

void VeradMessageEntrance::resizeEvent(QResizeEvent*) { grow_->setGeometry(rect()); }

bool VeradMessageEntrance::event(QEvent* event)
{
    // The growth changed its height share: the row measures again.
    if (event->type() == QEvent::LayoutRequest) updateGeometry();
    return QWidget::event(event);
}

VeradMessageRow::VeradMessageRow(AppState& state, VeradMessageRowInputs inputs, QWidget* parent)
    : QWidget(parent), state_(state), inputs_(std::move(inputs))
{
    block_ = new QWidget;
    block_->installEventFilter(this);
    column_ = new QVBoxLayout(block_);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    swipe_ = new VeradSwipeAction(block_, VeradGlyph::reply);
    swipe_->setClock(state_.clock());
    swipe_->setIndicatorSurface(32, 20, 8);
    VeradSwipeState& swipe = swipe_->state();
    swipe.setOnArm(KavoFeedback::lightCallback(state_.devices()));
    swipe.setOnAction([this] {
        if (inputs_.onSwipeReply) inputs_.onSwipeReply();
    });
    fill();
}

VeradMessageRow* VeradMessageRow::recycle(AppState& state, QWidget* recycled, VeradMessageRowInputs row, MessageBubbleInputs bubble)
{
    auto* reused = dynamic_cast<VeradMessageRow*>(recycled);
    if (reused && reused->bubble()) {
        // The bubble gets its new content first, because fill reads its text for the accessible
        // name. The null bubble then tells setInputs to keep the one in the row.
        reused->bubble()->setInputs(std::move(bubble));
        row.bubble = nullptr;
        reused->setInputs(std::move(row));
        return reused;
    }
    row.bubble = new MessageBubble(state, std::move(bubble));
    return new VeradMessageRow(state, std::move(row));
}

void VeradMessageRow::setInputs(VeradMessageRowInputs inputs)
{
    // The old bubble is deleted only when a different one comes in; a null or the same pointer
    // leaves it alive. This must happen before inputs_ is overwritten, which would lose the old
    // pointer.
    if (inputs.bubble == nullptr) inputs.bubble = inputs_.bubble;
    else if (inputs.bubble != inputs_.bubble) delete inputs_.bubble;
    delete inputs_.avatar;
    inputs_ = std::move(inputs);
    fill();
    updateGeometry();
    // Placed directly as well, since a new message of the same height brings no resize event.
    place();
}

void VeradMessageRow::fill()
{
    const ChatMessage& m = inputs_.message;
    const VeradRunPosition& position = inputs_.position;
    setObjectName(QStringLiteral("message-row-") + m.id);
    const AppLanguage language = state_.config().language();
    const Timestamp now = state_.clock().now();
    delete divider_;
    divider_ = nullptr;
    if (position.startsDay) {
        divider_ = new VeradDateDivider(veradDayLabel(m.createdAt, language, now), this);
        divider_->lower(); // before the message among the children: the reading order
    }
    clock_ = veradMessageClock(m.createdAt, language);

    // The block's parts by message: the old ones go, the bubble stays in the row.
    while (QLayoutItem* item = column_->takeAt(0)) delete item;
    // Deleting a layout item leaves its widget alive, so the sender and the slot are deleted one
    // by one here; an avatar goes with its slot as a child.
    delete sender_;
    sender_ = nullptr;
    delete slot_;
    slot_ = nullptr;

    // Taken before the avatar pointer is handed over and cleared below, since the margins of the
    // sender and the meta line still depend on it.
    const bool avatarColumn = !m.fromMe && inputs_.avatar != nullptr;
    const Qt::Alignment side = m.fromMe ? Qt::AlignRight : Qt::AlignLeft;
    block_->setObjectName(QStringLiteral("message-block-") + m.id);
    if (!m.fromMe && !inputs_.senderName.isEmpty() && !position.joinsPrevious) {
        sender_ = new SenderName(inputs_.senderName, block_);
        sender_->setObjectName(QStringLiteral("message-sender-") + m.id);
        // 40 is the avatar's 28 plus the gap of 8 plus 4, so the name starts 4 in from the bubble
        // with or without avatars.
        sender_->setContentsMargins(avatarColumn ? 40 : 4, 0, 0, 4);
        column_->addWidget(sender_);
    }
    if (avatarColumn) {
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(kAvatarGap);
        slot_ = new QWidget(block_);
        slot_->setObjectName(QStringLiteral("message-avatar-slot-") + m.id);
        slot_->setFixedSize(avatarSize, avatarSize);
        // Before the last message of a run the slot stays empty but keeps its width, so the
        // bubbles line up; an avatar passed for such a row is deleted.
        if (!position.joinsNext) {
            inputs_.avatar->setParent(slot_);
            inputs_.avatar->setGeometry(0, 0, avatarSize, avatarSize);
        } else {
            delete inputs_.avatar;
        }
        inputs_.avatar = nullptr;
        line->addWidget(slot_, 0, Qt::AlignBottom);
        if (inputs_.bubble) line->addWidget(inputs_.bubble, 1);
        column_->addLayout(line);
    } else if (inputs_.bubble) {
        column_->addWidget(inputs_.bubble);
    }
    delete inputs_.avatar; // beside own messages no avatar shows
    inputs_.avatar = nullptr;
    const bool ownPending = m.fromMe && (m.status == QLatin1String("sending") || m.status == QLatin1String("failed"));
    if (!position.joinsNext || ownPending) {
        // A line of the same parts shows the new message's time in place.
        if (!meta_ || !meta_->refill(state_, m, clock_, inputs_.showSentLabel)) {
            delete meta_;
            meta_ = new VeradMessageMeta(state_, m, clock_, inputs_.showSentLabel, block_);
        }
        meta_->setContentsMargins(avatarColumn ? 40 : 2, 0, 2, 0);
        column_->addWidget(meta_, 0, side);
    } else {
        delete meta_;
        meta_ = nullptr;
    }
    // Parts made while the row shows are shown with it; the bubble comes last among the block's children,
    // after the avatar, as the transcript's keyboard order reads them.
    for (QWidget* part : {static_cast<QWidget*>(divider_), static_cast<QWidget*>(sender_), slot_, static_cast<QWidget*>(meta_),
                          static_cast<QWidget*>(inputs_.bubble)})
        if (part) part->show();
    if (inputs_.bubble) inputs_.bubble->raise();

    swipe_->setObjectName(QStringLiteral("message-swipe-") + m.id);
    swipe_->state().setActive(bool(inputs_.onSwipeReply));
    // The entrance's kind follows the side when it plays; a row shown again without an entrance keeps its
    // own whatever the side (standing still, both kinds show the block as it is).
    if (!entrance_ || inputs_.animate) {
        // The swipe action, and the block with the bubble inside it, must leave the old entrance
        // first: deleting the entrance deletes its children.
        swipe_->setParent(this);
        delete entrance_;
        entrance_ = new VeradMessageEntrance(m.fromMe, inputs_.animate, swipe_, this);
        entrance_->show();
    }

    if (inputs_.bubble) {
        setFocusProxy(inputs_.bubble);
        // Comes after the clock text and the meta line are set, because accessibleText reads both.
        if (QWidget* surface = inputs_.bubble->surface()) surface->setAccessibleName(accessibleText());
    }
    setAccessibleName(accessibleText());
}

int VeradMessageRow::topSpacing() const
{
    // The divider already ends with its own 8 of empty space.
    if (divider_) return 0;
    return inputs_.position.joinsPrevious ? 3 : 12;
}

QString VeradMessageRow::accessibleText() const
{
    QStringList parts;
    const QString author = inputs_.author.isEmpty() ? inputs_.senderName : inputs_.author;
    if (!author.isEmpty()) parts << author;
    if (inputs_.bubble) parts << inputs_.bubble->contentText();
    parts << clock_;
    if (meta_ && meta_->statusLabel()) parts << meta_->statusLabel()->text();
    return parts.join(QStringLiteral(", "));
}

int VeradMessageRow::dividerHeight() const { return divider_ ? divider_->sizeHint().height() : 0; }

// Not a pure query: it sets the bubble's available width before measuring. At 360 wide beside an
// avatar slot the bubble gets 360 - 28 - 8 = 324. The full height is then scaled by the entrance's
// progress: 80 at a share of 0.5 gives 40.
int VeradMessageRow::blockHeight(int width) const
{
    const bool avatarColumn = slot_ != nullptr;
    // The bubble gets the block's width, less the avatar's column; at another width than before its size
    // may differ, and what the block's layouts remember of it is stale.
    if (inputs_.bubble && inputs_.bubble->setAvailableWidth(width - (avatarColumn ? avatarSize + kAvatarGap : 0)))
        forgetSizes(column_);
    const int full = block_->hasHeightForWidth() ? block_->heightForWidth(width) : block_->sizeHint().height();
    return int(std::lround(full * veradGrowInFrame(entrance_->grow()->progress()).heightShare));
}

int VeradMessageRow::heightForWidth(int width) const { return dividerHeight() + topSpacing() + blockHeight(width); }

QSize VeradMessageRow::sizeHint() const
{
    // Before the row has a width, 360 stands in so that a height can be given.
    const int width = this->width() > 0 ? this->width() : 360;
    return {width, heightForWidth(width)};
}

void VeradMessageRow::resizeEvent(QResizeEvent*) { place(); }

bool VeradMessageRow::event(QEvent* event)
{
    // The entrance's updateGeometry arrives here as a layout request, as the row has no layout to
    // handle it; the children are then placed again with the new height share.
    if (event->type() == QEvent::LayoutRequest) place();
    return QWidget::event(event);
}

// Only watches: the event still goes on to the block. Comparing heights first keeps a change that
// leaves the row's height alone from making the list measure again.
bool VeradMessageRow::eventFilter(QObject* watched, QEvent* event)
{
    // A part of the block changed its size (a picture's aspect became known, a retry button came or went):
    // when the row's height no longer fits it, the list around the row measures it again.
    if (watched == block_ && event->type() == QEvent::LayoutRequest && width() > 0 && heightForWidth(width()) != height())
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}

// The y follows the same sum as heightForWidth, and the two must stay alike. With a divider the
// entrance starts at 44, otherwise at 3 inside a run or 12 at its start.
void VeradMessageRow::place()
{
    int y = 0;
    if (divider_) {
        divider_->setGeometry(0, 0, width(), dividerHeight());
        y += dividerHeight();
    }
    y += topSpacing();
    entrance_->setGeometry(0, y, width(), blockHeight(width()));
}

} // namespace kavo
