// The conversation record and its background form.
#include "games/chat/game_chat_conversation.h"

#include "base/errors.h"
#include "games/chat/game_chat_registries.h"
#include "home/home_ports.h"
#include "messaging/chat_outbox.h"
#include "messaging/outbox_entry.h"
#include "messaging/send_operations.h"
#include "session/app_state.h"
#include "session/contact_names.h"

#include <QPointer>

#include <algorithm>

namespace kavo {
namespace {

// Builds a games conversation from its key and hands card texts to the outbox. The key is looked
// up among the groups or contacts, and the record found gets a sendCard function; calling that
// function runs queueCard, which picks the installation's queue or queueInOutbox. The latter looks
// the contact or group up again at that moment, so one that went away in between ends in a
// StateError. A missing app state or outbox ends in SendSessionGone.
void queueInOutbox(AppState& state, const GameChatConversation& conversation, const QString& text)
{
    ChatOutbox* outbox = state.features().outbox;
    if (outbox == nullptr)
        throw SendSessionGone();
    auto operation = std::make_shared<TextSendOperation>(text, false);
    if (conversation.groupId) {
        for (const HomeGroup& group : gameChatGroups(state)) {
            if (group.id == *conversation.groupId) {
                (void)outbox->enqueueText(conversation.key(), operation, std::nullopt, OutboxGroup{group.id, group.status, 0});
                return;
            }
        }
        throw StateError("Group unavailable");
    }
    for (const Contact& contact : state.contacts().contacts) {
        if (contact.id == conversation.userId) {
            (void)outbox->enqueueText(contact.id, operation, contact);
            return;
        }
    }
    throw StateError("Contact unavailable");
}

// The installation's queue when the root or a test set one, else the outbox.
void queueCard(AppState& state, const GameChatConversation& conversation, const QString& text)
{
    const GameChatRegistries* chat = gameChatRegistriesOf(state);
    if (chat != nullptr && chat->cardQueue) {
        // A copy, so the function being run stays alive even if the call replaces the one in the
        // registries.
        const GameChatCardQueue queue = chat->cardQueue;
        queue(state, conversation, text);
        return;
    }
    queueInOutbox(state, conversation, text);
}

// Completes as soon as the text is queued: delivery, retries and failures are the outbox's.
void attachSender(AppState& app, GameChatConversation& conversation)
{
    QPointer<AppState> guard(&app);
    // Copied before sendCard is set, so for a fresh conversation the function does not carry
    // another sender inside itself.
    GameChatConversation bare = conversation;
    conversation.sendCard = [guard, bare](QString text) -> QCoro::Task<void> {
        // The function may be kept longer than the app state; the weak pointer turns that into an
        // exception for whoever awaits the task.
        if (guard.isNull())
            throw SendSessionGone();
        queueCard(*guard, bare, text);
        co_return;
    };
}

} // namespace

QString GameChatConversation::key() const
{
    // The group wins when it is set: group g7 gives group:g7, user u3 gives u3, and a record with
    // neither gives an empty string.
    return groupId ? QStringLiteral("group:") + *groupId : userId.value_or(QString());
}

Json GameChatConversation::chat() const
{
    if (groupId)
        return Json{{"type", "group"}, {"group_id", groupId->toStdString()}};
    return Json{{"type", "direct"}, {"user_id", userId.value_or(QString()).toStdString()}};
}

int gameChatGroupSize(const HomeGroup& group)
{
    if (!group.members.is_array())
        return 0;
    // A member without a status, or with one that is not a string, is not counted; the type is
    // tested first because get_ref throws on a mismatch.
    return int(std::count_if(group.members.begin(), group.members.end(), [](const Json& member) {
        const Json* status = jsonMember(member, "status");
        return status != nullptr && status->is_string() && status->get_ref<const std::string&>() == "active";
    }));
}

QList<HomeGroup> gameChatGroups(const AppState& state)
{
    const HomePorts* ports = HomePorts::find(state);
    return ports && ports->groups ? ports->groups->groups() : QList<HomeGroup>{};
}

std::optional<GameChatConversation> GameChatConversation::background(AppState& state, const QString& key)
{
    // The prefix settles the branch: a group key that matches no active group ends in nullopt and
    // is not tried as a contact id.
    if (key.startsWith(QLatin1String("group:"))) {
        for (const HomeGroup& group : gameChatGroups(state)) {
            if (QStringLiteral("group:") + group.id != key || !group.active())
                continue;
            GameChatConversation conversation;
            conversation.groupId = group.id;
            conversation.title = group.title;
            conversation.participants = gameChatGroupSize(group);
            attachSender(state, conversation);
            return conversation;
        }
        return std::nullopt;
    }
    for (const Contact& contact : state.contacts().contacts) {
        if (contact.id != key)
            continue;
        GameChatConversation conversation;
        conversation.userId = contact.id;
        conversation.title = displayContactName(state, contact);
        conversation.participants = 2;
        attachSender(state, conversation);
        return conversation;
    }
    return std::nullopt;
}

} // namespace kavo
