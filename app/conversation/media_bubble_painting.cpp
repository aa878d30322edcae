/*
 * Paints what lies inside a media bubble from plain look structs, without reading a message or any
 * state of its own. paintMediaSurface() picks one case in a fixed order: loading, a ready picture,
 * a ready video, and otherwise the retry sign. paintMediaFileCard() lays out a tile with the name
 * and detail beside it. Neither clips to the bubble's rounded corners, so the caller sets the clip
 * before calling.
 */
#include "conversation/media_bubble_painting.h"

#include "verad/gem_icon.h"
#include "verad/verad_elided_lines.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_tokens.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace kavo {
namespace {

constexpr QRgb kMediaVideoGreen = 0xFF0F3D2E;

} // namespace

void paintMediaSurface(QPainter& painter, const QRectF& box, const VeradTokens& tokens, const MediaSurfaceLook& look)
{
    // Takes the icon's centre and moves the origin to its top left corner. The save and restore
    // keep that shift from reaching what is painted next.
    const auto glyph = [&](VeradGlyph which, double size, QRgb color, QPointF centre) {
        painter.save();
        painter.translate(centre.x() - size / 2, centre.y() - size / 2);
        paintGemIcon(painter, GemIconData::fromGlyph(which), size, color, {}, QSizeF(size, size), look.pixelRatio);
        painter.restore();
    };
    const QPointF centre = box.center();
    const bool video = look.kind == MessageKind::video;
    if (look.loading) {
        painter.fillRect(box, QColor::fromRgba(tokens.accentSoft));
        glyph(video ? VeradGlyph::video : VeradGlyph::image, 34, tokens.accent, centre);
        return;
    }
    // With neither a picture nor the broken flag, only the soft fill shows: the file is there but
    // its decoding has not finished.
    if (look.ready && look.kind == MessageKind::image) {
        painter.fillRect(box, QColor::fromRgba(tokens.accentSoft));
        if (!look.picture.isNull()) {
            // Fits the whole picture without cropping: 400 by 200 in a box of 300 by 300 becomes
            // 300 by 150, placed 75 below the top.
            QSizeF fitted = QSizeF(look.picture.size()).scaled(box.size(), Qt::KeepAspectRatio);
            const QRectF target(box.left() + (box.width() - fitted.width()) / 2,
                                box.top() + (box.height() - fitted.height()) / 2, fitted.width(), fitted.height());
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(target, look.picture);
        } else if (look.pictureBroken) {
            glyph(VeradGlyph::image, 34, tokens.inkMuted, centre);
        }
        return;
    }
    if (look.ready && video) {
        if (!look.videoFrame.isNull()) {
            // The black shows as bars wherever the frame's shape differs from the box's.
            painter.fillRect(box, Qt::black);
            const QSizeF fitted = QSizeF(look.videoFrame.size()).scaled(box.size(), Qt::KeepAspectRatio);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(box.left() + (box.width() - fitted.width()) / 2,
                                     box.top() + (box.height() - fitted.height()) / 2, fitted.width(), fitted.height()),
                              look.videoFrame);
        } else {
            painter.fillRect(box, QColor::fromRgb(kMediaVideoGreen));
        }
        // A thin dark veil, alpha 38 of 255, lies over frame and placeholder alike so that the
        // pale play button stands out.
        painter.fillRect(box, QColor(0, 0, 0, int(0.15 * 255)));
        const double button = 34 + 2 * 12;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, int(0.85 * 255)));
        painter.drawEllipse(QRectF(centre.x() - button / 2, centre.y() - button / 2, button, button));
        glyph(VeradGlyph::play, 34, kMediaVideoGreen, centre);
        return;
    }
    painter.fillRect(box, QColor::fromRgba(tokens.accentSoft));
    const QFont font = veradPlainFont(14, 700, look.textScale);
    const double textHeight = QFontMetricsF(font).height();
    // Centres sign, gap and text as one block. With a text height of 20 the block is 60 high: the
    // sign's centre lies 16 below its top and the text starts at 40.
    const double top = centre.y() - (32 + 8 + textHeight) / 2;
    glyph(VeradGlyph::refresh, 32, tokens.accent, QPointF(centre.x(), top + 16));
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(tokens.accent));
    veradDrawElided(painter, QRectF(box.left() + 8, top + 40, box.width() - 16, textHeight), Qt::AlignHCenter, look.retryText);
}

void paintMediaFileCard(QPainter& painter, const QRectF& box, const MediaFileCardLook& look)
{
    const QColor& text = look.text;
    const QRectF tile(box.left() + 10, box.top() + 10, mediaFileTile, mediaFileTile);
    QColor tileFill = text;
    tileFill.setAlphaF(0.14);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tileFill);
    painter.drawRoundedRect(tile, 14, 14);
    // Loading wins over failed, so a retry in progress shows the clock.
    const VeradGlyph which = look.loading ? VeradGlyph::clock : look.failed ? VeradGlyph::download : VeradGlyph::file;
    const double size = look.loading ? 20 : 22;
    painter.save();
    painter.translate(tile.center().x() - size / 2, tile.center().y() - size / 2);
    paintGemIcon(painter, GemIconData::fromGlyph(which), size, text.rgba(), {}, QSizeF(size, size), look.pixelRatio);
    painter.restore();

    const double left = tile.right() + 12;
    // A box 280 wide that starts at 0 has its tile end at 54 and its text start at 66, which
    // leaves 204. The lower bound of zero keeps a very narrow box from giving a negative width.
    const double width = std::max(0.0, box.right() - 10 - left);
    const QFont nameFont = veradPlainFont(14, 600, look.textScale);
    const QFont detailFont = veradPlainFont(13, 400, look.textScale);
    const QStringList lines = elidedLines(look.name, nameFont, width, 2);
    const QString& detail = look.detail;
    // Counts the lines really produced, so a one-line name is centred as one line.
    const double nameHeight = QFontMetricsF(nameFont).height() * lines.size();
    // An empty detail takes no height, and the name alone is then centred on the tile.
    const double detailHeight = detail.isEmpty() ? 0 : QFontMetricsF(detailFont).height();
    double y = tile.center().y() - (nameHeight + detailHeight) / 2;
    painter.setFont(nameFont);
    painter.setPen(text);
    y += drawElidedLines(painter, QRectF(left, y, width, nameHeight), lines, Qt::AlignLeft);
    if (!detail.isEmpty()) {
        QColor muted = text;
        muted.setAlphaF(0.8);
        painter.setFont(detailFont);
        painter.setPen(muted);
        veradDrawElided(painter, QRectF(left, y, width, detailHeight), Qt::AlignLeft, detail);
    }
}

} // namespace kavo
