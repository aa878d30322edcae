// Files for the harnesses whose parsers read from disk: one scratch folder per run, reused by every input.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

namespace kavo::fuzz {

// A fresh empty folder of the run, named name, emptied again on each call. In memory where the system
// has it (/dev/shm): the stores flush what they write, which on a disk costs more than the reading fuzzed.
inline QString emptyScratchFolder(const QString& name)
{
    static QTemporaryDir root(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/kavo-fuzz-XXXXXX")
                                                                       : QDir::temp().filePath(QStringLiteral("kavo-fuzz-XXXXXX")));
    QDir folder(root.filePath(name));
    folder.removeRecursively();
    QDir().mkpath(folder.path());
    return folder.path();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) std::abort();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) std::abort();
    return file.readAll();
}

} // namespace kavo::fuzz
