// The application root.
#include "entry/kavo_private_chat_app.h"

#include "base/async.h"
#include "base/clock.h"
#include "entry/app_lock_cover.h"
#include "entry/app_lock_port.h"
#include "entry/entry_gate.h"
#include "entry/entry_screens.h"
#include "entry/global_notice_frame.h"
#include "media/image_cache_budget.h"
#include "platform/dark_preference.h"
#include "platform/folders.h"
#include "session/app_lock.h"
#include "session/app_resource_policy.h"
#include "session/app_services.h"
#include "session/app_state.h"
#include "session/desktop_shell_bridge.h"
#include "session/session_lifecycle.h"
#include "store/local_store.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_raster_cache.h"
#include "verad/verad_theme_crossfade.h"
#include "verad/verad_theme_scope.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPixmapCache>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

namespace kavo {

namespace {

const QString kGateRoute = QStringLiteral("/");

// A plain surface on the theme's canvas: what the shield shows in place of the content.
class CanvasCover final : public QWidget {
public:
    explicit CanvasCover(const QString& key)
    {
        setObjectName(key);
        veradWatchScopes(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
    }
};

} // namespace

KavoPrivateChatApp::Setup KavoPrivateChatApp::productionSetup()
{
    return productionSetup(systemClock());
}

KavoPrivateChatApp::Setup KavoPrivateChatApp::productionSetup(Clock& clock)
{
    Setup setup;
    auto services = std::make_shared<AppServices>(clock);
    setup.clock = &clock;
    setup.darkPreference = systemDarkPreference();
    setup.keepAlive = services;
    setup.sessionPorts = services->sessionPorts();
    setup.loadStoredContacts = [store = &services->localStore()] { return store->loadContacts(); };
    AppFeatureStores stores;
    stores.store = &services->localStore();
    stores.crypto = &services->crypto();
    stores.diagnostics = &services->sendDiagnostics();
    stores.shareFolder = QDir(StandardFolders::temporary()).filePath(QStringLiteral("kavos-external-share"));
    setup.features = stores;
    // The frames are asked for on the active window; a missing one runs the callback at the next turn.
    setup.services = services->ports([](std::function<void()> callback) {
        if (QWidget* window = QApplication::activeWindow(); window) {
            VeradFrames::afterNextFrame(window, std::move(callback));
            return;
        }
        const QList<QWidget*> windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows)
            if (window->isVisible()) {
                VeradFrames::afterNextFrame(window, std::move(callback));
                return;
            }
    });
    return setup;
}

KavoPrivateChatApp::KavoPrivateChatApp(Setup setup, QWidget* parent)
    : QWidget(parent), keepAlive_(std::move(setup.keepAlive)),
      darkPreference_(std::move(setup.darkPreference)),
      clock_(setup.clock ? *setup.clock : systemClock())
{
    setObjectName(QStringLiteral("kavo-private-chat-app"));
    if (!setup.services.account) {
        accountRestore_ = std::make_shared<SessionAccountRestore>();
        setup.services.account = accountRestore_;
    }
    state_ = std::make_unique<AppState>(std::move(setup.services), clock_);
    session_ = std::make_unique<SessionLifecycle>(*state_, std::move(setup.sessionPorts));
    if (accountRestore_) accountRestore_->attach(state_.get(), session_.get(), std::move(setup.loadStoredContacts));
    // Locks when the program leaves the front, through the state's lifecycle listeners.
    appLock_ = std::make_unique<AppLock>(*state_, *session_, std::move(setup.passwordKdf));
    if (setup.features) {
        features_ = std::make_unique<AppFeatures>(*state_, *session_, clock_, setup.messenger, *setup.features);
        if (accountRestore_) accountRestore_->setSessionStarted([features = features_.get()] { features->sessionStarted(); });
    }
    if (setup.messenger) resourceMonitor_ = new DeviceResourceMonitor(*setup.messenger, clock_, this);
    systemDark_ = darkPreference_ && darkPreference_->prefersDark();
    retrySessionRestore_ = [this] {
        // The restore runs again and shows loading meanwhile; a locked app restores after its unlock.
        if (!state_->lock().unlocked) return;
        SessionSlice& session = state_->session();
        session.sessionRestoreFailed = false;
        session.restoringSession = true;
        state_->setStatus({});
        fireAndForget(state_->startUnlockedServicesSafely(), "the retried session restore");
    };

    themes_.update(appVisualThemeFromName(state_->appearance().visualThemeName),
                   state_->appearance().interfaceFontFamily, state_->appearance().interfaceFontScale);
    themeScope_ = new VeradThemeScope(this, themes_.forBrightness(darkShown()));

    shell_ = new QWidget;
    shell_->setObjectName(QStringLiteral("app-shell"));
    coverStack_ = new QStackedLayout(shell_);
    coverStack_->setStackingMode(QStackedLayout::StackOne);
    navigatorSlot_ = new QWidget;
    navigatorSlot_->setObjectName(QStringLiteral("navigator-slot"));
    navigatorLayout_ = new QVBoxLayout(navigatorSlot_);
    navigatorLayout_->setContentsMargins(0, 0, 0, 0);
    coverStack_->addWidget(new GlobalNoticeFrame(*state_, navigatorSlot_));
    shield_ = new CanvasCover(QStringLiteral("privacy-shield"));
    coverStack_->addWidget(shield_);
    lockScreen_ = new AppLockCover(*state_, appLockPortOf(*appLock_));
    coverStack_->addWidget(lockScreen_);
    crossfade_ = new VeradThemeCrossfade(shell_, [this] { update(); }, kThemeFade, this);
    rebuildNavigator();

    // initState, in its order: the image budget, the monitor, the state's listener, then init.
    media::configureImageCacheBudget(false);
    state_->resourcePolicy().setImageCacheBudget([](bool conserve) { media::configureImageCacheBudget(conserve); });
    state_->clearableCaches().add(QStringLiteral("decoded pictures"), [] { QPixmapCache::clear(); });
    state_->clearableCaches().add(QStringLiteral("painted art"), [] { VeradRasterCache::shared().clear(); });
    if (resourceMonitor_) {
        connect(resourceMonitor_, &DeviceResourceMonitor::changed, this, [this] { resourcesChanged(); });
        fireAndForget(resourceMonitor_->start(), "the device resource monitor's start");
    }
    connect(state_.get(), &AppState::changed, this, [this] { handleSessionChanged(); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState application) {
        system_.application = application;
        systemChanged();
    });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        system_.closing = true;
        systemChanged();
    });
    handleSessionChanged();
    if (setup.startInit) fireAndForget(state_->init(), "AppState.init");
}

