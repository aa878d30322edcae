// The picture element of the circle: a social photo, or a video's preview picture, shown from the verified
// media cache. Thumbnails load the server's preview (at most 64 KiB) and, when it has none, the picture
// itself up to 512 KiB; the file is decoded at the display size. While loading it shows a small progress
// ring, a photo icon when no file came, a broken-picture icon when the file does not decode.
#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

namespace kavo {

class SocialController;
class SocialMediaLease;

class SocialImage final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::int64_t previewLimit = 65'536;
    static constexpr std::int64_t fullFallbackLimit = 524'288;

    enum class Display { loading, picture, photoIcon, broken };

    SocialImage(SocialController& social, QString mediaId, std::optional<int> width = std::nullopt,
                std::optional<int> height = std::nullopt, bool preview = false, QWidget* parent = nullptr);
    ~SocialImage() override;

    // Another media, preview flag or hub loads again.
    void setMedia(SocialController& social, QString mediaId, bool preview);
    [[nodiscard]] Display display() const { return display_; }
    [[nodiscard]] const QImage& picture() const { return picture_; }
    [[nodiscard]] bool holdsLease() const { return lease_ != nullptr; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void reload();
    void releaseLease();
    void decode();
    void hubChanged();
    [[nodiscard]] bool stillWanted(std::uint64_t generation, const std::optional<QString>& token) const;

    QPointer<SocialController> social_;
    QString mediaId_;
    std::optional<int> width_;
    std::optional<int> height_;
    bool preview_;
    bool started_ = false;
    std::uint64_t generation_ = 0;
    std::optional<QString> token_;
    std::shared_ptr<SocialMediaLease> lease_;
    Display display_ = Display::loading;
    QImage picture_;
    int decodedAt_ = 0;
    QMetaObject::Connection hubConnection_;
};

} // namespace kavo
