// The Linux end of the desktop channel: tray icon and balloons, close to the tray, alerts.
#pragma once

#include "runner/common/desktop_channel.h"
#include "runner/common/desktop_shell_state.h"
#include "runner/portable/tray_icon.h"

#include <QObject>

#include <functional>

class QWidget;

namespace kavo::runner {

class ChannelMessenger;

class DesktopShellHost final : public QObject, private DesktopShellActions, private TrayIconListener {
    Q_OBJECT

public:
    // Alerts the user to a window that is not in front (QApplication::alert by default).
    using Alert = std::function<void(QWidget& window)>;

    // Serves the desktop channel on `messenger` and watches the closes of `window`; all three
    // must outlive the host. Puts the icon into the tray when there is one.
    DesktopShellHost(QWidget& window, ChannelMessenger& messenger, TrayIcon& tray, Alert alert = {});
    ~DesktopShellHost() override;

    [[nodiscard]] const DesktopShellState& state() const { return state_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void notify(const std::string& title, const std::string& body, const std::string& conversationId,
                const std::string& messageId) override;
    void flash() override;
    [[nodiscard]] bool isForeground() override;
    void setCloseToTray(bool on) override;
    void setLabels(const DesktopLabels& labels) override;
    void showMainWindow() override;
    void requestQuit() override;

    void trayOpenChosen() override;
    void trayQuitChosen() override;
    void trayMessageClicked() override;

    void showTrayIcon();
    void showBalloon(const std::string& title, const std::string& body);
    // True when the close was turned into a hide.
    [[nodiscard]] bool closeRequested();

    QWidget& window_;
    ChannelMessenger& messenger_;
    TrayIcon& tray_;
    const Alert alert_;
    DesktopShellState state_;
};

} // namespace kavo::runner
