// The preview line of game cards and the registration of games in chats with their neighbours.
#include "games/chat/game_card_preview.h"

#include "conversation/conversation_neighbours.h"
#include "games/chat/game_card.h"
#include "games/chat/game_chat_results.h"
#include "games/chat/game_chat_texts.h"
#include "session/app_state.h"

namespace kavo {

std::optional<QString> gameCardPreview(const AppState& state, const QString& text)
{
    return gameCardPreviewFor(state.config().language(), text);
}

std::optional<QString> gameCardPreviewFor(AppLanguage language, const QString& text)
{
    const std::optional<GameCardLink> card = parseGameCard(text);
    if (!card)
        return std::nullopt;
    const QString key = card->kind == QLatin1String("challenge") ? QStringLiteral("previewChallenge")
                      : card->kind == QLatin1String("result")    ? QStringLiteral("previewResult")
                                                                 : QStringLiteral("previewInvite");
    return gameChatTextFor(language, key, {{QStringLiteral("game"), gameChatGameNameFor(language, card->gameId)}});
}

void registerGameChatNeighbours()
{
    amendConversationNeighbours([](ConversationNeighbours& neighbours) {
        neighbours.gameCardPreview = [](const AppState& state, const QString& text) { return gameCardPreview(state, text); };
        neighbours.isGameCard = [](const QString& text) { return parseGameCard(text).has_value(); };
    });
    registerGameChatRoomObserver();
}

} // namespace kavo
