// The application root.
#include "entry/kavo_private_chat_app.h"

#include "appearance/emoji_font.h"
#include "appearance/views/appearance_views.h"
#include "base/async.h"
#include "base/clock.h"
#include "base/errors.h"
#include "conversation/chat_screen_routes.h"
#include "conversation/chat_screen_services.h"
#include "entry/app_lock_cover.h"
#include "entry/app_lock_port.h"
#include "entry/app_privacy_gate.h"
#include "entry/app_theme_controller.h"
#include "calls/call_alerts_link.h"
#include "calls/screens/call_overlays_link.h"
#include "voice/calls_link.h"
#include "social/chat_screen_link.h"
#include "entry/entry_gate.h"
#include "entry/entry_routes.h"
#include "entry/entry_screens.h"
#include "entry/global_notice_frame.h"
#include "social/home_social_link.h"
#include "entry/window_lifecycle_observer.h"
#include "home/home_ports.h"
#include "home/home_views.h"
#include "media/attachments/system_chat_gallery_picker.h"
#include "media/counted_pixmap_cache.h"
#include "media/image_cache_budget.h"
#include "messaging/messaging_module.h"
#include "platform/dark_preference.h"
#include "platform/motion_preference.h"
#include "platform/folders.h"
#include "platform/notifications_channel.h"
#include "platform/private_temporary_folder.h"
#include "platform/video/qt_video_player.h"
#include "session/media_handoff.h"
#include "platform/preferences.h"
#include "profile/profile_crop.h"
#include "profile/profile_routes.h"
#include "settings/settings_routes.h"
#include "games/hall/game_hall_link.h"
#include "groups/screens/group_members_page.h"
#include "groups/screens/group_page_routes.h"
#include "groups/screens/groups_sheet.h"
#include "social/circle_screens_link.h"
#include "session/app_lock.h"
#include "session/app_resource_policy.h"
#include "session/app_services.h"
#include "session/app_state.h"
#include "session/desktop_shell_bridge.h"
#include "session/screen_context.h"
#include "session/session_lifecycle.h"
#include "store/local_store.h"
#include "verad/verad_animation_scope.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_paint_caches.h"
#include "verad/verad_theme_crossfade.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QVBoxLayout>

