// The sheet a finished puzzle opens: the whole picture, a headline by outcome, the time, piece and move
// figures, in rooms a table of who placed how many pieces, and two buttons that close it before acting.
#pragma once

#include "games/shell/game_online_views.h"

#include <QCoro/QCoroTask>
#include <QRgb>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavo::jigsaw {

class JigsawSprites;

enum class JigsawOutcome { solo, team, won, lost };

struct JigsawResultRow {
    GameSeatInfo seat;
    QRgb colour = 0;
    int placed = 0;
    bool mine = false;
    bool winner = false;
    bool left = false;
};

// A row's bar: placed over the best count in a team, over the whole puzzle otherwise (divisors at least 1).
[[nodiscard]] double jigsawResultShare(JigsawOutcome outcome, const std::vector<JigsawResultRow>& rows,
                                       const JigsawResultRow& row, int total);

// The finished picture, stretched over the widget with rounded corners; nothing once the set is disposed.
class JigsawResultPicture final : public QWidget {
public:
    explicit JigsawResultPicture(std::shared_ptr<JigsawSprites> sprites, QWidget* parent = nullptr);
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<JigsawSprites> sprites_;
};

class JigsawResultCard final : public QWidget {
public:
    struct Inputs {
        JigsawOutcome outcome = JigsawOutcome::solo;
        QString message;
        std::int64_t elapsedMs = 0;
        int total = 0;
        std::optional<std::int64_t> drops;
        std::vector<JigsawResultRow> rows;
        std::shared_ptr<JigsawSprites> sprites;
        QString primaryLabel;
        std::function<void()> onPrimary;
        QString secondaryLabel;
        std::function<void()> onSecondary;
    };

    JigsawResultCard(Inputs inputs, QWidget* parent);

private:
    void addFigures(const Inputs& in);
    void addRows(const Inputs& in);
};

// Ends when the sheet has closed and the pressed button's action (if any) has run.
QCoro::Task<void> showJigsawResult(QWidget* context, std::int64_t elapsedMs, std::optional<std::int64_t> drops,
                                   std::function<void()> onPrimary, std::function<void()> onSecondary, JigsawOutcome outcome,
                                   QString primaryLabel, QString message, QString secondaryLabel,
                                   std::shared_ptr<JigsawSprites> sprites, int total, std::vector<JigsawResultRow> rows = {});

} // namespace kavo::jigsaw
