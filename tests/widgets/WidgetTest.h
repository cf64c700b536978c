#pragma once

// Helpers of the widget tests: a second volume made on demand, and waiting for paints.

#include "tests/support/Mounts.h"

// Delivers the posted events, paints included.
void Settle();
