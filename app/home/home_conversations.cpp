// The home's conversation order and the unread walk.
#include "home/home_conversations.h"

#include "messaging/chat_outbox.h"
#include "messaging/message_hints.h"
#include "session/app_state.h"
#include "session/contact_names.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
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

// A conversation's newest time and its place in the combined order.
struct Ranked {
    std::int64_t micros;
    std::uint32_t position;
};

// Sorts newest first, equal times in place order: a stable radix sort on the times' bytes, low byte first,
// that counts every byte in one walk and skips a byte every time shares.
void sortNewestFirst(std::vector<Ranked>& ranked)
{
    const std::size_t count = ranked.size();
    // Larger keys for older times, so ascending keys are newest first.
    const auto keyOf = [](const Ranked& r) { return ~(std::uint64_t(r.micros) ^ (std::uint64_t(1) << 63)); };
    std::array<std::array<std::size_t, 256>, 8> counts{};
    for (const Ranked& r : ranked) {
        const std::uint64_t key = keyOf(r);
        for (std::size_t byte = 0; byte < 8; ++byte) ++counts[byte][(key >> (8 * byte)) & 0xff];
    }
    std::vector<Ranked> spare(count);
    for (std::size_t byte = 0; byte < 8; ++byte) {
        std::array<std::size_t, 256>& starts = counts[byte];
        if (std::find(starts.begin(), starts.end(), count) != starts.end()) continue;
        std::size_t next = 0;
        for (std::size_t& start : starts) next += std::exchange(start, next);
        for (const Ranked& r : ranked) spare[starts[(keyOf(r) >> (8 * byte)) & 0xff]++] = r;
        ranked.swap(spare);
    }
}

// A quick hash of an id, eight bytes a step with the multiplications off the chain from step to step
// (qHash's SipHash costs more than the rest of the order), mixed once at the end. The process's hash seed
// keeps crafted ids from piling onto one slot.
std::size_t peerHash(QStringView peer)
{
    const char16_t* at = peer.utf16();
    std::size_t left = std::size_t(peer.size());
    std::uint64_t hash = std::uint64_t(QHashSeed::globalSeed()) ^ (left * 0x9e3779b97f4a7c15ULL);
    const auto mix = [&hash](std::uint64_t word) { hash = std::rotl(hash, 23) ^ (word * 0xbf58476d1ce4e5b9ULL); };
    for (; left >= 4; left -= 4, at += 4) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        mix(word);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, at, left * sizeof(char16_t));
    mix(tail);
    hash = (hash ^ (hash >> 33)) * 0xff51afd7ed558ccdULL;
    hash = (hash ^ (hash >> 33)) * 0xc4ceb9fe1a85ec53ULL;
    return std::size_t(hash ^ (hash >> 33));
}

// The listed peers' places by peer id: open addressing over the ids' hashes, a place compared by its id
// only when the hashes agree.
class PeerPlaces {
public:
    explicit PeerPlaces(std::vector<QStringView> peers) : peers_(std::move(peers))
    {
        // At most two thirds full, in as few cache lines as that allows.
        std::size_t capacity = 16;
        while (capacity * 2 < peers_.size() * 3) capacity *= 2;
        mask_ = capacity - 1;
        slots_.assign(capacity, Slot{});
        for (std::size_t i = 0; i < peers_.size(); ++i) {
            const std::size_t hash = peerHash(peers_[i]);
            std::size_t at = hash & mask_;
            while (slots_[at].place != 0) at = (at + 1) & mask_;
            slots_[at] = {std::uint32_t(hash >> 32), std::uint32_t(i + 1)};
        }
    }

    [[nodiscard]] std::optional<std::uint32_t> find(QStringView peer) const
    {
        const std::size_t hash = peerHash(peer);
        const auto check = std::uint32_t(hash >> 32);
        for (std::size_t at = hash & mask_; slots_[at].place != 0; at = (at + 1) & mask_)
            if (slots_[at].check == check && peers_[slots_[at].place - 1] == peer) return slots_[at].place - 1;
        return std::nullopt;
    }

private:
    struct Slot {
        std::uint32_t check = 0; // the hash's high half
        std::uint32_t place = 0; // one more than the peer's place; 0 for an empty slot
    };
    std::vector<QStringView> peers_;
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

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
    // The matching contacts and groups by position; nothing is copied until the end.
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
    // The groups' peer ids live here, so the lookup below holds views of every listed peer.
    std::vector<QString> groupPeers;
    for (const HomeGroup& group : inputs.listedGroups) {
        if (!group.active()) continue;
        if (!query.isEmpty() && !group.title.toLower().contains(query)) continue;
        groups.push_back(&group);
        groupPeers.push_back(homeGroupPeer(group.id));
    }
    const std::size_t count = contacts.size() + groups.size();
    std::vector<QStringView> peers;
    peers.reserve(count);
    for (const Contact* contact : contacts) peers.emplace_back(contact->id);
    for (const QString& peer : groupPeers) peers.emplace_back(peer);
    std::vector<Ranked> ranked(count);
    for (std::size_t i = 0; i < count; ++i) ranked[i] = {0, std::uint32_t(i)};
    const std::size_t sources = inputs.activity.size() + inputs.outboxActivity.size() + inputs.hints.size();
    if (count * 32 < sources) {
        // A short list (a narrow search) looks its peers up instead: three tree searches of a dozen
        // comparisons each cost less than walking every source only for a few dozen peers.
        for (std::size_t i = 0; i < count; ++i) ranked[i].micros = latestOf(inputs, peers[i].toString()).micros();
    } else {
        // Each time source walked once, its peers found through one hash of the listed peers.
        const PeerPlaces places(std::move(peers));
        const auto raise = [&](const QString& peer, Timestamp at) {
            if (const std::optional<std::uint32_t> place = places.find(peer))
                ranked[*place].micros = std::max(ranked[*place].micros, at.micros());
        };
        for (const auto& [peer, at] : inputs.activity) raise(peer, at);
        for (const auto& [peer, at] : inputs.outboxActivity) raise(peer, at);
        for (const auto& [peer, hint] : inputs.hints)
            if (hint.unreadCount > 0) raise(peer, hint.latestAt);
    }
    sortNewestFirst(ranked);
    QList<HomeItem> ordered;
    ordered.reserve(qsizetype(count));
    for (const Ranked& r : ranked) {
        if (r.position < contacts.size()) ordered.emplace_back(std::in_place_type<Contact>, *contacts[r.position]);
        else ordered.emplace_back(std::in_place_type<HomeGroup>, *groups[r.position - contacts.size()]);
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
