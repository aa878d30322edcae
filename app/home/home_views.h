// The views the home hosts and other screen folders provide: the chats header, the conversation list, the
// empty pane's placeholder, direct and group conversations, the circle, hall and settings tabs. Each folder
// puts its view here at start-up; what no folder provides has a plain form of the home's own.
#pragma once

#include "home/home_conversations.h"
#include "home/home_deep_open_views.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace kavo {

class AppState;
struct ScreenContext;

// The conversation list's search text, shared by the header's field and the list.
class HomeSearch final : public QObject {
    Q_OBJECT
public:
    [[nodiscard]] const QString& text() const { return text_; }
    void setText(const QString& text);

signals:
    void textChanged(const QString& text);

private:
    QString text_;
};

// A conversation to show: the contact or the group, and whether a group page gets its video action.
struct HomeConversationTarget {
    HomeItem item;
    bool videoAction = false;
};

// The personalisation pickers and editors the settings' preference pages host. Their folder puts them here;
// until it does, a page shows its empty state under its title.
struct HomePersonalViews {
    std::function<QWidget*(const ScreenContext&)> appearancePreview;
    std::function<QWidget*(const ScreenContext&)> themePicker;
    std::function<QWidget*(const ScreenContext&)> modePicker;
    // The bubbles of one side of a conversation, or the program's own when the conversation is none.
    std::function<QWidget*(const ScreenContext&, const std::optional<QString>& conversationId, bool outgoing)>
        bubbleThemePicker;
    // The font of one side (none: both) of a conversation, or of the whole interface.
    std::function<QWidget*(const ScreenContext&, const std::optional<QString>& conversationId,
                           std::optional<bool> outgoing, bool wholeInterface)>
        fontPreferences;
    // Asks which side and opens the font page of that side.
    std::function<QWidget*(const ScreenContext&, const QString& conversationId)> conversationFontTargetsPage;
    // The note editor and the background chooser of a contact's conversation, shown inside a page.
    std::function<QWidget*(const ScreenContext&, const Contact&)> contactNoteSheet;
    std::function<QWidget*(const ScreenContext&, const Contact&)> conversationBackgroundSheet;
    // The standard emoji grid under a composer; it calls back with the chosen emoji. Absent: the personal
    // panel's emoji tab stays empty.
    std::function<QWidget*(const ScreenContext&, std::function<void(const QString&)> onEmoji)> emojiGrid;
};

struct HomeViews {
    std::function<QWidget*(const ScreenContext&, HomeSearch&)> chatsHeader;
    std::function<QWidget*(const ScreenContext&, HomeSearch&)> conversationList;
    std::function<QWidget*(const ScreenContext&)> placeholder;
    // A direct or group conversation; it reads ConversationPaneScope above it.
    std::function<QWidget*(const ScreenContext&, const HomeConversationTarget&)> conversation;
    // The circle and hall tabs get the session's social controller (none on a linked computer).
    std::function<QWidget*(const ScreenContext&, HomeSocialController*)> circleTab;
    std::function<QWidget*(const ScreenContext&, HomeSocialController*)> hallTab;
    std::function<QWidget*(const ScreenContext&)> settingsTab;
    // Left as they are by completed(): the settings pages show their empty state for what is not here.
    HomePersonalViews personal;
    // What deep opens lead to; an open whose destination is not here stays pending.
    HomeDeepOpenViews deepOpens;
    // The hall's game-turn push switch, shown among the notification settings; its host turns it on and
    // off with QWidget::setEnabled as changes become allowed. Left empty by completed(): no row.
    std::function<QWidget*(const ScreenContext&)> gameTurnPushTile;

    // The program's registry the home reads; the folders fill it at start-up.
    [[nodiscard]] static HomeViews& of(AppState& state);
    // Each empty member from the home's own forms.
    [[nodiscard]] HomeViews completed() const;
};

} // namespace kavo
