// The linked-device texts: the table the texts module reads, in the language asked or the state's.
#include "linked/linked_device_strings.h"

#include "session/app_state.h"
#include "texts/neighbour_texts.h"

namespace kavo {

QString linkedDeviceTextFor(AppLanguage language, const QString& key)
{
    return linkedDeviceText(language, key);
}

QString linkedDeviceText(const AppState& state, const QString& key)
{
    return linkedDeviceText(state.config().language(), key);
}

} // namespace kavo
