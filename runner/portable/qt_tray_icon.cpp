// The system tray icon of Kavos on Linux, with its open and quit items.
#include "runner/portable/qt_tray_icon.h"

#include "runner/portable/kavos_icon.h"

#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace kavo::runner {

// Turns Qt's tray icon signals into calls on one listener. The constructor builds the menu and the
// icon and connects both, but the labels stay empty and nothing appears until show() fills them
// in. Each handler tests the listener first, so events that arrive while none is set are dropped.
QtTrayIcon::QtTrayIcon()
{
    menu_ = std::make_unique<QMenu>();
    openAction_ = menu_->addAction(QString());
    menu_->addSeparator();
    quitAction_ = menu_->addAction(QString());
    icon_ = std::make_unique<QSystemTrayIcon>(kavosIcon());
    // The icon does not take ownership of the menu, so menu_ has to outlive icon_.
    icon_->setContextMenu(menu_.get());
    QObject::connect(openAction_, &QAction::triggered, [this] {
        if (listener_) listener_->trayOpenChosen();
    });
    QObject::connect(quitAction_, &QAction::triggered, [this] {
        if (listener_) listener_->trayQuitChosen();
    });
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
        // Other reasons, such as a middle click or the request for the context menu, do not open
        // the window.
        if (listener_ && (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick))
            listener_->trayOpenChosen();
    });
    QObject::connect(icon_.get(), &QSystemTrayIcon::messageClicked, [this] {
        if (listener_) listener_->trayMessageClicked();
    });
}

// The icon goes before the menu it shows.
QtTrayIcon::~QtTrayIcon() { icon_.reset(); }

bool QtTrayIcon::isAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

void QtTrayIcon::show(const QString& tooltip, const QString& openLabel, const QString& quitLabel)
{
    openAction_->setText(openLabel);
    quitAction_->setText(quitLabel);
    icon_->setToolTip(tooltip);
    icon_->show();
}

bool QtTrayIcon::isShown() const { return icon_->isVisible(); }

// Only hides: the menu, icon and connections remain, so a later show() brings it back.
void QtTrayIcon::remove() { icon_->hide(); }

void QtTrayIcon::showMessage(const QString& title, const QString& body)
{
    icon_->showMessage(title, body, icon_->icon());
}

} // namespace kavo::runner
