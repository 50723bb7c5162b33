// The real platform: a Linux terminal driven through ncursesw.
#pragma once

#include "screen/platform.h"

Platform& terminal_platform();
