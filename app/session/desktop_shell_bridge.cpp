// The desktop channel's application end.
#include "session/desktop_shell_bridge.h"

#include "engine/binary_messenger.h"
#include "model/chat_message.h"
#include "model/contact.h"
#include "net/linked_device_claims.h"
#include "platform/package_info.h"
#include "session/app_state.h"
#include "session/desktop_shell_texts.h"

#include <QPointer>
#include <QVariantMap>

#include <climits>

namespace kavo {

namespace {

// Speaks with the native shell over one method channel: it sends tray labels, the close-to-tray
// setting and notifications, and receives notification clicks. The sync method attaches the click
// handler and sends only values that differ from those last sent. An arriving message goes through
// messageArrived, which records what it notified in lastNotified_; notificationClicked later
// checks a click against that record. The free functions at the end read the runner's version
// through the same channel and fall back on the package.
const QString kChannel = QStringLiteral("com.kavo.privatechat/desktop");
const QString kProduct = QStringLiteral("Kavos");

// Strictly a string: a number or a missing member gives no value, where toString alone would
// convert it.
std::optional<QString> textMember(const QVariantMap& map, const char* key)
{
    const QVariant value = map.value(QLatin1String(key));
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    return value.toString();
}

} // namespace

DesktopShellBridge::DesktopShellBridge(AppState& state, engine::BinaryMessenger& messenger, Clock& clock,
                                       DesktopShellPorts ports)
    : state_(state), channel_(messenger, kChannel), clock_(clock), ports_(std::move(ports))
{
}

DesktopShellBridge::~DesktopShellBridge()
{
    // The handler refers to this object, so it leaves the channel first; a bridge that never
    // attached leaves the channel's handler alone.
    if (handlerAttached_) channel_.clearMethodCallHandler();
}

// A failed call becomes an empty optional, which callers can tell from a successful call that
// returned an empty value.
QCoro::Task<std::optional<QVariant>> DesktopShellBridge::invoke(QString method, QVariant arguments)
{
    const engine::MethodResult result = co_await channel_.invoke(std::move(method), std::move(arguments));
    if (!result.isSuccess()) co_return std::nullopt;
    co_return std::optional<QVariant>(result.value());
}

void DesktopShellBridge::attach()
{
    if (handlerAttached_) return;
    handlerAttached_ = true;
    const LifeGuard::Watch watch = life_.watch();
    channel_.setMethodCallHandler([this, watch](const engine::MethodCall& call, const engine::MethodChannel::Reply& reply) {
        if (watch.alive() && call.method == QLatin1String("notificationClicked")) notificationClicked(call.arguments);
        // Answered for any method, also an unknown one, so the native side is not left waiting for
        // a reply.
        reply(engine::MethodResult::success());
    });
}

void DesktopShellBridge::notificationClicked(const QVariant& arguments)
{
    if (arguments.typeId() != QMetaType::QVariantMap || state_.disposed()) return;
    const QVariantMap map = arguments.toMap();
    const std::optional<QString> conversationId = textMember(map, "conversation_id");
    const std::optional<QString> messageId = textMember(map, "message_id");
    if (!conversationId || !messageId) return;
    // Only the latest notification of a conversation is on record: after one for message m1 and
    // then one for m2, a click that carries m1 opens nothing.
    const auto notified = lastNotified_.constFind(*conversationId);
    const std::optional<UserAccount>& user = state_.session().user;
    // A click that did not come from this account's notification opens nothing.
    if (notified == lastNotified_.cend() || notified->messageId != *messageId || !user || user->id != notified->accountId)
        return;
    if (ports_.openConversation) ports_.openConversation(*conversationId, *messageId);
}

QCoro::Task<void> DesktopShellBridge::sync()
{
    attach();
    const LifeGuard::Watch watch = life_.watch();
    const AppLanguage language = state_.config().language();
    const bool locksWhenHidden = state_.lock().appLockEnabled;
    // Both values shape the texts, so a change of either sends the whole set again. They are
    // stored before the call suspends, so a second sync meanwhile does not send the same labels.
    if (labelsLanguage_ != language || labelsLockWhenHidden_ != locksWhenHidden) {
        labelsLanguage_ = language;
        labelsLockWhenHidden_ = locksWhenHidden;
        QVariantMap labels;
        labels.insert(QStringLiteral("tooltip"), kProduct);
        labels.insert(QStringLiteral("open"), desktopShellText(language, QStringLiteral("trayOpen")));
        labels.insert(QStringLiteral("quit"), desktopShellText(language, QStringLiteral("trayQuit")));
        labels.insert(QStringLiteral("tray_title"), desktopShellText(language, QStringLiteral("trayTitle")));
        // "Messages keep arriving" would be false while an app password locks the hidden program.
        labels.insert(QStringLiteral("tray_body"),
                      desktopShellText(language, locksWhenHidden ? QStringLiteral("trayBodyLocked") : QStringLiteral("trayBody")));
        co_await invoke(QStringLiteral("setLabels"), labels);
        if (!watch.alive()) co_return;
    }
    // Read after the suspension above, since the session may have changed while the labels were
    // being sent.
    const SessionSlice& session = state_.session();
    // Closing to the tray is for a signed-in linked computer; signing out turns it off again at
    // the next sync.
    const bool closeToTray = session.token && session.user && LinkedDeviceClaims::of(session.token).has_value();
    if (closeToTraySent_ != closeToTray) {
        closeToTraySent_ = closeToTray;
        co_await invoke(QStringLiteral("setCloseToTray"), closeToTray);
    }
}

QString DesktopShellBridge::notificationTitle(const QString& peerId) const
{
    // With an app lock the title must not reveal who wrote, so the product name replaces the
    // contact's. It also serves for a sender who is not in the list.
    if (state_.lock().appLockEnabled) return kProduct;
    for (const Contact& contact : state_.contacts().contacts)
        if (contact.id == peerId) return ports_.displayContactName ? ports_.displayContactName(contact) : contact.name();
    return kProduct;
}

// Notifies or only flashes. Own messages and sessions that are not a linked computer's are left
// out before the shell is asked anything.
QCoro::Task<void> DesktopShellBridge::messageArrived(ChatMessage message)
{
    if (message.fromMe || !LinkedDeviceClaims::of(state_.session().token)) co_return;
    const LifeGuard::Watch watch = life_.watch();
    const std::optional<QVariant> foreground = co_await invoke(QStringLiteral("isForeground"));
    if (!watch.alive() || state_.disposed()) co_return;
    // A failed call or an answer that is not a boolean counts as being in the background, so a
    // message is rather announced than missed.
    if (foreground && foreground->typeId() == QMetaType::Bool && foreground->toBool()) co_return;

    // The spacing runs on the monotonic clock, so a change of the system time neither floods nor mutes.
    const std::int64_t now = clock_.monotonicMicros();
    const auto last = lastNotified_.constFind(message.peerId);
    const std::int64_t spacing = std::chrono::microseconds(kNotifySpacing).count();
    // A peer's first message notifies; one that comes within the spacing only flashes. It does not
    // touch the record, so the spacing runs from the last notification and a steady stream of
    // messages cannot postpone the next one.
    if (last == lastNotified_.cend() || now - last->atMicros >= spacing) {
        const std::optional<UserAccount>& user = state_.session().user;
        // Recorded before the call suspends, so a second message from this peer arriving meanwhile
        // already finds the entry. The account id lets a click be refused after another user has
        // signed in.
        lastNotified_.insert(message.peerId, Notified{now, message.id, user ? user->id : QString()});
        const bool locked = state_.lock().appLockEnabled;
        QVariantMap notification;
        notification.insert(QStringLiteral("title"), notificationTitle(message.peerId));
        notification.insert(QStringLiteral("body"),
                            desktopShellText(state_.config().language(),
                                             locked ? QStringLiteral("lockedMessage") : QStringLiteral("newMessage")));
        notification.insert(QStringLiteral("conversation_id"), message.peerId);
        notification.insert(QStringLiteral("message_id"), message.id);
        co_await invoke(QStringLiteral("notify"), notification);
        if (!watch.alive()) co_return;
    }
    co_await invoke(QStringLiteral("flash"));
}

QCoro::Task<std::optional<RunnerVersion>> DesktopShellBridge::desktopRunnerVersion()
{
    const std::optional<QVariant> answer = co_await invoke(QStringLiteral("version"));
    if (!answer || answer->typeId() != QMetaType::QVariantMap) co_return std::nullopt;
    const QVariantMap map = answer->toMap();
    const std::optional<QString> name = textMember(map, "name");
    const QVariant build = map.value(QStringLiteral("build"));
    // The channel may deliver an integer in either width; a build sent as text or as a fraction is
    // refused.
    const bool integer = build.typeId() == QMetaType::Int || build.typeId() == QMetaType::LongLong;
    // The range is tested on the 64-bit value, because the toInt below could not represent a build
    // above INT_MAX.
    if (!name || name->isEmpty() || !integer || build.toLongLong() <= 0 || build.toLongLong() > INT_MAX)
        co_return std::nullopt;
    // Anything from the first plus sign on is cut: "2.3.1+45" becomes "2.3.1", and the build comes
    // from its own member.
    co_return RunnerVersion{name->section(QLatin1Char('+'), 0, 0), build.toInt()};
}

QCoro::Task<void> loadInstalledVersion(AppState& state, DesktopShellBridge& bridge, std::function<PackageInfo()> packageInfo)
{
    // The state can be destroyed while the runner is asked; the pointer then turns null and is
    // tested before the state is used.
    QPointer<AppState> self(&state);
    try {
        const std::optional<RunnerVersion> runner = co_await bridge.desktopRunnerVersion();
        if (!self || state.disposed()) co_return;
        InstalledVersionSlice& installed = state.installedVersion();
        // Version and build come from the same source, never one from the runner and the other
        // from the package.
        if (runner) {
            installed.version = runner->version;
            installed.build = QString::number(runner->build);
        } else {
            const PackageInfo info = packageInfo ? packageInfo() : applicationPackageInfo();
            installed.version = info.version;
            installed.build = info.buildNumber;
        }
        state.notifyFeatureChange(StateSlice::installedVersion);
    } catch (const std::exception&) {
        // The version stays as it was; the settings show it empty until a later load.
    }
}

QCoro::Task<qint64> installedDesktopBuild(DesktopShellBridge& bridge, std::function<PackageInfo()> packageInfo)
{
    const std::optional<RunnerVersion> runner = co_await bridge.desktopRunnerVersion();
    if (runner) co_return qint64(runner->build);
    const PackageInfo info = packageInfo ? packageInfo() : applicationPackageInfo();
    bool decimal = false;
    const qint64 build = info.buildNumber.toLongLong(&decimal);
    // A package build of "45" gives 45, while "45b" or an empty text gives 0.
    co_return decimal ? build : 0;
}

QString installedVersionLabel(const AppState& state)
{
    const InstalledVersionSlice& installed = state.installedVersion();
    // Without a version the label is empty, so no lone pair of brackets is shown before the load
    // has finished.
    if (installed.version.isEmpty()) return QString();
    return installed.version + QStringLiteral(" (") + installed.build + QStringLiteral(")");
}

} // namespace kavo
