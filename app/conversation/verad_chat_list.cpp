// The chats tab's conversation list.
#include "conversation/verad_chat_list.h"

#include "conversation/conversation_neighbours.h"
#include "conversation/external_share_banner.h"

#include "appearance/verad_chat_text.h"
#include "base/async.h"
#include "home/home_conversation_pane.h"
#include "home/home_ports.h"
#include "home/home_views.h"
#include "home/v2_status.h"
#include "messaging/chat_outbox.h"
#include "profile/user_avatar.h"
#include "session/app_state.h"
#include "session/contact_names.h"
#include "texts/local_text.h"
#include "verad/kavo_feature_icon.h"
#include "verad/verad_focus_ring.h"
#include "verad/verad_frames.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_item_transitions.h"
#include "verad/verad_navigator.h"
#include "verad/verad_press_scale.h"
#include "verad/verad_scope.h"
#include "verad/verad_style.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_unread_badge.h"
#include "verad/verad_view_scope.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo {
namespace {

// The avatar size and the paddings are shared by the rows and the skeleton, so the placeholders
// keep the proportions of the rows they stand in for.
constexpr int kAvatar = 52;
constexpr int kPadX = 12;
constexpr int kPadY = 10;
constexpr int kSide = 8;       // the list's inset at the sides
// How far down, in pixels, a pull has to end from where it was pressed to refresh.
constexpr int kPullDistance = 64;

VeradTextStyle styleOf(const QWidget* widget, VeradTextRole role, double size, int weight)
{
    VeradTextStyle style = VeradThemeScope::of(widget).textTheme[role];
    style.size = size;
    style.weight = weight;
    return style;
}

// The key under which rebuild() finds a row's widget again; it has to stay the same for a
// conversation between rebuilds, or its row is made anew.
QString rowKey(const HomeItem& item)
{
    return QStringLiteral("conversation-") + homeConversationPeer(item);
}

// The small "New showcase" pill of a row: soft accent fill, accent text; it opens the contact's showcase.
class ShowcaseTag final : public VeradPaintedButton {
public:
    explicit ShowcaseTag(QWidget* parent) : VeradPaintedButton(parent, 0.95)
    {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        veradWatchScopes(this);
    }
    // 8 pixels to each side of the centred label. The font has to be the one paintButton() draws
    // with, as the row gives the tag exactly this size.
    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetrics metrics(veradPlainFont(12, 600));
        return {metrics.horizontalAdvance(text()) + 16, 20};
    }

protected:
    void paintButton(QPainter& painter) override
    {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath pill;
        pill.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.fillPath(pill, QColor::fromRgba(tokens.accentSoft));
        painter.setFont(veradPlainFont(12, 600));
        painter.setPen(QColor::fromRgba(tokens.accent));
        painter.drawText(rect(), Qt::AlignCenter, text());
        paintFocusRing(painter, pill);
    }
};

// One line of a row: an optional lead in its own colour and weight, then the text, elided at the end.
class RowLine final : public QWidget {
public:
    RowLine(const QString& key, double size, QWidget* parent) : QWidget(parent), size_(size)
    {
        setObjectName(key);
        veradWatchScopes(this);
    }

    // Repaints but does not lay out: a new text changes naturalWidth(), so the row has to run
    // arrange() afterwards for the line to get its new place.
    void set(QString lead, QRgb leadColor, bool leadBold, QString text, QRgb color)
    {
        lead_ = std::move(lead);
        leadColor_ = leadColor;
        leadBold_ = leadBold;
        text_ = std::move(text);
        color_ = color;
        setAccessibleName(lead_ + text_);
        update();
    }
    [[nodiscard]] QString text() const { return lead_ + text_; }
    [[nodiscard]] int naturalWidth() const
    {
        // Each part is measured in its own weight, as a bold lead is wider than the same text in
        // regular; the extra pixel keeps rounding from eliding a text that fits.
        return QFontMetrics(font(leadBold_)).horizontalAdvance(lead_) + QFontMetrics(font(false)).horizontalAdvance(text_) + 1;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QRectF box(rect());
        if (!lead_.isEmpty()) {
            painter.setFont(font(leadBold_));
            painter.setPen(QColor::fromRgba(leadColor_));
            // The lead takes its own width first and the text gets what is left: in a box 200 wide
            // a lead of 60 takes 61 and leaves 139. A lead wider than the box is elided itself and
            // leaves the text no room.
            const double wide = std::min<double>(box.width(), painter.fontMetrics().horizontalAdvance(lead_) + 1);
            veradDrawElided(painter, QRectF(box.left(), box.top(), wide, box.height()), Qt::AlignVCenter | Qt::AlignLeading, lead_);
            box.setLeft(box.left() + wide);
        }
        painter.setFont(font(false));
        painter.setPen(QColor::fromRgba(color_));
        veradDrawElided(painter, box, Qt::AlignVCenter | Qt::AlignLeading, text_);
    }

private:
    [[nodiscard]] QFont font(bool bold) const
    {
        return veradContextFont(this, styleOf(this, VeradTextRole::bodyMedium, size_, bold ? 600 : 400));
    }

