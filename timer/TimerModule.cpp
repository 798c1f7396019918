// The plug-in itself: everything is in the timer's static library, linked whole; this unit only gives
// the module a source of its own.
#include "timer/Exports.h"
