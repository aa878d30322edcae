#include "voice/voice_draft_store.h"

#include "platform/folders.h"
#include "store/voice_drafts.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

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
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(folder);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0) {
        if (errno != ENOENT) invalidFolder(folder);
        QDir().mkpath(QFileInfo(folder).absolutePath());
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) invalidFolder(folder);
        if (::stat(native.constData(), &info) != 0) invalidFolder(folder);
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) invalidFolder(folder);
#else
    const QFileInfo info(folder);
    if (!info.exists()) {
        if (!QDir().mkpath(folder)) invalidFolder(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return;
    }
    if (!info.isDir()) invalidFolder(folder);
#endif
}

} // namespace

QString voiceDraftFolder(const std::optional<QString>& parent)
{
    return QDir(parent ? *parent : StandardFolders::temporary()).filePath(QStringLiteral("voice_drafts"));
}

bool isVoiceDraftClientId(const QString& clientId)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("voice-[0-9]+-[0-9]+")));
    return pattern.match(clientId).hasMatch();
}

QCoro::Task<QString> createVoiceDraftFile(QString clientId, std::optional<QString> parent)
{
    if (!isVoiceDraftClientId(clientId))
        throw ArgumentError("Invalid argument (clientId): \"" + clientId.toStdString() + "\"");
    const QString folder = voiceDraftFolder(parent);
    ensurePrivateFolder(folder);
    co_return QDir(folder).filePath(clientId + QStringLiteral(".voice.m4a"));
}

QCoro::Task<void> recoverVoiceDrafts()
{
    try {
        auto wiping = wipeVoiceDrafts();
        co_await std::move(wiping);
    } catch (const std::exception&) {
        // Left for the next start: a draft that cannot be deleted now must not keep the program from starting.
    }
}

} // namespace kavo
