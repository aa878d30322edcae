#include "games/shell/game_balanced_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace kavo {
namespace {

// A few pixels more than the measured least width, as painted advances may round apart from the measure.
constexpr int kSlack = 3;

} // namespace

GameBalancedLabel::GameBalancedLabel(QWidget* parent) : QLabel(parent)
{
    setWordWrap(true);
    setAlignment(Qt::AlignHCenter);
}

int GameBalancedLabel::linesWidth() const
{
    const int full = contentsRect().width();
    if (full <= 0 || text().isEmpty()) return full;
    const QFontMetrics metrics(font());
    const auto height = [&](int width) {
        return metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap | Qt::AlignHCenter, text()).height();
    };
    const int whole = height(full);
    if (whole < metrics.lineSpacing() * 3 / 2) return full; // one line: nothing to balance
    // The narrower the box, the more lines: the least width that takes no more than the whole box's.
    int low = 1;
    int least = full;
    while (low < least) {
        const int middle = (low + least) / 2;
        if (height(middle) <= whole)
            least = middle;
        else
            low = middle + 1;
    }
    return std::min(full, least + kSlack);
}

void GameBalancedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect box = contentsRect();
    const int width = linesWidth();
    const QRect lines(box.left() + (box.width() - width) / 2, box.top(), width, box.height());
    const int flags = int(QStyle::visualAlignment(layoutDirection(), alignment())) | Qt::TextWordWrap;
    style()->drawItemText(&painter, lines, flags, palette(), isEnabled(), text(), foregroundRole());
}

} // namespace kavo
