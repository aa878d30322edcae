// The table-model contract has no code of its own; this unit carries its meta-object.
#include "games/jigsaw/jigsaw_table_model.h"
