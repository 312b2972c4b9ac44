#pragma once
#include "checks/view.h"
