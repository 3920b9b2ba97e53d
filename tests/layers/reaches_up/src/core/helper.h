#pragma once
// A ground-floor header that leans on a mission: the include check must refuse it.
#include "core/types.h"
#include "missions/fire.h"
