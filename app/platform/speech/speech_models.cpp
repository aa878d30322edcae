/*
 * Lists the folders that may hold the speech model and picks the first complete one. The order of
 * the list is the order of preference, and a folder lacking any required file is passed over.
 */
#include "platform/speech/speech_models.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kavo {

QStringList speechModelFolders()
{
    QStringList folders;
    // applicationDirPath() needs the application object; without one, only the system folder is
    // listed.
    if (QCoreApplication::instance())
        folders.append(QCoreApplication::applicationDirPath() + QStringLiteral("/speech/en-us"));
    folders.append(QStringLiteral("/usr/share/pocketsphinx/model/en-us"));
    return folders;
}

std::optional<QVariantMap> findSpeechModels(const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QDir dir(folder);
        const QString dictionary = dir.filePath(QStringLiteral("cmudict-en-us.dict"));
        // The acoustic model is a folder of the same name inside the model folder, as in
        // ".../en-us/en-us".
        const QString acoustic = dir.filePath(QStringLiteral("en-us"));
        const QString language = dir.filePath(QStringLiteral("en-us.lm.bin"));
        if (!QFileInfo(dictionary).isFile() || !QFileInfo(language).isFile()) continue;
        bool whole = QFileInfo(acoustic).isDir();
        // One missing part rules the folder out, so a partial installation does not hide a
        // complete one later in the list.
        for (const char* part : {"mdef", "means", "variances", "transition_matrices", "feat.params"})
            whole = whole && QFileInfo(QDir(acoustic).filePath(QString::fromLatin1(part))).isFile();
        if (!whole) continue;
        return QVariantMap{{QStringLiteral("tokens"), dictionary},
                           {QStringLiteral("encoder"), acoustic},
                           {QStringLiteral("decoder"), language}};
    }
    return std::nullopt;
}

} // namespace kavo
