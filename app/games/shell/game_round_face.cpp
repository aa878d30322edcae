// The round face painted at the painter's pixel ratio.
#include "games/shell/game_round_face.h"

#include "verad/verad_raster_cache.h"

#include <QBrush>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace kavo {

GameRoundFace::GameRoundFace(QWidget* face, int diameter, QWidget* parent) : QWidget(parent), face_(face)
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (face_ != nullptr) {
        face_->setParent(this);
        face_->setGeometry(0, 0, diameter, diameter);
        face_->hide();
    }
}

void GameRoundFace::paintEvent(QPaintEvent*)
{
    if (face_ == nullptr) return;
    QPainter painter(this);
    const double ratio = veradPixelRatio(painter);
    QImage image(QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio))), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    face_->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // The face fills an antialiased disc as a brush at device pixels: a clip path or a mask would cut it
    // with a hard edge.
    image.setDevicePixelRatio(1);
    QBrush brush(image);
    brush.setTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawEllipse(QRectF(rect()));
}

} // namespace kavo
