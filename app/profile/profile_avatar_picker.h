// The avatar chooser's body: the current avatar with, for a custom picture, the button back to the preset,
// and a wrap of tiles: the custom tile (the photo road) and the eight presets. It follows AppState, so a
// tile becomes selected once the server confirmed its preset.
#pragma once

#include "session/screen_context.h"
#include "verad/kavo_panels.h"

#include <vector>

namespace kavo {

class ProfileAvatarButton;
class UserAvatar;
class VeradCircleButton;

class ProfileAvatarPicker final : public KavoPanel {
public:
    explicit ProfileAvatarPicker(const ScreenContext& context, QWidget* parent = nullptr);

    // Whether the account's avatar is a picture of its own rather than its preset.
    [[nodiscard]] bool custom() const { return custom_; }
    // The preset tiles' selection, 0..7, or -1 for none.
    [[nodiscard]] int selectedPreset() const;

private:
    class PresetTile;
    class CustomTile;
    class TileWrap;

    void refresh();
    void choosePreset(int preset);

    ScreenContext context_;
    bool custom_ = false;
    UserAvatar* avatar_;
    VeradCircleButton* restart_;
    TileWrap* tiles_;
    std::vector<PresetTile*> presets_;
    CustomTile* customTile_;
};

} // namespace kavo
