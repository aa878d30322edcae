// The root's wiring of games in conversations.
#include "games/chat/game_chat_link.h"

#include "base/api_exception.h"
#include "base/errors.h"
#include "games/chat/game_card_preview.h"
#include "games/chat/game_chat_catalog.h"
#include "games/chat/game_chat_conversation.h"
#include "games/chat/game_chat_photos.h"
#include "games/chat/game_chat_picker.h"
#include "games/chat/game_chat_registries.h"
#include "games/chat/game_chat_results.h"
#include "games/room_page/community_game_room_page.h"
#include "groups/screens/group_page_neighbours.h"
#include "verad/verad_navigator.h"
#include "games/chat/game_chat_social.h"
#include "messaging/history_clear.h"
#include "messaging/media_availability.h"
#include "messaging/message_recall.h"
#include "net/api_client.h"
#include "platform/folders.h"
#include "session/app_state.h"
#include "session/session_client.h"
#include "store/local_store.h"
#include "store/message_repository.h"

#include <QPointer>

namespace kavo {

// Fills the registries of an app state with closures that let chat games reach the session, the
// message store, media, recall and navigation. Almost nothing runs during the call itself; the
// closures do their work later, when a card, photo or group tile asks for it. App state and media
// are therefore held as QPointers and checked at use, while the session client and the store are
// captured unguarded and must outlive the registries. The games module has to be installed before
// this is called.
void linkGameChat(AppState& state, SessionClient& session, store::LocalStore& store, MediaAvailability& media)
{
    registerGameChatNeighbours(state);
    // The group page's games tile: offered when the hall has group games; the picker plays in the group as
    // the home lists it, and its card goes out through the page.
    amendGroupPageNeighbours(state, [](GroupPageNeighbours& neighbours) {
        neighbours.groupGamesOffered = [](AppState& app) { return gameChatGroupEntryVisible(app); };
        neighbours.startGroupGame = [](QWidget* context, AppState& app, QString groupId,
                                       std::function<QCoro::Task<void>(QString)> sendCard) -> QCoro::Task<void> {
            std::optional<GameChatConversation> conversation =
                GameChatConversation::background(app, QStringLiteral("group:") + groupId);
            // A group for which no background conversation can be made ends the task quietly, with
            // no game started.
            if (!conversation) co_return;
            // The sender has to be replaced before the conversation is moved into startChatGame;
            // afterwards the local object is spent.
            conversation->sendCard = std::move(sendCard);
            QCoro::Task<void> playing = startChatGame(context, app, std::move(*conversation));
            co_await std::move(playing);
        };
    });
    // The games module's registries hold the ports: it is installed first.
    GameChatRegistries* chat = gameChatRegistriesOf(state);
    // Every assignment below writes through this pointer, so the wiring cannot go on without it.
    if (chat == nullptr) throw StateError("Games are not installed");
    SessionClient* client = &session;
    chat->socialPorts = [client](AppState&) {
        SocialPorts ports;
        ports.sessionApi = [client](std::optional<QString> token) { return client->sessionApi(std::move(token)); };
        return ports;
    };
    const QPointer<AppState> live(&state);
    const QPointer<MediaAvailability> availability(&media);
    GameChatPhotoServices photos;
    photos.loadMessageById = [&store](QString id) -> QCoro::Task<std::optional<ChatMessage>> {
        auto loading = store.messages().loadMessageById(std::move(id));
        const store::MessageRecord record = co_await std::move(loading);
        // An empty record becomes no message, so callers deal with an optional and not with the
        // store's own record type.
        co_return record ? std::optional<ChatMessage>(*record) : std::nullopt;
    };
    photos.ensureMediaAvailable = [availability](ChatMessage message) -> QCoro::Task<QString> {
        // This one throws where the recall and delete closures just return: its caller waits for a
        // path, and there is none to give.
        if (!availability)
            throw ApiException("Media is unavailable");
        auto ensuring = availability->ensureMediaAvailable(std::move(message));
        co_return co_await std::move(ensuring);
    };
    photos.recallMessage = [live](ChatMessage message) -> QCoro::Task<void> {
        // Recall is an optional feature of the app state; without it, or once the state is gone,
        // the task completes as if done and the message stays.
        if (!live || live->features().messageRecall == nullptr)
            co_return;
        auto recalling = live->features().messageRecall->recallMessage(std::move(message));
        co_await std::move(recalling);
    };
    photos.deleteLocalMessage = [live](QString id) -> QCoro::Task<void> {
        if (!live || live->features().historyClear == nullptr)
            co_return;
        auto deleting = live->features().historyClear->deleteLocalMessage(std::move(id));
        co_await std::move(deleting);
    };
    // An empty path stands for an app state that no longer exists.
    photos.temporaryFolder = [live] { return live ? live->folders().temporary() : QString(); };
    chat->photoServices = std::move(photos);
    // Rooms opened from a card or a launch are pages of the conversation's navigator, over the
    // games-in-chats client.
    chat->posting.openRoom = [](QWidget* context, AppState& app, QString roomId, std::optional<QString> spaceId) -> QCoro::Task<void> {
        VeradNavigator* navigator = context ? VeradNavigator::of(context) : nullptr;
        // Without a context or a navigator around it no page is made, and the caller sees a normal
        // completion.
        if (!navigator) co_return;
        std::optional<Json> space;
        // Just the id of the space is known here, so the page gets an object with that single
        // member, or none for a room outside a space.
        if (spaceId) space = Json{{"id", spaceId->toStdString()}};
        auto* page = new CommunityGameRoomPage(gameChatController(app), std::move(space), std::move(roomId));
        auto pushing = navigator->pushPage(page, QStringLiteral("game-room"));
        (void)co_await std::move(pushing);
    };
}

} // namespace kavo