    double size_;
    QString lead_;
    QRgb leadColor_ = 0;
    bool leadBold_ = false;
    QString text_;
    QRgb color_ = 0;
};

// The cast is unchecked: pass only a row's time_ or preview_, which its constructor makes as
// RowLine.
RowLine* line(QWidget* widget)
{
    return static_cast<RowLine*>(widget);
}

// The filled add-contact button of the empty list: the add-friend glyph and the label on the accent.
class AddContactButton final : public VeradPaintedButton {
public:
    AddContactButton(const QString& label, QWidget* parent) : VeradPaintedButton(parent)
    {
        setObjectName(QStringLiteral("conversation-list-add-contact"));
        setText(label);
        setAccessibleName(label);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        veradWatchScopes(this);
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetrics metrics(labelFont());
        // 20 before the glyph, 20 for the glyph, 8 between, then the label and 24 after it.
        // paintButton() starts the label at 48, the sum of the first three, so the two have to
        // change together.
        return {20 + 20 + 8 + metrics.horizontalAdvance(text()) + 24, 48};
    }

protected:
    void paintButton(QPainter& painter) override
    {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        QPainterPath pill;
        // Inset by 2 on each side, the 48 high button holds a pill 44 high, whose ends the radius
        // of 22 makes fully round.
        pill.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 22, 22);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(pill, QColor::fromRgba(tokens.accentFill));
        // The shift to the glyph's corner must not reach the label and the focus ring, which are
        // drawn in the button's own coordinates.
        painter.save();
        painter.translate(20, (height() - 20) / 2.0);
        paintVeradGlyph(painter, VeradGlyph::addFriend, QSizeF(20, 20), tokens.onAccent, devicePixelRatioF());
        painter.restore();
        painter.setFont(labelFont());
        painter.setPen(QColor::fromRgba(tokens.onAccent));
        painter.drawText(QRectF(48, 0, width() - 48 - 20, height()), Qt::AlignVCenter | Qt::AlignLeading, text());
        paintFocusRing(painter, pill);
    }

private:
    [[nodiscard]] QFont labelFont() const { return veradContextFont(this, styleOf(this, VeradTextRole::labelLarge, 15, 600)); }
};

} // namespace

// Does nothing when the home has registered no add-contact sheet. The sheet's task is not waited
// for: the call returns while the sheet may still be open.
void showAddContactSheet(QWidget* from, const ScreenContext& context)
{
    const auto& sheet = HomeViews::of(context.state).deepOpens.addContactSheet;
    if (!sheet) return;
    fireAndForget(sheet(context, from, QString()), "the add-contact sheet");
}

// ---- the row ----

VeradConversationRow::VeradConversationRow(const ScreenContext& context, HomeItem item, bool selected, QWidget* parent)
    : VeradPaintedButton(parent, 0.985), context_(context), item_(std::move(item)),
      time_(new RowLine(QString(), 13, this)), preview_(new RowLine(QString(), 14, this)),
      failed_(new VeradGlyphIcon(VeradGlyph::info, 16, 0, this)), sending_(new VeradGlyphIcon(VeradGlyph::clock, 14, 0, this)),
      flame_(new VeradGlyphIcon(VeradGlyph::flame, 16, 0, this)),
      badge_(new VeradUnreadBadge(0, this))
{
    setSelectable(true);
    setSelected(selected);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    veradHideFromAccessibility(failed_);
    veradHideFromAccessibility(sending_);
    veradHideFromAccessibility(flame_);
    // Which parts a row has is settled here once: a contact's row gets an avatar widget, while a
    // group's has none and paints its icon in paintButton(). A row is therefore to be refilled
    // with an item of the kind it was made for.
    if (std::holds_alternative<Contact>(item_)) {
        avatar_ = new UserAvatar(QString(), kAvatar, kAvatarIconColor, std::nullopt, std::nullopt, this);
        veradHideFromAccessibility(avatar_);
        // Without the neighbour's hasNewShowcase there is nothing to ask, so no tag is made and
        // the later steps skip it by its null pointer.
        if (conversationNeighbours(context_.state).hasNewShowcase) {
            showcaseTag_ = new ShowcaseTag(this);
            showcaseTag_->hide();
            connect(showcaseTag_, &QAbstractButton::clicked, this, [this] {
                // The contact is read from item_ at the click, not captured, because refill() may
                // have replaced the item since the row was made.
                const auto* contact = std::get_if<Contact>(&item_);
                if (contact && conversationNeighbours(context_.state).openShowcase)
                    conversationNeighbours(context_.state).openShowcase(context_.state, this, contact->id);
            });
        }
    }
    connect(this, &QAbstractButton::clicked, this, [this] { openHomeConversation(this, context_, item_); });
    veradWatchScopes(this, [this] { restyle(); });
    refill(item_);
}

