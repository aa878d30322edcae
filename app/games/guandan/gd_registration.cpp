#include "games/guandan/gd_registration.h"

#include "games/guandan/gd_strings.h"
#include "games/shell/game_services.h"

namespace kavo::guandan {

void registerGuandanGame(GameServices& games)
{
    // Read the text table now, on the interface thread, so the first table that shows finds it ready.
    (void)gdTexts();
    (void)games;
}

} // namespace kavo::guandan
