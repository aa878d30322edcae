/*
 * Sums up a card message in one line by trying the game, task and contact readings in that order,
 * and gives none for ordinary text.
 */
#include "conversation/chat_card_summary.h"

#include "appearance/verad_chat_text.h"
#include "conversation/conversation_neighbours.h"
#include "model/chat_message.h"
#include "model/task_card_id.h"

namespace kavo {
namespace {

constexpr QStringView kSeparator = u" · ";

} // namespace

std::optional<QString> chatCardSummary(const AppState& state, const ChatMessage& message, const QString& body)
{
    if (message.kind != MessageKind::text) return std::nullopt;
    const ConversationNeighbours& neighbours = conversationNeighbours(state);
    // Each neighbour function may be empty, and calling an empty std::function throws, hence the
    // tests.
    if (neighbours.gameCardPreview)
        if (std::optional<QString> preview = neighbours.gameCardPreview(state, body)) return preview;
    // A task card is known by its message id, not its body, so without a readable title the bare
    // label still stands.
    if (isTaskCardMessageId(message.id)) {
        QString summary = veradChatText(state, QStringLiteral("previewTask"));
        if (neighbours.taskCardReferenceTitle)
            if (const std::optional<QString> title = neighbours.taskCardReferenceTitle(body)) summary += kSeparator + *title;
        return summary;
    }
    if (neighbours.parseContactCard) {
        if (const std::optional<ContactCardReading> card = neighbours.parseContactCard(body)) {
            QString summary = neighbours.contactCardLabel ? neighbours.contactCardLabel(state) : QStringLiteral("Contact card");
            const QString note = card->note.simplified();
            // A blank note collapses to nothing and then leaves no dangling separator.
            if (!note.isEmpty()) summary += kSeparator + note;
            return summary;
        }
    }
    return std::nullopt;
}

} // namespace kavo
