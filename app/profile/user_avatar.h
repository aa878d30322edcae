// The avatar of a person, shown by nearly every screen: the uploaded picture covering a rounded square, or
// a preset portrait (the given preset, else one picked from the name), or the person glyph for bytes that
// are no picture. The picture is decoded when its text, size or pixel ratio changes, never while painting.
#pragma once

#include "profile/profile_image_bytes.h"

#include <QImage>
#include <QRgb>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace kavo {

inline constexpr QRgb kAvatarIconColor = 0xFF087F5B;

// Paints preset n (clamped) fitted inside the rectangle (contain).
void paintPresetPortrait(QPainter& painter, int preset, const QRectF& rect, double pixelRatio);

// A preset portrait alone; kept out of the accessibility tree.
class KavoPresetPortrait final : public QWidget {
public:
    KavoPresetPortrait(int preset, double size, QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int preset_;
    double size_;
};

// The preset a person without a picture shows: the given one, else the sum of the name's code points
// modulo 8.
[[nodiscard]] int fallbackAvatarPreset(const QString& name, std::optional<int> preset);

class UserAvatar final : public QWidget {
    Q_OBJECT
public:
    UserAvatar(QString name, double size, QRgb iconColor = kAvatarIconColor, std::optional<int> avatarPreset = {},
               std::optional<QString> avatarImage = {}, QWidget* parent = nullptr);

    // The rebuild with new values: the picture is decoded again only when the image text changed.
    void setAvatar(QString name, std::optional<int> avatarPreset, std::optional<QString> avatarImage);
    void setAvatarSize(double size);

    [[nodiscard]] double avatarSize() const { return size_; }
    [[nodiscard]] const SharedPictureBytes& bytes() const { return bytes_; }
    // What is shown: the decoded picture, a preset, or the glyph of bytes that are no picture.
    enum class Shown { picture, preset, brokenPicture };
    [[nodiscard]] Shown shown() const;
    [[nodiscard]] int shownPreset() const { return fallbackAvatarPreset(name_, preset_); }
    // The width in device pixels the picture was decoded at (0 when none).
    [[nodiscard]] int decodedWidth() const { return picture_.isNull() ? 0 : decodedWidth_; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void decodePicture();
    [[nodiscard]] int pixelWidth() const;

    QString name_;
    double size_;
    QRgb iconColor_;
    std::optional<int> preset_;
    std::optional<QString> image_;
    SharedPictureBytes bytes_;
    QImage picture_;
    int decodedWidth_ = 0;
    bool broken_ = false;
    bool decodeQueued_ = false;
};

// Empties the decoded pictures of every avatar view (they decode again when next shown).
void clearUserAvatarPictures();

} // namespace kavo