namespace kavo {

KavoPrivateChatApp::Setup KavoPrivateChatApp::productionSetup()
{
    return productionSetup(systemClock(), StandardFolders());
}

KavoPrivateChatApp::Setup KavoPrivateChatApp::productionSetup(Clock& clock, const StandardFolders& folders)
{
    Setup setup;
    // Crops, exports and send copies a crash left behind go at the next start.
    clearProfileCropFolder(folders);
    sweepPrivateTemporaryFolder(folders);
    auto services = std::make_shared<AppServices>(clock, folders);
    setup.clock = &clock;
    setup.darkPreference = systemDarkPreference();
    setup.motionPreference = systemMotionPreference();
    setup.keepAlive = services;
    setup.sessionPorts = services->sessionPorts();
    setup.loadStoredContacts = [store = &services->localStore()] { return store->contacts().loadContacts(); };
    AppFeatureStores stores;
    stores.store = &services->localStore();
    stores.crypto = &services->crypto();
    stores.diagnostics = &services->sendDiagnostics();
    stores.shareFolder = QDir(folders.temporary()).filePath(QStringLiteral("kavos-external-share"));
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
    : QWidget(parent), keepAlive_(std::move(setup.keepAlive)), clock_(setup.clock ? *setup.clock : systemClock())
{
    setObjectName(QStringLiteral("kavo-private-chat-app"));
    // Emoji in any text draw from the embedded face where the platform has none.
    registerEmojiFallback();
    if (!setup.services.account) {
        accountRestore_ = std::make_shared<SessionAccountRestore>();
        setup.services.account = accountRestore_;
    }
    state_ = std::make_unique<AppState>(std::move(setup.services), clock_);
    // A session's end ends the call: the calls join this port once the features are made.
    std::shared_ptr<CallsLink> callsLink;
    if (setup.features && !setup.sessionPorts.calls) {
        callsLink = std::make_shared<CallsLink>();
        setup.sessionPorts.calls = callsLink;
    }
    session_ = std::make_unique<SessionLifecycle>(*state_, std::move(setup.sessionPorts));
    if (accountRestore_) {
        accountRestore_->attach(state_.get(), session_.get(), std::move(setup.loadStoredContacts));
        restoreAttached_ = LinkHold([restore = accountRestore_] {
            restore->attach(nullptr, nullptr);
            restore->setSessionStarted({});
        });
    }
    // Locks when the program leaves the front, through the state's lifecycle listeners.
    appLock_ = std::make_unique<AppLock>(*state_, *session_, std::move(setup.passwordKdf));
    // The state is disposed while the lock, the session and the features it reaches still live.
    disposal_ = LinkHold([state = state_.get()] { state->dispose(); });
    // A primary session's home gets its social controller from here.
    HomePorts::of(*state_).makeSocial = homeSocialMaker(*state_, *session_, this);
    linkCircleScreens(*state_, *session_, this);
    if (setup.features) {
        const AppFeatureStores& stores = *setup.features;
        AppKernel kernel{*state_, *session_, *session_, clock_, *stores.store, *stores.crypto,
                         *state_->services().secureStorage, stores.diagnostics, setup.messenger, stores.shareFolder};
        features_ = std::make_unique<AppFeatures>(std::move(kernel), stores.callMediaStack, std::move(callsLink), stores.voiceDevices);
        if (accountRestore_) accountRestore_->setSessionStarted([features = features_.get()] { features->sessionStarted(); });
        AppFeatures& features = *features_;
        chatServices_ = chatScreenServices(
            *state_, {features.kernel().store, clock_, features.messagingModule(), features.linkedDevices(),
                      features.contacts(), features.groups(), features.externalShare()});
        callAlerts_ = std::make_unique<CallAlertsLink>(*state_, clock_, setup.messenger);
    }
    if (setup.messenger) resourceMonitor_ = std::make_unique<DeviceResourceMonitor>(*setup.messenger, clock_);
    retrySessionRestore_ = [this] {
        // The restore runs again and shows loading meanwhile; a locked app restores after its unlock.
        if (!state_->lock().unlocked) return;
        SessionSlice& session = state_->session();
        session.sessionRestoreFailed = false;
        session.restoringSession = true;
        state_->setStatus({}, StateSlice::session);
        fireAndForget(state_->startUnlockedServicesSafely(), "the retried session restore");
    };

    // Every screen asks the scope whether to animate: the system's request, or the energy saving.
    motionPreference_ = std::move(setup.motionPreference);
    motion_ = new VeradAnimationPreferenceScope(this, state_->resources().conserveEnergy);
    motion_->setSystemDisableAnimations(motionPreference_ && motionPreference_->reducesMotion());
    state_->resourcePolicy().addEnergyListener([motion = QPointer<VeradAnimationPreferenceScope>(motion_)](bool conserve) {
        if (motion) motion->setEnergySaving(conserve);
    });
    themes_ = std::make_unique<AppThemeController>(*state_, std::move(setup.darkPreference), this, kThemeFade,
                                      [this] { return !privacyGate_->shieldVisible() && !privacyGate_->appLocked(); });
    navigatorSlot_ = new QWidget;
    navigatorSlot_->setObjectName(QStringLiteral("navigator-slot"));
    navigatorLayout_ = new QVBoxLayout(navigatorSlot_);
    navigatorLayout_->setContentsMargins(0, 0, 0, 0);
    std::shared_ptr<NotificationsChannel> notifications = std::move(setup.notifications);
    if (!notifications && features_) notifications = features_->messagingModule().notificationsChannel();
    // The media hand-off around outside pickers asks the same native side.
    mediaHandoffSlots(*state_).channel = notifications;
    // Pictures and videos are picked through the in-app gallery page, with the preview sheet.
    (void)setChatGalleryPicker(*state_, std::make_shared<SystemGalleryPickerPort>(
                                            *state_, VideoDurationSource{notifications, qtVideoPlayerFactory(), &clock_},
                                            ChatMediaPreviewServices{qtVideoPlayerFactory()}));
    AppLock* lock = appLock_.get();
    privacyGate_ = new AppPrivacyGate(*state_, clock_, new GlobalNoticeFrame(*state_, navigatorSlot_),
                                      new AppLockCover(*state_, appLockPortOf(*appLock_)),
                                      {std::move(notifications), [lock] { lock->lockApp(); }});
    themes_->wrap(privacyGate_);
    rebuildNavigator();
    if (features_) callOverlays_ = std::make_unique<CallOverlaysLink>(*state_, navigatorSlot_, [this] { return navigator_; });

    // initState, in its order: the image budget, the monitor, the state's listener, then init.
    media::configureImageCacheBudget(false);
    state_->resourcePolicy().setImageCacheBudget([](bool conserve) { media::configureImageCacheBudget(conserve); });
    state_->clearableCaches().add(QStringLiteral("decoded pictures"), [] { media::clearCachedPixmaps(); });
    state_->clearableCaches().add(QStringLiteral("painted art"), [&caches = themes_->paintCaches()] { caches.clear(); });
    if (resourceMonitor_) {
        connect(resourceMonitor_.get(), &DeviceResourceMonitor::changed, this, [this] { resourcesChanged(); });
        fireAndForget(resourceMonitor_->start(), "the device resource monitor's start");
    }
    state_->whenChanged(StateSlice::session | StateSlice::lock | StateSlice::config | StateSlice::appearance, this,
                        [this] { handleSessionChanged(); });
    windowObserver_ = std::make_unique<WindowLifecycleObserver>();
    connect(windowObserver_.get(), &WindowLifecycleObserver::windowSystemChanged, this,
            [this](AppLifecycleState mapped) { windowSystemChanged(mapped); });
    connect(windowObserver_.get(), &WindowLifecycleObserver::themeChanged, this, [this] { didChangePlatformBrightness(); });
    // Once the root starts to go, the state's changes reach none of it.
    heard_ = LinkHold([this] { disconnect(state_.get(), nullptr, this, nullptr); });
    handleSessionChanged();
    if (setup.startInit) fireAndForget(state_->init(), "AppState.init");
}

KavoPrivateChatApp::~KavoPrivateChatApp()
{
    // A root destroyed without its shut-down ends the features' work first, while all they reach lives; the
    // members then go in reverse order of their declaration.
    shutdownAndWait();
}

QCoro::Task<void> KavoPrivateChatApp::shutdown()
{
    if (!features_) return []() -> QCoro::Task<void> { co_return; }();
    return features_->shutdown();
}

void KavoPrivateChatApp::shutdownAndWait()
{
    if (!features_ || !QCoreApplication::instance()) return;
    try {
        QCoro::waitFor(features_->shutdown());
    } catch (const std::exception& error) {
        qWarning("Kavos: the shut-down failed: %s", error.what());
    }
}

bool KavoPrivateChatApp::darkShown() const
{
    return themes_->darkShown();
}

const VeradAppThemes& KavoPrivateChatApp::themes() const
{
    return themes_->themes();
}

VeradThemeCrossfade& KavoPrivateChatApp::crossfade() const
{
    return themes_->crossfade();
}

bool KavoPrivateChatApp::privacyShieldVisible() const
{
    return privacyGate_->shieldVisible();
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
    return privacyGate_->visibleCover();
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
    const ScreenContext context{*state_, clock_, *navigator_, [this] { if (retrySessionRestore_) retrySessionRestore_(); }};
    entry::registerRoutes(*navigator_, context, appLockPortOf(*appLock_));
    profile::registerRoutes(*navigator_, context);
    settings::registerRoutes(*navigator_, context);
    HomeViews& views = HomeViews::of(*state_);
    registerGameHallTab(views);
    registerGameRoomDeepOpen(views);
    conversation::registerRoutes(views, chatServices_);
    groups::registerGroupPages(views, chatServices_, features_ ? features_->groups() : std::weak_ptr<GroupState>());
    groups::registerGroupMembersPage(*state_, chatServices_, features_ ? features_->groups() : std::weak_ptr<GroupState>());
    groups::registerGroupsSheet(views, features_ ? features_->groups() : std::weak_ptr<GroupState>());
    BackgroundPickers pickers;
    if (chatServices_ && chatServices_->mediaSend.camera)
        pickers.takePhoto = [camera = chatServices_->mediaSend.camera](QWidget* context, AppState&) { return camera(context); };
    appearance::registerViews(views, std::move(pickers));
    fireAndForget(navigator_->pushNamed(entry::gateRoute()), "the entry gate route");
}

void KavoPrivateChatApp::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    windowObserver_->observe(window());
    if (!overlayHost_) overlayHost_ = VeradOverlayHost::of(this);
}

void KavoPrivateChatApp::resizeEvent(QResizeEvent*)
{
    themes_->crossfade().setGeometry(rect());
}

void KavoPrivateChatApp::windowSystemChanged(AppLifecycleState mapped)
{
    if (mapped != lifecycle_) didChangeAppLifecycleState(mapped);
}

void KavoPrivateChatApp::didChangeAppLifecycleState(AppLifecycleState lifecycle)
{
    lifecycle_ = lifecycle;
    state_->updateLifecycleState(lifecycle);
    switch (lifecycle) {
    case AppLifecycleState::resumed:
        if (resourceMonitor_) fireAndForget(resourceMonitor_->refresh(), "the device resource read");
        // The system setting may have changed while the program was away.
        motion_->setSystemDisableAnimations(motionPreference_ && motionPreference_->reducesMotion());
        privacyGate_->setShieldVisible(false);
        break;
    case AppLifecycleState::inactive: privacyGate_->setShieldVisible(false); break;
    case AppLifecycleState::hidden:
    case AppLifecycleState::paused:
    case AppLifecycleState::detached:
        themes_->discardFade();
        privacyGate_->setShieldVisible(true);
        break;
    }
    emit lifecycleChanged(lifecycle);
}

bool KavoPrivateChatApp::reduceMotion() const { return motion_->disableAnimations(); }

void KavoPrivateChatApp::didHaveMemoryPressure()
{
    state_->resourcePolicy().releaseMemoryPressureResources();
}

void KavoPrivateChatApp::didChangePlatformBrightness()
{
    themes_->platformBrightnessChanged();
}

void KavoPrivateChatApp::resourcesChanged()
{
    state_->resourcePolicy().applyEnergyPolicy(resourceMonitor_->latest());
}

void KavoPrivateChatApp::handleSessionChanged()
{
    // The runner's tray labels and close-to-tray follow the session.
    if (DesktopShellBridge* bridge = state_->features().desktopShell)
        fireAndForget(bridge->sync(), "the desktop shell sync");
    if (!state_->lock().foreground || privacyGate_->appLocked()) themes_->discardFade();
    privacyGate_->refresh();
    const SessionSlice& session = state_->session();
    const std::optional<QString> account =
        session.signedIn() ? std::optional<QString>(session.user->id) : std::optional<QString>();
    const bool accountChanged = account != accountId_;
    themes_->follow(accountChanged);
    if (accountChanged) {
        accountId_ = account;
        rebuildNavigator();
    }
}

} // namespace kavo
