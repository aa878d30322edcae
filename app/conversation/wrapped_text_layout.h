// Plain text broken into lines the way a word-wrapped label left-aligned and centred vertically breaks it,
// kept so that measuring and painting it again shape nothing anew: a label asked for its height, then
// painted at every scroll step, would lay the same text out each time. The text is shaped once: its one
// layout stays open and every width breaks the same shaped glyphs into lines again (starting a layout
// anew would shape the text again). The sizes of the latest line widths are kept, so a width measured
// again breaks nothing; measuring other widths leaves the painted lines as they are.
#pragma once

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPainter;
class QTextLayout;

namespace kavo {

class WrappedTextLayout final {
public:
    WrappedTextLayout();
    ~WrappedTextLayout();
    WrappedTextLayout(const WrappedTextLayout&) = delete;
    WrappedTextLayout& operator=(const WrappedTextLayout&) = delete;

    // Whether the lines come out as the label's own would: left-to-right text in a pixel-sized font
    // without lines drawn through or under it, and none of the rarely used length variants.
    [[nodiscard]] static bool reproduces(const QString& text, const QFont& font);

    // Lays the text out for the line width unless it already is.
    void layOut(const QString& text, const QFont& font, qreal lineWidth);
    [[nodiscard]] bool isLaidOut(const QString& text, const QFont& font, qreal lineWidth) const;

    // The widest line and the height of all lines, as the label measures them.
    [[nodiscard]] QSizeF size() const { return size_; }
    // Changes whenever the lines do.
    [[nodiscard]] int revision() const { return revision_; }
    // The size the lines would have at the line width, from the sizes kept of this text or by breaking
    // its lines for that width; the lines laid out stay the ones painted.
    [[nodiscard]] QSizeF sizeAt(const QString& text, const QFont& font, qreal lineWidth);
    // The widest line's advance, trailing spaces included, when the text is not wrapped: what the font's
    // metrics give as the horizontal advance of the widest of its lines.
    [[nodiscard]] int unwrappedAdvance(const QString& text, const QFont& font);
    // The size of the lines when the text is not wrapped.
    [[nodiscard]] QSizeF unwrappedSize(const QString& text, const QFont& font);
    // Paints the lines centred vertically in rect in the painter's pen, clipped to it when they spill
    // over it.
    void draw(QPainter& painter, const QRectF& rect) const;

private:
    [[nodiscard]] bool holds(const QString& text, const QFont& font) const { return layout_ && text_ == text && font_ == font; }
    void prepare(const QString& text, const QFont& font);
    void breakLines(qreal lineWidth);
    // Breaks the shaped text into lines of the width, unless they are already, and gives their size.
    QSizeF breakAt(qreal lineWidth) const;
    // The lines of the width laid out are the painted ones again.
    void restore() const;
    void keep(qreal lineWidth, QSizeF size);

    QString text_;
    QFont font_;
    qreal lineWidth_ = -1; // of the painted lines
    int revision_ = 0;
    QSizeF size_;
    std::unique_ptr<QTextLayout> layout_; // open from its text's shaping on
    mutable qreal brokenAt_ = -1;         // the width its lines have now
    mutable QSizeF brokenSize_;
    std::optional<int> unwrappedAdvance_;
    std::vector<std::pair<qreal, QSizeF>> sizes_; // of this text at the latest line widths
};

} // namespace kavo
