// The home's own list column.
#include "home/home_chat_list.h"
#include "verad/verad_focus_ring.h"

#include "home/home_avatar.h"
#include "home/home_conversation_pane.h"
#include "home/home_views.h"
#include "messaging/message_hints.h"
#include "session/contact_names.h"
#include "texts/local_text.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_scroll_content.h"
#include "verad/verad_text_field.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kavo {
namespace {

// Builds the searchable conversation column from two widgets that share one HomeSearch. Typing in
// the header's field sets the search text, and the list answers its change by rebuilding the rows
// from the order it already holds. A change of the state first reads the inputs and makes a new
// order, then rebuilds. Rows are thrown away and made again each time, so selection and focus are
// put back afterwards: selection from the enclosing pane, focus by the row's object name. A click
// on a row goes to openHomeConversation.
constexpr int kRowHeight = 64;
constexpr int kHeaderHeight = 112;

QString shownName(AppState& state, const HomeItem& item)
{
    if (const auto* contact = std::get_if<Contact>(&item)) return displayContactName(state, *contact);
    return std::get<HomeGroup>(item).title;
}

// Becomes the row's object name, by which rebuild finds the focused row again; the differing
// prefixes keep a contact and a group with the same id apart.
QString rowKey(const HomeItem& item)
{
    if (const auto* contact = std::get_if<Contact>(&item)) return QStringLiteral("conversation-row-") + contact->id;
    return QStringLiteral("group-conversation-") + std::get<HomeGroup>(item).id;
}

QFont styleFont(const QWidget* widget, VeradTextRole role)
{
    return VeradThemeScope::of(widget).textTheme[role].font();
}

} // namespace

HomeChatsHeader::HomeChatsHeader(const ScreenContext& context, HomeSearch& search, QWidget* parent)
    : QWidget(parent), context_(context), field_(new VeradTextField(QString(), this))
{
    setObjectName(QStringLiteral("chats-header"));
    field_->setObjectName(QStringLiteral("chats-search"));
    // Filled before the signal is connected, so taking over the current search does not send it
    // back as a change.
    field_->setText(search.text());
    connect(field_, &QLineEdit::textChanged, &search, &HomeSearch::setText);
    veradWatchScopes(this);
    context_.state.whenChanged(StateSlice::config, this, [this] { retext(); });
    retext();
}

// The field keeps its own copy of the placeholder, so it is set again here; the title is looked up
// at each paint and needs only the update.
void HomeChatsHeader::retext()
{
    field_->setPlaceholderText(context_.state.t().call(QStringLiteral("chatHistorySearch")));
    field_->setAccessibleName(field_->placeholderText());
    update();
}

QSize HomeChatsHeader::sizeHint() const
{
    return {320, kHeaderHeight};
}

void HomeChatsHeader::resizeEvent(QResizeEvent*)
{
    const int height = field_->sizeHint().height();
    // Anchored to the bottom edge: a field 44 high starts at 112 - 44 - 12 = 56, just under the
    // title's box, which ends at 52.
    field_->setGeometry(16, kHeaderHeight - height - 12, width() - 32, height);
}

void HomeChatsHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    painter.setFont(styleFont(this, VeradTextRole::headlineSmall));
    painter.setPen(QColor::fromRgba(tokens.ink));
    painter.drawText(QRect(20, 12, width() - 40, 40), Qt::AlignVCenter | Qt::AlignLeading,
                     context_.state.t().call(QStringLiteral("chats")));
}

HomeUnreadBadge::HomeUnreadBadge(const QString& peer, int count, const QString& label, QWidget* parent)
    : QWidget(parent), count_(count)
{
    setObjectName(QStringLiteral("avatar-unread-") + peer);
    setAccessibleName(label);
    veradWatchScopes(this);
}

QSize HomeUnreadBadge::sizeHint() const
{
    const QString text = count_ > 99 ? QStringLiteral("99+") : QString::number(count_);
    // Six pixels on either side of the text, but never narrower than high: a digit 7 wide gives
    // 19, raised to 20 and so a circle, while a text 24 wide gives a pill of 36.
    return {std::max(20, QFontMetrics(styleFont(this, VeradTextRole::labelSmall)).horizontalAdvance(text) + 12), 20};
}

void HomeUnreadBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(tokens.accentFill));
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.setPen(QColor::fromRgba(tokens.onAccent));
    QFont font = styleFont(this, VeradTextRole::labelSmall);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    // Has to be the same text that sizeHint measured, or the badge's width would not fit it.
    painter.drawText(rect(), Qt::AlignCenter, count_ > 99 ? QStringLiteral("99+") : QString::number(count_));
}

HomeConversationRow::HomeConversationRow(const ScreenContext& context, HomeItem item, QString name, int unread, QWidget* parent)
    : QAbstractButton(parent), context_(context), item_(std::move(item)), name_(std::move(name))
{
    setObjectName(rowKey(item_));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(name_);
    setCursor(Qt::PointingHandCursor);
    const QString peer = homeConversationPeer(item_);
    // With nothing unread badge_ stays null, which the layout and the painting both test for.
    if (unread > 0) {
        const MessageHints* hints = context_.state.features().messageHints;
        badge_ = new HomeUnreadBadge(peer, unread, hints ? hints->messageHintLabel(unread) : QString::number(unread), this);
    }
    connect(this, &QAbstractButton::clicked, this, [this] { openHomeConversation(this, context_, item_); });
    veradWatchScopes(this);
}

void HomeConversationRow::setSelected(bool selected)
{
    if (selected == selected_) return;
    selected_ = selected;
    setAccessibleDescription(selected ? tr("selected") : QString());
    update();
}

QSize HomeConversationRow::sizeHint() const
{
    return {320, kRowHeight};
}

void HomeConversationRow::resizeEvent(QResizeEvent*)
{
    if (!badge_) return;
    const QSize size = badge_->sizeHint();
    // Right-aligned with a margin of 20: in a row 320 wide a badge 20 wide sits at x 280, and
    // paintEvent, which reads that x, ends the name at 272.
    badge_->setGeometry(width() - 20 - size.width(), (height() - size.height()) / 2, size.width(), size.height());
}

void HomeConversationRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    const QRectF highlight = QRectF(rect()).adjusted(8, 2, -8, -2);
    QRgb fill = 0;
    // Selection wins over pressed, and pressed over hover, which uses the subtle fill at six
    // tenths of its alpha, so 20 becomes 12. A fill of 0 means that no highlight is drawn.
    if (selected_) fill = tokens.accentSoft;
    else if (isDown()) fill = tokens.fillSubtle;
    else if (underMouse()) fill = qRgba(qRed(tokens.fillSubtle), qGreen(tokens.fillSubtle), qBlue(tokens.fillSubtle), qAlpha(tokens.fillSubtle) * 6 / 10);
    if (fill != 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(fill));
        painter.drawRoundedRect(highlight, 18, 18);
    }
    if (veradShowsFocusRing(this)) {
        painter.setPen(QPen(QColor::fromRgba(tokens.accent), 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on its path, so an inset of 1 with a radius of 17 keeps
        // the ring's outer edge on the highlight's edge.
        painter.drawRoundedRect(highlight.adjusted(1, 1, -1, -1), 17, 17);
    }
    const QRectF avatar(20, (height() - 40) / 2.0, 40, 40);
    HomeAvatar::paint(painter, avatar, name_, tokens);
    const int textLeft = 72;
    const int textRight = badge_ ? badge_->x() - 8 : width() - 20;
    QFont font = styleFont(this, VeradTextRole::titleMedium);
    if (badge_) font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(tokens.ink));
    // In a very narrow row the right end can fall left of 72; the width then stays at 0 instead of
    // going negative.
    const QRect textRect(textLeft, 0, std::max(0, textRight - textLeft), height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeading,
                     painter.fontMetrics().elidedText(name_, Qt::ElideRight, textRect.width()));
}

