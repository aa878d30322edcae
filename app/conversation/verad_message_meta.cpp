/*
 * Lays out one line of labels and glyphs from a message and a ready clock text, with
 * veradMetaStatus deciding which status part it has. The parts are fixed at construction: refill
 * changes only texts and names, and refuses a message whose flame or status differs, so that the
 * caller can build a new line instead. Colours are not chosen while the parts are made but in
 * recolor, which runs at the end of construction and is also handed to veradWatchScopes.
 */
#include "conversation/verad_message_meta.h"

#include "appearance/verad_chat_text.h"
#include "conversation/verad_chat_time.h"
#include "session/app_state.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_text_color.h"

#include <QBoxLayout>
#include <QLabel>

namespace kavo {
namespace {

QLabel* metaLabel(const QString& text, int weight, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(11);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    return label;
}

QString statusKey(VeradMetaStatus status)
{
    return status == VeradMetaStatus::sending ? QStringLiteral("sending")
           : status == VeradMetaStatus::notSent ? QStringLiteral("notSent")
                                                 : QStringLiteral("sent");
}

void paintLabel(QLabel* label, QRgb color)
{
    if (!label) return;
    veradSetTextColor(label, color);
}

} // namespace

// Received messages stop at the first test, so a status text on them has no effect. An own message
// marked sent gives none without showSentLabel, as does an unknown status; the line then shows
// just the time, with the flame if it has one.
VeradMetaStatus veradMetaStatus(const ChatMessage& message, bool showSentLabel)
{
    if (!message.fromMe) return VeradMetaStatus::none;
    if (message.status == QLatin1String("sending")) return VeradMetaStatus::sending;
    if (message.status == QLatin1String("failed")) return VeradMetaStatus::notSent;
    if (message.status == QLatin1String("sent") && showSentLabel) return VeradMetaStatus::sent;
    return VeradMetaStatus::none;
}

VeradMessageMeta::VeradMessageMeta(const AppState& state, const ChatMessage& message, bool showSentLabel, QWidget* parent)
    : VeradMessageMeta(state, message, veradMessageClock(message.createdAt, state.config().language()), showSentLabel, parent)
{
}

VeradMessageMeta::VeradMessageMeta(const AppState& state, const ChatMessage& message, const QString& clock, bool showSentLabel,
                                   QWidget* parent)
    : QWidget(parent), status_(veradMetaStatus(message, showSentLabel))
{
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 3, 0, 0);
    line->setSpacing(0);
    // A recalled message has no flame, so recalling a read-once message makes refill return false.
    if (message.burnAfterRead && !message.isRecalled()) {
        flame_ = new VeradGlyphIcon(VeradGlyph::flame, 12, 0, this);
        flame_->setAccessibleName(veradChatText(state, QStringLiteral("previewReadOnce")));
        line->addWidget(flame_, 0, Qt::AlignVCenter);
        line->addSpacing(3);
    }
    time_ = metaLabel(clock, 400, this);
    line->addWidget(time_, 0, Qt::AlignVCenter);
    if (status_ != VeradMetaStatus::none) {
        line->addWidget(metaLabel(QStringLiteral(" · "), 400, this), 0, Qt::AlignVCenter);
        if (status_ == VeradMetaStatus::sending) {
            clock_ = new VeradGlyphIcon(VeradGlyph::clock, 11, 0, this);
            line->addWidget(clock_, 0, Qt::AlignVCenter);
            line->addSpacing(3);
        }
        statusLabel_ = metaLabel(veradChatText(state, statusKey(status_)), status_ == VeradMetaStatus::notSent ? 600 : 400, this);
        line->addWidget(statusLabel_, 0, Qt::AlignVCenter);
    }
    // Names come after the parts: name() uses time_ without a check and statusLabel_ only when it
    // exists.
    name(message);
    veradWatchScopes(this, [this] { recolor(); });
    recolor();
}

void VeradMessageMeta::name(const ChatMessage& message)
{
    setObjectName(QStringLiteral("message-meta-") + message.id);
    time_->setObjectName(QStringLiteral("message-time-") + message.id);
    if (statusLabel_) statusLabel_->setObjectName(QStringLiteral("message-status-") + message.id);
}

bool VeradMessageMeta::refill(const AppState& state, const ChatMessage& message, const QString& clock, bool showSentLabel)
{
    const bool flame = message.burnAfterRead && !message.isRecalled();
    // Both tests run before anything is written, which keeps a refused line as it was. clock_
    // needs no test of its own, since it exists exactly when status_ is sending.
    if (veradMetaStatus(message, showSentLabel) != status_ || flame != (flame_ != nullptr)) return false;
    time_->setText(clock);
    if (flame_) flame_->setAccessibleName(veradChatText(state, QStringLiteral("previewReadOnce")));
    if (statusLabel_) statusLabel_->setText(veradChatText(state, statusKey(status_)));
    name(message);
    return true;
}

QString VeradMessageMeta::text() const
{
    QStringList parts;
    if (flame_) parts << flame_->accessibleName();
    parts << time_->text();
    if (statusLabel_) parts << statusLabel_->text();
    return parts.join(QStringLiteral(", "));
}

void VeradMessageMeta::recolor()
{
    const VeradTokens& t = VeradThemeScope::tokensOf(this);
    // The separator dot has no member, so the labels are reached as direct children. The loop
    // mutes the status label too; the danger colour must therefore be set after it.
    for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) paintLabel(label, t.inkMuted);
    if (status_ == VeradMetaStatus::notSent) paintLabel(statusLabel_, t.danger);
    if (flame_) flame_->setColor(t.inkMuted);
    if (clock_) clock_->setColor(t.inkMuted);
}

} // namespace kavo
