// The action row's pieces.
#include "games/doudizhu/ddz_online_row.h"

#include "games/shell/game_line_text.h"
#include "verad/verad_tokens.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace kavo::doudizhu {
namespace {

// Supplies the fonts and layout of the action row. The button and pill classes only hand their
// font and colours to shared card widgets, which do the rest. The row builder makes one column
// widget that owns everything placed in it, so deleting the column deletes the buttons too.
QFont rowFont(double points, int weight)
{
    QFont font;
    font.setPointSizeF(points);
    font.setWeight(QFont::Weight(weight));
    return font;
}

} // namespace

DdzActionButton::DdzActionButton(QString text, std::function<void()> onPressed, QRgb fill, QRgb ink, QWidget* parent)
    : CardsActionButton(std::move(text), std::move(onPressed), cards::CardsActionLook{rowFont(15.5, 800)}, fill, ink, parent)
{
}

DdzStatusPill::DdzStatusPill(QString text, QWidget* parent) : CardsStatusPill(std::move(text), cards::CardsPillLook{rowFont(13.5, 700)}, parent) {}

QWidget* ddzRowWithClock(const std::vector<QWidget*>& buttons, std::optional<cards::DdzCountdown> countdown,
                         cards::DdzClock* clock, const std::optional<QString>& prompt, QWidget* parent)
{
    auto* column = new QWidget(parent);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(3);
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    // This stretch and the one after the buttons share the spare width equally, which keeps the
    // pill and buttons centred.
    line->addStretch();
    // The pill needs both a countdown and a clock; with either missing the row starts at the first
    // button.
    if (countdown && clock) {
        line->addWidget(new cards::DdzSecondsPill(*countdown, clock, column));
        line->addSpacing(6);
    }
    for (QWidget* button : buttons) {
        // The column takes over ownership from whatever parent the button had, so the caller must
        // not delete it separately.
        button->setParent(column);
        line->addWidget(button);
    }
    line->addStretch();
    stack->addLayout(line);
    if (prompt) {
        auto* label = new GameLineText(*prompt, 12, 600, [](const VeradTokens&) { return QRgb(0xE6FFFFFF); }, column);
        stack->addWidget(label, 0, Qt::AlignHCenter);
    }
    return column;
}

} // namespace kavo::doudizhu
