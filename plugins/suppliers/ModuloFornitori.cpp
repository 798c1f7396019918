// The plug-in itself: everything is in the suppliers' static library, linked whole; this unit only
// gives the module a source of its own.
#include "plugins/suppliers/Exports.h"
