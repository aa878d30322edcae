// The result sheet of a guandan hand or match: who took it, the upgrade, both teams' levels before and
// after, the finish order with place badges and remaining cards, who is still awaited, and the next-hand,
// rematch, keep-watching and back buttons; it follows the room live. Also the place badge and the
// confetti over the header when the viewer's team wins the match.
#pragma once

#include "games/cards/cards_live_view.h"
#include "games/cards/cards_result_sheet.h"
#include "games/guandan/guandan_model.h"
#include "games/shell/game_online_views.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace kavo {
class VeradAnimation;
}

namespace kavo::guandan {

// The latest position of the room, which the result sheet rebuilds itself from.
using GdLiveView = cards::CardsLiveViewOf<GdView>;

// The medal chip of a finishing place: gold, silver, bronze, grey (a place outside 1..4 takes the nearest).
class GdPlaceBadge final : public QWidget {
public:
    GdPlaceBadge(int place, QString label, bool compact, QWidget* parent = nullptr);
    [[nodiscard]] static QRgb baseColor(int place);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int place_;
    QString label_;
    bool compact_;
};

// 54 strips thrown up from the middle and falling back, the same burst every time, over 2200 ms.
class GdConfetti final : public QWidget {
public:
    static constexpr int kRunMs = 2200;
    static constexpr int kStrips = 54;
    static constexpr int kSeed = 11;

    explicit GdConfetti(QWidget* parent = nullptr);
    [[nodiscard]] double progress() const;
    // Shows one frame and stops the run (the screens tool shows the burst mid-way).
    void setProgress(double progress);
    // Goes on from the progress to the end in the time the run has left (a rebuilt sheet keeps its burst).
    void resumeFrom(double progress);
    [[nodiscard]] bool running() const;
    // Where the strip lies at the progress, in a box of the size.
    [[nodiscard]] static QPointF stripAt(int index, QSizeF size, double progress);
    static void paintBurst(QPainter& painter, QSizeF size, double progress);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    VeradAnimation* run_;
    bool started_ = false;
};

struct GdResultRow {
    int seat = 0;
    int place = 1;
    QString label; // with " (You)" on the own row
    bool own = false;
    bool forfeited = false;
    QString teamName;
    std::vector<int> cards;
};

struct GdTeamLevels {
    int team = 0;
    QString name;
    int before = 2;
    int after = 2;
    bool reset = false;
};

// What one build of the sheet shows, before it becomes views.
struct GdResultModel {
    bool spectator = false;
    bool finished = false;
    bool won = false;
    QString title;
    std::optional<QString> subtitle;
    std::optional<QString> upgradeChip;
    std::optional<int> upgradeTeam;
    std::vector<GdTeamLevels> levels; // the reference team first; empty without a level section
    std::vector<QString> levelNotes;
    std::vector<GdResultRow> rows;
    std::optional<QString> readyLine;
    bool readyLineAccent = false;
    std::optional<QString> rematchLine;
    std::optional<QString> forfeitNote;
    bool watchButton = false;
    QString backLabel;
    // "gd-result-next" or "gd-result-rematch"; none without the button.
    std::optional<QString> mainKey;
    QString mainLabel;
    bool mainEnabled = false;
    bool confetti = false;

    [[nodiscard]] static GdResultModel of(const QWidget* context, const GdView& view, int mySeat,
                                          const std::function<GameSeatInfo(int)>& seatInfo);
};

class GdResultSheet final : public cards::CardsResultSheetOf<GdResultModel> {
public:
    GdResultSheet(const GdView& view, int mySeat, std::function<GameSeatInfo(int)> seatInfo, std::function<void()> onNext,
                  std::function<void()> onRematch, std::function<void()> onClose, std::function<void()> onExit,
                  QWidget* parent);
    [[nodiscard]] GdConfetti* confetti() const { return confetti_; }

private:
    GdConfetti* confetti_ = nullptr;
};

// Opens the result sheet over the context's window; it rebuilds itself from every new value of live and
// completes when it closes.
QCoro::Task<void> showGdResult(QWidget* context, int mySeat, std::function<void()> onExit, std::function<void()> onNext,
                               std::function<void()> onRematch, std::function<GameSeatInfo(int)> seatInfo, GdLiveView* live);

} // namespace kavo::guandan
