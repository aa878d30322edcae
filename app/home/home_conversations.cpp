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

// A conversation's newest time and its place in the combined order.
struct Ranked {
    std::int64_t micros;
    std::uint32_t position;
};

// A stable radix sort by a 64-bit key, low byte first: it counts every byte in one walk and skips a byte
// every key shares.
template <class T, class KeyOf>
void radixSort(std::vector<T>& items, KeyOf keyOf)
{
    const std::size_t count = items.size();
    std::array<std::array<std::size_t, 256>, 8> counts{};
    for (const T& item : items) {
        const std::uint64_t key = keyOf(item);
        for (std::size_t byte = 0; byte < 8; ++byte) ++counts[byte][(key >> (8 * byte)) & 0xff];
    }
    std::vector<T> spare(count);
    for (std::size_t byte = 0; byte < 8; ++byte) {
        std::array<std::size_t, 256>& starts = counts[byte];
        if (std::find(starts.begin(), starts.end(), count) != starts.end()) continue;
        std::size_t next = 0;
        for (std::size_t& start : starts) next += std::exchange(start, next);
        for (const T& item : items) spare[starts[(keyOf(item) >> (8 * byte)) & 0xff]++] = item;
        items.swap(spare);
    }
}

// Newest first, equal times in place order.
void sortNewestFirst(std::vector<Ranked>& ranked)
{
    // Larger keys for older times, so ascending keys are newest first.
    radixSort(ranked, [](const Ranked& r) { return ~(std::uint64_t(r.micros) ^ (std::uint64_t(1) << 63)); });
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
    // The last units gathered in a register: copied through memory, byte-sized stores and one wide load
    // stall the load until the stores have landed.
    std::uint64_t tail = 0;
    for (std::size_t unit = 0; unit < left; ++unit) tail |= std::uint64_t(at[unit]) << (16 * unit);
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

HomeItem HomeListed::item() const
{
    if (contact_) return *contact_;
    return *group_;
}

QString homeConversationPeer(const HomeListed& listed)
{
    if (const Contact* contact = listed.contact()) return contact->id;
    return homeGroupPeer(listed.group()->id);
}

// The texts searched, by place in the order, and every pair of neighbouring code units in them, each kept
// as one word: the side (contact or group) and the two units in the high bits, the place in the low 31.
// Sorted, the places of one pair form one ascending run: its texts in the list's order.
struct HomeConversationOrder::SearchIndex {
    std::vector<QString> names;     // a contact's shown name, a group's lower-cased title
    std::vector<QString> subtitles; // a contact's subtitle
    std::vector<std::uint64_t> pairs;

    static constexpr int placeBits = 31;
    static constexpr std::uint64_t placeMask = (std::uint64_t(1) << placeBits) - 1;

    // Contacts match case-insensitively: unit by unit under simple case folding, which leaves surrogates
    // alone, so a pair with a surrogate is never looked up and never kept. Groups match their lower-cased
    // title exactly.
    static std::optional<std::uint64_t> pairOf(bool group, QChar first, QChar second)
    {
        if (group) return (std::uint64_t(1) << 32) | (std::uint64_t(first.unicode()) << 16) | second.unicode();
        if (first.isSurrogate() || second.isSurrogate()) return std::nullopt;
        return (std::uint64_t(folded(first.unicode())) << 16) | folded(second.unicode());
    }
    static char32_t folded(char16_t unit)
    {
        if (unit < 0x80) return unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit;
        return QChar::toCaseFolded(char32_t(unit));
    }

    void add(bool group, const QString& text, std::uint32_t place)
    {
        for (qsizetype i = 0; i + 1 < text.size(); ++i)
            if (const std::optional<std::uint64_t> pair = pairOf(group, text[i], text[i + 1]))
                pairs.push_back((*pair << placeBits) | place);
    }

    // The places whose texts hold the pair, ascending.
    [[nodiscard]] std::pair<const std::uint64_t*, const std::uint64_t*> placesOf(std::uint64_t pair) const
    {
        const auto first = std::lower_bound(pairs.begin(), pairs.end(), pair << placeBits);
        const auto last = std::upper_bound(first, pairs.end(), (pair << placeBits) | placeMask);
        return {pairs.data() + (first - pairs.begin()), pairs.data() + (last - pairs.begin())};
    }
};

namespace {

QString searchQuery(const QString& search) { return search.trimmed().toLower(); }

bool contactMatches(const QString& query, const QString& name, const QString& subtitle)
{
    if (name.contains(query, Qt::CaseInsensitive) || subtitle.contains(query, Qt::CaseInsensitive)) return true;
    // A query without a space can only match inside the name or inside the subtitle.
    return query.contains(QLatin1Char(' ')) && (name + QLatin1Char(' ') + subtitle).toLower().contains(query);
}

bool groupMatches(const QString& query, const QString& loweredTitle) { return loweredTitle.contains(query); }

} // namespace

HomeConversationOrder::HomeConversationOrder(const HomeListInputs& inputs) : inputs_(inputs)
{
    std::vector<HomeListed> listed;
    listed.reserve(std::size_t(inputs.contacts.size() + inputs.listedGroups.size()));
    for (const Contact& contact : inputs.contacts) listed.emplace_back(contact);
    // The groups' peer ids live here, so the lookup below holds views of every listed peer.
    std::vector<QString> groupPeers;
    for (const HomeGroup& group : inputs.listedGroups) {
        if (!group.active()) continue;
        listed.emplace_back(group);
        groupPeers.push_back(homeGroupPeer(group.id));
    }
    const std::size_t count = listed.size();
    std::vector<QStringView> peers;
    peers.reserve(count);
    for (const Contact& contact : inputs.contacts) peers.emplace_back(contact.id);
    for (const QString& peer : groupPeers) peers.emplace_back(peer);
    std::vector<Ranked> ranked(count);
    for (std::size_t i = 0; i < count; ++i) ranked[i] = {0, std::uint32_t(i)};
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
    sortNewestFirst(ranked);
    ordered_.reserve(count);
    for (const Ranked& r : ranked) ordered_.push_back(listed[r.position]);
}

HomeConversationOrder::~HomeConversationOrder() = default;

std::vector<HomeListed> HomeConversationOrder::scan(const QString& query, const SearchIndex* index) const
{
    std::vector<HomeListed> matching;
    for (std::size_t place = 0; place < ordered_.size(); ++place) {
        const HomeListed& listed = ordered_[place];
        bool matches = false;
        if (index) {
            matches = listed.contact() ? contactMatches(query, index->names[place], index->subtitles[place])
                                       : groupMatches(query, index->names[place]);
        } else if (const Contact* contact = listed.contact()) {
            matches = contactMatches(query, inputs_.name ? inputs_.name(*contact) : contact->name(),
                                     inputs_.subtitle ? inputs_.subtitle(*contact) : QString());
        } else {
            matches = groupMatches(query, listed.group()->title.toLower());
        }
        if (matches) matching.push_back(listed);
    }
    return matching;
}

std::vector<HomeListed> HomeConversationOrder::conversations(const QString& search) const
{
    const QString query = searchQuery(search);
    if (query.isEmpty()) return ordered_;
    // One search reads the texts once; an index pays from the next search on, as a search is typed.
    if (!index_ && !searched_) {
        searched_ = true;
        return scan(query, nullptr);
    }
    if (!index_) {
        auto index = std::make_unique<SearchIndex>();
        index->names.reserve(ordered_.size());
        index->subtitles.reserve(ordered_.size());
        qsizetype units = 0;
        for (const HomeListed& listed : ordered_) {
            if (const Contact* contact = listed.contact()) {
                index->names.push_back(inputs_.name ? inputs_.name(*contact) : contact->name());
                index->subtitles.push_back(inputs_.subtitle ? inputs_.subtitle(*contact) : QString());
            } else {
                index->names.push_back(listed.group()->title.toLower());
                index->subtitles.emplace_back();
            }
            units += index->names.back().size() + index->subtitles.back().size();
        }
        index->pairs.reserve(std::size_t(units));
        for (std::uint32_t place = 0; place < ordered_.size(); ++place) {
            const bool group = ordered_[place].group() != nullptr;
            index->add(group, index->names[place], place);
            index->add(group, index->subtitles[place], place);
        }
        // By pair alone: the sort keeps each pair's places in the ascending order they were added in.
        radixSort(index->pairs, [](std::uint64_t pair) { return pair >> SearchIndex::placeBits; });
        index->pairs.erase(std::unique(index->pairs.begin(), index->pairs.end()), index->pairs.end());
        index_ = std::move(index);
    }
    // A space may match across a contact's name and subtitle, and one letter holds no pair: those read
    // every text.
    if (query.size() < 2 || query.contains(QLatin1Char(' '))) return scan(query, index_.get());
    // Each side's candidates are the places of the query's rarest pair; with a query of just that pair
    // they are its matches.
    using Run = std::pair<const std::uint64_t*, const std::uint64_t*>;
    const auto rarest = [&](bool group) -> std::optional<Run> {
        std::optional<Run> best;
        for (qsizetype i = 0; i + 1 < query.size(); ++i) {
            const std::optional<std::uint64_t> pair = SearchIndex::pairOf(group, query[i], query[i + 1]);
            if (!pair) continue;
            const Run run = index_->placesOf(*pair);
            if (!best || run.second - run.first < best->second - best->first) best = run;
        }
        return best;
    };
    const std::optional<Run> contacts = rarest(false);
    if (!contacts) return scan(query, index_.get());
    const Run groups = *rarest(true);
    const bool exact = query.size() == 2;
    std::vector<HomeListed> matching;
    matching.reserve(std::size_t(contacts->second - contacts->first + groups.second - groups.first));
    const auto take = [&](std::uint64_t pair) {
        const auto place = std::size_t(pair & SearchIndex::placeMask);
        const HomeListed& listed = ordered_[place];
        if (exact || (listed.contact() ? contactMatches(query, index_->names[place], index_->subtitles[place])
                                       : groupMatches(query, index_->names[place])))
            matching.push_back(listed);
    };
    // The two runs merged by place.
    const std::uint64_t* c = contacts->first;
    const std::uint64_t* g = groups.first;
    while (c != contacts->second || g != groups.second) {
        if (g == groups.second || (c != contacts->second && (*c & SearchIndex::placeMask) < (*g & SearchIndex::placeMask)))
            take(*c++);
        else
            take(*g++);
    }
    return matching;
}

std::vector<HomeListed> homeConversations(const HomeListInputs& inputs, const QString& search)
{
    HomeConversationOrder order(inputs);
    const QString query = searchQuery(search);
    if (query.isEmpty()) return std::move(order.ordered_);
    return order.scan(query, nullptr);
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
