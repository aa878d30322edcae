// The ways of picking media the attachment menu offers, in its order.
#pragma once

#include <QString>

#include <array>

namespace kavo {

enum class MediaPickerAction { takePhoto, chooseImage, chooseVideo, chooseFile };

inline constexpr std::array<MediaPickerAction, 4> allMediaPickerActions{
    MediaPickerAction::takePhoto, MediaPickerAction::chooseImage, MediaPickerAction::chooseVideo, MediaPickerAction::chooseFile};

// "takePhoto", ...
[[nodiscard]] QString mediaPickerActionName(MediaPickerAction action);
// "MediaPickerAction.takePhoto", ...
[[nodiscard]] QString mediaPickerActionText(MediaPickerAction action);

} // namespace kavo
