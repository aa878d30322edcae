// The start parameters of the interface engine: where the application program and its files are.
// Plain C++ with UTF-8 paths, so the Windows runner and the engine share this one form.
#pragma once

#include "engine/engine_layout.h"

#include <string>
#include <vector>

namespace kavo::engine {

struct EngineProject {
    std::string projectFolder;
    std::string assetFolder;
    // Kept for the Windows layout; Qt brings its own ICU, so the engine does not read it.
    std::string icuDataPath;
    std::string appProgramPath;
    // The entry to start; empty starts the default entry (kDefaultAppEntry).
    std::string entryPoint;
    std::vector<std::string> entryArguments;

    // The project of `folder`: its asset folder, "icudtl.dat" and "app.so" inside it, joined with `separator`.
    [[nodiscard]] static EngineProject inFolder(const std::string& folder, char separator = '/')
    {
        EngineProject project;
        project.projectFolder = folder;
        project.assetFolder = folder + separator + kAssetFolderName;
        project.icuDataPath = folder + separator + "icudtl.dat";
        project.appProgramPath = folder + separator + "app.so";
        return project;
    }
};

} // namespace kavo::engine
