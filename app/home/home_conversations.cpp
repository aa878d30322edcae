// The home's conversation order and the unread walk.
#include "home/home_conversations.h"

#include "messaging/chat_outbox.h"
#include "messaging/message_hints.h"
#include "session/app_state.h"
#include "session/contact_names.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace kavo {
namespace {

Timestamp latestOf(const HomeListInputs& inputs, const QString& peer)
{
    Timestamp latest = Timestamp::fromMicros(0);
    if (const auto found = inputs.activity.find(peer); found != inputs.activity.end()) latest = std::max(latest, found->second);
    if (const auto found = inputs.outboxActivity.find(peer); found != inputs.outboxActivity.end())
        latest = std::max(latest, found->second);
    if (const auto found = inputs.hints.find(peer); found != inputs.hints.end() && found->second.unreadCount > 0)
        latest = std::max(latest, found->second.latestAt);
    return latest;
}

bool knownPeer(const HomeListInputs& inputs, const QString& peer)
{
    for (const Contact& contact : inputs.contacts)
        if (contact.id == peer) return true;
    for (const HomeGroup& group : inputs.groups)
        if (group.active() && homeGroupPeer(group.id) == peer) return true;
    return false;
}

} // namespace

QString homeGroupPeer(const QString& groupId)
{
    return QStringLiteral("group:") + groupId;
}

QString homeConversationPeer(const HomeItem& item)
{
    if (const auto* contact = std::get_if<Contact>(&item)) return contact->id;
    return homeGroupPeer(std::get<HomeGroup>(item).id);
}

QString conversationRouteName(const QString& peerId)
{
    return QStringLiteral("kavos-conversation:") + peerId;
}

QList<HomeItem> homeConversations(const HomeListInputs& inputs, const QString& search)
{
    const QString query = search.trimmed().toLower();
    // The matching contacts and groups by position, each with its peer id; nothing is copied until the end.
    struct Key {
        Timestamp activity;
        std::size_t position;
    };
    std::vector<const Contact*> contacts;
    std::vector<const HomeGroup*> groups;
    contacts.reserve(std::size_t(inputs.contacts.size()));
    for (const Contact& contact : inputs.contacts) {
        if (!query.isEmpty()) {
            const QString name = inputs.name ? inputs.name(contact) : contact.name();
            const QString subtitle = inputs.subtitle ? inputs.subtitle(contact) : QString();
            // A query without a space can only match inside the name or inside the subtitle.
            const bool spansBoth = query.contains(QLatin1Char(' '));
            if (!name.contains(query, Qt::CaseInsensitive) && !subtitle.contains(query, Qt::CaseInsensitive)
                && (!spansBoth || !(name + QLatin1Char(' ') + subtitle).toLower().contains(query)))
                continue;
        }
        contacts.push_back(&contact);
    }
    for (const HomeGroup& group : inputs.listedGroups) {
        if (!group.active()) continue;
        if (!query.isEmpty() && !group.title.toLower().contains(query)) continue;
        groups.push_back(&group);
    }
    const std::size_t count = contacts.size() + groups.size();
    std::vector<Key> keys(count);
    // Each time source walked once, its peers found through one hash of the listed peers.
    QHash<QString, std::size_t> positions;
    positions.reserve(qsizetype(count));
    for (std::size_t i = 0; i < count; ++i) {
        keys[i] = {Timestamp::fromMicros(0), i};
        positions.insert(i < contacts.size() ? contacts[i]->id : homeGroupPeer(groups[i - contacts.size()]->id), i);
    }
    const auto raise = [&](const QString& peer, Timestamp at) {
        if (const auto found = positions.constFind(peer); found != positions.cend())
            keys[*found].activity = std::max(keys[*found].activity, at);
    };
    const bool few = count * 4 < inputs.activity.size() + inputs.outboxActivity.size() + inputs.hints.size();
    if (few) {
        // A short list (a narrow search) looks its peers up instead.
        for (Key& key : keys) key.activity = latestOf(inputs, key.position < contacts.size()
                                                                  ? contacts[key.position]->id
                                                                  : homeGroupPeer(groups[key.position - contacts.size()]->id));
    } else {
        for (const auto& [peer, at] : inputs.activity) raise(peer, at);
        for (const auto& [peer, at] : inputs.outboxActivity) raise(peer, at);
        for (const auto& [peer, hint] : inputs.hints)
            if (hint.unreadCount > 0) raise(peer, hint.latestAt);
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.activity > b.activity; });
    QList<HomeItem> ordered;
    ordered.reserve(qsizetype(count));
    for (const Key& key : keys) {
        if (key.position < contacts.size()) ordered.emplace_back(std::in_place_type<Contact>, *contacts[key.position]);
        else ordered.emplace_back(std::in_place_type<HomeGroup>, *groups[key.position - contacts.size()]);
    }
    return ordered;
}

std::optional<QString> nextUnreadChatPeer(const HomeListInputs& inputs, const std::optional<QString>& lastPeer)
{
    std::vector<const store::ContactMessageHint*> candidates;
    for (const auto& [peer, hint] : inputs.hints)
        if (hint.unreadCount >= 1 && knownPeer(inputs, peer)) candidates.push_back(&hint);
    if (candidates.empty()) return std::nullopt;
    std::sort(candidates.begin(), candidates.end(), [](const auto* a, const auto* b) {
        if (a->latestAt != b->latestAt) return a->latestAt < b->latestAt;
        return a->conversationId < b->conversationId;
    });
    std::ptrdiff_t last = -1;
    if (lastPeer)
        for (std::size_t i = 0; i < candidates.size(); ++i)
            if (candidates[i]->conversationId == *lastPeer) last = std::ptrdiff_t(i);
    const std::size_t next = std::size_t(last + 1) % candidates.size();
    return candidates[next]->conversationId;
}

HomeListInputs homeListInputs(AppState& state, const HomeGroupsPort* groups)
{
    HomeListInputs inputs;
    inputs.contacts = state.contacts().contacts;
    if (groups) {
        inputs.groups = groups->groups();
        inputs.listedGroups = groups->listedGroups();
    }
    if (const MessageHints* hints = state.features().messageHints) {
        inputs.hints = hints->hints();
        inputs.activity = hints->activity();
    }
    if (const ChatOutbox* outbox = state.features().outbox) inputs.outboxActivity = outbox->latestActivity();
    const AppState* shown = &state;
    inputs.name = [shown](const Contact& contact) { return displayContactName(*shown, contact); };
    inputs.subtitle = [shown](const Contact& contact) { return displayContactSubtitle(*shown, contact); };
    return inputs;
}

int homeUnreadCount(AppState& state, const QString& peerId)
{
    const MessageHints* hints = state.features().messageHints;
    if (!hints) return 0;
    const auto found = hints->hints().find(peerId);
    return found == hints->hints().end() ? 0 : found->second.unreadCount;
}

} // namespace kavo
