// The result sheet of a Chinese checkers match: the winner or the viewer's place, the reason, the ranking
// with every seat's marbles home and distance left, and play again, keep watching (spectators) and back.
// It follows a notifier of the result while open, so a room can update the rematch count; a win throws
// marbles across the card.
#pragma once

#include "games/cards/cards_live_view.h"
#include "games/cards/cards_result_sheet.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace kavo {
class VeradAnimation;
}

namespace kavo::chinese_checkers {

struct CcResultRow {
    int seat = 0;
    int place = 1;
    int color = 0;
    int home = 0;
    int distance = 0;
    QString name;
    QString state; // "finished", "active" or "retired"
    bool me = false;
};

struct CcResultData {
    std::vector<CcResultRow> rows;
    std::optional<QString> winnerName; // for a viewer without a seat
    QString reason;
    std::optional<QString> details;
    std::optional<int> myPlace; // none for a viewer without a seat
    bool canRematch = true;
    bool rematchBlocked = false;
    int rematchWaiting = 0;
    bool rematchAsked = false;
    bool draw = false;
};

// The screen's result, which the open sheet follows.
using CcResultNotifier = cards::CardsLiveViewOf<CcResultData>;

// Marbles thrown up in pairs and falling back, fading over the last 55 % of 1900 ms.
class CcSparkles final : public QWidget {
public:
    static constexpr std::chrono::milliseconds kDuration{1900};
    explicit CcSparkles(QWidget* parent = nullptr);
    [[nodiscard]] double progress() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VeradAnimation* run_;
};

// The card's content for one result; rebuilt by the sheet on every change of the notifier.
class CcResultCard final : public cards::CardsResultSheetOf<CcResultData> {
public:
    CcResultCard(CcResultData data, std::function<void()> onRematch, std::function<void()> onWatch,
                 std::function<void()> onBack, QWidget* parent = nullptr);

private:
    QWidget* table();
    QWidget* row(const CcResultRow& row);
};

// Opens the sheet; completes when it closes however it was closed. onLeave runs after "Back" closed it,
// onRematch when play again is pressed: an online table keeps the sheet open for the others' answers, a
// match on this device closes it first.
QCoro::Task<void> showCcResult(QWidget* context, CcResultNotifier* result, std::function<void()> onLeave,
                               std::function<void()> onRematch, bool closeOnRematch = false);

} // namespace kavo::chinese_checkers
