// The room frame of the games that read a room state whole with a reader of their own (connect four,
// reversi, gomoku, hex): the last good reading and whether the newest state could not be read, the revision
// it was read at, the count of states that arrived (a refused move is told only while none arrived since),
// the user's pending cell, and the game's board with its toast, the board's preview, the toast controller
// and settings. The settings are loaded at once; a change of them refreshes the screen; the top bar's settings
// open the game's sheet of them.
#pragma once

#include "base/clock.h"
#include "base/errors.h"
#include "base/json.h"
#include "games/shell/board_preview_controller.h"
#include "games/shell/board_room_frame.h"
#include "games/shell/board_status_line.h"
#include "games/shell/board_toast.h"
#include "games/shell/game_switch_settings.h"
#include "model/json_values.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <chrono>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace kavo {

class GameFeedback;

// The result sheet's delay of a game whose end shows a mark on the board (a line, a chain) that the sheet
// waits for: withMark after a finished state its reader reads with the mark, otherwise after any other,
// or after one the reader refuses.
template <typename Reading>
[[nodiscard]] std::function<std::chrono::milliseconds(const Json& state)>
boardRoomDelayAfterMark(std::function<bool(const Reading& reading)> marked, std::chrono::milliseconds withMark,
                        std::chrono::milliseconds otherwise)
{
    return [marked = std::move(marked), withMark, otherwise](const Json& state) {
        bool mark = false;
        try {
            mark = marked(Reading::parse(state));
        } catch (const FormatError&) {
            mark = false;
        }
        return mark ? withMark : otherwise;
    };
}

template <typename Reading, typename Board, typename Settings>
class BoardRoomReadingOf : public BoardRoomFrame {
public:
    [[nodiscard]] const Reading& reading() const { return *view_; }
    [[nodiscard]] bool unavailable() const { return unavailable_; }
    [[nodiscard]] Board* board() const { return board_; }
    [[nodiscard]] BoardPreviewController* controller() const { return controller_; }
    [[nodiscard]] BoardToastController* toast() const { return toast_; }
    [[nodiscard]] Settings* settings() const { return settings_; }
    [[nodiscard]] BoardStatusLine* statusStrip() const { return status_; }

protected:
    using SettingsSheet = std::function<QCoro::Task<void>(QWidget* context, GameFeedback& feedback, Settings& settings)>;

    // toastTimes: how long the game's toast stands.
    BoardRoomReadingOf(const GameOnlineContract& contract, BoardRoomLook look, Services services, SettingsSheet settingsSheet,
                       BoardToastTimes toastTimes, QWidget* parent)
        : BoardRoomFrame(contract, std::move(look), std::move(services), parent), controller_(new BoardPreviewController(this)),
          toast_(new BoardToastController(this->services().clock != nullptr ? *this->services().clock : systemClock(), toastTimes, this)),
          settings_(new Settings(this->services().store, this)), settingsSheet_(std::move(settingsSheet))
    {
        settings_->load();
        connect(settings_, &GameSwitchSettings::changed, this, [this] { refresh(); });
    }

    // The reading has the own seat to move: a player, a readable state, playing.
    [[nodiscard]] bool ownSeatToMove() const
    {
        return !spectator() && !unavailable_ && view_->playing() && view_->turnSeat() == contract().mySeat;
    }
    // The frame hands over every new snapshot; the reading follows each revision, moved pieces or not.
    void followRevision()
    {
        if (!sameJsonValue(readRevision_, contract().revision)) readRoom();
    }
    // Sends the user's placement, its cell already pending: refused while no newer state arrived, the frame
    // took it back and the toast says why.
    QCoro::Task<void> sendPlacement(Json action)
    {
        const QPointer<BoardRoomFrame> self(this);
        const int before = arrivals_;
        auto sent = sendMove(std::move(action));
        co_await std::move(sent);
        if (self && !pending_ && arrivals_ == before && !hasPendingMove())
            toast_->show(gameWord("move_failed"), VeradGlyph::block);
    }
    // The part of the board the toast keeps off, in the board's terms (a board drawn inside its view).
    [[nodiscard]] virtual QRect toastKeepsOff() const { return board_->rect(); }
    // A refused tap of a spectator: the toast says the user only watches. False for a player.
    bool toldWatching()
    {
        if (!spectator()) return false;
        toast_->show(gameWord("watch_only"), VeradGlyph::eye);
        return true;
    }

    std::optional<Reading> view_;
    bool unavailable_ = false;
    Json readRevision_;
    int arrivals_ = 0;
    std::optional<int> pending_;
    BoardPreviewController* controller_;
    BoardToastController* toast_;
    Settings* settings_;
    Board* board_ = nullptr;
    BoardStatusLine* status_ = nullptr;

private:
    SettingsSheet settingsSheet_;

    void dropPending() override { pending_.reset(); }
    void openSettings() override { (void)settingsSheet_(this, feedback(), *settings_); }
    [[nodiscard]] QWidget* makeBoard() override
    {
        board_ = new Board(std::remove_cvref_t<decltype(std::declval<const Board&>().inputs())>{});
        board_->setObjectName(prefix() + QStringLiteral("-online-board"));
        auto* toast = new BoardToast(toast_, this);
        toast->keepOff(board_, [this] { return toastKeepsOff(); });
        return board_;
    }
};

} // namespace kavo
