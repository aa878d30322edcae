// The set-up sheet of a Chinese checkers match against the computer: the player count as four star tiles,
// the four levels as rows with stars and their lines, the record at that pair, and Start. Also the stored
// choice it opens with (a player count of 2, 3, 4 or 6; a level clamped into 1..4).
#pragma once

#include "games/shell/game_ai_record.h"
#include "verad/verad_painted_button.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace kavo {
class VeradAnimation;
}

namespace kavo::chinese_checkers {

struct CcAiSetupChoice {
    int players = 2;
    int level = 2;
    friend bool operator==(const CcAiSetupChoice&, const CcAiSetupChoice&) = default;
};

// "games.cc.ai_players" (2 unless 2, 3, 4 or 6), then "games.cc.ai_level" (clamped into 1..4); a failing
// store stops the reading and keeps the defaults of the rest.
[[nodiscard]] CcAiSetupChoice readCcAiChoice(const GameAiRecord::StoreOpener& store);
// The same order; the first failure skips the rest.
void storeCcAiChoice(const GameAiRecord::StoreOpener& store, const CcAiSetupChoice& choice);
// The level's name on the games' eight-level scale: 1, 3, 5 and 7.
[[nodiscard]] QString ccLevelName(const QWidget* context, int level);

// A selectable tile or row in the soft accent with a 1.5-point accent border when chosen, over 100 ms.
class CcChoiceButton : public VeradPaintedButton {
    Q_OBJECT
public:
    explicit CcChoiceButton(QWidget* parent = nullptr);
    void setChosen(bool chosen);
    [[nodiscard]] QRgb fillColor() const;

protected:
    void paintCard(QPainter& painter, double radius);

private:
    VeradAnimation* chosen_;
};

// One player-count tile: the star icon, "n players" and the layout's name (wrapped to a second line).
class CcPlayersTile final : public CcChoiceButton {
    Q_OBJECT
public:
    CcPlayersTile(int players, QWidget* parent = nullptr);
    [[nodiscard]] int players() const { return players_; }
    [[nodiscard]] QSize sizeHint() const override;
    // Its name and layout's name show whole at its width, the layout's name in up to two lines.
    [[nodiscard]] bool showsTextsWhole() const;

protected:
    void paintButton(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* icon_;
    int players_;
    QString title_;
    QString layout_;
};

// The four tiles for 2, 3, 4 and 6 players, 8 apart; a tap calls back with the count.
class CcPlayersPicker final : public QWidget {
    Q_OBJECT
public:
    CcPlayersPicker(int value, QWidget* parent = nullptr);
    void setValue(int value);
    [[nodiscard]] int value() const { return value_; }
    [[nodiscard]] CcPlayersTile* tile(int players) const;

signals:
    void changed(int players);

private:
    int value_;
    std::vector<CcPlayersTile*> tiles_;
};

// One level row: four stars (as many amber as the level), the level's name and its line.
class CcLevelRow final : public CcChoiceButton {
    Q_OBJECT
public:
    CcLevelRow(int level, QWidget* parent = nullptr);
    [[nodiscard]] int level() const { return level_; }
    [[nodiscard]] QSize sizeHint() const override;
    // Its line shows whole, in up to two lines, beside the stars and the level's name.
    [[nodiscard]] bool showsTextsWhole() const;

protected:
    void paintButton(QPainter& painter) override;

private:
    [[nodiscard]] QRectF lineBox() const;

    int level_;
    QString name_;
    QString line_;
};

// The sheet; the choice when started, none when dismissed.
QCoro::Task<std::optional<CcAiSetupChoice>> showCcAiSetup(QWidget* context, CcAiSetupChoice initial, GameAiRecord::StoreOpener store);

} // namespace kavo::chinese_checkers
