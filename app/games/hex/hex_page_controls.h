// The small pieces the hex page against the computer and the hex online view are built from: the toast
// with hex's two seconds, the status line with the cell names, the first-play tip with the two edge
// swatches, the swap offer banner, the colour line under a player's name, the settings sheet and the swap
// confirmation. Each takes what it shows from its inputs and calls back into its screen.
#pragma once

#include "games/hex/hex_board.h"
#include "games/shell/board_toast.h"
#include "games/shell/game_ai_record.h"
#include "games/shell/game_coach_tip.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <chrono>
#include <functional>

class QPushButton;

namespace kavo {
class BoardStatusLine;
class BoardStoneSettings;
class Clock;
class GameFeedback;
class GameLineText;
class VeradAnimation;
} // namespace kavo

namespace kavo::hex {

class HexEdgeSwatch;
class HexStoneIcon;

inline constexpr std::chrono::milliseconds kHexToastTime{2000};
// Hex's toast stands two seconds, a body or not.
inline constexpr BoardToastTimes kHexToastTimes{kHexToastTime, kHexToastTime};
// The light blue of the swap toasts' icon.
inline constexpr QRgb kHexSwapToastColor = 0xFF8AB4FF;

// The status line with the cell names of a board of `size` and hex's "tap_again" and "place".
[[nodiscard]] BoardStatusLine* hexStatusLine(QWidget* context, BoardPreviewController* controller, int size);

// The first-play tip: the rules in a card with the red and blue edge swatches at its title's end; shown
// until "got_it", which marks the tip seen in the settings.
class HexFirstTip final : public GameCoachTip {
    Q_OBJECT
public:
    HexFirstTip(QWidget* context, BoardStoneSettings* settings, GameAiRecord::StoreOpener store, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeSwatches();

    HexEdgeSwatch* swatches_[2];
};

// The offer to take the swap: a red stone, the offer and the "hex-swap" button; framed by the accent
// while a hint advises the swap.
class HexSwapBanner final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kFrame{180};

    HexSwapBanner(std::function<void()> onSwap, QWidget* parent = nullptr);

    void setBusy(bool busy);
    void setHighlighted(bool highlighted);
    [[nodiscard]] bool highlighted() const { return highlighted_; }
    [[nodiscard]] QPushButton* button() const { return button_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* button_;
    VeradAnimation* frame_;
    bool highlighted_ = false;
};

// A small stone of the colour, "Red · Join the two red edges" (or blue's), and the "swapped" tag.
class HexColourLine final : public QWidget {
    Q_OBJECT
public:
    explicit HexColourLine(QWidget* parent = nullptr);

    void setLook(int colour, bool swapped);
    [[nodiscard]] int colour() const { return colour_; }
    [[nodiscard]] bool swappedShown() const;
    [[nodiscard]] QString text() const;

private:
    HexStoneIcon* stone_;
    GameLineText* words_;
    GameLineText* tag_;
    int colour_ = 0;
};

// Confirm moves, coordinates, then sound and vibration.
QCoro::Task<void> showHexSettings(QWidget* context, GameFeedback& feedback, BoardStoneSettings& settings);
// True only when "swap" was pressed; an ordinary, not a destructive, question.
QCoro::Task<bool> confirmHexSwap(QWidget* context);

} // namespace kavo::hex
