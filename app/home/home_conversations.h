// Which conversations the home lists and in which order, and the walk of the chats double tap through the
// unread ones. The pure forms take their inputs as values (tests and the benchmark feed them); the AppState
// forms gather them from the state and the features' public faces.
#pragma once

#include "base/timestamp.h"
#include "home/home_ports.h"
#include "model/contact.h"
#include "store/conversation_preview.h"

#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <variant>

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

// Contacts matching the trimmed, lower-cased query by name and subtitle, then active listed groups by title;
// newest activity first, equal activity in that combined order.
[[nodiscard]] QList<HomeItem> homeConversations(const HomeListInputs& inputs, const QString& search);
// The unread conversation after the last one opened, oldest newest-unread first, ties by peer id; none
// when nothing of a contact or an active group is unread.
[[nodiscard]] std::optional<QString> nextUnreadChatPeer(const HomeListInputs& inputs,
                                                        const std::optional<QString>& lastPeer);

// The inputs as the state and its features hold them now.
[[nodiscard]] HomeListInputs homeListInputs(AppState& state, const HomeGroupsPort* groups);
[[nodiscard]] int homeUnreadCount(AppState& state, const QString& peerId);

} // namespace kavo
