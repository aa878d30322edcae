// The pieces the contact screens draw a preview with: the cover band (the dark green fill with the cover
// picture over it) and a square showcase thumbnail with the play mark of a video.
#pragma once

#include "social/showcase_photo.h"

#include <QByteArray>
#include <QImage>
#include <QRgb>
#include <QWidget>

#include <memory>

namespace kavo {

inline constexpr QRgb kContactCoverFill = 0xFF1A4E3D;
inline constexpr QRgb kContactAvatarFallback = 0xFF087F5B;

class ContactCoverBand final : public QWidget {
    Q_OBJECT
public:
    // radius: of all four corners (0: square).
    ContactCoverBand(std::shared_ptr<const QByteArray> cover, double radius, QWidget* parent = nullptr);
    void setCover(std::shared_ptr<const QByteArray> cover);
    [[nodiscard]] bool showsPicture() const { return !picture_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void decode();

    std::shared_ptr<const QByteArray> cover_;
    QImage picture_;
    double radius_;
    int decodedWidth_ = 0;
};

class ShowcaseThumb final : public QWidget {
    Q_OBJECT
public:
    ShowcaseThumb(const ShowcasePhoto& photo, int side, QWidget* parent = nullptr);
    [[nodiscard]] bool decoded() const { return !picture_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QByteArray bytes_;
    QImage picture_;
    bool video_;
};

} // namespace kavo