KavoPrivateChatApp::~KavoPrivateChatApp()
{
    if (observedWindow_) observedWindow_->removeEventFilter(this);
    disconnect(qApp, nullptr, this, nullptr);
    if (resourceMonitor_) {
        disconnect(resourceMonitor_, nullptr, this, nullptr);
        resourceMonitor_->dispose();
    }
    disconnect(state_.get(), nullptr, this, nullptr);
    // The screens read the state: they go before it.
    delete crossfade_;
    if (accountRestore_) {
        accountRestore_->attach(nullptr, nullptr);
        accountRestore_->setSessionStarted({});
    }
    state_->dispose();
}

bool KavoPrivateChatApp::darkShown() const
{
    switch (state_->appearance().appearanceMode) {
    case AppearanceMode::light: return false;
    case AppearanceMode::dark: return true;
    case AppearanceMode::system: return systemDark_;
    }
    return false;
}

AppEntryGate* KavoPrivateChatApp::gate() const
{
    return navigator_ ? navigator_->findChild<AppEntryGate*>() : nullptr;
}

VeradOverlayHost* KavoPrivateChatApp::overlayHost() const
{
    return overlayHost_;
}

QWidget* KavoPrivateChatApp::visibleCover() const
{
    QWidget* current = coverStack_->currentWidget();
    return current == shield_ || current == lockScreen_ ? current : nullptr;
}

void KavoPrivateChatApp::setRetrySessionRestore(std::function<void()> retry)
{
    retrySessionRestore_ = std::move(retry);
}

void KavoPrivateChatApp::rebuildNavigator()
{
    // A fresh stack: nothing of the previous account stays on it.
    delete navigator_;
    navigator_ = new VeradNavigator(navigatorSlot_);
    navigator_->setObjectName(QStringLiteral("app-navigator"));
    navigatorLayout_->addWidget(navigator_);
    navigator_->define(kGateRoute, [this](const QVariant&) -> QWidget* {
        AppEntryGate::Actions actions;
        actions.retrySessionRestore = [this] { if (retrySessionRestore_) retrySessionRestore_(); };
        actions.retryInit = [this] { fireAndForget(state_->init(), "AppState.init"); };
        return new AppEntryGate(*state_, clock_, std::move(actions));
    });
    fireAndForget(navigator_->pushNamed(kGateRoute), "the entry gate route");
}

void KavoPrivateChatApp::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    observeWindow();
    if (!overlayHost_) overlayHost_ = VeradOverlayHost::of(this);
}

void KavoPrivateChatApp::resizeEvent(QResizeEvent*)
{
    crossfade_->setGeometry(rect());
}

void KavoPrivateChatApp::observeWindow()
{
    QWidget* top = window();
    if (observedWindow_ == top) return;
    if (observedWindow_) observedWindow_->removeEventFilter(this);
    observedWindow_ = top;
    top->installEventFilter(this);
    system_.windowShown = top->isVisible();
    system_.windowMinimized = top->isMinimized();
    systemChanged();
}

