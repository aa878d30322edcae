// The finished quiz: a hero with the counting agreement ring, the comment of its tier and highlight pills;
// rematch, new round and back; the score table with the best pairs; the review of every question. A quiz
// that ran out of time, or ended because players left, shows an explanatory card instead of hero and scores.
#pragma once

#include "games/shell/game_online_views.h"
#include "games/tacit_quiz/tacit_quiz_model.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

namespace kavo::tacit {

struct TacitResultInputs {
    TacitView view;
    int mySeat = -1;
    std::function<GameSeatInfo(TacitSeat seat)> seatInfo;
    bool rematchAsked = false;
    bool busy = false;
    std::function<void()> onRematch;
    std::function<void()> onPlayAgain;
    std::function<void()> onBack;
    bool animate = true;
};

// The tier of a percentage: 5 from 95, 4 from 80, 3 from 60, 2 from 40, 1 from 20, else 0.
[[nodiscard]] int tacitTier(std::int64_t sync);
// The comment's title and body keys for the view ("tier_m4_t", "tier_m4_b").
[[nodiscard]] std::pair<QString, QString> tacitCommentKeys(const TacitView& view);
// The comment's title and body texts.
[[nodiscard]] std::pair<QString, QString> tacitComment(const QWidget* context, const TacitView& view);
// The first six pairs by count, highest first; equal counts keep the server's order.
[[nodiscard]] std::vector<TacitPairScore> tacitBestPairs(const TacitView& view);

class TacitResultView final : public QWidget {
public:
    explicit TacitResultView(TacitResultInputs inputs, QWidget* parent = nullptr);

    // The expired card replaces hero and scores: "expired", or no sync and fewer than 2 scored seats.
    [[nodiscard]] static bool expired(const TacitView& view);
    [[nodiscard]] bool celebrates() const;
    [[nodiscard]] const TacitResultInputs& inputs() const { return in_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    [[nodiscard]] QString nameOf(TacitSeat seat) const;
    [[nodiscard]] GameSeatInfo infoOf(TacitSeat seat) const;
    QWidget* hero(QWidget* parent);
    QWidget* buttons(QWidget* parent);
    QWidget* scores(QWidget* parent);
    QWidget* review(QWidget* parent);
    QWidget* reviewItem(const TacitHistoryItem& item, QWidget* parent);
    QWidget* expiredCard(QWidget* parent);

    TacitResultInputs in_;
    bool wide_ = false;
    bool built_ = false;
    QWidget* content_ = nullptr;
};

} // namespace kavo::tacit
