// What the group conversation page takes from neighbouring features, registered by those features at
// start: the group video control of the header, the members page behind the details action, the games and
// tasks tiles of the attachment panel and the task strip. A member left empty means its feature is not
// there: the header shows no call control, the details action opens nothing, the panel offers no such tile
// and no strip stands under the header.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace kavo {

class AppState;
class ChatMessage;

// What the members page answers: whether it closed itself after the user left or closed the group (or
// the group was lost), the message chosen in its history search, and whether the start of the
// conversation was asked for.
struct GroupDetailsOutcome {
    bool closed = false;
    std::optional<QString> revealMessageId;
    bool openStart = false;
};

struct GroupPageNeighbours {
    // Group video: the header's call control of the group, placed at the end of the bar.
    std::function<QWidget*(AppState&, const QString& groupId, QWidget* parent)> groupCallAction;
    // The members page of the group, pushed over the conversation; completes when it closed.
    std::function<QCoro::Task<GroupDetailsOutcome>(QWidget* context, AppState&, QString groupId)> groupDetails;
    // Games in the group, the attachment panel's games tile: whether the game hall offers group games
    // (answered within 1.5 s), and the game picker for the group, whose chosen card goes out through sendCard.
    std::function<QCoro::Task<bool>(AppState&)> groupGamesOffered;
    std::function<QCoro::Task<void>(QWidget* context, AppState&, QString groupId,
                                    std::function<QCoro::Task<void>(QString cardText)> sendCard)>
        startGroupGame;
    // The attachment panel's tasks tile: the group's tasks page pushed over the conversation.
    std::function<void(QWidget* context, AppState&, const QString& groupId, const QString& title)> openGroupTasks;
    // The task strip of the group under the header, and the page's loaded messages told to it.
    std::function<QWidget*(AppState&, const QString& groupId, const QString& title)> taskPin;
    std::function<void(QWidget* pin, const std::vector<std::shared_ptr<const ChatMessage>>& messages)> taskPinMessages;
};

// The state's neighbours, none registered before the first registration.
[[nodiscard]] const GroupPageNeighbours& groupPageNeighbours(AppState& state);
// Replaces the registered neighbours (an empty set: none registered).
void registerGroupPageNeighbours(AppState& state, GroupPageNeighbours neighbours);
// Sets one feature's members and leaves the others' as they are.
void amendGroupPageNeighbours(AppState& state, const std::function<void(GroupPageNeighbours&)>& amend);

} // namespace kavo
