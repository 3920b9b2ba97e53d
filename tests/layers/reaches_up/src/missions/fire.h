#pragma once
#include "core/helper.h"