// Puts an item into the row while keeping its widgets: first the names and values, then the
// visibility of each part, then restyle() for texts and colours, and arrange() last. That order
// matters, as arrange() measures the texts and skips the parts that are hidden.
void VeradConversationRow::refill(HomeItem item)
{
    item_ = std::move(item);
    // Read after item_ is replaced, since the names of all the parts below are to carry the new
    // item's peer.
    const QString peer = this->peer();
    if (const auto* contact = std::get_if<Contact>(&item_)) {
        setObjectName(QStringLiteral("conversation-row-") + contact->id);
        title_ = displayContactName(context_.state, *contact);
        if (avatar_) avatar_->setAvatar(contact->username, contact->avatarPreset, contact->avatarImage);
    } else {
        const HomeGroup& group = std::get<HomeGroup>(item_);
        setObjectName(QStringLiteral("group-conversation-") + group.id);
        title_ = group.title;
    }
    values_ = veradConversationRowValues(context_.state, peer, std::get_if<HomeGroup>(&item_));
    time_->setObjectName(QStringLiteral("conversation-time-") + peer);
    preview_->setObjectName(QStringLiteral("conversation-preview-") + peer);
    badge_->setObjectName(QStringLiteral("avatar-unread-") + peer);
    badge_->setCount(values_.unread);
    badge_->setVisible(values_.unread > 0);
    // Set here rather than in restyle(), which reads this name back for the row's description.
    badge_->setAccessibleName(values_.unread > 0 ? veradUnreadLabel(context_.state, values_.unread) : QString());
    failed_->setObjectName(QStringLiteral("conversation-failed-") + peer);
    sending_->setObjectName(QStringLiteral("conversation-sending-") + peer);
    // At most one of the two glyphs shows: a pending message has either failed or is still being
    // sent, and without one both are hidden.
    failed_->setVisible(values_.pending && values_.pending->failed);
    sending_->setVisible(values_.pending && !values_.pending->failed);
    // The flame belongs to the preview text of a read-once message, so it goes away while the line
    // shows the pending message instead.
    flame_->setVisible(!values_.pendingShown && values_.preview && values_.preview->readOnce);
    if (showcaseTag_) {
        const auto* contact = std::get_if<Contact>(&item_);
        const ConversationNeighbours& neighbours = conversationNeighbours(context_.state);
        // False for a group, whose item holds no contact, and for neighbours that offer no
        // showcase check.
        const bool tagged = contact && neighbours.hasNewShowcase && neighbours.hasNewShowcase(context_.state, contact->id);
        showcaseTag_->setObjectName(QStringLiteral("new-showcase-") + peer);
        if (tagged && neighbours.newShowcaseLabel) showcaseTag_->setText(neighbours.newShowcaseLabel(context_.state));
        showcaseTag_->setAccessibleName(showcaseTag_->text());
        showcaseTag_->setVisible(tagged);
    }
    setText(title_);
    setAccessibleName(title_);
    restyle();
    arrange();
}

// Sets again whatever depends on the theme or the texts, from the values refill() stored. It runs
// on its own when a watched scope changes, so it must not rely on a refill just before it.
void VeradConversationRow::restyle()
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    line(time_)->set(QString(), 0, false, values_.timeLabel, tokens.inkMuted);
    time_->setVisible(!values_.timeLabel.isEmpty());
    failed_->setColor(tokens.danger);
    sending_->setColor(tokens.inkMuted);
    // pendingShown promises that pending holds a value, which is read here without another check.
    if (values_.pendingShown) {
        const bool failed = values_.pending->failed;
        // The message's text follows the status after a dot; a pending message with no text shows
        // the status alone, with no dot left hanging.
        const QString rest = values_.pending->text.isEmpty() ? QString() : QStringLiteral(" · ") + values_.pending->text;
        line(preview_)->set(values_.pending->status, failed ? tokens.danger : tokens.inkMuted, failed, rest, tokens.inkMuted);
    } else if (values_.preview) {
        line(preview_)->set(QString(), 0, false, values_.preview->text, tokens.inkSecondary);
    } else {
        line(preview_)->set(QString(), 0, false, veradChatText(context_.state, QStringLiteral("previewEmpty")), tokens.inkMuted);
    }
    flame_->setColor(tokens.inkMuted);
    // Taken from the preview line after it was set above, so assistive tools hear the line as it
    // is shown, then the time and the unread label where there are any.
    QString description = line(preview_)->text();
    if (!values_.timeLabel.isEmpty()) description += QStringLiteral(", ") + values_.timeLabel;
    if (values_.unread > 0) description += QStringLiteral(", ") + badge_->accessibleName();
    setAccessibleDescription(description);
    update();
}

QSize VeradConversationRow::sizeHint() const
{
    const QFontMetrics title(veradContextFont(this, styleOf(this, VeradTextRole::titleMedium, 16, 600)));
    // The avatar sets the height until the text outgrows it: a title 20 high gives 20 + 2 + 22 =
    // 44, under 52, and a row of 72; a title 34 high gives 58 and a row of 78.
    const int content = std::max(kAvatar, title.height() + 2 + std::max(22, QFontMetrics(preview_->font()).height()));
    return {320, kPadY + content + kPadY};
}

void VeradConversationRow::resizeEvent(QResizeEvent*)
{
    arrange();
}

