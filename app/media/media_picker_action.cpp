/*
 * Turns a picker action into its bare name, and into that name behind a MediaPickerAction prefix.
 */
#include "media/media_picker_action.h"

namespace kavo {

QString mediaPickerActionName(MediaPickerAction action)
{
    switch (action) {
    case MediaPickerAction::takePhoto: return QStringLiteral("takePhoto");
    case MediaPickerAction::chooseImage: return QStringLiteral("chooseImage");
    case MediaPickerAction::chooseVideo: return QStringLiteral("chooseVideo");
    case MediaPickerAction::chooseFile: return QStringLiteral("chooseFile");
    }
    // Reached only by a value outside the enumerators; mediaPickerActionText then returns the
    // prefix alone.
    return {};
}

QString mediaPickerActionText(MediaPickerAction action) { return QStringLiteral("MediaPickerAction.") + mediaPickerActionName(action); }

} // namespace kavo
