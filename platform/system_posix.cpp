/*
 * Sets this build's system to Linux; the header's extern declaration gives the constant external
 * linkage.
 */
#include "platform/system.h"

const System ThisSystem = System::Linux;