// Lays out two lines centred as a block: the title, painted by paintButton(), with the time at its
// right, and below it the glyphs, the preview, the tag and the badge. The second line is filled
// from both ends and the preview takes what remains.
void VeradConversationRow::arrange()
{
    const QFontMetrics titleMetrics(veradContextFont(this, styleOf(this, VeradTextRole::titleMedium, 16, 600)));
    const int secondHeight = 22;
    const int block = titleMetrics.height() + 2 + secondHeight;
    // In a row 72 high with a title 20 high the block is 44, so it starts at 14 and the second
    // line at 36.
    const int top = (height() - block) / 2;
    if (avatar_) avatar_->setGeometry(kPadX, (height() - kAvatar) / 2, kAvatar, kAvatar);
    const int left = kPadX + kAvatar + 12;
    const int right = width() - kPadX;
    // Asked relative to the row, because the constructor lays the row out before it is on screen,
    // when isVisible() would still be false for each part.
    const int timeWidth = time_->isVisibleTo(this) ? line(time_)->naturalWidth() : 0;
    time_->setGeometry(right - timeWidth, top, timeWidth, titleMetrics.height());
    int x = left;
    const int lineTop = top + titleMetrics.height() + 2;
    // Each visible glyph moves the start of the preview by its size and a gap of 4; hidden ones
    // leave no hole.
    for (VeradGlyphIcon* glyph : {failed_, sending_}) {
        if (!glyph->isVisibleTo(this)) continue;
        const int size = int(glyph->glyphSize());
        glyph->setGeometry(x, lineTop + (secondHeight - size) / 2, size, size);
        x += size + 4;
    }
    if (flame_->isVisibleTo(this)) {
        flame_->setGeometry(x, lineTop + 3, 16, 16);
        x += 16 + 4;
    }
    // The right end moves left past each part. In a row 400 wide it starts at 388; a badge 20 wide
    // lies at 368 and leaves 360, a tag 100 wide then lies at 260 and leaves 252, and a preview
    // starting at 76 gets 176.
    int end = right;
    if (badge_->isVisibleTo(this)) {
        const QSize size = badge_->sizeHint();
        badge_->setGeometry(right - size.width(), lineTop + (secondHeight - size.height()) / 2, size.width(), size.height());
        end = badge_->x() - 8;
    }
    if (showcaseTag_ && showcaseTag_->isVisibleTo(this)) {
        const QSize size = showcaseTag_->sizeHint();
        showcaseTag_->setGeometry(end - size.width(), lineTop + (secondHeight - size.height()) / 2, size.width(), size.height());
        end = showcaseTag_->x() - 8;
    }
    // In a row too narrow for its parts the preview shrinks to nothing instead of getting a
    // negative width.
    preview_->setGeometry(x, lineTop, std::max(0, end - x), secondHeight);
    update();
}

void VeradConversationRow::paintButton(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    QPainterPath highlight;
    highlight.addRoundedRect(QRectF(rect()), 18, 18);
    // Selection wins over a press, and a press over hovering, which uses six tenths of the press
    // fill's alpha. A row in none of these states keeps the zero, whose alpha of 0 skips the fill.
    QRgb fill = 0;
    if (isSelected()) fill = tokens.accentSoft;
    else if (isDown()) fill = tokens.fillSubtle;
    else if (underMouse()) fill = qRgba(qRed(tokens.fillSubtle), qGreen(tokens.fillSubtle), qBlue(tokens.fillSubtle), qAlpha(tokens.fillSubtle) * 6 / 10);
    if (qAlpha(fill) > 0) painter.fillPath(highlight, QColor::fromRgba(fill));
    if (!avatar_) {
        // A group: the community icon on a rounded square of the soft accent over the surface.
        const QRectF square(kPadX, (height() - kAvatar) / 2.0, kAvatar, kAvatar);
        QPainterPath path;
        path.addRoundedRect(square, 16, 16);
        painter.fillPath(path, QColor::fromRgba(tokens.accentSoftOpaque()));
        painter.save();
        // Half of the icon's 44, so that its middle falls on the middle of the square.
        painter.translate(square.center() - QPointF(22, 22));
        paintKavoFeatureIcon(painter, {std::nullopt, KavoFeature::community, 44}, kavoFeatureAtlas(), tokens.accent, devicePixelRatioF());
        painter.restore();
    }
    const QFontMetrics titleMetrics(veradContextFont(this, styleOf(this, VeradTextRole::titleMedium, 16, 600)));
    const int left = kPadX + kAvatar + 12;
    // The title stops 8 short of the time, or runs to the row's padding when no time is shown.
    const int titleRight = time_->isVisibleTo(this) ? time_->x() - 8 : width() - kPadX;
    painter.setFont(veradContextFont(this, styleOf(this, VeradTextRole::titleMedium, 16, 600)));
    painter.setPen(QColor::fromRgba(tokens.ink));
    // arrange() places time_ at the top of the title's line even when it is hidden, so its y
    // serves as the title's top either way.
    veradDrawElided(painter, QRectF(left, time_->y(), std::max(0, titleRight - left), titleMetrics.height()),
                    Qt::AlignVCenter | Qt::AlignLeading, title_);
    paintFocusRing(painter, highlight);
}

// ---- the list ----

namespace {
// The rows come after the status banner and the shared-content banner.
constexpr int kFirstRow = 2;
} // namespace

