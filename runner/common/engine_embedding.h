// The runner's narrow view of the interface engine: what the Windows main window needs of it.
#pragma once

#include "engine/engine_project.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavo::runner {

class ChannelMessenger;

// A native window handle (an HWND on Windows).
using NativeWindow = void*;

// A view of the engine running the application, sized in physical pixels; destroying it ends the engine.
class EngineViewController {
public:
    virtual ~EngineViewController() = default;

    [[nodiscard]] virtual bool hasEngine() const = 0;
    // The view's own native window, or null when there is no view.
    [[nodiscard]] virtual NativeWindow viewWindow() const = 0;
    [[nodiscard]] virtual ChannelMessenger& messenger() = 0;
    // Offers a message of the top-level window to the engine first; none when it did not handle it.
    [[nodiscard]] virtual std::optional<std::intptr_t> handleTopLevelWindowMessage(NativeWindow window, unsigned message,
                                                                                   std::uintptr_t wparam,
                                                                                   std::intptr_t lparam) = 0;
    virtual void reloadSystemFonts() = 0;
    // Runs `callback` once after the next rendered frame.
    virtual void setNextFrameCallback(std::function<void()> callback) = 0;
    virtual void forceRedraw() = 0;
    // Registers the native plug-in library of that name through the engine's registrar for it.
    virtual void registerPlugin(std::string_view pluginName) = 0;
};

class EngineEmbedding {
public:
    // A new engine for `project` and its view; none when the engine cannot be made at all.
    [[nodiscard]] virtual std::unique_ptr<EngineViewController> createViewController(const engine::EngineProject& project,
                                                                                     int width, int height) = 0;
    // After the process got a console of its own, the engine's output goes there too.
    virtual void resyncOutputStreams() = 0;

protected:
    ~EngineEmbedding() = default;
};

// The embedding linked into the program.
[[nodiscard]] EngineEmbedding& engineEmbedding();

// The native plug-in libraries of the Windows build, in the order they are registered.
inline constexpr std::string_view kNativePluginNames[] = {
    "network_connectivity", "file_open_dialog", "secure_store",   "webrtc",       "audio_player", "livekit_native",
    "pdf_renderer",         "audio_recorder",   "share_sheet",    "url_launcher", "video_player",
};

} // namespace kavo::runner
