// Ids of the program file's resources.
#pragma once

#define IDI_APP_ICON 101
