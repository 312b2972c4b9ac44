#pragma once
// A feature that reaches up into the main window: the fault the layer check exists for.
#include "app/window.h"
