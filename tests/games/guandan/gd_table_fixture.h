// The fixture of the guandan table tests: a themed, shown window on the virtual clock.
#pragma once

#include "tests/games/shell/game_shell_fixture.h"

namespace kavo::test {

class GdTable : public GameShellTest {};

} // namespace kavo::test
