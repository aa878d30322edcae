// The way into a hex match against the computer and the page it is played on: the set-up sheet (board
// size, level, colour, the record at that size and level, the swap note), the stored choice, and the page
// on the vs-computer template with its own local match (the swap), the player bars with their colours and
// the swapped tag, the swap offer, the board with its preview, toast and first-play tip, the status line,
// Hint where Flip would stand, and the result sheet once per end.
#pragma once

#include "games/hex/hex_board.h"
#include "games/hex/hex_local_game.h"
#include "games/hex/hex_page_controls.h"
#include "games/shell/game_inputs_ai_page.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

namespace kavo::hex {

class HexColourLine;
class HexStoneIcon;

// What the hex page is given by whoever opens it.
using HexAiServices = GameOwnAiServices<HexAiMoveFunction>;

// The stored choice of the entry.
struct HexAiChoice {
    int size = 11;
    int level = 3;
    QString side = QStringLiteral("red");
    friend bool operator==(const HexAiChoice&, const HexAiChoice&) = default;
};
// Hex's description for the shared stored choice: levels 1..6 from 3, red, random or blue.
[[nodiscard]] GameAiDescription hexAiDescription();
// Size (9, 11, 13 or 19, else 11), level (clamped into 1..6), side (as stored) in that order; a failing
// store stops the reading and the rest keep their defaults.
[[nodiscard]] HexAiChoice readHexAiChoice(const GameAiRecord::StoreOpener& store);
// The same order; a failing write skips the rest.
void storeHexAiChoice(const GameAiRecord::StoreOpener& store, const HexAiChoice& choice);

// The set-up sheet; none when dismissed.
QCoro::Task<std::optional<HexAiChoice>> showHexAiSetup(QWidget* context, HexAiChoice initial, GameAiRecord::StoreOpener store);
// Shows the sheet, stores the choice and pushes the page; completes when the page is closed (at once
// when the sheet is dismissed).
QCoro::Task<void> openHexAi(QWidget* context, HexAiServices services = {});

// The page's sides are the seats: 0 the user, 1 the computer, whichever colour each plays after a swap.
class HexAiPage final : public GameInputsAiPageOf<LocalHexGame, HexBoardView, HexSettings> {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kResultAfterConnection{1100};
    static constexpr std::chrono::milliseconds kResultAfterResign{350};

    HexAiPage(int size, int level, bool humanPlaysRed, HexAiServices services, QWidget* parent = nullptr);

    [[nodiscard]] HexColourLine* colourLine(int seat) const { return lines_[seat == 1 ? 1 : 0]; }
    [[nodiscard]] HexSwapBanner* swapBanner() const { return banner_; }
    [[nodiscard]] HexFirstTip* tip() const { return tip_; }
    // The text of the status line: the swap hint while it stands, else the state's.
    [[nodiscard]] QString shownStatus() const;
    [[nodiscard]] QString statusText() const;

private:
    [[nodiscard]] QWidget* makeStrip() override;
    [[nodiscard]] QWidget* makeTip() override;
    [[nodiscard]] QWidget* makeAvatar(int side, bool human) override;
    [[nodiscard]] QString topBarSubtitle() const override;
    void refreshGame() override;
    [[nodiscard]] QWidget* barBelow(int side) const override { return lines_[side == 1 ? 1 : 0]; }
    [[nodiscard]] QString reasonText() const override;
    [[nodiscard]] QString resultDetail() const override;
    [[nodiscard]] std::optional<std::chrono::milliseconds> endDelay() const override;
    void matchStarted() override;
    void matchChanged() override;
    void rejected(HexTapRejection rejection);
    QCoro::Task<void> swap();
    [[nodiscard]] QString hexWord(const char* key) const;

    int size_;
    HexFirstTip* tip_ = nullptr;
    HexSwapBanner* banner_ = nullptr;
    HexStoneIcon* avatars_[2] = {nullptr, nullptr};
    HexColourLine* lines_[2] = {nullptr, nullptr};
    int seenSwaps_ = 0;
};

} // namespace kavo::hex
