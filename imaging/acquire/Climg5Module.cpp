// The plug-in itself: everything is in the imaging library's static part, linked whole; this unit only
// gives the module a source of its own.
#include "imaging/acquire/MostraSfondi.h"
