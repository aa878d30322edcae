// A line of game text in a theme role, with its ellipsis, and a glyph in a theme role.
#include "games/shell/game_line_text.h"

#include "games/shell/game_texts.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_icon_font.h"
#include "verad/verad_raster_cache.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_fit.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace kavo {

GameLineText::GameLineText(QString text, double size, int weight, Role role, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), size_(size), weight_(weight), role_(std::move(role))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(text_);
    veradWatchScopes(this);
}

void GameLineText::setText(const QString& text)
{
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void GameLineText::setRole(Role role)
{
    role_ = std::move(role);
    update();
}

void GameLineText::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    update();
}

void GameLineText::setLeastSize(double least)
{
    least_ = least;
    update();
}

QFont GameLineText::textFont() const { return veradPlainFont(size_, weight_); }

void GameLineText::setMaxLines(int lines)
{
    lines_ = std::max(1, lines);
    QSizePolicy policy(QSizePolicy::Preferred, lines_ > 1 ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    policy.setHeightForWidth(asNeeded());
    setSizePolicy(policy);
    updateGeometry();
    update();
}

void GameLineText::setLinesAsNeeded(bool asNeeded)
{
    asNeeded_ = asNeeded;
    setMaxLines(lines_);
}

bool GameLineText::hasHeightForWidth() const { return asNeeded(); }

namespace {

// The text's lines at the width, filled word by word: a word stays on the line while the line fits, and the
// joint before it (a space, or " · " between parts) is dropped where the line breaks. With whole parts, the
// spaces inside a part do not break.
QStringList filledLines(const QString& text, const QFontMetricsF& metrics, double width, bool wholeParts)
{
    const QString joint = QStringLiteral(" · ");
    QStringList lines;
    QString line;
    for (const QString& part : text.split(joint)) {
        const QStringList words = wholeParts ? QStringList{part} : part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < words.size(); ++i) {
            if (line.isEmpty()) {
                line = words[i];
                continue;
            }
            const QString longer = line + (i == 0 ? joint : QStringLiteral(" ")) + words[i];
            if (metrics.horizontalAdvance(longer) <= width + 0.5) {
                line = longer;
                continue;
            }
            lines.append(line);
            line = words[i];
        }
    }
    if (!line.isEmpty()) lines.append(line);
    return lines;
}

} // namespace

QString GameLineText::wrapping(const QFontMetricsF& metrics, double width) const
{
    bool partsFit = true;
    for (const QString& part : text_.split(QStringLiteral(" · ")))
        partsFit = partsFit && metrics.horizontalAdvance(part) <= width + 0.5;
    // Whole parts only while they take no more lines than the box has.
    if (partsFit) {
        const QStringList whole = filledLines(text_, metrics, width, true);
        if (whole.size() <= lines_) return whole.join(QLatin1Char('\n'));
    }
    return filledLines(text_, metrics, width, false).join(QLatin1Char('\n'));
}

QStringList GameLineText::shownLines() const
{
    const QFont font = fittedFont();
    const QFontMetricsF metrics(font);
    if (lines_ == 1 || metrics.horizontalAdvance(text_) <= width() + 0.5) return {text_};
    // Laid out as the painter lays out the wrapped text.
    QString wrapped = wrapping(metrics, width());
    wrapped.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(wrapped, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width());
        lines.append(wrapped.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

int GameLineText::heightForWidth(int width) const
{
    if (!asNeeded()) return sizeHint().height();
    const QFontMetricsF metrics(textFont());
    if (metrics.horizontalAdvance(text_) <= width + 0.5) return int(std::ceil(metrics.height()));
    const QRectF wrapped = metrics.boundingRect(QRectF(0, 0, std::max(1, width), 1e6), Qt::TextWordWrap, wrapping(metrics, width));
    const double lines = std::min<double>(lines_, std::ceil((wrapped.height() - 1.0) / metrics.lineSpacing()));
    return int(std::ceil(std::max(1.0, lines) * metrics.lineSpacing() + 1.0));
}

bool GameLineText::fits(const QFont& font) const
{
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(text_) <= width() + 0.5) return true;
    if (lines_ == 1) return false;
    // No single word may be wider than the box, and the wrapped lines must stand in its height.
    for (const QString& word : text_.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (metrics.horizontalAdvance(word) > width() + 0.5) return false;
    const QRectF wrapped = metrics.boundingRect(QRectF(0, 0, width(), 1e6), Qt::TextWordWrap, wrapping(metrics, width()));
    // A wrapped block measures up to a pixel over its lines' spacing.
    return wrapped.height() <= std::min(double(height()), lines_ * metrics.lineSpacing() + 1.0) + 0.5;
}

QFont GameLineText::fittedFont() const
{
    QFont font = textFont();
    // Half a pixel at a time, so a text keeps as much of its size as the box allows.
    for (double size = size_; !fits(font) && size > least_ && least_ > 0;) {
        size = std::max(least_, size - 0.5);
        font = veradPlainFont(size, weight_);
    }
    return font;
}

QRgb GameLineText::color() const { return role_ ? role_(gameTokens(this)) : gameTokens(this).ink; }

bool GameLineText::isElided() const { return !fits(fittedFont()); }

QSize GameLineText::sizeHint() const
{
    const QFontMetricsF metrics(textFont());
    // Wrapped lines stand a line spacing apart, and their block measures up to a pixel more.
    const double lines = lines_ > 1 && !asNeeded() ? lines_ * metrics.lineSpacing() + 1.0 : metrics.height();
    return {int(std::ceil(metrics.horizontalAdvance(text_))) + 1, int(std::ceil(lines))};
}

QSize GameLineText::minimumSizeHint() const { return {0, sizeHint().height()}; }

void GameLineText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = fittedFont();
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(color()));
    if (const QFontMetricsF metrics(font); lines_ > 1 && metrics.horizontalAdvance(text_) > width() + 0.5)
        painter.drawText(QRectF(rect()), int(alignment_) | Qt::TextWordWrap, wrapping(metrics, width()));
    else
        veradDrawElided(painter, QRectF(rect()), alignment_, text_);
}

GameGlyph::GameGlyph(VeradGlyph glyph, double size, GameLineText::Role role, QWidget* parent)
    : QWidget(parent), glyph_(glyph), size_(size), role_(std::move(role))
{
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    veradWatchScopes(this);
}

void GameGlyph::setGlyph(VeradGlyph glyph)
{
    if (glyph == glyph_) return;
    glyph_ = glyph;
    update();
}

void GameGlyph::setFacePoint(std::optional<char32_t> point)
{
    point_ = point && registerVeradIconFont() ? point : std::nullopt;
    update();
}

QRgb GameGlyph::color() const { return role_ ? role_(gameTokens(this)) : gameTokens(this).ink; }

QSize GameGlyph::sizeHint() const { return {int(std::ceil(size_)), int(std::ceil(size_))}; }

void GameGlyph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (point_) {
        // The face's icon as high as the glyph's size, centred in the widget.
        const QRectF box(QRectF(rect()).center() - QPointF(size_ / 2, size_ / 2), QSizeF(size_, size_));
        paintVeradFacePoint(painter, *point_, box, color());
        return;
    }
    paintVeradGlyph(painter, glyph_, QSizeF(size_, size_), color(), veradPixelRatio(painter));
}

} // namespace kavo
