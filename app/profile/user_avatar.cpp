// Decoded pictures are shared by picture and pixel width, so a list of rows decodes each person once per
// size; the cache holds what the toolkit's image budget allows.
#include "profile/user_avatar.h"

#include "media/counted_pixmap_cache.h"
#include "media/image_cache_budget.h"
#include "profile/avatar_presets.h"
#include "verad/verad_glyph_icon.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <list>
#include <map>

namespace kavo {
namespace {

// In logical pixels and the same for every avatar size, so small avatars look rounder than large
// ones.
constexpr double kCornerRadius = 8;

// Decoded pictures by digest and width, least recently used first out.
class AvatarPictures final {
public:
    // A hit moves to the back of the order, the end evicted last. Splicing relinks the node
    // without invalidating its iterator, so the index needs no update. A miss gives a null image.
    QImage find(const QString& key)
    {
        const auto found = index_.find(key);
        if (found == index_.end()) return {};
        order_.splice(order_.end(), order_, found->second);
        return found->second->second;
    }
    // The key must not be present yet: a second entry would leave the older list node without its
    // index. decodePicture keeps this by inserting only after a failed find.
    void insert(const QString& key, const QImage& picture)
    {
        // The budget is read at each insert, so a lowered one takes effect at the next picture and
        // may evict several. At least one picture is kept, even with a budget of zero.
        const int limit = std::max(media::currentImageCacheBudget().maximumImages, 1);
        while (int(order_.size()) >= limit) {
            // The index goes first because the key is read from the node that pop_front destroys.
            index_.erase(order_.front().first);
            order_.pop_front();
        }
        order_.emplace_back(key, picture);
        index_[key] = std::prev(order_.end());
    }
    void clear()
    {
        index_.clear();
        order_.clear();
    }

private:
    // Front is the least recently used. A list is needed because the index holds iterators into
    // it, which must survive the moving and erasing of other entries.
    std::list<std::pair<QString, QImage>> order_;
    std::map<QString, std::list<std::pair<QString, QImage>>::iterator> index_;
};

AvatarPictures& avatarPictures()
{
    // Process-wide: a memo of decoded pictures, keyed by their bytes.
    static AvatarPictures pictures;
    return pictures;
}

// Decoded no larger than needed to cover a square of width pixels.
QImage decodeCovering(const QByteArray& bytes, int width)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The orientation is applied after decoding, while size() reports the stored, unturned size.
    // The scale depends on the shorter side only, which a quarter turn does not change.
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (stored.isValid() && stored.width() > 0 && stored.height() > 0) {
        // The shorter side is brought to the width and never enlarged: 1600 x 800 for a width of
        // 100 gives the scale 0.125 and a decode at 200 x 100. If the header gives no size, the
        // picture is decoded whole.
        const double scale = std::min(1.0, double(width) / std::min(stored.width(), stored.height()));
        if (scale < 1.0)
            reader.setScaledSize(QSize(std::max(1, int(std::ceil(stored.width() * scale))),
                                       std::max(1, int(std::ceil(stored.height() * scale)))));
    }
    return reader.read();
}

QPainterPath roundedSquare(double size)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, size, size), kCornerRadius, kCornerRadius);
    return path;
}

} // namespace

