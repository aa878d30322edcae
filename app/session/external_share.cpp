// Shared files, texts and contact cards taken in from the system's share mechanism.
#include "session/external_share.h"

#include "base/async.h"
#include "base/errors.h"
#include "base/workers.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "session/app_state.h"
#include "session/external_shared_file.h"
#include "texts/local_text.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kavo {

namespace {

// Takes what the system shares and parks it in the application state until a screen consumes or
// clears it. A channel call reaches acceptExternalShare(), which sends a map to acceptFiles() and
// anything else to acceptText(). Files are first copied on a worker into a folder of their own
// below the share folder, and a share counter tells after that wait whether a later share or
// dropPendingContent() has taken over. configure() has to run before shares arrive over the
// channel, and deletions go through deleteCopies(), which leaves paths outside the share folder
// alone.
const QString kShareChannel = QStringLiteral("com.kavo.privatechat/external_share");
constexpr qsizetype kMaxShareText = 4096;

std::optional<QString> textValue(const QVariant& value)
{
    // Only a real text counts; QVariant would otherwise convert a number to text and let it pass
    // as a path or an id.
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    return value.toString();
}

// A name the platform gave, reduced to one plain file name inside the copy folder.
QString safeFileName(const QString& name, int index)
{
    // Backslashes become slashes first, so folders of either style are cut off: "C:\docs\a.pdf" at
    // index 0 gives "0_a.pdf". A name that ends in ".." or in a slash falls back to "shared".
    QString plain = QFileInfo(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    if (plain.isEmpty() || plain == QLatin1String(".") || plain == QLatin1String("..")) plain = QStringLiteral("shared");
    return QString::number(index) + QLatin1Char('_') + plain;
}

// Copies the files into a fresh folder; files that cannot be copied are left out.
QList<ExternalSharedFile> copyIntoFolder(const QList<ExternalSharedFile>& files, const QString& folder)
{
    QList<ExternalSharedFile> copies;
    if (!QDir().mkpath(folder)) return copies;
    int index = 0;
    for (const ExternalSharedFile& file : files) {
        // The index moves on even when a file is left out, and it keeps two files of the same name
        // apart: "0_a.pdf" and "1_a.pdf". This matters because QFile::copy does not overwrite an
        // existing file.
        const QString target = QDir(folder).filePath(safeFileName(file.name, index++));
        if (!QFileInfo(file.path).isFile() || !QFile::copy(file.path, target)) continue;
        copies.append(ExternalSharedFile{target, file.name, file.mime});
    }
    return copies;
}

bool insideFolder(const QString& path, const QString& folder)
{
    // Canonical paths resolve links and "..", and are empty for a path that does not exist, which
    // therefore counts as outside. The added slash keeps "/data/share2/x" from matching the root
    // "/data/share".
    const QString root = QDir(folder).canonicalPath();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !root.isEmpty() && !canonical.isEmpty() && canonical.startsWith(root + QLatin1Char('/'));
}

} // namespace

std::optional<ExternalSharedFile> ExternalSharedFile::fromPlatform(const QVariant& value)
{
    if (value.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap map = value.toMap();
    const std::optional<QString> path = textValue(map.value(QStringLiteral("path")));
    const std::optional<QString> name = textValue(map.value(QStringLiteral("name")));
    if (!path || path->isEmpty() || !name || name->isEmpty()) return std::nullopt;
    return ExternalSharedFile{*path, *name, textValue(map.value(QStringLiteral("mime"))).value_or(QString())};
}

std::optional<QString> normalizeExternalShareText(const QVariant& value)
{
    if (value.isNull() || !value.isValid()) return std::nullopt;
    // Values that are not text are converted where QVariant can do so; one without a text form,
    // such as a list, comes out empty and gives none.
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) return std::nullopt;
    QStringList lines;
    // For example, "a \r\n\r\n b" becomes the lines "a" and "b", joined as "a\nb".
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        line = line.trimmed();
        if (!line.isEmpty()) lines.append(line);
    }
    QString joined = lines.join(QLatin1Char('\n'));
    if (joined.size() > kMaxShareText) {
        // The cut can fall right after a line feed or space, so trailing white space is removed
        // again: 4095 letters, a line feed and more text end as the 4095 letters.
        joined.truncate(kMaxShareText);
        while (!joined.isEmpty() && joined.back().isSpace()) joined.chop(1);
    }
    if (joined.isEmpty()) return std::nullopt;
    return joined;
}