// Builds the frame of the list once: the scroll area, the column with its two banners and a
// stretch, the scroll memory and the listeners. The rows come from the reload() at the end, which
// needs all of that in place.
VeradConversationList::VeradConversationList(const ScreenContext& context, HomeSearch& search, QWidget* parent)
    : QWidget(parent), context_(context), search_(search), scroll_(new QScrollArea(this)), content_(new QWidget),
      status_(new V2Status(context.state, false))
{
    setObjectName(QStringLiteral("conversation-list"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always scrollable, so that a short list can still be pulled.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    VeradStyle::applyTo(scroll_->verticalScrollBar());
    // Neither the viewport nor the content fills its background, so the refresh arc that the list
    // paints beneath them shows through.
    scroll_->viewport()->setAutoFillBackground(false);
    // The pull gesture is read from the viewport's mouse events in eventFilter().
    scroll_->viewport()->installEventFilter(this);
    content_->setAutoFillBackground(false);
    column_ = new QVBoxLayout(content_);
    column_->setContentsMargins(kSide, 0, kSide, 16);
    column_->setSpacing(0);
    column_->addWidget(status_);
    column_->addWidget(new ExternalShareBanner(context_.state, content_));
    // Stays the last item: rows are inserted before it, and it takes up the spare height so that a
    // few rows stay at the top.
    column_->addStretch(1);
    scroll_->setWidget(content_);

    // The scroll position lives on the navigator, so a list made again starts where the last one was: the
    // kept position comes back whenever the rows make the list long enough for it, until the user scrolls.
    QObject* storage = &context_.navigator;
    if (const QVariant kept = storage->property(kScrollKey); kept.isValid() && kept.toInt() > 0) pendingScroll_ = kept.toInt();
    QScrollBar* bar = scroll_->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        // With 900 kept, a maximum of 600 is passed over and one of 950 brings the list to 900.
        // The kept position is not cleared here, so a later change of the range puts it back
        // again.
        if (!pendingScroll_ || maximum < *pendingScroll_) return;
        restoringScroll_ = true;
        bar->setValue(*pendingScroll_);
        restoringScroll_ = false;
    });
    connect(bar, &QScrollBar::valueChanged, this, [this, bar, storage](int value) {
        // The list's own restoring is not the user's scroll and must not end the wait for it.
        if (restoringScroll_) return;
        if (pendingScroll_ && bar->maximum() < *pendingScroll_) return; // clamped while the rows grow
        pendingScroll_.reset();
        storage->setProperty(kScrollKey, value);
    });

    // A new search text changes which conversations are listed but not the data behind them, so
    // the existing order is asked again; a change of the state goes through reload().
    connect(&search_, &HomeSearch::textChanged, this, [this] { rebuild(); });
    context_.state.whenChanged(StateSlice::contacts | StateSlice::hints | StateSlice::messages | StateSlice::config
                                   | StateSlice::session | StateSlice::appearance,
                               this, [this] {
                                   // The features may have brought another outbox with this
                                   // change, so the connection is checked before the rows are read
                                   // again.
                                   watchOutbox();
                                   reload();
                               });
    // The home's pane scope tells which conversation is open.
    veradWatchScopes(this, [this] {
        // The open conversation's row is found again whenever a scope changes, without rebuilding
        // any row.
        highlight();
        update();
    });
    watchOutbox();
    reload();
}

VeradConversationList::~VeradConversationList()
{
    // Cut while shown_ still exists for refill() to walk; QObject would drop the connection only
    // after the list's own members are gone.
    if (outboxChanged_) disconnect(outboxChanged_);
}

// Keeps one connection to the outbox now in use: nothing happens while it is the same, and another
// one replaces it. With no outbox the old connection is dropped and none is made.
void VeradConversationList::watchOutbox()
{
    ChatOutbox* outbox = context_.state.features().outbox;
    if (outbox == outbox_.data() && outboxChanged_) return;
    if (outboxChanged_) disconnect(outboxChanged_);
    outbox_ = outbox;
    if (outbox) outboxChanged_ = connect(outbox, &ChatOutbox::changed, this, [this] { refill(); });
}

// True for a signed-in user whose contacts were never refreshed, while there are none to show and
// no status text. Any contact already at hand, or a status, ends it, so the skeleton does not
// cover them.
bool VeradConversationList::loading() const
{
    const AppState& state = context_.state;
    return state.session().token && state.session().user && !state.contacts().refreshedAt
           && state.contacts().contacts.isEmpty() && state.status().isEmpty();
}

void VeradConversationList::reload()
{
    // The order made from the old inputs goes before they are replaced; the new one is made once
    // they are complete.
    order_.reset();
    inputs_ = homeListInputs(context_.state, HomePorts::of(context_.state).groups.get());
    order_ = std::make_unique<HomeConversationOrder>(inputs_);
    rebuild();
}

// Walks the column rather than shown_, which is sorted by key: the arrow keys need the rows as
// they appear from top to bottom. The banners, the skeleton, the empty state and the stretch are
// no transitions and fall out at the cast.
QList<VeradConversationRow*> VeradConversationList::rows() const
{
    QList<VeradConversationRow*> out;
    for (int i = 0; i < column_->count(); ++i)
        if (auto* box = dynamic_cast<VeradEnterTransition*>(column_->itemAt(i)->widget()))
            out.append(static_cast<VeradConversationRow*>(box->child()));
    return out;
}

