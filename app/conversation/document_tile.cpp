/*
 * Draws a document as a glyph above its elided name, with a line for extension and size in the
 * large form. One compact flag, fixed at construction, selects the measures, the size hint and
 * whether the detail line appears. Painting first measures the text, then centres the whole stack
 * and draws it from top to bottom with a running y.
 */
#include "conversation/document_tile.h"

#include "media/attachment_size.h"
#include "verad/gem_icon.h"
#include "verad/verad_elided_lines.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>

namespace kavo {
namespace {

// Lengths are in logical pixels; nameLines is the most lines the name may take before it is
// elided.
struct TileMeasures {
    double padding;
    double icon;
    double nameSize;
    int nameLines;
};

TileMeasures measuresFor(bool compact)
{
    return compact ? TileMeasures{10, 40, 13, 2} : TileMeasures{22, 72, 17, 4};
}

} // namespace

QString documentExtension(const QString& name)
{
    // Only the part after the last dot counts: "report.tar.gz" gives "GZ", and a name ending in a
    // dot gives an empty string.
    const QString suffix = QFileInfo(name).suffix();
    return name.contains(QLatin1Char('.')) ? suffix.toUpper() : QString();
}

QString documentDetail(const QString& name, std::optional<std::int64_t> size)
{
    QStringList parts;
    if (const QString extension = documentExtension(name); !extension.isEmpty()) parts.append(extension);
    if (size) parts.append(media::attachmentSize(*size));
    return parts.join(QStringLiteral(" · "));
}

DocumentTile::DocumentTile(QString name, std::optional<std::int64_t> size, bool compact, QWidget* parent)
    : QWidget(parent), name_(std::move(name)), size_(size), compact_(compact)
{
    veradWatchScopes(this);
    setAccessibleName(compact_ ? name_ : name_ + QStringLiteral(", ") + documentDetail(name_, size_));
}

QSize DocumentTile::sizeHint() const
{
    return compact_ ? QSize(96, 120) : QSize(280, 240);
}

void DocumentTile::paintEvent(QPaintEvent*)
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    const TileMeasures m = measuresFor(compact_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor::fromRgba(tokens.accentSoft));

    // Clamped at zero so that a widget narrower than its two paddings does not pass a negative
    // width to the text layout.
    const double width = std::max(0.0, double(this->width()) - 2 * m.padding);
    painter.setFont(veradPlainFont(m.nameSize, 500));
    const QStringList name = elidedLines(name_, painter.font(), width, m.nameLines);
    const double nameHeight = QFontMetricsF(painter.font()).height() * name.size();
    const QString detail = compact_ ? QString() : documentDetail(name_, size_);
    const QFont detailFont = veradPlainFont(13, 400);
    // The 10 is the gap above the detail line, counted here so that centring includes it and added
    // again when the line is drawn.
    const double detailHeight = detail.isEmpty() ? 0 : 10 + QFontMetricsF(detailFont).height();
    const double total = m.icon + 8 + nameHeight + detailHeight;
    // In a tile 240 high with a name height of 24 and a detail height of 28, total is 72 + 8 + 24
    // + 28 = 132 and y is 54. Content too tall to centre starts at the padding instead.
    double y = std::max(m.padding, (height() - total) / 2);

    painter.save();
    painter.translate((this->width() - m.icon) / 2, y);
    // The glyph set has no PDF or document glyph of its own: every document shows the file glyph.
    paintGemIcon(painter, GemIconData::fromGlyph(VeradGlyph::file), m.icon, tokens.accent, {},
                 QSizeF(m.icon, m.icon), devicePixelRatioF());
    painter.restore();
    y += m.icon + 8;
    painter.setPen(QColor::fromRgba(tokens.ink));
    y += drawElidedLines(painter, QRectF(m.padding, y, width, nameHeight), name, Qt::AlignHCenter);
    if (!detail.isEmpty()) {
        painter.setFont(detailFont);
        painter.setPen(QColor::fromRgba(tokens.inkMuted));
        veradDrawElided(painter, QRectF(m.padding, y + 10, width, QFontMetricsF(detailFont).height()), Qt::AlignHCenter,
                        detail);
    }
}

} // namespace kavo
