// The notification-area icon as the Linux desktop shell uses it, so a test can stand in for the system tray.
#pragma once

class QString;

namespace kavo::runner {

// What the user does with the icon.
class TrayIconListener {
public:
    virtual void trayOpenChosen() = 0;
    virtual void trayQuitChosen() = 0;
    virtual void trayMessageClicked() = 0;

protected:
    ~TrayIconListener() = default;
};

class TrayIcon {
public:
    virtual ~TrayIcon() = default;

    // False when the desktop has no notification area: nothing shows then.
    [[nodiscard]] virtual bool isAvailable() const = 0;
    virtual void setListener(TrayIconListener* listener) = 0;
    // Puts the icon into the notification area (or keeps it there) with this tooltip and menu.
    virtual void show(const QString& tooltip, const QString& openLabel, const QString& quitLabel) = 0;
    [[nodiscard]] virtual bool isShown() const = 0;
    virtual void remove() = 0;
    virtual void showMessage(const QString& title, const QString& body) = 0;
};

} // namespace kavo::runner
