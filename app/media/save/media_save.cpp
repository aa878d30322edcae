/*
 * Copies a decrypted picture or video into the photo library and reports how it went. The menu
 * leads to saveChatMedia, which asks first about burn-after-read messages and then calls
 * saveChatMediaToGallery for the decryption, the copy into a private folder and the library call.
 * These coroutines take a SaveMark at their start and compare it after waits, because the state
 * can change or vanish during a co_await. The set from chatMediaSaves, shared through the state,
 * holds back a second save of the same message.
 */
#include "media/save/media_save.h"

#include "base/api_exception.h"
#include "base/async.h"
#include "base/clock.h"
#include "media/save/media_save_text.h"
#include "messaging/media_names.h"
#include "platform/photo_library.h"
#include "platform/private_temporary_folder.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "texts/neighbour_texts.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

#include <chrono>

namespace kavo {
namespace {

// The session, lock and foreground a step began under.
struct SaveMark {
    std::optional<QString> token;
    std::uint64_t session = 0;
    std::uint64_t lock = 0;

    explicit SaveMark(const AppState& state)
        : token(state.session().token), session(state.sessionGeneration().current()), lock(state.lockGeneration().current())
    {
    }
    // Being unlocked and in the foreground now is needed as well as equality with the start.
    // Without the generation numbers, a session or lock that changed and came back during a wait
    // could pass for the same one.
    [[nodiscard]] bool holds(const AppState& state) const
    {
        return state.session().token == token && state.sessionGeneration().is(session) && state.lockGeneration().is(lock)
               && state.lock().foreground && !state.locked();
    }
};

// The export folder goes with whatever it holds; a failed removal is swept at the next start.
void removeExport(const std::optional<QString>& folder)
{
    // No value means the save ended before a folder was made.
    if (folder) QDir(*folder).removeRecursively();
}

} // namespace

QSet<QString>& chatMediaSaves(AppState& state)
{
    std::shared_ptr<QSet<QString>>& held = state.tables().mediaSaves;
    // Made at first use and held by the state's tables, so separate menus and views see the same
    // running saves.
    if (!held) held = std::make_shared<QSet<QString>>();
    return *held;
}

bool mediaStillAvailable(const MediaSaveServices& services, const ChatMessage& message, Timestamp now)
{
    // An unset callback counts as no objection. The deadline itself is already too late: with a
    // deadline of 100, 99 passes and 100 does not.
    if (services.mediaInvalidated && services.mediaInvalidated(message.id)) return false;
    const std::optional<Timestamp> deadline =
        services.readDeleteDeadlineFor ? services.readDeleteDeadlineFor(message.id) : std::nullopt;
    return !deadline || now < *deadline;
}

bool canSaveChatMedia(const ChatMessage& message)
{
    if (message.kind != MessageKind::image && message.kind != MessageKind::video) return false;
    // The status is compared as text, so one not named here passes.
    return message.status != QLatin1String("recalled") && message.status != QLatin1String("sending")
           && message.status != QLatin1String("failed");
}

QString mediaExportExtension(const ChatMessage& message)
{
    const bool video = message.kind == MessageKind::video;
    if (message.media) {
        // The change is made to a copy, not to the message: the kind is overwritten so that
        // safeMediaExtension is asked about a picture or video whatever kind the attachment
        // carries.
        MediaAttachment manifest = *message.media;
        manifest.kind = video ? MessageKind::video : MessageKind::image;
        return QStringLiteral(".") + safeMediaExtension(manifest);
    }
    return video ? QStringLiteral(".mp4") : QStringLiteral(".jpg");
}

QCoro::Task<bool> saveChatMediaToGallery(AppState& state, ChatMessage message, std::function<bool()> allowed,
                                         MediaSaveServices services)
{
    const QPointer<AppState> alive(&state);
    const SaveMark mark(state);
    // Stricter than the visible test of saveChatMedia: it also needs a token, a user and media
    // that is still available.
    const auto permitted = [&]() {
        // The caller's own test (its view still shown) is part of it.
        if (allowed && !allowed()) return false;
        if (!alive || alive->disposed() || !alive->session().token || !alive->session().user) return false;
        return mark.holds(*alive) && mediaStillAvailable(services, message, alive->clock().now());
    };
    if (!canSaveChatMedia(message) || !permitted() || !services.ensureMediaAvailable) co_return false;
    QSet<QString>& running = chatMediaSaves(state);
    // No co_await lies between this look and the insert, so two saves on one thread cannot both
    // pass. The duplicate returns without release, which would take away the first one's entry.
    if (running.contains(message.id)) co_return false;
    running.insert(message.id);
    const QString id = message.id;
    // From here each way out must call release, or the id stays in the set and later saves of the
    // message are refused. It reaches the set through alive, as the state may be gone by then.
    const auto release = [alive, id] {
        if (alive) chatMediaSaves(*alive).remove(id);
    };
    std::optional<QString> folder;
    try {
        QCoro::Task<QString> decrypting = services.ensureMediaAvailable(message);
        const QString decrypted = co_await std::move(decrypting);
        // No export folder exists yet, so release is all the tidying this exit needs.
        if (!permitted()) {
            release();
            co_return false;
        }
        folder = makePrivateTemporaryDirectory(alive->folders(), QStringLiteral("media-export-"));
        const std::int64_t micros = alive->clock().now().micros();
        // At 5000000 microseconds a picture without attachment data becomes "Kavos_5000000.jpg",
        // and a video "Kavos_5000000.mp4".
        const QString exportName = QStringLiteral("Kavos_") + QString::number(micros) + mediaExportExtension(message);
        const QString copy = QDir(*folder).filePath(exportName);
        if (!QFile::copy(decrypted, copy)) throw StateError("The file could not be saved");
        if (!permitted()) {
            release();
            removeExport(folder);
            co_return false;
        }
        const std::shared_ptr<PhotoLibrarySaver> library = state.devices().photoLibrary;
        // The folder has to outlast this wait, because the library is given the path of the copy
        // inside it.
        QCoro::Task<void> saving = message.kind == MessageKind::video ? library->saveVideo(copy, exportName)
                                                                       : library->saveImage(copy, exportName);
        co_await std::move(saving);
    } catch (...) {
        release();
        removeExport(folder);
        throw;
    }
    release();
    removeExport(folder);
    co_return true;
}

QCoro::Task<void> saveChatMedia(QWidget* context, AppState& state, ChatMessage message, MediaSaveServices services)
{
    const QPointer<QWidget> view(context);
    const QPointer<AppState> alive(&state);
    const SaveMark mark(state);
    // Captured by copy, because the same lambda goes to saveChatMediaToGallery as its allowed
    // test.
    const auto visible = [view, alive, mark] { return view && alive && !alive->disposed() && mark.holds(*alive); };
    // A repeated request during a running save ends quietly here; further down it would come back
    // as false and be shown as unavailable media.
    if (!visible() || chatMediaSaves(state).contains(message.id)) co_return;
    if (message.burnAfterRead) {
        const LocalText t = state.t();
        VeradConfirmOptions options;
        options.key = QStringLiteral("media-save-confirm");
        QCoro::Task<bool> asking = showVeradConfirmDialog(context, mediaSaveText(state, QStringLiteral("save")),
                                                          composerText(state.config().language(), QStringLiteral("externalFileNotice")),
                                                          t.call(QStringLiteral("cancel")), t.call(QStringLiteral("confirm")),
                                                          options);
        const bool confirmed = co_await std::move(asking);
        if (!confirmed || !visible()) co_return;
    }
    std::exception_ptr failure;
    try {
        QCoro::Task<bool> saving = saveChatMediaToGallery(state, message, visible, services);
        const bool saved = co_await std::move(saving);
        if (saved) {
            if (visible()) KavoFeedback::success(state.devices());
            co_return;
        }
        // A false result while the view is still in place becomes an exception, so it reaches the
        // same notice code as other failures.
        if (visible()) throw ApiException("Media is unavailable");
        co_return;
    } catch (...) {
        // C++ forbids co_await inside a handler and the permission notice is awaited, so the
        // exception is kept here and sorted later; refused carries the denied case out of the
        // second handler for the same reason.
        failure = std::current_exception();
    }
    if (!visible()) co_return;
    bool refused = false;
    try {
        std::rethrow_exception(failure);
    } catch (const PhotoLibraryAccessDenied&) {
        refused = true;
    } catch (const std::exception& other) {
        fireAndForget(showVeradSnackBar(context, state.t().error(other), QString(), state.clock()), "the save notice");
    }
    if (!refused) co_return;
    // The notice stays until dismissed; its action opens the library's settings.
    constexpr auto untilDismissed = std::chrono::hours(24);
    QCoro::Task<bool> notice = showVeradSnackBar(context, mediaSaveText(state, QStringLiteral("permission")),
                                                 state.t().call(QStringLiteral("settings")), state.clock(), untilDismissed);
    const bool open = co_await std::move(notice);
    if (open) state.devices().photoLibrary->openSettings();
}

QCoro::Task<void> showChatMediaSaveMenu(QWidget* context, AppState& state, ChatMessage message, MediaSaveServices services)
{
    const QPointer<QWidget> view(context);
    const QPointer<AppState> alive(&state);
    const SaveMark mark(state);
    std::vector<VeradSheetChoice> choices{{QStringLiteral("media-save"), mediaSaveText(state, QStringLiteral("save"))}};
    QCoro::Task<std::optional<QString>> asking = showVeradSheet(context, QString(), std::move(choices), QStringLiteral("media-save-menu"));
    const std::optional<QString> chosen = co_await std::move(asking);
    // Dismissing the sheet gives no value. With one entry, any choice means save, so its key is
    // not compared.
    if (!chosen || !view || !alive || !mark.holds(*alive)) co_return;
    QCoro::Task<void> saving = saveChatMedia(view, *alive, std::move(message), std::move(services));
    co_await std::move(saving);
}

} // namespace kavo
