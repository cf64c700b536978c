/*
 * Holds the one record through which walks, comparison and display communicate.
 */
#include "core/RunState.h"

TRunState RunState;
