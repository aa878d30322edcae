// The round face: the face widget paints as it always does, and an effect on it keeps the disc.
#include "games/shell/game_round_face.h"

#include <QGraphicsEffect>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// Qt renders the face into a pixmap at the device's pixels within its own paint of the window (a face
// rendered by hand from a paint event broke that paint); the disc is an antialiased mask over it.
class RoundCut final : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

    void setGreyed(bool greyed)
    {
        if (greyed_ == greyed) return;
        greyed_ = greyed;
        update();
    }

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
        if (greyed_) grey(cut);
        cut.setDevicePixelRatio(source.devicePixelRatio());
        const QTransform kept = painter->worldTransform();
        painter->setWorldTransform(QTransform());
        painter->drawImage(offset, cut);
        painter->setWorldTransform(kept);
    }

private:
    // Premultiplied channels weighed alike stay premultiplied by the same alpha.
    static void grey(QImage& image)
    {
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = line[x];
                const int g = std::clamp(int(std::lround(0.33 * qRed(p) + 0.59 * qGreen(p) + 0.11 * qBlue(p))), 0, qAlpha(p));
                line[x] = qRgba(g, g, g, qAlpha(p));
            }
        }
    }

    bool greyed_ = false;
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

void GameRoundFace::setGreyed(bool greyed)
{
    greyed_ = greyed;
    if (auto* cut = face_ != nullptr ? dynamic_cast<RoundCut*>(face_->graphicsEffect()) : nullptr) cut->setGreyed(greyed);
}

} // namespace kavo
