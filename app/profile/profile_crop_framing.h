// The arithmetic of the crop page: the frame for the body and the aspect ratio, the content that covers
// it, the zoom and offset that keep it covered, and the framed region in fractions of the picture.
#pragma once

#include "profile/profile_crop.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

namespace kavo {

class ProfileCropFraming final {
public:
    static constexpr double kMinZoom = 1;
    static constexpr double kMaxZoom = 5;
    static constexpr double kZoomStep = 0.25;

    // The frame in a body of the size: min(max(W − 32, 120), max(H − 160, 120) × A) wide, width / A high.
    [[nodiscard]] static QSizeF frameFor(QSizeF body, double aspect);

    // A new layout (picture size, frame size) recentres the content at zoom 1; the same one keeps the framing.
    void reset(QSizeF picture, QSizeF frame);
    // Zoom to z (kept within 1..5) around the frame's centre.
    void setZoom(double z);
    // Zoom to z around a point of the frame (wheel and pinch).
    void zoomAround(double z, QPointF focus);
    // Moves the content by delta, never uncovering the frame.
    void panBy(QPointF delta);

    [[nodiscard]] ProfileCropRegion selectedRegion() const;
    [[nodiscard]] bool laidOut() const { return frame_.width() > 0 && frame_.height() > 0; }

    [[nodiscard]] double zoom() const { return zoom_; }
    [[nodiscard]] QPointF translation() const { return translation_; }
    [[nodiscard]] QSizeF frame() const { return frame_; }
    [[nodiscard]] QSizeF content() const { return content_; }
    [[nodiscard]] const QString& layoutKey() const { return layoutKey_; }

private:
    [[nodiscard]] QPointF clamped(QPointF translation, double zoom) const;

    QSizeF frame_;
    QSizeF content_;
    QPointF translation_;
    double zoom_ = 1;
    QString layoutKey_;
};

} // namespace kavo
