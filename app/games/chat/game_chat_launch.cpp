// The launch of a game from a conversation, the setup flows before it and the photo jigsaw.
#include "games/chat/game_chat_launch.h"

#include "games/chat/game_chat_registries.h"

#include "base/api_exception.h"
#include "base/async.h"
#include "base/errors.h"
#include "games/chat/game_card.h"
#include "games/chat/game_chat_busy.h"
#include "games/chat/game_chat_card_state.h"
#include "games/chat/game_chat_catalog.h"
#include "games/chat/game_chat_errors.h"
#include "games/chat/game_chat_ledger.h"
#include "games/chat/game_chat_photos.h"
#include "games/chat/game_chat_results.h"
#include "games/chat/game_chat_room_actions.h"
#include "games/chat/game_chat_services.h"
#include "games/chat/game_chat_setups.h"
#include "games/chat/game_chat_social.h"
#include "games/chat/game_chat_texts.h"
#include "home/home_ports.h"
#include "messaging/chat_outbox.h"
#include "messaging/outbox_entry.h"
#include "model/chat_message.h"
#include "session/app_state.h"
#include "social/social_controller.h"
#include "texts/app_language.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_dialogs.h"

#include <QBuffer>
#include <QImageReader>
#include <QPointer>
#include <QWidget>

#include <map>

namespace kavo {
namespace {

// Takes a game from a conversation to a card sent into it. The setup flows ask for the options and
// pass them to gameChatLaunch, which sends a new photo if there is one, creates the room, invites
// the peer of a one-to-one chat, records the room, hands over the card and opens the room. If a
// step fails, the room and the photo made so far are taken back, and the stage reached helps to
// choose the message. Operation ids of unsettled creations are kept in the registries for a
// repeated try. Widgets and app state are held weakly, since either may go during an await.
enum class Stage { photo, create, invite, card };

// Names one creation by conversation, game and full options, so changing an option makes it
// another creation. Taking an id and settling it must use the same three values, or the kept id is
// not found. The line breaks keep neighbouring parts from running together.
QString creationKey(const QString& conversationKey, const QString& gameId, const Json& options)
{
    return conversationKey + QLatin1Char('\n') + gameId + QLatin1Char('\n') + dumpJsonText(options);
}

// Needs a real exception, because rethrowing a null pointer is undefined; gameChatLaunch calls it
// only after a failure was caught.
bool isCancellation(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const OutboxSendCancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

bool isApiFailure(const std::exception_ptr& failure) { return gameChatRefusal(failure).has_value(); }

QString languageCode(const AppState& state) { return appLanguageName(state.config().language()); }

// The jigsaw's mode, from its own sheet when registered, else from a sheet of the two choices.
QCoro::Task<std::optional<QString>> jigsawMode(QWidget* context, const AppState& state)
{
    // Held by value, so the function outlives a change of the registries while its sheet is open.
    if (const auto ask = gameChatSetupsOf(state).jigsawMode) {
        auto asking = ask(context);
        co_return co_await std::move(asking);
    }
    auto choosing = showVeradSheet(context, gameChatGameNameFor(state.config().language(), QStringLiteral("jigsaw")),
                                   {{QStringLiteral("coop"), gameChatTextFor(state.config().language(), QStringLiteral("jigsawCoop"))},
                                    {QStringLiteral("race"), gameChatTextFor(state.config().language(), QStringLiteral("jigsawRace"))}},
                                   QStringLiteral("game-chat-jigsaw-mode"));
    co_return co_await std::move(choosing);
}

} // namespace

// An entry without a readable id gives an empty string, which matches neither setup flow, so
// gameChatStartWithSetup ends without doing anything.
QString GameChatOffer::id() const
{
    const Json* value = jsonMember(game, "id");
    return value ? jsonString(*value).value_or(QString()) : QString();
}

QString gameChatGameName(const AppState& state, const QString& id, const Json* game)
{
    return gameChatGameNameFor(state.config().language(), id, game);
}

// A one-to-one chat has 2 players whatever was asked for. In a group an explicit number wins, else
// a race gets 4 and other modes 6: a group with 5 chosen gives 5, a one-to-one chat with 5 gives
// 2.
int gameChatJigsawPlayers(const GameChatConversation& conversation, const QString& mode, std::optional<int> players)
{
    if (!conversation.groupId) return 2;
    if (players) return *players;
    return mode == QLatin1String("race") ? 4 : 6;
}

QString gameChatJigsawCaption(const AppState& state, const QString& mode, bool isGroup)
{
    // The race is tested first, so a race in a group gets the race caption and not the group one.
    const QString key = mode == QLatin1String("race") ? QStringLiteral("captionJigsawRace")
                      : isGroup                        ? QStringLiteral("captionGroup")
                                                       : QStringLiteral("captionJigsaw");
    return gameChatText(state, key, {{QStringLiteral("game"), gameChatGameName(state, QStringLiteral("jigsaw"))}});
}

// Gives width and height in pixels as the picture is seen, asking the reader for the size instead
// of decoding the image. Bytes that are no readable picture, or that have an empty side, give
// none.
std::optional<std::pair<double, double>> gameChatPictureAspect(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (!size.isValid()) return std::nullopt;
    // Rotated by a quarter turn, the picture stands the other way.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90) size.transpose();
    if (size.width() <= 0 || size.height() <= 0) return std::nullopt;
    return std::pair<double, double>(size.width(), size.height());
}

// Gives the same id for the same creation until gameChatCreationSettled drops it, so a repeated
// request can be recognised as a repeat. Without registries there is nowhere to keep it and each
// call makes a new one.
QString gameChatCreationId(AppState& state, const QString& conversationKey, const QString& gameId, const Json& options)
{
    GameChatRegistries* chat = gameChatRegistriesOf(state);
    if (chat == nullptr) return gameChatController(state).socialOperation();
    // The first request for a key inserts an empty string here, and the reference lets the new id
    // be stored in place.
    QString& id = chat->pendingCreations[creationKey(conversationKey, gameId, options)];
    if (id.isEmpty()) id = gameChatController(state).socialOperation();
    return id;
}

// Drops the kept id once the result is certain. A null failure means success.
void gameChatCreationSettled(AppState& state, const QString& conversationKey, const QString& gameId, const Json& options,
                             const std::exception_ptr& failure)
{
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const ApiException& refusal) {
            // A refusal below 500 is a definite answer, so after a 409 the next try gets a new id.
            // After a 503, or with no status, the outcome is open and the id stays.
            if (!refusal.statusCode() || *refusal.statusCode() >= 500) return;
        } catch (...) {
            // A transport failure: the server may have made the room; the next try repeats the id.
            return;
        }
    }
    if (GameChatRegistries* chat = gameChatRegistriesOf(state)) chat->pendingCreations.erase(creationKey(conversationKey, gameId, options));
}

