// The one door of every online game: the room page over its room session. It shows the header page with
// the waiting room until the game starts, then hands the board to the game's own online view, keeping
// that view across snapshots; a retired game and an unavailable position get pages of their own. Changes
// of the session repaint it once, after a running page transition; it is active while its route is on
// top; its first load runs after its first frame.
#pragma once

#include "base/json.h"
#include "games/room/room_session.h"
#include "games/room_page/room_dispatch.h"
#include "games/shell/game_online_views.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace kavo {

class AppState;
class GameSeatScope;
class GameVideoRoom;
class SocialController;
class VeradConversationHeader;
class VeradNavigator;
class WaitingRoomBody;

class CommunityGameRoomPage final : public QWidget, public RoomSessionDelegate {
    Q_OBJECT
public:
    CommunityGameRoomPage(SocialController& social, std::optional<Json> space, QString roomId, QWidget* parent = nullptr);
    ~CommunityGameRoomPage() override;

    [[nodiscard]] RoomSession& session() const { return *session_; }
    // What the page shows now.
    [[nodiscard]] RoomPageKind shownKind() const { return shown_; }
    [[nodiscard]] GameOnlineView* onlineView() const { return view_; }
    [[nodiscard]] VeradConversationHeader* header() const { return header_; }
    [[nodiscard]] WaitingRoomBody* body() const { return body_; }
    [[nodiscard]] GameVideoRoom* videoRoom() const { return video_; }
    // The contract the page would hand a view now (the seat records, the live flag, the extras).
    [[nodiscard]] GameOnlineContract contract() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString subtitle() const;
    // Repaints drawn so far (one per coalesced change).
    [[nodiscard]] int repaints() const { return repaints_; }

    // The header's rules action and the waiting room's invitation flow.
    void showRules();
    void invite();
    void cell(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The session's delegate.
    QCoro::Task<bool> confirmLeave(RoomLeaveQuestion question) override;
    void closePage() override;
    void replacePage(QString roomId) override;
    void afterNextFrame(std::function<void()> step) override;

    [[nodiscard]] AppState& state() const;
    [[nodiscard]] bool alive() const;
    void followNavigator();
    void routeMaybeChanged();
    // One repaint per change, after the route's transition.
    void scheduleRepaint();
    void repaint();
    void showOnlineView(const RoomDispatchRow& row);
    void showHeaderPage();
    void showPlainPage(RoomPageKind kind);
    void dropOnlineView();
    void clearContent();
    [[nodiscard]] QWidget* headerBody(QWidget* parent);
    void decline();
    void leave();

    SocialController& social_;
    std::optional<Json> space_;
    QString roomId_;
    std::unique_ptr<RoomSession> session_;
    GameVideoRoom* video_ = nullptr;
    QWidget* content_ = nullptr; // the page subtree under the text scale
    QWidget* shownPage_ = nullptr;
    VeradConversationHeader* header_ = nullptr;
    WaitingRoomBody* body_ = nullptr;
    GameSeatScope* seatScope_ = nullptr;
    GameOnlineView* view_ = nullptr;
    std::optional<RoomDispatchRow> viewRow_;
    RoomPageKind shown_ = RoomPageKind::header;
    QPointer<VeradNavigator> navigator_;
    QMetaObject::Connection routes_;
    bool mounted_ = true;
    bool repaintScheduled_ = false;
    int repaints_ = 0;
    std::shared_ptr<bool> life_ = std::make_shared<bool>(true);
};

} // namespace kavo
