// The Linux end of the desktop channel: tray icon and balloons, close to the tray, alerts.
#include "runner/portable/desktop_shell_host.h"

#include "runner/common/channel_messenger.h"
#include "runner/portable/bring_forward.h"
#include "runner/common/utf16_text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWidget>

namespace kavo::runner {
namespace {

// UTF-8 from the channel, cut to what the notification area holds, never inside a surrogate pair.
QString trayText(const std::string& utf8, std::size_t maxUnits)
{
    const QString text = QString::fromStdString(utf8);
    // QString already holds UTF-16, so its units are measured in place. With a limit of 63, a
    // title of 70 units is cut to 63, or to 62 when the 63rd is the first half of a pair.
    return text.left(qsizetype(utf16CutLength(std::u16string_view(reinterpret_cast<const char16_t*>(text.constData()), std::size_t(text.size())),
                                              maxUnits)));
}

} // namespace

// The window, messenger and tray are used again in the destructor, so they must outlive this
// object. An empty alert is replaced by Qt's own, where 0 means it lasts until the window becomes
// active.
DesktopShellHost::DesktopShellHost(QWidget& window, ChannelMessenger& messenger, TrayIcon& tray, Alert alert)
    : window_(window), messenger_(messenger), tray_(tray),
      alert_(alert ? std::move(alert) : Alert([](QWidget& target) { QApplication::alert(&target, 0); }))
{
    messenger_.setMethodCallHandler(kDesktopChannelName,
                                    [this](const ChannelCall& call, std::unique_ptr<ChannelResult> result) {
                                        if (auto answer = answerDesktopCall(*this, call))
                                            result->success(std::move(*answer));
                                        else
                                            result->notImplemented();
                                    });
    window_.installEventFilter(this);
    tray_.setListener(this);
    showTrayIcon();
}

DesktopShellHost::~DesktopShellHost()
{
    // The handler, the tray listener and the event filter all lead back to this object, so each is
    // detached here; otherwise a later call or event would reach a destroyed host.
    messenger_.setMethodCallHandler(kDesktopChannelName, {});
    tray_.setListener(nullptr);
    tray_.remove();
    window_.removeEventFilter(this);
}

// Serves both the first display and a refresh: setLabels runs it again to pass changed texts to
// the icon.
void DesktopShellHost::showTrayIcon()
{
    if (!tray_.isAvailable()) return;
    const DesktopLabels& labels = state_.labels();
    tray_.show(trayText(labels.tooltip, kTooltipUnits), QString::fromStdString(labels.open),
               QString::fromStdString(labels.quit));
}

void DesktopShellHost::showBalloon(const std::string& title, const std::string& body)
{
    // The notification area may have been unavailable at construction, so each balloon first tries
    // again to put up the icon.
    if (!tray_.isShown()) showTrayIcon();
    // As on Windows, an empty text shows no balloon at all.
    if (!tray_.isShown() || body.empty()) return;
    tray_.showMessage(trayText(title, kBalloonTitleUnits), trayText(body, kBalloonBodyUnits));
}

bool DesktopShellHost::eventFilter(QObject* watched, QEvent* event)
{
    // closeRequested stands last because asking changes state: the first hide uses up the one
    // balloon. It must therefore run only for close events of this window.
    if (watched == &window_ && event->type() == QEvent::Close && closeRequested()) {
        // Ignoring the event tells Qt that the close was refused, and returning true keeps it from
        // the window's own handler.
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool DesktopShellHost::closeRequested()
{
    const DesktopShellState::CloseAction action = state_.closeRequested();
    if (action == DesktopShellState::CloseAction::close) return false;
    if (!tray_.isAvailable()) {
        // Without a notification area a hidden window could only come back by a second start, so
        // it goes to the task bar instead and keeps running.
        window_.showMinimized();
        return true;
    }
    window_.hide();
    if (action == DesktopShellState::CloseAction::hideWithBalloon)
        showBalloon(state_.labels().trayTitle, state_.labels().trayBody);
    return true;
}

void DesktopShellHost::notify(const std::string& title, const std::string& body, const std::string& conversationId,
                              const std::string& messageId)
{
    // Stored before the balloon goes up, so that a click on it finds its own ids and not those of
    // an earlier message.
    state_.notified(conversationId, messageId);
    showBalloon(title, body);
}

void DesktopShellHost::flash()
{
    if (!isForeground()) alert_(window_);
}

bool DesktopShellHost::isForeground()
{
    return window_.isVisible() && !window_.isMinimized() && window_.isActiveWindow();
}

void DesktopShellHost::setCloseToTray(bool on) { state_.setCloseToTray(on); }

void DesktopShellHost::setLabels(const DesktopLabels& labels)
{
    state_.setLabels(labels);
    // Without a shown icon the new texts just wait in the state, where the next showTrayIcon reads
    // them.
    if (tray_.isShown()) showTrayIcon();
}

void DesktopShellHost::showMainWindow() { bringWindowForward(window_); }

void DesktopShellHost::requestQuit()
{
    // Must precede the close: the queued close passes through eventFilter like one from the user,
    // and with close-to-tray on it would only hide the window if quitting were not set.
    state_.startQuitting();
    // Later, from the event loop, as a posted close would be.
    QMetaObject::invokeMethod(&window_, &QWidget::close, Qt::QueuedConnection);
}

void DesktopShellHost::trayOpenChosen() { showMainWindow(); }

void DesktopShellHost::trayQuitChosen() { requestQuit(); }

void DesktopShellHost::trayMessageClicked()
{
    // A click on any balloon opens the window. The balloon of the first hide has no ids, because
    // closeRequested cleared them, so the application is told nothing; a message's ids are sent
    // once, and a repeated click only opens the window.
    showMainWindow();
    if (const auto clicked = state_.balloonClicked())
        messenger_.sendMethodCall(kDesktopChannelName, notificationClickedCall(clicked->conversationId, clicked->messageId));
}

} // namespace kavo::runner
