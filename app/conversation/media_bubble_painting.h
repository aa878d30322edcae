// The painting of a media bubble's content inside its rounded surface: a picture or a video's first frame
// fitted to the box with its placeholders, the play button and the retry sign; and a file's card with its
// tile, name and detail line.
#pragma once

#include "model/chat_message.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

namespace kavo {

class VeradTokens;

// The side of a file card's tile.
inline constexpr double mediaFileTile = 44;

struct MediaSurfaceLook {
    MessageKind kind = MessageKind::image;
    bool loading = false;
    // The file is there and nothing failed.
    bool ready = false;
    QImage picture;
    bool pictureBroken = false;
    QImage videoFrame;
    // Shown when neither loading nor ready.
    QString retryText;
    double textScale = 1;
    double pixelRatio = 1;
};

struct MediaFileCardLook {
    QColor text;
    bool loading = false;
    bool failed = false;
    QString name;
    QString detail;
    double textScale = 1;
    double pixelRatio = 1;
};

void paintMediaSurface(QPainter& painter, const QRectF& box, const VeradTokens& tokens, const MediaSurfaceLook& look);
void paintMediaFileCard(QPainter& painter, const QRectF& box, const MediaFileCardLook& look);

} // namespace kavo
