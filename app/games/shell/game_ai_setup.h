// The parts of a set-up sheet before a match against the computer, from which each game composes its
// own: the sheet with its title and section labels, the level chips ("n · level name", the chosen one in
// the soft accent without a check mark), the record line, the side tiles (an icon over a label, the chosen
// one in the soft accent with a 1.5-point accent border, changing over 100 ms), the 52-point start
// button, and the sheet's opening with the values its start gave.
#pragma once

#include "games/shell/game_ai_choice.h"
#include "games/shell/game_sheet.h"
#include "verad/verad_painted_button.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace kavo {

class VeradAnimation;

class GameAiSetupSheet : public GameSheet {
public:
    explicit GameAiSetupSheet(const QString& key);

    QLabel* addTitle(const QString& text);
    QLabel* addLabel(const QString& text);
    // The filled start button, 52 high, at the foot.
    QPushButton* addStartButton(const QString& label);
};

// Opens the sheet over the context; completes with the values its start dismissed it with, none when it was
// dismissed otherwise.
[[nodiscard]] QCoro::Task<std::optional<QVariantList>> openGameAiSetup(QWidget* context, GameAiSetupSheet* sheet);

// One selectable chip of a wrapping row.
class GameChoiceChip final : public VeradPaintedButton {
    Q_OBJECT
public:
    GameChoiceChip(QString text, QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QString text() const { return text_; }

protected:
    void paintButton(QPainter& painter) override;

private:
    QString text_;
};

// The chips of the levels first..last, wrapped with 8 between chips and rows.
class GameLevelChips final : public QWidget {
    Q_OBJECT
public:
    GameLevelChips(int first, int last, int chosen, std::function<QString(int level)> label, QWidget* parent = nullptr);

    void choose(int level);
    [[nodiscard]] int chosen() const { return chosen_; }
    [[nodiscard]] GameChoiceChip* chip(int level) const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

signals:
    void chosenChanged(int level);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int flow(int width, bool place) const;

    int first_;
    int chosen_;
    std::vector<GameChoiceChip*> chips_;
};

// One side tile: the icon in a 30-point box over the label.
class GameSideTile final : public VeradPaintedButton {
    Q_OBJECT
public:
    GameSideTile(QString value, QWidget* icon, QString label, QWidget* parent = nullptr);
    [[nodiscard]] const QString& value() const { return value_; }
    void setChosen(bool chosen);
    [[nodiscard]] QSize sizeHint() const override;
    // The fill and border shown now, mid-change included.
    [[nodiscard]] QRgb fillColor() const;
    [[nodiscard]] QRgb borderColor() const;

protected:
    void paintButton(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString value_;
    QString label_;
    QWidget* icon_;
    VeradAnimation* chosen_;
};

// The row of equal tiles; tapping one chooses it.
class GameSideTiles final : public QWidget {
    Q_OBJECT
public:
    struct Tile {
        QString value;
        QWidget* icon = nullptr;
        QString label;
    };
    GameSideTiles(std::vector<Tile> tiles, QString chosen, QWidget* parent = nullptr);
    void choose(const QString& value);
    [[nodiscard]] const QString& chosen() const { return chosen_; }
    [[nodiscard]] GameSideTile* tile(const QString& value) const;

signals:
    void chosenChanged(const QString& value);

private:
    QString chosen_;
    std::vector<GameSideTile*> tiles_;
};

// The chips of the game's levels, each "n · level name" in the context's language.
[[nodiscard]] GameLevelChips* gameAiLevelChips(const QWidget* context, GameAiLevelRange levels, int chosen, QWidget* parent);

// "Record: 4 W · 2 L · 1 D" from the counts wins, losses, draws.
[[nodiscard]] QString gameAiRecordLine(const QWidget* context, int wins, int losses, int draws);

} // namespace kavo
