// The preview line of game cards and the registration of games in chats with their neighbours: the card
// reader and preview, the live card and its bodies, the result poster.
#include "games/chat/game_card_preview.h"

#include "conversation/conversation_neighbours.h"
#include "games/chat/game_card.h"
#include "games/chat/game_chat_card_bodies.h"
#include "games/chat/game_chat_card_bubble.h"
#include "games/chat/game_chat_card_state.h"
#include "games/chat/game_chat_conversation.h"
#include "games/chat/game_chat_launch.h"
#include "games/chat/game_chat_picker.h"
#include "model/chat_message.h"
#include "model/contact.h"
#include "base/async.h"
#include "games/chat/game_chat_results.h"
#include "games/chat/game_chat_texts.h"
#include "session/app_state.h"

namespace kavo {

std::optional<QString> gameCardPreview(const AppState& state, const QString& text)
{
    return gameCardPreviewFor(state.config().language(), text);
}

// Needs no AppState, only the language. A text that parseGameCard refuses gives none, so an
// ordinary message has no card preview.
std::optional<QString> gameCardPreviewFor(AppLanguage language, const QString& text)
{
    const std::optional<GameCardLink> card = parseGameCard(text);
    if (!card)
        return std::nullopt;
    // The reader lets through only three kinds, so the last branch is reached by "invite" alone.
    const QString key = card->kind == QLatin1String("challenge") ? QStringLiteral("previewChallenge")
                      : card->kind == QLatin1String("result")    ? QStringLiteral("previewResult")
                                                                 : QStringLiteral("previewInvite");
    return gameChatTextFor(language, key, {{QStringLiteral("game"), gameChatGameNameFor(language, card->gameId)}});
}

// Fills in the conversation's hooks for games. The lambdas capture nothing: each works on the
// state passed to it when it is called, not on the one given here.
void registerGameChatNeighbours(AppState& state)
{
    amendConversationNeighbours(state, [](ConversationNeighbours& neighbours) {
        neighbours.gameCardPreview = [](const AppState& state, const QString& text) { return gameCardPreview(state, text); };
        // Answers from gameChatCardReading, while the bubble below asks gameChatCardFor: a change
        // to what counts as a card has to keep both in view.
        neighbours.isGameCard = [](const AppState& state, const ChatMessage& message) {
            return gameChatCardReading(state, message).has_value();
        };
        neighbours.gameCardBubble = [](AppState& state, GameCardHost& host, QWidget* parent) -> GameCardView* {
            // The card is looked up from the host's message when the bubble is wanted; without one
            // the result is null, which the caller has to expect.
            const std::optional<GameCardLink> link = gameChatCardFor(state, host.cardMessage());
            if (!link) return nullptr;
            return new GameChatCardBubble(state, host, *link, parent);
        };
        neighbours.offersJigsaw = [](const AppState& state, const ChatMessage& message) { return gameChatOffersJigsaw(state, message); };
        neighbours.jigsawLabel = [](const AppState& state) { return gameChatText(state, QStringLiteral("makeJigsaw")); };
        neighbours.makeJigsaw = [](AppState& state, QWidget* context, const ChatMessage& message) {
            // Started and not waited for: the hook returns nothing, so its caller learns neither
            // the end nor the outcome.
            fireAndForget(gameChatJigsawFromPhoto(context, state, message), "make a jigsaw");
        };
        // Games are not offered on a linked computer, whose session may not reach the game routes.
        neighbours.offersGames = [](const AppState& state, const Contact&) { return !gameChatLinkedSession(state); };
        neighbours.openGames = [](AppState& state, QWidget* screen, const Contact& contact) {
            // Only the contact's id is used. When no conversation comes back for it, the call ends
            // quietly and no picker opens.
            std::optional<GameChatConversation> conversation = GameChatConversation::background(state, contact.id);
            if (!conversation) return;
            // The conversation is moved into the call, as the local optional is not used again.
            fireAndForget(startChatGame(screen, state, std::move(*conversation)), "game picker");
        };
    });
}

} // namespace kavo