// Gives true once the card is handed over, and false after a failure or a cancelled photo.
// Failures before that point are reported to the user here, so callers need not show anything.
// rejectedText replaces the general wording when the server refuses the options as invalid. The
// conversation and options are taken by value because the coroutine outlives the call that started
// it.
QCoro::Task<bool> gameChatLaunch(QWidget* contextWidget, AppState& appState, GameChatConversation conversation, QString caption,
                                 QString gameId, Json options, std::optional<GameChatPhoto> photo, std::optional<QString> rejectedText)
{
    const QPointer<QWidget> context(contextWidget);
    const QPointer<AppState> state(&appState);
    GameChatBusy busy = GameChatBusy::show(contextWidget, gameChatText(appState, photo ? QStringLiteral("sendingPhoto") : QStringLiteral("creating")));
    Stage stage = photo ? Stage::photo : Stage::create;
    Json roomOptions = options.is_object() ? options : Json::object();
    // These record what must be undone: a set roomId means a room to abandon, a set sent a photo
    // to recall. creationOpen is true while the creation request has no settled result.
    std::optional<QString> roomId;
    Json revision;
    std::optional<GameChatSentPhoto> sent;
    bool creationOpen = false;
    std::exception_ptr failure;
    try {
        SocialController& client = gameChatController(appState);
        if (photo) {
            // Shared by the cancel button and the sending, which both need it for as long as the
            // photo is under way.
            auto cancel = std::make_shared<DeliveryCancel>();
            busy.cancelable(gameChatText(appState, QStringLiteral("cancel")), [cancel, state] {
                // A second tap gives no further feedback.
                if (cancel->cancelled()) return;
                if (state) KavoFeedback::tap(state->devices());
                cancel->cancel();
            });
            AppState* raw = &appState;
            auto sending = gameChatSendPhoto(appState, conversation.key(), photo->bytes, photo->aspect, cancel, [&busy, raw] {
                busy.setText(gameChatText(*raw, QStringLiteral("photoRetrying")));
            });
            sent = co_await std::move(sending);
            // From here on the launch can no longer be cancelled, so the button goes.
            busy.cancelable(QString(), {});
            // The tap may have come just as the sending finished. The photo is already noted in
            // sent, so the exception leads to its recall below.
            if (cancel->cancelled()) throw OutboxSendCancelled();
            // Added before the operation id is taken, so the photo's ids are part of the creation
            // key and a photo sent anew counts as a different creation.
            roomOptions["source"] = Json{{"type", "chat"},
                                         {"media_id", sent->mediaId.toStdString()},
                                         {"message_id", sent->messageId.toStdString()},
                                         {"aspect", {photo->aspect.first, photo->aspect.second}}};
            busy.setText(gameChatText(appState, QStringLiteral("creating")));
            stage = Stage::create;
        }
        if (!state) throw StateError("App state ended");
        Json body = Json::object();
        body["operation_id"] = gameChatCreationId(appState, conversation.key(), gameId, roomOptions).toStdString();
        body["game_id"] = gameId.toStdString();
        body["options"] = roomOptions;
        // Set before the request starts, so that an exception from the request itself reaches the
        // settling after the catch.
        creationOpen = true;
        auto creating = client.post(QStringLiteral("/social/games"), std::move(body));
        const Json answer = co_await std::move(creating);
        // Settled as soon as an answer arrives, before it is read. If a later step fails, this
        // room is abandoned, so the next try must not repeat its id.
        if (state) gameChatCreationSettled(*state, conversation.key(), gameId, roomOptions, nullptr);
        creationOpen = false;
        const Json room = gameChatCreatedRoom(answer);
        roomId = *jsonString(room["id"]);
        revision = room.contains("revision") ? room["revision"] : Json();
        // A group is reached by the card alone; the peer of a one-to-one chat is invited first.
        // The revision that comes back replaces the old one and is the one used if the room has to
        // be abandoned.
        if (conversation.userId) {
            stage = Stage::invite;
            busy.setText(gameChatText(appState, QStringLiteral("inviting"), {{QStringLiteral("name"), conversation.title}}));
            auto inviting = gameChatInvite(client, *roomId, revision, *conversation.userId);
            revision = co_await std::move(inviting);
        }
        stage = Stage::card;
        if (!state) throw StateError("App state ended");
        busy.setText(gameChatText(appState, QStringLiteral("sending")));
        // Awaited before the card goes out, so a failed recording stops the launch with no card
        // sent.
        auto recording = GameChatLedger::record(appState, conversation.key(), gameId, *roomId);
        co_await std::move(recording);
        const QString card = gameCardText(caption, gameId, QStringLiteral("invite"), *roomId);
        // Once the conversation's widget is gone no card is sent, and the exception leads to the
        // room being abandoned.
        if (!context) throw StateError("Conversation closed");
        if (!conversation.sendCard) throw SendSessionGone();
        auto handing = conversation.sendCard(card);
        co_await std::move(handing);
    } catch (...) {
        // Kept for later instead of being handled here, since a coroutine cannot await inside a
        // catch block and the success path shares what follows.
        failure = std::current_exception();
    }
    // Outside the try block: an exception while opening the room goes to the caller and does not
    // take back a room whose card is already handed over.
    if (!failure) {
        busy.close();
        if (state) KavoFeedback::success(state->devices());
        if (context && state) {
            auto opening = gameChatOpenRoom(context, *state, *roomId);
            co_await std::move(opening);
        }
        co_return true;
    }
    // Needed only when the creation request itself failed; a failure in a later step finds its id
    // already dropped.
    if (creationOpen && state) gameChatCreationSettled(*state, conversation.key(), gameId, roomOptions, failure);
    busy.close();
    if (!state) co_return false;
    // Neither clean-up is awaited, so the message does not wait for the server. Both also run
    // after a cancellation, which then ends without a message.
    if (roomId) fireAndForget(gameChatAbandon(*state, *roomId, revision), "abandon room");
    if (sent) fireAndForget(gameChatRecallPhoto(*state, *sent), "recall jigsaw photo");
    if (isCancellation(failure)) co_return false;
    KavoFeedback::error(state->devices());
    const std::optional<QString> detail = gameChatRefusal(failure);
    QString text;
    // The stage is tested along with the detail because the same failure reads differently at
    // different steps. Any photo failure gets one text. A card failure gets its own text only when
    // it did not come from the server; server refusals go to the general function, told whether a
    // room was being created.
    if (stage == Stage::photo) text = gameChatText(*state, QStringLiteral("errPhotoSend"));
    else if (stage == Stage::create && rejectedText && detail == QLatin1String("Invalid game options")) text = *rejectedText;
    else if (stage == Stage::create && detail == QLatin1String("Photo unavailable")) text = gameChatText(*state, QStringLiteral("errPhotoUnavailable"));
    else if (stage == Stage::invite && (detail == QLatin1String("Invalid invitation") || detail == QLatin1String("Invitation required")))
        text = gameChatText(*state, QStringLiteral("errInvite"), {{QStringLiteral("name"), conversation.title}});
    else if (stage == Stage::card && !isApiFailure(failure)) text = gameChatText(*state, QStringLiteral("errSendCard"));
    else text = gameChatErrorText(*state, failure, stage == Stage::create);
    if (context) gameChatSnack(context, *state, text);
    co_return false;
}

