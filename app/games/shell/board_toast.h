// The toast of the stone games over their board: a title, an optional body and an icon on a dark card,
// hidden again by one timer on the games' clock after the game's two durations (without and with a body).
// Every show raises the serial, so the card slides in afresh even for the same words. It takes no input.
#pragma once

#include "base/clock.h"
#include "verad/verad_glyphs.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <QtGui/qrgb.h>

#include <chrono>
#include <functional>
#include <optional>

namespace kavo {

class VeradAnimation;

// How long a game's toast stands: a title alone, and with a body.
struct BoardToastTimes {
    std::chrono::milliseconds plain{2000};
    std::chrono::milliseconds withBody{3000};
};

// What the toast of a refused tap says: its title, its body (none: the title alone) and its mark (block for a
// point the rules refuse there, info otherwise).
struct BoardRejectionText {
    QString title;
    std::optional<QString> body;
    VeradGlyph glyph = VeradGlyph::info;
};

class BoardToastController : public QObject {
    Q_OBJECT
public:
    static constexpr QRgb kIconColor = 0xFFFF8A80;

    // iconColor: the icon's colour where a show names none (a game's own mark colour).
    BoardToastController(Clock& clock, BoardToastTimes times, QRgb iconColor, QObject* parent = nullptr);
    BoardToastController(Clock& clock, BoardToastTimes times, QObject* parent = nullptr)
        : BoardToastController(clock, times, kIconColor, parent)
    {
    }
    BoardToastController(Clock& clock, std::chrono::milliseconds plain, std::chrono::milliseconds withBody,
                         QObject* parent = nullptr)
        : BoardToastController(clock, {plain, withBody}, parent)
    {
    }

    // Without an icon colour, in the controller's own.
    void show(QString title, VeradGlyph icon, std::optional<QString> body = std::nullopt, std::optional<QRgb> iconColor = std::nullopt);
    void show(const BoardRejectionText& text) { show(text.title, text.glyph, text.body); }
    void hide();

    [[nodiscard]] bool shown() const { return !title_.isEmpty(); }
    [[nodiscard]] const QString& title() const { return title_; }
    [[nodiscard]] const std::optional<QString>& body() const { return body_; }
    [[nodiscard]] VeradGlyph icon() const { return icon_; }
    [[nodiscard]] QRgb iconColor() const { return iconColor_; }
    [[nodiscard]] int serial() const { return serial_; }

signals:
    void changed();

private:
    ClockTimer timer_;
    std::chrono::milliseconds plain_;
    std::chrono::milliseconds withBody_;
    QString title_;
    std::optional<QString> body_;
    VeradGlyph icon_ = VeradGlyph::info;
    QRgb ownIconColor_;
    QRgb iconColor_;
    int serial_ = 0;
};

// The card of the controller's toast. Told its board, it places itself off the board (keepOff); else the
// owner places it.
class BoardToast final : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb kCard = 0xE6191B20;
    static constexpr std::chrono::milliseconds kSwitch{100};
    // The part of the board a player must see, in the board's terms.
    using BoardPart = std::function<QRect()>;

    explicit BoardToast(BoardToastController* controller, QWidget* parent = nullptr);

    // The toast's parent is an ancestor of the board (the page). The card stands centred above the board's
    // part (its whole box without one) where the parent has room, else below it, else beside it, and over
    // its top edge only where there is room nowhere around it; it follows the board's moves.
    void keepOff(QWidget* board, BoardPart part = {});
    // The board's part it keeps off, in the terms of `ancestor` (one of its own ancestors); empty without a board.
    [[nodiscard]] QRect keptOff(const QWidget& ancestor) const;
    // The card without its shadow, in the terms of `ancestor`.
    [[nodiscard]] QRect card(const QWidget& ancestor) const;

    [[nodiscard]] double appearance() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void place();

    BoardToastController* controller_;
    VeradAnimation* in_;
    QPointer<QWidget> board_;
    BoardPart part_;
    int serial_ = 0;
};

} // namespace kavo
