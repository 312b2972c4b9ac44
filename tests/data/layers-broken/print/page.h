#pragma once
// Two features of one layer including each other would make a circle.
#include "checks/view.h"
