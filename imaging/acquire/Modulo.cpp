// The plug-in itself: everything is in the imaging static library, linked whole; this unit only gives
// the module a source of its own.
#include "imaging/acquire/Exports.h"
#include "imaging/acquire/MostraSfondi.h"
