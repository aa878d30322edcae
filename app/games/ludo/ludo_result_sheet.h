// The ludo result sheet: a card with a trophy, the viewer's headline, the reason and roll count, one row
// per seat in ranking order and the viewer's actions (rematch with its waiting count, keep watching,
// back). The sheet makes it anew from the table's live view at every change and closes itself when a new
// round begins.
#pragma once

#include "games/cards/cards_live_view.h"
#include "games/ludo/ludo_model.h"
#include "games/shell/game_online_views.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <vector>
#include <optional>

class QVBoxLayout;
class QVariantAnimation;

namespace kavo::ludo {

// The table's current view, for the sheets that follow it.
using LudoLiveView = cards::CardsLiveViewOf<LudoView>;

using LudoSeatInfoLookup = std::function<GameSeatInfo(int seat)>;

// A round badge: the headline trophy (a cup for rank 1, a medal else) or the flat number of a row.
[[nodiscard]] QWidget* ludoTrophy(std::optional<int> rank, int size, bool flat, QWidget* parent = nullptr);
[[nodiscard]] std::pair<QRgb, QRgb> ludoTrophyColours(std::optional<int> rank);

// Forty falling streamers over 2200 ms, the same at every frame (seeded with 11); touches pass through.
class LudoStreamers final : public QWidget {
public:
    static constexpr int kDurationMs = 2200;
    explicit LudoStreamers(QWidget* parent = nullptr);
    void setProgress(double t);
    // Goes on falling from t, as a card made anew takes the streamers over.
    void resumeFrom(double t);
    [[nodiscard]] double progress() const { return t_; }
    // Widgets of the card the streamers leave clear (the headline and its subline), so they stay readable.
    void keepClear(std::vector<QPointer<QWidget>> widgets) { clear_ = std::move(widgets); }
    // The part of the streamers' area left to them.
    [[nodiscard]] QRegion fallArea() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double t_ = 0;
    QVariantAnimation* run_ = nullptr;
    std::vector<QPointer<QWidget>> clear_;
};

class LudoResultCard final : public QWidget {
    Q_OBJECT
public:
    LudoResultCard(const LudoView& view, int mySeat, LudoSeatInfoLookup seatInfo, std::function<void()> onRematch,
                   std::function<void()> onWatch, std::function<void()> onBack, QWidget* parent = nullptr);
    [[nodiscard]] QString headline() const;
    [[nodiscard]] QString subline() const;
    [[nodiscard]] LudoStreamers* streamers() const { return streamers_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    [[nodiscard]] QWidget* row(const LudoRankEntry& entry, const LudoView& view);

    LudoView view_;
    int mySeat_;
    LudoSeatInfoLookup seatInfo_;
    std::function<void()> onRematch_;
    std::function<void()> onWatch_;
    std::function<void()> onBack_;
    LudoStreamers* streamers_ = nullptr;
};

// Opens the card as a bottom sheet; completes when it closes (back runs onLeave after closing).
QCoro::Task<void> showLudoResult(QWidget* context, int mySeat, std::function<void()> onLeave, std::function<void()> onRematch,
                                 LudoSeatInfoLookup seatInfo, LudoLiveView& live);

} // namespace kavo::ludo