VeradConversationRow* VeradConversationList::row(const QString& key) const
{
    const auto found = shown_.find(key);
    return found == shown_.end() ? nullptr : static_cast<VeradConversationRow*>(found->second->child());
}

// Brings the column in line with the order for the current search. Rows still listed keep their
// widgets, and with them their focus, and are only refilled and moved; then the skeleton or the
// empty state is added or dropped, and the selection is marked again.
void VeradConversationList::rebuild()
{
    // Trimmed first, so a search of nothing but spaces counts as none.
    const QString query = search_.text().trimmed().toLower();
    const std::vector<HomeListed> listed = order_->conversations(query);
    // The entrance plays for a first list that appears before the contacts are known; once it has
    // played, or with the contacts known from the start, new rows just appear.
    const bool animate = !entrancePlayed_ && !listed.empty() && !context_.state.contacts().contactsKnown;

    // Rows are found again by key; the ones no longer listed go.
    std::map<QString, VeradEnterTransition*> kept;
    int position = kFirstRow;
    for (const HomeListed& entry : listed) {
        HomeItem item = entry.item();
        const QString key = rowKey(item);
        VeradEnterTransition* box = nullptr;
        if (const auto found = shown_.find(key); found != shown_.end()) {
            box = found->second;
            // Taking each row that is found out of shown_ leaves there just the rows that are no
            // longer listed, which are deleted after the loop.
            shown_.erase(found);
            static_cast<VeradConversationRow*>(box->child())->refill(std::move(item));
        } else {
            auto* row = new VeradConversationRow(context_, std::move(item), false);
            row->installEventFilter(this);
            box = VeradEnterTransition::staggered(position - kFirstRow, row, animate, content_);
        }
        // Taken out before it goes in at its new place. With a, b, c in the column and c, a
        // listed, c moves to the first row's place and a follows it, while b stays in shown_ and
        // is deleted. Whatever else stood there is pushed down behind the rows.
        column_->removeWidget(box);
        column_->insertWidget(position++, box);
        kept.emplace(key, box);
    }
    // Deleting the transition removes it from the column and takes the row inside it along.
    for (auto& [key, box] : shown_) delete box;
    shown_ = std::move(kept);
    if (animate && !shown_.empty()) {
        // The flag is set later, so a rebuild that comes before then still animates the rows it
        // adds. The list may be deleted in the meantime, hence the guarded pointer.
        const QPointer<VeradConversationList> self(this);
        VeradFrames::afterNextFrame(this, [self] {
            if (self) self->entrancePlayed_ = true;
        });
    }

    // The skeleton stands for the whole list, so a search that finds nothing shows the empty state
    // even while loading.
    const bool showSkeleton = query.isEmpty() && listed.empty() && loading();
    // Touched only when the answer changes, so that repeated rebuilds while loading keep the same
    // skeleton.
    if (showSkeleton != (skeleton_ != nullptr)) {
        delete skeleton_;
        skeleton_ = nullptr;
        if (showSkeleton) {
            skeleton_ = new VeradListSkeleton(content_);
            column_->insertWidget(kFirstRow, skeleton_);
        }
    }
    const bool showEmpty = listed.empty() && !showSkeleton;
    const bool searching = !query.isEmpty();
    // An empty state is made for one of two cases, no conversations or no search results, so it is
    // also replaced when the search starts or ends while the list stays empty.
    if (!showEmpty || !empty_ || emptySearching_ != searching) {
        delete empty_;
        empty_ = nullptr;
    }
    if (showEmpty && !empty_) {
        empty_ = new VeradChatsEmpty(context_, searching, content_);
        emptySearching_ = searching;
        column_->insertWidget(kFirstRow, empty_, 1);
    }
    setAccessibleName(showSkeleton ? veradChatText(context_.state, QStringLiteral("loading")) : QString());
    // Last, because new rows are made unselected.
    highlight();
}

// An outbox change alters what the rows say, so each one reads its values again in place; the
// order and the set of rows stay as they are.
void VeradConversationList::refill()
{
    for (auto& [key, box] : shown_) {
        auto* row = static_cast<VeradConversationRow*>(box->child());
        // refill() takes its item by value, so the row's own item can be handed back to it.
        row->refill(row->item());
    }
}

void VeradConversationList::highlight()
{
    // With no conversation open every row is unselected.
    const std::optional<QString> selected = HomeConversationPane::selectedPeerOf(this);
    for (VeradConversationRow* row : rows()) row->setSelected(selected && *selected == row->peer());
}

void VeradConversationList::refresh()
{
    // One refresh at a time: pulls and F5 during a running one are dropped, and runRefresh()
    // clears the flag at its end.
    if (refreshing_) return;
    refreshing_ = true;
    update();
    fireAndForget(runRefresh(QPointer<VeradConversationList>(this)), "the conversation list's refresh");
}