bool KavoPrivateChatApp::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == observedWindow_) {
        switch (event->type()) {
        case QEvent::Show:
            system_.windowShown = true;
            systemChanged();
            break;
        case QEvent::Hide:
            system_.windowShown = false;
            systemChanged();
            break;
        case QEvent::WindowStateChange:
            system_.windowMinimized = observedWindow_->isMinimized();
            systemChanged();
            break;
        case QEvent::ThemeChange:
            didChangePlatformBrightness();
            break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void KavoPrivateChatApp::systemChanged()
{
    const AppLifecycleState lifecycle = lifecycleFor(system_);
    if (lifecycle == lifecycle_) return;
    didChangeAppLifecycleState(lifecycle);
}

void KavoPrivateChatApp::didChangeAppLifecycleState(AppLifecycleState lifecycle)
{
    lifecycle_ = lifecycle;
    state_->updateLifecycleState(lifecycle);
    switch (lifecycle) {
    case AppLifecycleState::resumed:
        if (resourceMonitor_) fireAndForget(resourceMonitor_->refresh(), "the device resource read");
        setPrivacyShieldVisible(false);
        break;
    case AppLifecycleState::inactive: setPrivacyShieldVisible(false); break;
    case AppLifecycleState::hidden:
    case AppLifecycleState::paused:
    case AppLifecycleState::detached:
        crossfade_->discard();
        setPrivacyShieldVisible(true);
        break;
    }
    emit lifecycleChanged(lifecycle);
}

void KavoPrivateChatApp::didHaveMemoryPressure()
{
    state_->resourcePolicy().releaseMemoryPressureResources();
}

void KavoPrivateChatApp::didChangePlatformBrightness()
{
    const bool dark = darkPreference_ && darkPreference_->prefersDark();
    if (dark == systemDark_) return;
    const bool followsSystem = state_->appearance().appearanceMode == AppearanceMode::system;
    if (followsSystem) crossfadeTheme();
    systemDark_ = dark;
    if (followsSystem) applyTheme();
}

void KavoPrivateChatApp::resourcesChanged()
{
    state_->resourcePolicy().applyEnergyPolicy(resourceMonitor_->latest());
}

bool KavoPrivateChatApp::appLocked() const
{
    const LockSlice& lock = state_->lock();
    return lock.appLockEnabled && !lock.unlocked;
}

bool KavoPrivateChatApp::reduceMotion() const
{
    return state_->resources().conserveEnergy;
}

void KavoPrivateChatApp::setPrivacyShieldVisible(bool visible)
{
    if (visible == privacyShieldVisible_) return;
    privacyShieldVisible_ = visible;
    refreshCover();
}

void KavoPrivateChatApp::refreshCover()
{
    QWidget* shown = coverStack_->widget(0);
    if (privacyShieldVisible_) shown = shield_;
    else if (appLocked() && !state_->lock().mediaHandoffRunning) shown = lockScreen_;
    if (coverStack_->currentWidget() != shown) coverStack_->setCurrentWidget(shown);
}

void KavoPrivateChatApp::crossfadeTheme()
{
    if (!themesBuilt_ || !state_->signedIn() || !state_->lock().foreground || privacyShieldVisible_ || appLocked())
        return;
    crossfade_->capture(reduceMotion());
}

void KavoPrivateChatApp::applyTheme()
{
    const AppearanceSlice& appearance = state_->appearance();
    themes_.update(appVisualThemeFromName(appearance.visualThemeName), appearance.interfaceFontFamily,
                   appearance.interfaceFontScale);
    themeScope_->setTheme(themes_.forBrightness(darkShown()));
    themesBuilt_ = true;
}

void KavoPrivateChatApp::handleSessionChanged()
{
    // The runner's tray labels and close-to-tray follow the session.
    if (const std::shared_ptr<DesktopShellBridge> bridge = state_->features().desktopShell)
        fireAndForget(bridge->sync(), "the desktop shell sync");
    if (!state_->lock().foreground || appLocked()) crossfade_->discard();
    refreshCover();
    const SessionSlice& session = state_->session();
    const std::optional<QString> account =
        session.signedIn() ? std::optional<QString>(session.user->id) : std::optional<QString>();
    const AppearanceSlice& appearance = state_->appearance();
    const QString applied = appearance.interfaceFontFamily + QLatin1Char('|') + QString::number(appearance.interfaceFontScale)
                            + QLatin1Char('|') + QString::number(int(appearance.appearanceMode)) + QLatin1Char('|')
                            + appearance.visualThemeName;
    const bool appearanceChanged = applied != appliedAppearance_;
    if (account == accountId_ && !appearanceChanged) return;
    // An account change never cross-fades.
    if (appearanceChanged && account == accountId_) crossfadeTheme();
    appliedAppearance_ = applied;
    applyTheme();
    if (account != accountId_) {
        accountId_ = account;
        rebuildNavigator();
    }
}

} // namespace kavo
