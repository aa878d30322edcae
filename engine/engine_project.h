// The start parameters of the interface engine: where the application program and its files are.
#pragma once

#include "engine/engine_layout.h"

#include <QString>
#include <QStringList>

namespace kavo::engine {

struct EngineProject {
    QString projectFolder;
    QString assetFolder;
    // Kept for the Windows layout; Qt brings its own ICU, so the engine does not read it.
    QString icuDataPath;
    QString appProgramPath;
    // The entry to start; empty starts the default entry (kDefaultAppEntry).
    QString entryPoint;
    QStringList entryArguments;

    // The project of `folder`: its asset folder, "icudtl.dat" and "app.so" inside it.
    [[nodiscard]] static EngineProject inFolder(const QString& folder);
    // `path` as an absolute path; a relative one is taken from the program's own folder.
    [[nodiscard]] static QString resolvePath(const QString& path);
};

} // namespace kavo::engine
