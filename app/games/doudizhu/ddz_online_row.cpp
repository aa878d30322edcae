// The action row's pieces.
#include "games/doudizhu/ddz_online_row.h"

#include "games/cards/cards_painters.h"

#include "games/shell/game_line_text.h"
#include "verad/verad_tokens.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace kavo::doudizhu {
namespace {

QFont rowFont(double points, int weight)
{
    QFont font;
    font.setPointSizeF(points);
    font.setWeight(QFont::Weight(weight));
    return font;
}

} // namespace

DdzActionButton::DdzActionButton(QString text, std::function<void()> onPressed, QRgb fill, QRgb ink, QWidget* parent)
    : VeradPaintedButton(parent), fill_(fill), ink_(ink)
{
    setText(text);
    setAccessibleName(text);
    setFocusPolicy(Qt::StrongFocus);
    setEnabled(bool(onPressed));
    if (onPressed) connect(this, &QAbstractButton::clicked, this, [onPressed = std::move(onPressed)] { onPressed(); });
    setFont(rowFont(15.5, 800));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize DdzActionButton::sizeHint() const
{
    const int width = QFontMetrics(font()).horizontalAdvance(text()) + 36;
    return QSize(std::max(78, width), 44);
}

void DdzActionButton::paintButton(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -2);
    const QPainterPath shape = cards::ddzPaintStadium(painter, box, fill_, ink_, isEnabled());
    painter.setFont(font());
    painter.drawText(box, Qt::AlignCenter, QFontMetrics(font()).elidedText(text(), Qt::ElideRight, int(box.width()) - 16));
    paintFocusRing(painter, shape);
}

DdzStatusPill::DdzStatusPill(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text))
{
    setFont(rowFont(13.5, 700));
    setAccessibleName(text_);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QSize DdzStatusPill::sizeHint() const { return QSize(QFontMetrics(font()).horizontalAdvance(text_) + 32, 36); }

void DdzStatusPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 71));
    painter.drawRoundedRect(box, 18, 18);
    painter.setPen(Qt::white);
    painter.setFont(font());
    painter.drawText(box, Qt::AlignCenter, QFontMetrics(font()).elidedText(text_, Qt::ElideRight, int(box.width()) - 24));
}

QWidget* ddzRowWithClock(const std::vector<QWidget*>& buttons, std::optional<cards::DdzCountdown> countdown,
                         cards::DdzClock* clock, const std::optional<QString>& prompt, QWidget* parent)
{
    auto* column = new QWidget(parent);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(3);
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    line->addStretch();
    if (countdown && clock) {
        line->addWidget(new cards::DdzSecondsPill(*countdown, clock, column));
        line->addSpacing(6);
    }
    for (QWidget* button : buttons) {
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