// Asks for the options of the two games that have a setup, the jigsaw and the tacit_quiz, and
// launches them; for any other id it does nothing. Closing a sheet without a choice, or losing the
// widget or app state while it is open, ends the flow silently.
QCoro::Task<void> gameChatStartWithSetup(QWidget* contextWidget, AppState& appState, GameChatConversation conversation, GameChatOffer offer)
{
    const QPointer<QWidget> context(contextWidget);
    const QPointer<AppState> state(&appState);
    // A copy: the installation's registries may go while a sheet is open.
    const GameChatSetups setups = gameChatSetupsOf(appState);
    if (offer.id() == QLatin1String("jigsaw")) {
        auto asking = jigsawMode(contextWidget, appState);
        const std::optional<QString> mode = co_await std::move(asking);
        if (!mode || !context || !state || !setups.jigsawSetup) co_return;
        auto setting = setups.jigsawSetup(context, *mode, true);
        const std::optional<GameChatJigsawSetup> setup = co_await std::move(setting);
        if (!setup || !context || !state) co_return;
        Json options = setup->options;
        // Set after the sheet's own options, so the conversation and the player count decided here
        // replace whatever it put under those names.
        options["chat"] = conversation.chat();
        options["players"] = gameChatJigsawPlayers(conversation, *mode, setup->players);
        std::optional<GameChatPhoto> photo;
        // With a photo the launch begins by sending it and adds the source to the options itself;
        // without one the options go as the sheet gave them.
        if (setup->photo) photo = GameChatPhoto{setup->photo->first, setup->photo->second};
        auto launching = gameChatLaunch(context, *state, conversation, gameChatJigsawCaption(*state, *mode, conversation.groupId.has_value()),
                                        QStringLiteral("jigsaw"), std::move(options), std::move(photo));
        co_await std::move(launching);
        co_return;
    }
    if (offer.id() == QLatin1String("tacit_quiz")) {
        if (!setups.tacitSetup) co_return;
        // Left empty for a one-to-one chat, which is how the setup can tell it from a group.
        std::optional<int> groupSize;
        if (conversation.groupId) groupSize = conversation.participants;
        auto setting = setups.tacitSetup(contextWidget, conversation.chat(), groupSize);
        const std::optional<Json> options = co_await std::move(setting);
        if (!options || !context || !state) co_return;
        const Json* mode = jsonMember(*options, "mode");
        const bool guess = mode && jsonString(*mode) == QStringLiteral("guess");
        const QString caption = gameChatText(*state, guess ? QStringLiteral("captionTacitGuess") : QStringLiteral("captionTacit"));
        // Fetched now, with the language current at this moment, and shown by the launch only if
        // the server answers Invalid game options.
        std::optional<QString> rejected;
        if (setups.tacitText) rejected = setups.tacitText(languageCode(*state), QStringLiteral("custom_rejected"));
        auto launching = gameChatLaunch(context, *state, conversation, caption, QStringLiteral("tacit_quiz"), *options, std::nullopt, rejected);
        co_await std::move(launching);
    }
}

