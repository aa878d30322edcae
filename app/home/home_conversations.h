// Which conversations the home lists and in which order, and the walk of the chats double tap through the
// unread ones. The pure forms take their inputs as values (tests and the benchmark feed them); the AppState
// forms gather them from the state and the features' public faces. The order answers with places in its
// inputs rather than copies, so that a search typed letter by letter costs little beside the list it shows.
#pragma once

#include "base/timestamp.h"
#include "home/home_ports.h"
#include "model/contact.h"
#include "store/conversation_preview.h"

#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace kavo {

class AppState;

// A contact or a group, in one mixed list.
using HomeItem = std::variant<Contact, HomeGroup>;

// "group:" and the id for a group, the contact's id for a contact.
[[nodiscard]] QString homeGroupPeer(const QString& groupId);
[[nodiscard]] QString homeConversationPeer(const HomeItem& item);
// "kavos-conversation:" and the peer id.
[[nodiscard]] QString conversationRouteName(const QString& peerId);

struct HomeListInputs {
    QList<Contact> contacts;
    QList<HomeGroup> groups;       // every known group (the double tap's candidates)
    QList<HomeGroup> listedGroups; // the groups the list shows
    store::ContactMessageHints hints;
    store::ConversationActivity activity;
    std::map<QString, Timestamp> outboxActivity;
    // The shown name and the subtitle a contact is searched by.
    std::function<QString(const Contact&)> name;
    std::function<QString(const Contact&)> subtitle;
};

// One listed conversation: a contact or a group of the inputs it was ordered from, which it points into.
class HomeListed {
public:
    explicit HomeListed(const Contact& contact) : contact_(&contact) {}
    explicit HomeListed(const HomeGroup& group) : group_(&group) {}

    [[nodiscard]] const Contact* contact() const { return contact_; }
    [[nodiscard]] const HomeGroup* group() const { return group_; }
    // A copy that outlives the inputs.
    [[nodiscard]] HomeItem item() const;

    friend bool operator==(const HomeListed&, const HomeListed&) = default;

private:
    const Contact* contact_ = nullptr;
    const HomeGroup* group_ = nullptr;
};

[[nodiscard]] QString homeConversationPeer(const HomeListed& listed);

// The inputs prepared for ordering once, then asked for any number of queries: every conversation's newest
// time and the order they give are found when it is made, a search index of the names and titles on the
// second search (a single search reads every text once, cheaper than indexing them). The inputs must
// outlive it unchanged; each answer points into them.
class HomeConversationOrder {
public:
    explicit HomeConversationOrder(const HomeListInputs& inputs);
    ~HomeConversationOrder();
    HomeConversationOrder(const HomeConversationOrder&) = delete;
    HomeConversationOrder& operator=(const HomeConversationOrder&) = delete;

    // Contacts matching the trimmed, lower-cased query by name and subtitle, then active listed groups by
    // title; newest activity first, equal activity in that combined order.
    [[nodiscard]] std::vector<HomeListed> conversations(const QString& search) const;

private:
    struct SearchIndex;
    friend std::vector<HomeListed> homeConversations(const HomeListInputs& inputs, const QString& search);

    [[nodiscard]] std::vector<HomeListed> scan(const QString& query, const SearchIndex* index) const;

    const HomeListInputs& inputs_;
    std::vector<HomeListed> ordered_;
    mutable std::unique_ptr<SearchIndex> index_;
    mutable bool searched_ = false;
};

// One query of inputs asked once: the order prepared for it alone, searched without an index.
[[nodiscard]] std::vector<HomeListed> homeConversations(const HomeListInputs& inputs, const QString& search);
// The unread conversation after the last one opened, oldest newest-unread first, ties by peer id; none
// when nothing of a contact or an active group is unread.
[[nodiscard]] std::optional<QString> nextUnreadChatPeer(const HomeListInputs& inputs,
                                                        const std::optional<QString>& lastPeer);

// The inputs as the state and its features hold them now.
[[nodiscard]] HomeListInputs homeListInputs(AppState& state, const HomeGroupsPort* groups);
[[nodiscard]] int homeUnreadCount(AppState& state, const QString& peerId);

} // namespace kavo