void paintPresetPortrait(QPainter& painter, int preset, const QRectF& rect, double pixelRatio)
{
    // Clamped before the key is built, so numbers out of range share the cached pixmap of the
    // nearest preset.
    const int number = std::clamp(preset, 0, kAvatarPresetCount - 1);
    // The side is in device pixels, so each pixel ratio gets its own cached pixmap: 40 logical
    // pixels at a ratio of 1.5 make 60.
    const int side = std::max(1, int(std::ceil(std::min(rect.width(), rect.height()) * pixelRatio)));
    const QString key = QStringLiteral("kavo-preset:%1:%2").arg(number).arg(side);
    QPixmap pixmap;
    if (!media::findCachedPixmap(key, &pixmap)) {
        const QImage asset(kavoAvatarResource(number));
        // An asset that cannot be loaded paints nothing and is not cached, so the next paint tries
        // again.
        if (asset.isNull()) return;
        pixmap = QPixmap::fromImage(asset.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        media::cachePixmap(key, pixmap);
    }
    // The pixmap carries no pixel ratio of its own; dividing here returns to the painter's logical
    // units, centred in the rectangle.
    const QSizeF shown = QSizeF(pixmap.size()) / pixelRatio;
    painter.drawPixmap(QRectF(rect.center() - QPointF(shown.width() / 2, shown.height() / 2), shown), pixmap,
                       QRectF(pixmap.rect()));
}

KavoPresetPortrait::KavoPresetPortrait(int preset, double size, QWidget* parent)
    : QWidget(parent), preset_(preset), size_(size)
{
    setFixedSize(sizeHint());
    setAccessibleName(QString());
    // Clicks pass through to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize KavoPresetPortrait::sizeHint() const
{
    const int side = int(std::ceil(size_));
    return {side, side};
}

void KavoPresetPortrait::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintPresetPortrait(painter, preset_, QRectF(0, 0, size_, size_), devicePixelRatioF());
}

int fallbackAvatarPreset(const QString& name, std::optional<int> preset)
{
    if (preset) return std::clamp(*preset, 0, kAvatarPresetCount - 1);
    // The low three bits of the sum are its remainder by 8: "Ann" is 65 + 110 + 110 = 285, which
    // gives 5. Overflow wraps at a multiple of 8 and leaves the result unchanged; an empty name
    // gives 0.
    std::uint32_t sum = 0;
    for (const char32_t point : name.toUcs4()) sum += point;
    return int(sum & 7u);
}

UserAvatar::UserAvatar(QString name, double size, QRgb iconColor, std::optional<int> avatarPreset,
                       std::optional<QString> avatarImage, QWidget* parent)
    : QWidget(parent), name_(std::move(name)), size_(size), iconColor_(iconColor), preset_(avatarPreset),
      image_(std::move(avatarImage))
{
    setObjectName(QStringLiteral("user-avatar"));
    setFixedSize(sizeHint());
    // The bytes must be in place before decodePicture, which takes missing bytes to mean no
    // picture.
    bytes_ = decodeAvatarImage(image_);
    decodePicture();
}

void UserAvatar::setAvatar(QString name, std::optional<int> avatarPreset, std::optional<QString> avatarImage)
{
    name_ = std::move(name);
    preset_ = avatarPreset;
    // An unchanged image text keeps the decoded picture, but the widget is still repainted, since
    // the name and the preset decide which portrait stands in.
    if (avatarImage != image_) {
        image_ = std::move(avatarImage);
        bytes_ = decodeAvatarImage(image_);
        decodePicture();
    }
    update();
}

void UserAvatar::setAvatarSize(double size)
{
    if (size == size_) return;
    // Set before the widget is resized: resizeEvent then finds its side equal to the rounded-up
    // size and returns, which avoids a second decode and keeps a fractional size.
    size_ = size;
    setFixedSize(sizeHint());
    decodePicture();
    update();
}

void UserAvatar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A place that sizes the avatar (a seat of its own size) gets an avatar of that size.
    const int side = std::min(width(), height());
    // Compared with the rounded-up size because that is what sizeHint asks for: a size of 38.4
    // makes a widget of 39, which must not turn the size into 39.
    if (side <= 0 || side == int(std::ceil(size_))) return;
    size_ = side;
    decodePicture();
    update();
}

UserAvatar::Shown UserAvatar::shown() const
{
    if (!bytes_) return Shown::preset;
    return broken_ ? Shown::brokenPicture : Shown::picture;
}

QSize UserAvatar::sizeHint() const
{
    const int side = int(std::ceil(size_));
    return {side, side};
}

int UserAvatar::pixelWidth() const
{
    return std::max(1, int(std::ceil(size_ * devicePixelRatioF())));
}

void UserAvatar::decodePicture()
{
    // Also calls off a decode queued by paintEvent, whose timer returns when it finds the flag
    // cleared.
    decodeQueued_ = false;
    if (!bytes_) {
        picture_ = QImage();
        broken_ = false;
        return;
    }
    const int width = pixelWidth();
    // The digest stands for the content, so people with the same picture share one entry per
    // width.
    const QString key = avatarDigest(bytes_) + QLatin1Char(':') + QString::number(width);
    QImage picture = avatarPictures().find(key);
    if (picture.isNull()) {
        picture = decodeCovering(*bytes_, width);
        // Bytes that do not decode are not remembered; every later decodePicture call tries them
        // again.
        if (!picture.isNull()) avatarPictures().insert(key, picture);
    }
    // A changed picture that does not decode shows the glyph; the previous frame is kept until then.
    broken_ = picture.isNull();
    picture_ = picture;
    decodedWidth_ = width;
}

void UserAvatar::paintEvent(QPaintEvent*)
{
    // A move to a screen of another pixel ratio decodes afresh after this frame, which shows the old one.
    if (bytes_ && !broken_ && decodedWidth_ != pixelWidth() && !decodeQueued_) {
        decodeQueued_ = true;
        // With this widget as the context, the call is dropped if the widget is destroyed first.
        QTimer::singleShot(0, this, [this] {
            if (!decodeQueued_) return;
            decodePicture();
            update();
        });
    }
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QPainterPath shape = roundedSquare(size_);
    painter.setClipPath(shape);
    painter.fillPath(shape, Qt::black);
    const QRectF square(0, 0, size_, size_);
    if (shown() == Shown::preset) {
        paintPresetPortrait(painter, shownPreset(), square, devicePixelRatioF());
        return;
    }
    if (shown() == Shown::brokenPicture) {
        // The glyph takes 48 percent of the size but at least 18: a size of 100 gives 48 with a
        // margin of 26, a size of 30 gives 18 with a margin of 6.
        const double glyph = std::max(size_ * 0.48, 18.0);
        painter.translate((size_ - glyph) / 2, (size_ - glyph) / 2);
        paintVeradGlyph(painter, VeradGlyph::person, QSizeF(glyph, glyph), iconColor_, devicePixelRatioF());
        return;
    }
    // Covering: the shorter side fills the square, the longer one is cut evenly.
    const QSizeF source = picture_.size();
    const double side = std::min(source.width(), source.height());
    // A 200 x 100 picture has the side 100 and is cut from x = 50, y = 0.
    const QRectF cut((source.width() - side) / 2, (source.height() - side) / 2, side, side);
    painter.drawImage(square, picture_, cut);
}

void clearUserAvatarPictures()
{
    avatarPictures().clear();
}

} // namespace kavo
