// The matrix of the crop view is a scale (the zoom) and a translation (the content's top-left corner in
// the frame); every change clamps the translation so that the content covers the frame.
#include "profile/profile_crop_framing.h"

#include <algorithm>

namespace kavo {
namespace {

// Keeps the position of a picture behind a crop frame. reset() scales the picture until it covers
// the frame and must come before zooming or panning; those two pass each new offset through
// clamped(), and selectedRegion() turns the result into fractions for the crop. Numbers in the
// layout key use 17 significant digits, enough to tell any two doubles apart.
QString number(double value)
{
    return QString::number(value, 'g', 17);
}

} // namespace

// A body of 420 x 664 at ratio 4:3 gives min(388, 504 * 4 / 3 = 672) = 388 wide and 291 high. The
// ratio must be above 0, since the height divides by it.
QSizeF ProfileCropFraming::frameFor(QSizeF body, double aspect)
{
    const double width = std::min(std::max(body.width() - 32, 120.0), std::max(body.height() - 160, 120.0) * aspect);
    return {width, width / aspect};
}

void ProfileCropFraming::reset(QSizeF picture, QSizeF frame)
{
    if (picture.width() <= 0 || picture.height() <= 0 || frame.width() <= 0 || frame.height() <= 0) return;
    // The larger ratio makes both sides reach the frame. A 4000 x 3000 picture in a 300 x 300
    // frame takes 0.1, so the content is 400 x 300 and starts at (-50, 0).
    const double cover = std::max(frame.width() / picture.width(), frame.height() / picture.height());
    frame_ = frame;
    content_ = picture * cover;
    const QString key = number(picture.width()) + QLatin1Char(':') + number(picture.height()) + QLatin1Char(':')
                        + number(frame.width()) + QLatin1Char(':') + number(frame.height());
    if (key == layoutKey_) return;
    layoutKey_ = key;
    zoom_ = 1;
    translation_ = QPointF((frame.width() - content_.width()) / 2, (frame.height() - content_.height()) / 2);
}

QPointF ProfileCropFraming::clamped(QPointF translation, double zoom) const
{
    // The lowest offset that still covers the right edge: 300 - 400 = -100 in that example.
    // Rounding can lift it slightly above 0, and std::clamp needs its lower bound no greater than
    // the upper, hence the min.
    const double minX = frame_.width() - content_.width() * zoom;
    const double minY = frame_.height() - content_.height() * zoom;
    return {std::clamp(translation.x(), std::min(minX, 0.0), 0.0), std::clamp(translation.y(), std::min(minY, 0.0), 0.0)};
}

void ProfileCropFraming::setZoom(double z)
{
    zoomAround(z, QPointF(frame_.width() / 2, frame_.height() / 2));
}

void ProfileCropFraming::zoomAround(double z, QPointF focus)
{
    const double next = std::clamp(z, kMinZoom, kMaxZoom);
    // Keeps the picture point under the focus in place. From offset -50 and zoom 1, doubling
    // around 150 gives 150 - 200 * 2 = -250. This needs the old zoom, so zoom_ is assigned last.
    const QPointF moved(focus.x() - (focus.x() - translation_.x()) * next / zoom_,
                        focus.y() - (focus.y() - translation_.y()) * next / zoom_);
    translation_ = clamped(moved, next);
    zoom_ = next;
}

void ProfileCropFraming::panBy(QPointF delta)
{
    translation_ = clamped(translation_ + delta, zoom_);
}

ProfileCropRegion ProfileCropFraming::selectedRegion() const
{
    const double width = content_.width() * zoom_;
    const double height = content_.height() * zoom_;
    // Before the first layout there is no content, and the default region, the whole picture, is
    // returned.
    if (width <= 0 || height <= 0) return {};
    const auto unit = [](double value) { return std::clamp(value, 0.0, 1.0); };
    // With content 400 wide at offset -50 in a 300 frame, left is 50 / 400 = 0.125 and right is
    // 350 / 400 = 0.875.
    return {unit(-translation_.x() / width), unit(-translation_.y() / height),
            unit((frame_.width() - translation_.x()) / width), unit((frame_.height() - translation_.y()) / height)};
}

} // namespace kavo
