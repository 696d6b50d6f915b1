#pragma once
// The retained UI layer: include this for everything.
#include "engine/ui/animator.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layers.h"
#include "engine/ui/layout.h"
#include "engine/ui/looks.h"
#include "engine/ui/rect.h"
#include "engine/ui/scroll.h"
#include "engine/ui/toggles.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/window_stack.h"
