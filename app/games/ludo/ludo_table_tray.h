// The ludo table's own tray (the die, and under it the roll word, the seconds pill or the rolling word,
// one tap target highlighted while the user can roll) and the body that places the table's parts.
#pragma once

#include "games/ludo/ludo_seat_views.h"

#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace kavo {
class GameLineText;
} // namespace kavo

namespace kavo::ludo {

class LudoDice;
class LudoDieNotifier;

class LudoTray final : public QWidget {
    Q_OBJECT
public:
    LudoTray(LudoDieNotifier* die, std::function<void()> onRoll, QWidget* parent = nullptr);

    struct Look {
        bool big = false;
        bool canRoll = false;
        QRgb base = 0;                   // the own hue
        QRgb deep = 0;
        QRgb light = 0; // the line's hue on a dark page
        QString line;                    // the word under the die; empty with a pill or nothing
        bool lineMuted = false;          // secondary ink instead of the hue's deep colour
        std::optional<LudoCountdown> pill;
        QString label;                   // the tray's accessible name
        QString dieLabel;                // the die's: its face
    };
    void setLook(Look look, LudoNowNotifier& ticker);
    [[nodiscard]] const Look& look() const { return look_; }
    [[nodiscard]] LudoDice& dice() const { return *dice_; }
    [[nodiscard]] LudoSecondsPill* pill() const { return pill_; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> onRoll_;
    LudoDieNotifier* die_;
    int dieSize_ = 0;
    Look look_;
    LudoDice* dice_ = nullptr;
    GameLineText* line_ = nullptr;
    LudoSecondsPill* pill_ = nullptr;
    double glow_ = 0;
    QVariantAnimation* fade_ = nullptr;
};

// Calls back on every resize: the table places its parts itself.
class LudoTableBody final : public QWidget {
    Q_OBJECT
public:
    explicit LudoTableBody(std::function<void()> onResize, QWidget* parent = nullptr) : QWidget(parent), onResize_(std::move(onResize)) {}

protected:
    void resizeEvent(QResizeEvent*) override
    {
        if (onResize_) onResize_();
    }

private:
    std::function<void()> onResize_;
};

} // namespace kavo::ludo