QCoro::Task<void> VeradConversationList::runRefresh(QPointer<VeradConversationList> self)
{
    // Without a refreshAll port there is nothing to wait for and the flag is cleared straight
    // away.
    if (const auto& refreshAll = HomePorts::of(self->context_.state).refreshAll) {
        auto running = refreshAll();
        co_await std::move(running);
    }
    // The list may have been closed during the wait; nothing of it may be touched before this
    // check.
    if (!self) co_return;
    self->refreshing_ = false;
    self->update();
}

void VeradConversationList::keyPressEvent(QKeyEvent* event)
{
    if (!handleKey(event)) QWidget::keyPressEvent(event);
}

bool VeradConversationList::handleKey(QKeyEvent* event)
{
    // Combinations with a modifier are left to others.
    if (event->modifiers() != Qt::NoModifier) return false;
    if (event->key() == Qt::Key_F5) {
        refresh();
        return true;
    }
    const int step = event->key() == Qt::Key_Down ? 1 : event->key() == Qt::Key_Up ? -1 : 0;
    if (step == 0) return false;
    const QList<VeradConversationRow*> all = rows();
    if (all.isEmpty()) return false;
    int at = -1;
    for (int i = 0; i < all.size(); ++i)
        if (all[i]->hasFocus()) at = i;
    // With five rows and none focused, Down goes to the first and Up to the last; from the last,
    // Down stays there. The key counts as handled at the ends too, so it does not go on to scroll
    // the area.
    const int next = at < 0 ? (step > 0 ? 0 : int(all.size()) - 1) : std::clamp(at + step, 0, int(all.size()) - 1);
    all[next]->setFocus(Qt::TabFocusReason);
    // A margin of 8 above and below keeps the focused row off the edge of the viewport.
    scroll_->ensureWidgetVisible(all[next], 0, 8);
    return true;
}

bool VeradConversationList::eventFilter(QObject* watched, QEvent* event)
{
    // The rows' arrows walk the list (the scroll area would take them to scroll), and F5 refreshes.
    if (event->type() == QEvent::KeyPress && qobject_cast<VeradConversationRow*>(watched)
        && handleKey(static_cast<QKeyEvent*>(event)))
        return true;
    // A pull: a press at the top of the list dragged down far enough refreshes everything on release.
    if (watched == scroll_->viewport()) {
        // Only a press while the list stands at its top can start a pull; elsewhere the same drag
        // means nothing here.
        if (event->type() == QEvent::MouseButtonPress && scroll_->verticalScrollBar()->value() == 0)
            pullFrom_ = int(static_cast<QMouseEvent*>(event)->position().y());
        else if (event->type() == QEvent::MouseButtonRelease && pullFrom_) {
            // Pressed at 20 and released at 90, the pull is 70 long and refreshes; released at 80
            // it is 60 and does not. An upward drag is negative and never does.
            const int distance = int(static_cast<QMouseEvent*>(event)->position().y()) - *pullFrom_;
            pullFrom_.reset();
            if (distance >= kPullDistance) refresh();
        }
    }
    // The viewport's presses and releases were only watched: they go on to it as usual.
    return QWidget::eventFilter(watched, event);
}

void VeradConversationList::paintEvent(QPaintEvent*)
{
    if (!refreshing_) return;
    // The pull's indicator: an accent arc at the top centre.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(VeradThemeScope::tokensOf(this).accent), 2.5, Qt::SolidLine, Qt::RoundCap));
    // Qt counts in sixteenths of a degree, anticlockwise from three o'clock: the arc starts at the
    // top and runs three quarters round, leaving the upper right quarter open.
    painter.drawArc(QRectF(width() / 2.0 - 10, 12, 20, 20), 90 * 16, 270 * 16);
}

// ---- skeleton and empty states ----

VeradListSkeleton::VeradListSkeleton(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("conversation-list-skeleton"));
    veradHideFromAccessibility(this);
    veradWatchScopes(this);
}

QSize VeradListSkeleton::sizeHint() const
{
    // Six rows of 10 + 52 + 10, so 432 high.
    return {320, 6 * (kPadY + kAvatar + kPadY)};
}

void VeradListSkeleton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(VeradThemeScope::tokensOf(this).surfaceRaised));
    const int rowHeight = kPadY + kAvatar + kPadY;
    const double barsLeft = kPadX + kAvatar + 12;
    // The bars' lengths are shares of this room, which stays at 0 when the list is narrower than
    // the avatar and its paddings.
    const double room = std::max(0.0, width() - barsLeft - kPadX);
    for (int i = 0; i < 6; ++i) {
        const double top = i * rowHeight + kPadY;
        painter.drawEllipse(QRectF(kPadX, top, kAvatar, kAvatar));
        const bool even = i % 2 == 0;
        // Two bars of 14 and 12 with 10 between them are 36 high and start 8 below the avatar's
        // top; the second one lies 24 below the first.
        const double barsTop = top + (kAvatar - (14 + 10 + 12)) / 2.0;
        painter.drawRoundedRect(QRectF(barsLeft, barsTop, room * (even ? 0.42 : 0.30), 14), 7, 7);
        painter.drawRoundedRect(QRectF(barsLeft, barsTop + 24, room * (even ? 0.78 : 0.62), 12), 6, 6);
    }
}

