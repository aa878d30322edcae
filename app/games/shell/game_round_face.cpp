// The round face: the face widget paints as it always does, and an effect on it keeps the disc.
#include "games/shell/game_round_face.h"

#include <QGraphicsEffect>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace kavo {
namespace {

// Qt renders the face into a pixmap at the device's pixels within its own paint of the window (a face
// rendered by hand from a paint event broke that paint); the disc is an antialiased mask over it.
class RoundCut final : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

protected:
    void draw(QPainter* painter) override
    {
        // The disc is the whole face's, wherever the paint's exposed part cuts the pixmap Qt hands over.
        const QRectF whole = painter->worldTransform().mapRect(sourceBoundingRect(Qt::LogicalCoordinates));
        QPoint offset;
        const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
        if (source.isNull()) return;
        const double ratio = source.devicePixelRatio();
        QImage cut(source.size(), QImage::Format_ARGB32_Premultiplied);
        cut.fill(Qt::transparent);
        {
            QPainter disc(&cut);
            disc.setRenderHint(QPainter::Antialiasing);
            disc.setPen(Qt::NoPen);
            disc.setBrush(Qt::white);
            disc.drawEllipse(QRectF((whole.topLeft() - QPointF(offset)) * ratio, whole.size() * ratio));
            disc.setCompositionMode(QPainter::CompositionMode_SourceIn);
            QPixmap plain = source;
            plain.setDevicePixelRatio(1);
            disc.drawPixmap(0, 0, plain);
        }
        cut.setDevicePixelRatio(source.devicePixelRatio());
        const QTransform kept = painter->worldTransform();
        painter->setWorldTransform(QTransform());
        painter->drawImage(offset, cut);
        painter->setWorldTransform(kept);
    }
};

} // namespace

GameRoundFace::GameRoundFace(QWidget* face, int diameter, QWidget* parent) : QWidget(parent), face_(face)
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (face_ != nullptr) {
        face_->setParent(this);
        // Fixed, not only placed: a face made at another size (the room's avatars are 36) takes the disc's.
        face_->setFixedSize(diameter, diameter);
        face_->move(0, 0);
        face_->setAttribute(Qt::WA_TransparentForMouseEvents);
        face_->setGraphicsEffect(new RoundCut(face_));
        face_->show();
    }
}

} // namespace kavo
