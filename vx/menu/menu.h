#pragma once
// Menus and dialogs: item lists, the menu bar, pull-down menus, the message
// box and the text prompt.
#include "vx/menu/bar.h"
#include "vx/menu/menulist.h"
#include "vx/menu/message.h"
#include "vx/menu/prompt.h"
#include "vx/menu/pulldown.h"
