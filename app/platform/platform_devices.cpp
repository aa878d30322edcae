// The desktop's devices.
#include "platform/platform_devices.h"

#include "platform/clipboard.h"
#include "platform/haptics.h"
#include "platform/image_picker.h"
#include "platform/photo_library.h"
#include "platform/share_sheet.h"
#include "platform/sounds_channel.h"
#include "platform/url_launcher.h"

namespace kavo {

// Starts from a set of null pointers, so every device gets its desktop form.
PlatformDevices desktopDevices() { return withDesktopDevices({}); }

PlatformDevices withDesktopDevices(PlatformDevices devices)
{
    if (!devices.imagePicker) devices.imagePicker = std::make_shared<FileDialogImagePicker>();
    if (!devices.clipboard) devices.clipboard = std::make_shared<SystemClipboard>();
    // The clipboard has to be settled before this line: the share sheet is built on whichever one
    // is in the set, the caller's or the system's. Moved above it, the sheet could receive a null
    // clipboard.
    if (!devices.shareSheet) devices.shareSheet = std::make_shared<DesktopShareSheet>(devices.clipboard);
    if (!devices.urlLauncher) devices.urlLauncher = std::make_shared<DesktopUrlLauncher>();
    if (!devices.photoLibrary) devices.photoLibrary = std::make_shared<FolderPhotoLibrary>();
    if (!devices.sounds) devices.sounds = missingSoundsChannel();
    if (!devices.haptics) devices.haptics = std::make_shared<Haptics>();
    return devices;
}

} // namespace kavo