ExternalShareIntake::ExternalShareIntake(AppState& state, engine::BinaryMessenger& messenger, QString shareFolder,
                                         ExternalSharePorts ports)
    : state_(state), messenger_(messenger), shareFolder_(std::move(shareFolder)), ports_(std::move(ports))
{
    state_.tables().externalShare = this;
}

ExternalShareIntake::~ExternalShareIntake()
{
    // A newer intake may have registered itself in the meantime; its entry must stay.
    if (state_.tables().externalShare == this) state_.tables().externalShare = nullptr;
    if (configured_) engine::MethodChannel(messenger_, kShareChannel).clearMethodCallHandler();
}

ExternalShareIntake* ExternalShareIntake::of(const AppState& state)
{
    return state.tables().externalShare;
}

void ExternalShareIntake::configure()
{
    // The folder is emptied only on the first call: a later one would delete the copies that
    // pending files point to.
    if (configured_) return;
    configured_ = true;
    // Copies of an earlier run belong to nobody any more.
    QDir(shareFolder_).removeRecursively();
    const LifeGuard::Watch watch = life_.watch();
    engine::MethodChannel(messenger_, kShareChannel)
        .setMethodCallHandler([this, watch](const engine::MethodCall& call, const engine::MethodChannel::Reply& reply) {
            if (watch.alive() && call.method == QLatin1String("externalShare"))
                fireAndForget(acceptExternalShare(call.arguments), "an external share");
            // The reply does not report the outcome: it is success for unknown methods too, and a
            // file copy may still be running.
            reply(engine::MethodResult::success());
        });
}

QCoro::Task<void> ExternalShareIntake::acceptExternalShare(QVariant payload)
{
    if (state_.disposed()) co_return;
    if (payload.typeId() == QMetaType::QVariantMap) co_await acceptFiles(payload.toMap());
    else acceptText(payload);
}

QCoro::Task<void> ExternalShareIntake::acceptFiles(QVariantMap share)
{
    ExternalShareSlice& pending = state_.externalShare();
    const std::optional<QString> id = textValue(share.value(QStringLiteral("id")));
    // A file share needs an id. One that repeats the last id taken is a second delivery and
    // changes nothing.
    if (!id || id == pending.lastShareId) co_return;

    QList<ExternalSharedFile> files;
    const QVariant fileList = share.value(QStringLiteral("files"));
    if (fileList.typeId() == QMetaType::QVariantList)
        for (const QVariant& item : fileList.toList())
            if (const std::optional<ExternalSharedFile> file = ExternalSharedFile::fromPlatform(item)) files.append(*file);
    QStringList skipped;
    const QVariant skippedList = share.value(QStringLiteral("skipped"));
    if (skippedList.typeId() == QMetaType::QVariantList)
        for (const QVariant& item : skippedList.toList())
            if (const std::optional<QString> name = textValue(item)) skipped.append(*name);

    const LifeGuard::Watch watch = life_.watch();
    // This number marks the newest share; an earlier one still copying finds after its wait that
    // it was overtaken.
    const std::uint64_t generation = fileShares_.advance();
    QList<ExternalSharedFile> copies;
    if (!files.isEmpty()) {
        // The id marks the share as taken before the copy, so a second delivery meanwhile is ignored.
        pending.lastShareId = id;
        // The folder name is the share number and 16 hex digits of the id's hash, such as "3_" and
        // the digits. The hash keeps characters of the id out of the path, and the number
        // separates two shares with the same id.
        const QString folder = QDir(shareFolder_).filePath(
            QString::number(generation) + QLatin1Char('_')
            + QString::fromLatin1(QCryptographicHash::hash(id->toUtf8(), QCryptographicHash::Sha256).toHex().left(16)));
        // The worker gets its own copies of the list and the folder, so it does not touch the
        // intake from another thread.
        auto copy = [files, folder] { return copyIntoFolder(files, folder); };
        QCoro::Task<QList<ExternalSharedFile>> copying = runOnWorker(state_.workers().pool("files"), std::move(copy));
        copies = co_await std::move(copying);
        if (!watch.alive()) co_return;
        if (state_.disposed() || !fileShares_.is(generation)) {
            // A later share or the end of the run took over: these copies are nobody's.
            QStringList paths;
            for (const ExternalSharedFile& file : copies) paths.append(file.path);
            deleteCopies(paths);
            co_return;
        }
    }
    // Without copies, the files already pending stay as they are, and a status appears only if the
    // share carries an "error" text.
    if (copies.isEmpty()) {
        if (share.value(QStringLiteral("error")).typeId() == QMetaType::QString && ports_.unusableText) {
            state_.setStatus(ports_.unusableText(state_.config().language()));
        }
        co_return;
    }
    // The old paths are collected before the list is overwritten. The new copies lie in another
    // folder, so deleting the old ones cannot hit them.
    QStringList replaced;
    for (const ExternalSharedFile& file : pending.pendingFiles) replaced.append(file.path);
    pending.pendingShareId = id;
    pending.pendingFiles = copies;
    // The copies of replaced files would otherwise stay on disk for the rest of the run.
    deleteCopies(replaced);
    if (!skipped.isEmpty() && ports_.skippedNotice)
        state_.setStatusText(ports_.skippedNotice(state_.config().language(), skipped));
    state_.notifyFeatureChange(StateSlice::externalShare | StateSlice::status);
}

