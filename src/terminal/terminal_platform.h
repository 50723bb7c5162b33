// The real platform: a Linux terminal, described by its terminfo entry.
#pragma once

#include "platform/platform.h"

Platform& terminal_platform();
