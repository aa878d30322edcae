// The toast of the stone games over their board: a title, an optional body and an icon on a dark card,
// hidden again by one timer on the games' clock after the game's two durations (without and with a body).
// Every show raises the serial, so the card slides in afresh even for the same words. It takes no input.
#pragma once

#include "base/clock.h"
#include "verad/verad_glyphs.h"

#include <QObject>
#include <QString>
#include <QWidget>
#include <QtGui/qrgb.h>

#include <chrono>
#include <optional>

namespace kavo {

class VeradAnimation;

class BoardToastController : public QObject {
    Q_OBJECT
public:
    static constexpr QRgb kIconColor = 0xFFFF8A80;

    BoardToastController(Clock& clock, std::chrono::milliseconds plain, std::chrono::milliseconds withBody,
                         QObject* parent = nullptr);

    void show(QString title, VeradGlyph icon, std::optional<QString> body = std::nullopt, QRgb iconColor = kIconColor);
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
    QRgb iconColor_ = kIconColor;
    int serial_ = 0;
};

// The controller at a game's two durations, as a type the page and view templates construct (clock, parent).
template <std::chrono::milliseconds::rep PlainMs, std::chrono::milliseconds::rep WithBodyMs>
class BoardTimedToastController final : public BoardToastController {
public:
    explicit BoardTimedToastController(Clock& clock, QObject* parent = nullptr)
        : BoardToastController(clock, std::chrono::milliseconds(PlainMs), std::chrono::milliseconds(WithBodyMs), parent)
    {
    }
};

// The card of the controller's toast; the owner places it (centred near the board's top edge).
class BoardToast final : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb kCard = 0xE6191B20;
    static constexpr std::chrono::milliseconds kSwitch{100};

    explicit BoardToast(BoardToastController* controller, QWidget* parent = nullptr);

    [[nodiscard]] double appearance() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    BoardToastController* controller_;
    VeradAnimation* in_;
    int serial_ = 0;
};

} // namespace kavo
