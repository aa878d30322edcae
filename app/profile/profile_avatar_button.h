// The avatar that opens the photo road: pick a picture (through the media access guard), frame it on the
// crop page, and hand the cropped file to the profile settings, which prepare and upload it. Busy for the
// whole run; the cropped file is always deleted once the crop page returned one.
#pragma once

#include "session/screen_context.h"
#include "verad/verad_painted_button.h"

#include <QCoro/QCoroTask>

namespace kavo {

class UserAvatar;

class ProfileAvatarButton final : public VeradPaintedButton {
    Q_OBJECT
public:
    // showAddIcon: the add-photo glyph instead of the current avatar.
    ProfileAvatarButton(const ScreenContext& context, double size, bool showAddIcon, QWidget* parent = nullptr);

    [[nodiscard]] bool busy() const { return busy_; }
    // The photo road; nothing while busy or without a signed-in user. Never fails: failures reach the
    // status line and a snack bar.
    QCoro::Task<void> choose();

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintButton(QPainter& painter) override;
    bool event(QEvent* event) override;

private:
    class Overlay;
    void refresh();
    void setBusy(bool busy);
    [[nodiscard]] bool sameRun(const std::optional<QString>& token, const QString& userId) const;

    ScreenContext context_;
    double size_;
    bool showAddIcon_;
    bool busy_ = false;
    UserAvatar* avatar_ = nullptr;
    Overlay* overlay_;
};

} // namespace kavo
