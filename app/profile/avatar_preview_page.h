// The full-screen view of one avatar that the showcase opens: the avatar as large as the window allows
// (120..520), zoomable up to four times, on a dark ground, with a close button; blank while the app is
// locked or in the background.
#pragma once

#include "session/screen_context.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace kavo {

class UserAvatar;
class VeradRoundButton;

inline constexpr QRgb kAvatarPreviewGround = 0xFF111715;

class AvatarPreviewPage final : public QWidget {
public:
    AvatarPreviewPage(const ScreenContext& context, QString name, std::optional<QString> avatarImage, int avatarPreset,
                      QWidget* parent = nullptr);

    // min(width − 40, height − 160), kept within 120..520.
    [[nodiscard]] static double avatarSideFor(QSizeF window);
    [[nodiscard]] bool contentShown() const;
    [[nodiscard]] double zoom() const { return zoom_; }
    void setZoom(double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    void close();

    ScreenContext context_;
    UserAvatar* avatar_;
    VeradRoundButton* close_;
    double zoom_ = 1;
};

[[nodiscard]] QString avatarPreviewRoute();
// The route's arguments.
[[nodiscard]] QVariant avatarPreviewArguments(const QString& name, const std::optional<QString>& avatarImage, int avatarPreset);
[[nodiscard]] AvatarPreviewPage* avatarPreviewPageFor(const ScreenContext& context, const QVariant& arguments);

} // namespace kavo
