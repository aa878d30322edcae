// The names of the engine's files inside its project folder; plain C++ so the Windows runner shares them.
#pragma once

namespace kavo::engine {

// The asset folder's name inside the project folder.
inline constexpr char kAssetFolderName[] = "kavo_assets";

} // namespace kavo::engine
