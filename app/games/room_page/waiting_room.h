// The body of the room page under its header, for every room that no online view takes: the players
// panel, the connection row, the phase, the game's pre-start panel, the buttons of the waiting room, the
// pending invitations, the classic stages or the update notice, and the busy strip, failure and Retry;
// laid out as one column, or as the stage beside a side column on a wide window.
#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace kavo {

class AppState;
class GameClassicStageView;
struct GameClassicStageInputs;
struct GameSeatInfo;

// What the body draws, computed by the page from its session.
struct WaitingRoomInputs {
    Json room = Json::object();
    bool active = true;
    bool busy = false;
    std::optional<QString> error;
    bool pendingAction = false;
    bool realtime = false;
    bool eventsExist = false;
    bool connected = false;
    std::optional<std::vector<int>> tiles;
    std::optional<int> selectedCell;
    bool sound = true;
    double bottomInset = 0; // the window's bottom safe inset
    double windowHeight = 0;
    QString retryLabel;

    std::function<QCoro::Task<bool>(Json action)> action;
    std::function<void()> retry;                          // sends the unconfirmed action again
    std::function<void(std::optional<Json> options)> again; // a rematch
    std::function<void()> invite;
    std::function<void()> decline;
    std::function<void(int cell)> cell;
    std::function<void()> toggleSound;
    std::function<GameSeatInfo(int seat)> seatInfo;
};

// The columns of the players panel: 2 for four seats, else one per seat, fewer while a cell would be
// narrower than 110 points, never fewer than two (none without seats).
[[nodiscard]] int waitingRoomColumns(int seats, double width);
// Stage beside a side column: at least 600 wide and 1.2 times as wide as high.
[[nodiscard]] bool waitingRoomSplit(QSizeF size);
// The side column of the split layout: 0.42 of the width, at most 320.
[[nodiscard]] double waitingRoomSideWidth(double width);

class WaitingRoomBody final : public QWidget {
    Q_OBJECT
public:
    WaitingRoomBody(AppState& state, QWidget* parent = nullptr);

    // Builds the body afresh for the inputs.
    void setInputs(WaitingRoomInputs inputs);
    [[nodiscard]] const WaitingRoomInputs& inputs() const { return inputs_; }
    [[nodiscard]] bool split() const { return split_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    [[nodiscard]] bool hasStage() const;
    [[nodiscard]] QWidget* stage(QWidget* parent);
    [[nodiscard]] QWidget* position(const Json& position, QWidget* parent);
    [[nodiscard]] QWidget* classicStage(const std::function<QWidget*(const GameClassicStageInputs&, QWidget*)>& make, const GameClassicStageInputs& inputs,
                                        const QString& family, QWidget* parent);
    [[nodiscard]] QWidget* waitingArt(QWidget* parent, bool bounded);
    [[nodiscard]] QWidget* playersPanel(QWidget* parent);
    void addSideItems(QVBoxLayout* column, QWidget* parent);
    void addTailItems(QVBoxLayout* column, QWidget* parent);
    [[nodiscard]] QWidget* buttonRow(QWidget* parent);
    [[nodiscard]] QWidget* invitations(QWidget* parent);
    [[nodiscard]] QWidget* soundControl(QWidget* parent);
    [[nodiscard]] QString phase() const;
    [[nodiscard]] int mySeat() const;
    [[nodiscard]] bool isHost() const;

    AppState& state_;
    WaitingRoomInputs inputs_;
    QWidget* content_ = nullptr;
    // The classic stage of the last build, kept over a rebuild for the same family.
    QPointer<GameClassicStageView> keptStage_;
    QString keptFamily_;
    bool split_ = false;
    bool built_ = false;
    QSize builtSize_;
};

} // namespace kavo
