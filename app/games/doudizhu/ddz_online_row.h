// The pieces of the online doudizhu table's action row: the stadium button in its role colour, the status
// pill, and the row with the own seconds pill before its buttons and the prompt under them.
#pragma once

#include "games/cards/cards_table_pieces.h"
#include "verad/verad_painted_button.h"

#include <QRgb>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace kavo::doudizhu {

inline constexpr QRgb kDdzButtonFill = 0xF2FFFFFF;
inline constexpr QRgb kDdzButtonInk = 0xFF1F2433;
inline constexpr QRgb kDdzAmber = 0xFFFFB020;
inline constexpr QRgb kDdzRose = 0xFFE11D48;
inline constexpr QRgb kDdzTeal = 0xFF14B8A6;
inline constexpr QRgb kDdzWhite = 0xFFFFFFFF;

// A filled stadium button, at least 78 × 44, its text on one line; disabled without an action, then drawn
// at 38 % (fill) and 55 % (text). Named by its text; Enter and Space press it.
class DdzActionButton final : public VeradPaintedButton {
public:
    DdzActionButton(QString text, std::function<void()> onPressed, QRgb fill = kDdzButtonFill, QRgb ink = kDdzButtonInk,
                    QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QRgb fill() const { return fill_; }

protected:
    void paintButton(QPainter& painter) override;

private:
    QRgb fill_;
    QRgb ink_;
};

// Black at 28 %, radius 18, the text on one line.
class DdzStatusPill final : public QWidget {
public:
    explicit DdzStatusPill(QString text, QWidget* parent = nullptr);
    [[nodiscard]] QString text() const { return text_; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

// The seconds pill (when the own clock runs) and the buttons on one line, the prompt under them.
[[nodiscard]] QWidget* ddzRowWithClock(const std::vector<QWidget*>& buttons, std::optional<cards::DdzCountdown> countdown,
                                       cards::DdzClock* clock, const std::optional<QString>& prompt, QWidget* parent);

} // namespace kavo::doudizhu
