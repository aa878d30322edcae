// Text the settings views paint themselves: a paragraph in one font and colour that wraps at word
// boundaries, optionally limited to a number of lines with an ellipsis at the end of the last one.
#pragma once

#include <QFont>
#include <QString>
#include <QtGui/qrgb.h>

#include <optional>

class QPainter;
class QPointF;

namespace kavo {

struct VeradTextBlock {
    QString text;
    QFont font;
    QRgb color = 0;
    std::optional<int> maxLines; // none: as many as the text needs
    Qt::Alignment alignment = Qt::AlignLeading;

    // The number of lines the text takes at the width (after the limit).
    [[nodiscard]] int lineCount(double width) const;
    [[nodiscard]] double height(double width) const;
    // The width of the widest line at the width (no more than the width).
    [[nodiscard]] double usedWidth(double width) const;
    // The width of its widest word: less than that breaks the word inside.
    [[nodiscard]] double widestWord() const;
    // The lines the whole text takes at the width, whatever the limit.
    [[nodiscard]] int wholeLineCount(double width) const;
    // Paints from the top-left corner; right-to-left text starts at the right.
    void paint(QPainter& painter, const QPointF& topLeft, double width, Qt::LayoutDirection direction) const;
};

} // namespace kavo
