// The start parameters of the interface engine: where the application program and its files are.
#include "engine/engine_project.h"

#include <QCoreApplication>
#include <QDir>

namespace kavo::engine {

EngineProject EngineProject::inFolder(const QString& folder)
{
    EngineProject project;
    project.projectFolder = folder;
    project.assetFolder = folder + QLatin1Char('/') + QLatin1String(kAssetFolderName);
    project.icuDataPath = folder + QStringLiteral("/icudtl.dat");
    project.appProgramPath = folder + QStringLiteral("/app.so");
    return project;
}

QString EngineProject::resolvePath(const QString& path)
{
    if (QDir::isAbsolutePath(path)) return QDir::cleanPath(path);
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + path);
}

} // namespace kavo::engine
