/*
 * Defines the one global run state that the engine shares.
 */
#include "engine/RunState.h"

TRunState RunState;
