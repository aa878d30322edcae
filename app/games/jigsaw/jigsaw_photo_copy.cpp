// The one kept copy of a solo puzzle's photo in the documents folder.
#include "games/jigsaw/jigsaw_local_game.h"

#include "base/clock.h"
#include "platform/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kavo::jigsaw {

QCoro::Task<std::optional<JigsawFileSource>> JigsawLocalGame::keepPhoto(Clock& clock, QByteArray bytes, JigsawAspect aspect, StandardFolders folders)
{
    const QString folder = folders.documents() + QStringLiteral("/jigsaw");
    if (!QDir().mkpath(folder)) co_return std::nullopt;
    const QString name = QStringLiteral("solo_%1.img").arg(clock.now().millis());
    const QString path = folder + QLatin1Char('/') + name;
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) co_return std::nullopt;
        const bool written = file.write(bytes) == bytes.size() && file.flush();
        file.close();
        if (!written || file.error() != QFileDevice::NoError) {
            QFile::remove(path);
            co_return std::nullopt;
        }
    }
    // Older copies are matched by their names, so the folder's path spelling does not matter.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QString other = entry.fileName();
        if (other != name && other.startsWith(QStringLiteral("solo_")) && other.endsWith(QStringLiteral(".img")))
            QFile::remove(entry.absoluteFilePath());
    }
    co_return JigsawFileSource{path.toStdString(), aspect};
}

} // namespace kavo::jigsaw