namespace {

// Accepts the same keys as GameChatConversation::background, an active group or a contact, without
// building the conversation.
bool knownConversation(const AppState& state, const QString& peerId)
{
    if (peerId.startsWith(QLatin1String("group:"))) {
        for (const HomeGroup& group : gameChatGroups(state))
            if (QStringLiteral("group:") + group.id == peerId && group.active()) return true;
        return false;
    }
    const QList<Contact>& contacts = state.contacts().contacts;
    return std::any_of(contacts.begin(), contacts.end(), [&](const Contact& c) { return c.id == peerId; });
}

// The pointer leads into the given vector and is valid only as long as that is; the callers here
// just test it for null.
const Json* eligibleJigsaw(const std::vector<Json>& games)
{
    for (const Json& game : games)
        if (const Json* id = jsonMember(game, "id"); id && jsonString(*id) == QStringLiteral("jigsaw") && gameChatEligible(game)) return &game;
    return nullptr;
}

} // namespace

// Answers at once, without loading anything, so a true is provisional: gameChatJigsawFromPhoto
// repeats the checks and loads the catalogue before it acts.
bool gameChatOffersJigsaw(const AppState& state, const ChatMessage& message)
{
    if (gameChatLinkedSession(state) || !gameChatPhotoUsable(message) || !knownConversation(state, message.peerId)) return false;
    // Without a kept catalogue the action checks again.
    GameChatServices* services = GameChatServices::find(state);
    if (services == nullptr) return true;
    if (const std::optional<GameChatCatalogSnapshot> snapshot = services->catalog().cached())
        return eligibleJigsaw(snapshot->games) != nullptr;
    return true;
}