VeradChatsEmpty::VeradChatsEmpty(const ScreenContext& context, bool searching, QWidget* parent)
    : QWidget(parent), context_(context), searching_(searching)
{
    const LocalText t = context_.state.t();
    setObjectName(searching ? QStringLiteral("conversation-search-empty") : QStringLiteral("conversation-list-empty"));
    title_ = t.call(searching ? QStringLiteral("noSearchResults") : QStringLiteral("contactsEmptyTitle"));
    // The body and the button belong to the list without conversations. After a fruitless search
    // both are absent, and the layout below skips them.
    if (!searching) {
        body_ = veradChatText(context_.state, QStringLiteral("emptyBody"));
        add_ = new AddContactButton(t.call(QStringLiteral("addContact")), this);
        connect(add_, &QAbstractButton::clicked, this, [this] { showAddContactSheet(this, context_); });
    }
    setAccessibleName(title_);
    setAccessibleDescription(body_);
    veradWatchScopes(this);
}

QSize VeradChatsEmpty::sizeHint() const
{
    // An estimate with fixed text heights: 296 with the body and the button, 180 for a search.
    // blockHeight() measures the real texts once the width is known.
    return {320, 32 + 72 + 16 + 28 + (searching_ ? 0 : 8 + 40 + 20 + 48) + 32};
}

void VeradChatsEmpty::resizeEvent(QResizeEvent*)
{
    if (!add_) return;
    const QSize size = add_->sizeHint();
    // The button ends where the block ends; the text above it is painted from the block's top, so
    // both have to use the same blockTop() and blockHeight().
    add_->setGeometry((width() - size.width()) / 2, blockTop() + blockHeight() - size.height(), size.width(), size.height());
}

// Adds up the same parts that paintEvent() draws. Fonts, wrap width and gaps must match there, or
// the button would lie over the text or away from it.
int VeradChatsEmpty::blockHeight() const
{
    const int textWidth = std::max(0, width() - 64);
    const QFontMetrics title(veradContextFont(this, styleOf(this, VeradTextRole::titleLarge, 20, 600)));
    const QFontMetrics body(veradContextFont(this, styleOf(this, VeradTextRole::bodyMedium, 15, 400)));
    // The box 10,000 high lets the text wrap to as many lines as it needs; only the height it ends
    // up with counts.
    int block = 72 + 16 + title.boundingRect(QRect(0, 0, textWidth, 10'000), Qt::AlignHCenter | Qt::TextWordWrap, title_).height();
    if (!body_.isEmpty()) block += 8 + body.boundingRect(QRect(0, 0, textWidth, 10'000), Qt::AlignHCenter | Qt::TextWordWrap, body_).height();
    if (add_) block += 20 + add_->sizeHint().height();
    return block;
}

int VeradChatsEmpty::blockTop() const
{
    // Centred, but never closer than 32 to the top: a block of 260 starts at 170 in a height of
    // 600, and at 32 in a height of 300, where centring would give 20.
    return std::max(32, (height() - blockHeight()) / 2);
}

void VeradChatsEmpty::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    const QFont titleFont = veradContextFont(this, styleOf(this, VeradTextRole::titleLarge, 20, 600));
    const QFont bodyFont = veradContextFont(this, styleOf(this, VeradTextRole::bodyMedium, 15, 400));
    const int textWidth = std::max(0, width() - 64);
    const QRect titleBox = QFontMetrics(titleFont).boundingRect(QRect(0, 0, textWidth, 10'000), Qt::AlignHCenter | Qt::TextWordWrap, title_);
    const QRect bodyBox = body_.isEmpty() ? QRect()
                                          : QFontMetrics(bodyFont).boundingRect(QRect(0, 0, textWidth, 10'000), Qt::AlignHCenter | Qt::TextWordWrap, body_);
    int y = blockTop();
    const QRectF tile((width() - 72) / 2.0, y, 72, 72);
    QPainterPath path;
    path.addRoundedRect(tile, 22, 22);
    painter.fillPath(path, QColor::fromRgba(tokens.accentFill));
    painter.save();
    // Half of the glyph's 32, which centres it in the tile.
    painter.translate(tile.center() - QPointF(16, 16));
    paintVeradGlyph(painter, searching_ ? VeradGlyph::search : VeradGlyph::chat, QSizeF(32, 32), tokens.onAccent, devicePixelRatioF());
    painter.restore();
    // From here y walks down the block with the gaps that blockHeight() counted.
    y += 72 + 16;
    painter.setFont(titleFont);
    painter.setPen(QColor::fromRgba(tokens.ink));
    painter.drawText(QRect(32, y, textWidth, titleBox.height()), Qt::AlignHCenter | Qt::TextWordWrap, title_);
    y += titleBox.height();
    if (!body_.isEmpty()) {
        y += 8;
        painter.setFont(bodyFont);
        painter.setPen(QColor::fromRgba(tokens.inkMuted));
        painter.drawText(QRect(32, y, textWidth, bodyBox.height()), Qt::AlignHCenter | Qt::TextWordWrap, body_);
    }
}

} // namespace kavo
