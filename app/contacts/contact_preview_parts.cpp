// The cover band and the showcase thumbnails of the contact screens.
#include "contacts/contact_preview_parts.h"

#include "media/image_decode_width.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace kavo {
namespace {

// Decoded no wider than the width in device pixels; a null image when the bytes are no picture.
QImage decodeAt(const QByteArray& bytes, int width)
{
    if (bytes.isEmpty()) return {};
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // QImageReader ignores an orientation stored in the picture unless told otherwise.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Shrinks but never enlarges: 1600 by 900 at a width of 400 is read as 400 by 225. The lower
    // bound of 1 keeps a very flat picture from being scaled to a height of 0.
    if (size.isValid() && size.width() > width) reader.setScaledSize(QSize(width, std::max(1, size.height() * width / size.width())));
    return reader.read();
}

// The picture scaled to cover the rectangle, centred.
void paintCover(QPainter& painter, const QImage& picture, const QRectF& rect)
{
    // A 100 by 50 picture in an 80 by 80 rectangle grows to 160 by 80 and hangs over by 40 on the
    // left and right. The caller's clip cuts that off.
    const QSizeF scaled = QSizeF(picture.size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(rect.center().x() - scaled.width() / 2, rect.center().y() - scaled.height() / 2, scaled.width(), scaled.height());
    painter.drawImage(target, picture);
}

} // namespace

// Decodes nothing yet: the first resize event does that, once the band has its real width.
ContactCoverBand::ContactCoverBand(std::shared_ptr<const QByteArray> cover, double radius, QWidget* parent)
    : QWidget(parent), cover_(std::move(cover)), radius_(radius)
{
    setObjectName(QStringLiteral("contact-cover-band"));
}

// Clearing the decoded width is what makes decode work again at an unchanged size. Clearing the
// picture makes showsPicture false when the new cover is null.
void ContactCoverBand::setCover(std::shared_ptr<const QByteArray> cover)
{
    cover_ = std::move(cover);
    decodedWidth_ = 0;
    picture_ = QImage();
    decode();
    update();
}

void ContactCoverBand::decode()
{
    if (!cover_ || width() <= 0) return;
    const int wanted = imageDecodeWidth(this, width());
    // Resizes that ask for the same decode width reuse the picture. Bytes that failed to decode
    // are not tried again either until the width or the cover changes.
    if (wanted == decodedWidth_) return;
    decodedWidth_ = wanted;
    picture_ = decodeAt(*cover_, wanted);
}

void ContactCoverBand::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    decode();
}

void ContactCoverBand::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), radius_, radius_);
    painter.setClipPath(clip);
    // Painted in any case, so the band has its colour without a picture and behind a transparent
    // one.
    painter.fillRect(rect(), QColor::fromRgba(kContactCoverFill));
    if (!picture_.isNull()) paintCover(painter, picture_, QRectF(rect()));
}

// The side is fixed, so one decode here is enough. A theme change needs no more than a repaint,
// because the fill behind the picture is the one thing taken from the theme.
ShowcaseThumb::ShowcaseThumb(const ShowcasePhoto& photo, int side, QWidget* parent)
    : QWidget(parent), bytes_(photo.thumbnail), video_(photo.isVideo())
{
    setObjectName(QStringLiteral("contact-preview-item-") + photo.id);
    setFixedSize(side, side);
    setToolTip(photo.caption);
    picture_ = decodeAt(bytes_, imageDecodeWidth(this, side));
    veradWatchScopes(this, [this] { update(); });
}

void ShowcaseThumb::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 6, 6);
    painter.setClipPath(clip);
    painter.fillRect(rect(), QColor::fromRgba(VeradThemeScope::of(this).tokens.fillSubtle));
    // A thumbnail that did not decode shows the plain fill, without a play mark even for a video.
    if (picture_.isNull()) return;
    paintCover(painter, picture_, QRectF(rect()));
    if (!video_) return;
    // Half the width, up to 32: a side of 48 gives a mark of 24 placed 12 from the edges, a side
    // of 100 gives 32 placed at 34.
    const double mark = std::min(32.0, width() * 0.5);
    painter.translate((width() - mark) / 2, (height() - mark) / 2);
    paintVeradGlyph(painter, VeradGlyph::play, QSizeF(mark, mark), 0xFFFFFFFF, devicePixelRatioF());
}

} // namespace kavo