// Starts a jigsaw from a photo already in the conversation. Nothing is sent anew, so the launch
// gets no photo and has none to recall if it fails. The conversation is rebuilt from the message's
// peer, which means the card goes out through its background sender.
QCoro::Task<void> gameChatJigsawFromPhoto(QWidget* contextWidget, AppState& appState, ChatMessage message)
{
    const QPointer<QWidget> context(contextWidget);
    const QPointer<AppState> state(&appState);
    const std::optional<GameChatConversation> conversation = GameChatConversation::background(appState, message.peerId);
    if (!conversation || !message.media || !gameChatPhotoUsable(message)) {
        gameChatSnack(contextWidget, appState, gameChatText(appState, QStringLiteral("errPhotoUnavailable")));
        co_return;
    }
    std::optional<GameChatCatalogSnapshot> catalog;
    std::exception_ptr failure;
    try {
        // Not forced, and any failure is kept for after the catch, where the app state is tested
        // before it is used for the message.
        auto loading = GameChatCatalog::of(appState).load();
        catalog = co_await std::move(loading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!state) co_return;
    if (failure) {
        gameChatSnack(context, *state, gameChatErrorText(*state, failure));
        co_return;
    }
    if (!eligibleJigsaw(catalog->games)) {
        // An open hall that lists no eligible jigsaw asks for an update; a closed hall says that
        // games are unavailable.
        gameChatSnack(context, *state, gameChatText(*state, catalog->hallAvailable ? QStringLiteral("errUpdate") : QStringLiteral("unavailable")));
        co_return;
    }
    if (!context) co_return;
    auto asking = jigsawMode(context, *state);
    const std::optional<QString> mode = co_await std::move(asking);
    if (!mode || !context || !state) co_return;
    GameChatBusy busy = GameChatBusy::show(context, gameChatText(*state, QStringLiteral("preparingPhoto")));
    const QString mediaId = message.media->mediaId;
    const QString protocolId = gameChatProtocolMessageId(message);
    std::optional<std::pair<double, double>> size;
    try {
        // The bytes are needed only for the proportions; the room refers to the photo by its media
        // and message ids.
        auto reading = gameChatPhotoBytes(*state, mediaId, protocolId);
        const std::optional<QByteArray> bytes = co_await std::move(reading);
        if (bytes) size = gameChatPictureAspect(*bytes);
    } catch (...) {
        // Any failure leaves the size unknown.
    }
    // Closed before the tests below, so the notice goes away on every path, and before the launch
    // shows one of its own.
    busy.close();
    if (!context || !state) co_return;
    if (!size) {
        KavoFeedback::error(state->devices());
        gameChatSnack(context, *state, gameChatText(*state, QStringLiteral("errPhotoUnavailable")));
        co_return;
    }
    // The player count uses the defaults, as no setup sheet was shown: 2 in a one-to-one chat, in
    // a group 4 for a race and 6 otherwise. The source has the same form as the one gameChatLaunch
    // builds for a newly sent photo.
    Json options{{"mode", mode->toStdString()},
                 {"players", gameChatJigsawPlayers(*conversation, *mode)},
                 {"pieces", 48},
                 {"rotate", false},
                 {"source", Json{{"type", "chat"}, {"media_id", mediaId.toStdString()}, {"message_id", protocolId.toStdString()},
                                 {"aspect", {size->first, size->second}}}},
                 {"chat", conversation->chat()}};
    auto launching = gameChatLaunch(context, *state, *conversation, gameChatJigsawCaption(*state, *mode, conversation->groupId.has_value()),
                                    QStringLiteral("jigsaw"), std::move(options));
    co_await std::move(launching);
}

} // namespace kavo