HomeConversationList::HomeConversationList(const ScreenContext& context, HomeSearch& search, QWidget* parent)
    : QWidget(parent), context_(context), search_(search), scroll_(new QScrollArea(this)), content_(new QWidget)
{
    setObjectName(QStringLiteral("conversation-list"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    VeradStyle::applyTo(scroll_->verticalScrollBar()); // the slim bar, whatever the platform's style
    scroll_->viewport()->setAutoFillBackground(false);
    column_ = new QVBoxLayout(content_);
    column_->setContentsMargins(0, 4, 0, 96);
    column_->setSpacing(0);
    // The stretch stays last, as rebuild inserts in front of it, and keeps a short list at the
    // top.
    column_->addStretch(1);
    veradSetSeeThroughWidget(scroll_, content_);
    connect(&search_, &HomeSearch::textChanged, this, [this] { rebuild(); });
    context_.state.whenChanged(StateSlice::contacts | StateSlice::hints | StateSlice::messages | StateSlice::config
                                   | StateSlice::session,
                               this, [this] {
                                   reload();
                                   rebuild();
                               });
    // A scope change alters the selection or the look but not the items, so the rows are kept and
    // only marked again.
    veradWatchScopes(this, [this] {
        highlight();
        update();
    });
    // Must precede the first rebuild, which dereferences order_.
    reload();
    rebuild();
}

// Returns a fresh list, so rebuild can delete rows while walking it. The empty-state widget is a
// plain QWidget and is not among them.
QList<HomeConversationRow*> HomeConversationList::rows() const
{
    return content_->findChildren<HomeConversationRow*>(QString(), Qt::FindDirectChildrenOnly);
}

// The old order goes before inputs_ is overwritten, so none outlives the inputs it was built from.
// The rows on screen hold items of their own and stay usable until rebuild replaces them.
void HomeConversationList::reload()
{
    order_.reset();
    inputs_ = homeListInputs(context_.state, HomePorts::of(context_.state).groups.get());
    order_ = std::make_unique<HomeConversationOrder>(inputs_);
}

void HomeConversationList::rebuild()
{
    const std::vector<HomeListed> items = order_->conversations(search_.text());
    // The focused row is found again by its key after the rebuild.
    QString focused;
    for (HomeConversationRow* row : rows()) {
        if (row->hasFocus()) focused = row->objectName();
        // Deleted at once rather than later, so that highlight below finds only the new rows under
        // content_.
        delete row;
    }
    delete empty_;
    empty_ = nullptr;
    int position = 0;
    for (const HomeListed& listed : items) {
        HomeItem item = listed.item();
        // Taken before the item is moved into the row, after which it must not be read here.
        const QString name = shownName(context_.state, item);
        const int unread = homeUnreadCount(context_.state, homeConversationPeer(listed));
        auto* row = new HomeConversationRow(context_, std::move(item), name, unread, content_);
        column_->insertWidget(position++, row);
        // If the search has filtered the focused row out, no key matches and no row takes the
        // focus.
        if (row->objectName() == focused) row->setFocus(Qt::OtherFocusReason);
    }
    if (items.empty()) {
        const LocalText t = context_.state.t();
        // A search of blanks counts as none, just as the order trims its query, so it gets the
        // text for an empty list rather than the one for no results.
        const QString text = search_.text().trimmed().isEmpty() ? t.call(QStringLiteral("contactsEmptyTitle"))
                                                                 : t.call(QStringLiteral("noSearchResults"));
        empty_ = new QWidget(content_);
        empty_->setObjectName(QStringLiteral("conversation-list-empty"));
        empty_->setAccessibleName(text);
        empty_->setMinimumHeight(kRowHeight);
        empty_->setProperty("homeText", text);
        column_->insertWidget(0, empty_);
    }
    // New rows start unselected, so this has to follow their creation.
    highlight();
    update();
}

// Without an enclosing pane, or with nothing picked in it, there is no peer to match and each row
// is deselected.
void HomeConversationList::highlight()
{
    const std::optional<QString> selected = HomeConversationPane::selectedPeerOf(this);
    for (HomeConversationRow* row : rows()) row->setSelected(selected && *selected == homeConversationPeer(row->item()));
}

void HomeConversationList::paintEvent(QPaintEvent*)
{
    if (!empty_) return;
    QPainter painter(this);
    painter.setPen(QColor::fromRgba(VeradThemeScope::tokensOf(this).inkMuted));
    painter.setFont(styleFont(this, VeradTextRole::bodyMedium));
    // The placeholder's geometry is relative to content_, which moves with scrolling, while the
    // painter works in the list's coordinates. With content_ at y 0 and a placeholder at y 4 the
    // text box starts at 4; with content_ at -3 it starts at 1.
    const QRect where = empty_->geometry().translated(content_->mapTo(this, QPoint()));
    painter.drawText(where, Qt::AlignCenter, empty_->property("homeText").toString());
}

} // namespace kavo
