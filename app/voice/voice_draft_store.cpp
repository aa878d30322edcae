#include "voice/voice_draft_store.h"

#include "platform/folders.h"
#include "platform/private_files.h"
#include "store/voice_drafts.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <exception>

namespace kavo {
namespace {

[[noreturn]] void invalidFolder(const QString& folder)
{
    throw VoiceDraftFolderError("Invalid voice draft directory, path = '" + folder.toStdString() + "'");
}

// The folder must be a directory (a link to one is followed) that this user owns and nobody else may
// enter; one that is absent is made that way.
void ensurePrivateFolder(const QString& folder)
{
    namespace files = private_files;
    files::Status status = files::statusOf(folder, files::Links::Follow);
    if (status.kind == files::Kind::Missing) {
        QDir().mkpath(QFileInfo(folder).absolutePath());
        if (!files::makeOwnerOnlyFolder(folder)) invalidFolder(folder);
        status = files::statusOf(folder, files::Links::Follow);
    }
    if (status.kind != files::Kind::Folder || !status.ownedByUser || status.openToOthers) invalidFolder(folder);
}

} // namespace

QString voiceDraftFolder(const QString& parent)
{
    return QDir(parent).filePath(QStringLiteral("voice_drafts"));
}

bool isVoiceDraftClientId(const QString& clientId)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("voice-[0-9]+-[0-9]+")));
    return pattern.match(clientId).hasMatch();
}

QCoro::Task<QString> createVoiceDraftFile(QString clientId, StandardFolders folders, std::optional<QString> parent)
{
    if (!isVoiceDraftClientId(clientId))
        throw ArgumentError("Invalid argument (clientId): \"" + clientId.toStdString() + "\"");
    const QString folder = voiceDraftFolder(parent ? *parent : folders.temporary());
    ensurePrivateFolder(folder);
    co_return QDir(folder).filePath(clientId + QStringLiteral(".voice.m4a"));
}

QCoro::Task<void> recoverVoiceDrafts(StandardFolders folders, QThreadPool& files)
{
    try {
        auto wiping = wipeVoiceDrafts(folders.temporary(), files);
        co_await std::move(wiping);
    } catch (const std::exception&) {
        // Left for the next start: a draft that cannot be deleted now must not keep the program from starting.
    }
}

} // namespace kavo
