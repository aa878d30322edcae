// The platform's devices one program reaches: the picture picker, the clipboard, the share sheet, the
// launcher of outside addresses, the photo library, the sounds channel and the haptics. The program fills
// in the desktop's; a test gives its fakes to its own state, so two programs in one process share none.
#pragma once

#include <memory>

namespace kavo {

class Clipboard;
class Haptics;
class ImagePicker;
class PhotoLibrarySaver;
class ShareSheet;
class SoundsChannel;
class UrlLauncher;

struct PlatformDevices {
    std::shared_ptr<ImagePicker> imagePicker;
    std::shared_ptr<Clipboard> clipboard;
    std::shared_ptr<ShareSheet> shareSheet;
    std::shared_ptr<UrlLauncher> urlLauncher;
    std::shared_ptr<PhotoLibrarySaver> photoLibrary;
    std::shared_ptr<SoundsChannel> sounds;
    std::shared_ptr<Haptics> haptics;
};

// The desktop's: the file dialog, the system clipboard, "Save a copy…" (a text to that clipboard), the
// system's browser, the Pictures and Videos folders, the sounds channel without a native side, no haptics.
[[nodiscard]] PlatformDevices desktopDevices();
// The devices given, with the desktop's in place of each one missing.
[[nodiscard]] PlatformDevices withDesktopDevices(PlatformDevices devices);

} // namespace kavo
