// The system tray icon of Kavos on Linux, with its open and quit items.
#pragma once

#include "runner/portable/tray_icon.h"

#include <memory>

// Implements the tray interface with a Qt icon and menu held behind forward declarations, so that
// users of this header need no Qt widget headers.
class QAction;
class QMenu;
class QSystemTrayIcon;

namespace kavo::runner {

class QtTrayIcon final : public TrayIcon {
public:
    QtTrayIcon();
    ~QtTrayIcon() override;

    [[nodiscard]] bool isAvailable() const override;
    void setListener(TrayIconListener* listener) override { listener_ = listener; }
    void show(const QString& tooltip, const QString& openLabel, const QString& quitLabel) override;
    [[nodiscard]] bool isShown() const override;
    void remove() override;
    void showMessage(const QString& title, const QString& body) override;

private:
    // Not owned; null means that events are ignored.
    TrayIconListener* listener_ = nullptr;
    std::unique_ptr<QMenu> menu_;
    // Both actions belong to menu_ and are gone once it is destroyed.
    QAction* openAction_ = nullptr;
    QAction* quitAction_ = nullptr;
    std::unique_ptr<QSystemTrayIcon> icon_;
};

} // namespace kavo::runner
