#pragma once
// The window kit core: kit start and shutdown with the kit-wide metrics, the
// colour scheme, input events, cursor shapes and the drawing helpers.
#include "gfx/rect.h"
#include "vx/core/colours.h"
#include "vx/core/cursors.h"
#include "vx/core/draw.h"
#include "vx/core/events.h"
#include "vx/core/kit.h"
