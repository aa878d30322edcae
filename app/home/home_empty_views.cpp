// The home's plain views.
#include "home/home_empty_views.h"

#include "home/home_avatar.h"
#include "home/home_conversation_pane.h"
#include "messaging/message_hints.h"
#include "session/contact_names.h"
#include "texts/local_text.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_buttons.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"

#include <QPainter>

#include <algorithm>

namespace kavo {
namespace {

QFont roleFont(const QWidget* widget, VeradTextRole role)
{
    return VeradThemeScope::of(widget).textTheme[role].font();
}

// Both texts are centred in the same inset area, moved apart by trimming it at opposite ends. In a
// widget 400 high the area runs from 32 to 368: the title is centred in 32 to 328, at 180, and the
// detail in 72 to 368, at 220.
void paintCentred(QWidget& widget, const QString& title, const QString& detail)
{
    QPainter painter(&widget);
    const VeradTokens& tokens = VeradThemeScope::tokensOf(&widget);
    painter.fillRect(widget.rect(), QColor::fromRgba(tokens.canvas));
    const QRect area = widget.rect().adjusted(32, 32, -32, -32);
    painter.setFont(roleFont(&widget, VeradTextRole::titleLarge));
    painter.setPen(QColor::fromRgba(tokens.ink));
    painter.drawText(area.adjusted(0, 0, 0, -40), Qt::AlignCenter | Qt::TextWordWrap, title);
    painter.setFont(roleFont(&widget, VeradTextRole::bodyMedium));
    painter.setPen(QColor::fromRgba(tokens.inkMuted));
    painter.drawText(area.adjusted(0, 40, 0, 0), Qt::AlignCenter | Qt::TextWordWrap, detail);
}

} // namespace

// The body reads target_, since the parameter has been moved from by then. The back button is a
// child of this widget, which deletes it.
HomeConversationStandIn::HomeConversationStandIn(const ScreenContext& context, HomeConversationTarget target, QWidget* parent)
    : QWidget(parent), context_(context), target_(std::move(target)), back_(veradBackButton(this))
{
    setObjectName(QStringLiteral("conversation-") + homeConversationPeer(target_.item));
    back_->setObjectName(QStringLiteral("conversation-back"));
    // The view can be made before it has a parent, so the scope is looked up at the click rather
    // than kept from here.
    connect(back_, &QAbstractButton::clicked, this, [this] {
        if (ConversationPaneScope* scope = ConversationPaneScope::maybeOf(this)) scope->close();
    });
    veradWatchScopes(this, [this] { follow(); });
    context_.state.whenChanged(StateSlice::config | StateSlice::contacts | StateSlice::hints, this, [this] { follow(); });
    follow();
}

// The back control needs a scope that is both embedded and asking for it: the home sets this for a
// conversation filling the chats tab, and not for one beside the list or on a page of its own.
void HomeConversationStandIn::follow()
{
    const ConversationPaneScope* scope = ConversationPaneScope::maybeOf(this);
    back_->setVisible(scope && scope->state().embedded && scope->state().showBack);
    const QString close = context_.state.t().call(QStringLiteral("close"));
    back_->setAccessibleName(close);
    back_->setToolTip(close);
    update();
}

void HomeConversationStandIn::resizeEvent(QResizeEvent*)
{
    back_->move(8, 8);
}

void HomeConversationStandIn::paintEvent(QPaintEvent*)
{
    QString name;
    // A contact's name is resolved against the state at each paint, so a change of the contacts
    // needs no more than an update().
    if (const auto* contact = std::get_if<Contact>(&target_.item)) name = displayContactName(context_.state, *contact);
    else name = std::get<HomeGroup>(target_.item).title;
    QPainter painter(this);
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    painter.fillRect(rect(), QColor::fromRgba(tokens.canvas));
    const QRectF disc(width() / 2.0 - 36, height() / 2.0 - 96, 72, 72);
    HomeAvatar::paint(painter, disc, name, tokens);
    painter.setFont(roleFont(this, VeradTextRole::titleLarge));
    painter.setPen(QColor::fromRgba(tokens.ink));
    painter.drawText(QRect(24, int(disc.bottom()) + 16, width() - 48, 36), Qt::AlignCenter, name);
    painter.setFont(roleFont(this, VeradTextRole::bodyMedium));
    painter.setPen(QColor::fromRgba(tokens.inkMuted));
    // With unread messages waiting, say so rather than that there are none.
    const int unread = homeUnreadCount(context_.state, homeConversationPeer(target_.item));
    // messageHints can be null, hence the test before its label is used.
    const MessageHints* hints = context_.state.features().messageHints;
    const QString detail = unread > 0 && hints ? hints->messageHintLabel(unread)
                                               : context_.state.t().call(QStringLiteral("messagesEmptyTitle"));
    painter.drawText(QRect(24, int(disc.bottom()) + 56, width() - 48, 28), Qt::AlignCenter, detail);
}

HomeEmptyTab::HomeEmptyTab(const ScreenContext& context, QString titleKey, const QString& key, QWidget* parent)
    : QWidget(parent), context_(context), titleKey_(std::move(titleKey))
{
    setObjectName(key);
    veradWatchScopes(this);
    // The title is held as a key and looked up in paintEvent, so a repaint is enough to follow a
    // change of language.
    context_.state.whenChanged(StateSlice::config, this, [this] { update(); });
}

void HomeEmptyTab::paintEvent(QPaintEvent*)
{
    const LocalText t = context_.state.t();
    paintCentred(*this, t.call(titleKey_), t.call(QStringLiteral("empty")));
}

} // namespace kavo