void ExternalShareIntake::acceptText(const QVariant& payload)
{
    const std::optional<QString> text = normalizeExternalShareText(payload);
    ExternalShareSlice& pending = state_.externalShare();
    if (text && ports_.contactCardAccountId) {
        // A text with a contact card is kept as the card alone; a text already pending is left
        // untouched.
        if (const std::optional<QString> card = ports_.contactCardAccountId(*text)) {
            pending.pendingContactCard = card;
            state_.notifyFeatureChange(StateSlice::externalShare);
            return;
        }
    }
    // The same text shared again while it is pending is not announced twice; once consumed, it is
    // accepted anew.
    if (!text || text == pending.pendingText) return;
    pending.pendingText = text;
    state_.setStatus(state_.t().call(QStringLiteral("externalShareReady")), StateSlice::externalShare);
}

std::optional<QString> ExternalShareIntake::consumePendingExternalShareText()
{
    ExternalShareSlice& pending = state_.externalShare();
    if (!pending.pendingText || pending.pendingText->isEmpty()) return std::nullopt;
    const std::optional<QString> text = std::exchange(pending.pendingText, std::nullopt);
    state_.setStatus(QString(), StateSlice::externalShare);
    return text;
}

void ExternalShareIntake::clearPendingExternalShareText()
{
    ExternalShareSlice& pending = state_.externalShare();
    if (!pending.pendingText) return;
    pending.pendingText.reset();
    // The status is emptied only while it still shows the share notice, so a message set since
    // then stays visible.
    if (state_.status() == state_.t().call(QStringLiteral("externalShareReady"))) state_.setStatusText(QString());
    state_.notifyFeatureChange(StateSlice::externalShare | StateSlice::status);
}

void ExternalShareIntake::clearPendingExternalShareFiles(bool deleteFiles)
{
    ExternalShareSlice& pending = state_.externalShare();
    if (pending.pendingFiles.isEmpty()) return;
    QStringList paths;
    for (const ExternalSharedFile& file : pending.pendingFiles) paths.append(file.path);
    pending.pendingFiles.clear();
    // Only the pending id is reset. lastShareId stays, so a repeated delivery of the discarded
    // share is still ignored.
    pending.pendingShareId.reset();
    if (deleteFiles) deleteCopies(paths);
    state_.notifyFeatureChange(StateSlice::externalShare);
}

void ExternalShareIntake::dropPendingContent()
{
    // A copy still running belongs to the session that ended.
    fileShares_.advance();
    ExternalShareSlice& pending = state_.externalShare();
    pending.pendingText.reset();
    pending.pendingContactCard.reset();
    clearPendingExternalShareFiles();
}

void ExternalShareIntake::deleteCopies(const QStringList& paths)
{
    QStringList ours;
    // The check runs before the work is handed over, and paths whose file no longer exists drop
    // out here as well.
    for (const QString& path : paths)
        if (insideFolder(path, shareFolder_)) ours.append(path);
    if (ours.isEmpty()) return;
    // A copy that is already gone is no error.
    auto remove = [ours] {
        for (const QString& path : ours) QFile::remove(path);
    };
    fireAndForget(runOnWorker(state_.workers().pool("files"), std::move(remove)), "deleting shared copies");
}

} // namespace kavo
