// The card at the top of the settings home: the signed-in user's avatar with its camera badge, the name,
// the "@" handle while account names are visible, the "Edit profile" pill, and a chevron; a tap opens the
// profile destination. The avatar is the avatar button, so a tap on it starts the photo road instead.
#pragma once

#include "session/screen_context.h"
#include "settings/verad_settings_accessible.h"

#include <QWidget>

#include <functional>

namespace kavo {

class VeradSettingsTap;
class ProfileAvatarButton;
class VeradPressScale;
class VeradSettingsChevron;
class VeradSettingsSelection;

class VeradProfileCard final : public QWidget, public VeradSettingsNode {
    Q_OBJECT
public:
    VeradProfileCard(const ScreenContext& context, std::function<void()> onTap, bool selected, QWidget* parent = nullptr);

    void setSelected(bool selected);
    // Reads the user's name and the names' visibility again.
    void refresh();
    [[nodiscard]] bool stacked() const;
    [[nodiscard]] ProfileAvatarButton* avatar() const { return avatar_; }
    [[nodiscard]] QWidget* badge() const { return badge_; }
    [[nodiscard]] VeradSettingsSelection* selection() const { return selection_; }
    // The pill's fill at the current highlight: the soft accent over the surface, melting into the surface.
    [[nodiscard]] QRgb pillFill() const;
    void tap();

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    QString accessibleText() const override;
    QAccessible::State accessibleState() const override;
    bool accessibleMerged() const override { return false; }
    bool pressable() const override { return true; }
    void press() override { tap(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    class Line;
    class Pill;
    class Badge;
    struct Arrangement;
    [[nodiscard]] Arrangement arrange(int width) const;
    void place();

    ScreenContext context_;
    std::function<void()> onTap_;
    QWidget* avatarBox_;
    ProfileAvatarButton* avatar_;
    QWidget* badge_;
    Line* name_;
    Line* handle_;
    Pill* pill_;
    VeradSettingsChevron* chevron_;
    VeradSettingsSelection* selection_;
    VeradPressScale* pressScale_;
    bool selected_;
    VeradSettingsTap* tap_ = nullptr;
};

} // namespace kavo
