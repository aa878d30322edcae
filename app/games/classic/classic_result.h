// The result panel of a classic match round: the trophy in its burst for a win, else a gold handshake
// (draw) or game controller (any other end), scaling in; the title, the score line and "Play again";
// and the place under both classic stages' boards where the result of a round shows.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>

class QPushButton;

namespace kavo {

class AppState;
class GameVictoryBurst;
class VeradAnimation;

class KavoClassicResult final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kScaleIn{260};
    static constexpr double kScaleFrom = 0.84;

    KavoClassicResult(AppState& state, bool won, bool draw, QString scoreLine, QString title,
                      std::function<void()> onAgain, QWidget* parent = nullptr);

    [[nodiscard]] bool showsTrophy() const { return trophy_; }
    [[nodiscard]] GameVictoryBurst* burst() const { return burst_; }
    [[nodiscard]] QPushButton* again() const { return again_; }
    // The emblem's scale, 0.84 to 1.
    [[nodiscard]] double emblemScale() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppState& state_;
    bool trophy_;
    GameVictoryBurst* burst_;
    QWidget* emblem_;
    QPushButton* again_;
    VeradAnimation* scale_;
    bool started_ = false;
};

// Where a stage shows the result of its round, under the board: nothing while the round is playing, and
// a result made anew only when what it shows changed, so a redraw with the same outcome keeps it (and its
// animation) as it is.
class ClassicResultSlot final {
public:
    // Whether a result of this shape is to be made and handed to `show`: false while the round is playing
    // (the shown one goes) or while one of the same shape shows; else the shown one goes first.
    [[nodiscard]] bool renew(const QString& status, const QString& shape);
    void show(QWidget* result) { shown_ = result; }
    [[nodiscard]] QWidget* shown() const { return shown_; }

private:
    QPointer<QWidget> shown_;
    QString shape_;
};

} // namespace kavo
