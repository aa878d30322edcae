// What the group conversation page takes from neighbouring features, registered by those features at
// start: the group video control of the header, the members page behind the details action, the group
// attachment panel and the task strip. A member left empty means its feature is not there: the header
// shows no call control, the details action opens nothing, the composer offers no attachments and no
// strip stands under the header.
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
    // The group attachment panel for the page; the busy callback tells the page while a pick runs.
    std::function<void(QWidget* page, AppState&, const QString& groupId, std::function<void(bool busy)> busy)>
        groupAttachments;
    // The task strip of the group under the header, and the page's loaded messages told to it.
    std::function<QWidget*(AppState&, const QString& groupId, const QString& title)> taskPin;
    std::function<void(QWidget* pin, const std::vector<std::shared_ptr<const ChatMessage>>& messages)> taskPinMessages;
};

[[nodiscard]] const GroupPageNeighbours& groupPageNeighbours();
// Replaces the registered neighbours (an empty set: none registered).
void registerGroupPageNeighbours(GroupPageNeighbours neighbours);
// Sets one feature's members and leaves the others' as they are.
void amendGroupPageNeighbours(const std::function<void(GroupPageNeighbours&)>& amend);

} // namespace kavo
