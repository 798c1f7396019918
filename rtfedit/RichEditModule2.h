// The rich-text support the RichEdit 2.0 editor stands on. The old editor loaded the system's RichEdit
// 2.0 library; ours is Qt's text document, which needs a GUI application to measure and draw fonts.
// The module is that check, made once for the process on the first question that finds it available.
#pragma once

#include "platform/module/Module.h"

#include <stdexcept>

namespace clinora::rtfedit {

// Raised by an editor made where the rich-text support is not available.
class CommonControlError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class TRichEditModule2
{
public:
    static constexpr const char* kLibraryName = "RICHED20.DLL";
    // Checks the support at once; module::ModuleError (naming kLibraryName) when it is missing.
    TRichEditModule2();
};

// True when the rich-text support is available. A failed question is asked again next time (the
// application may not have been made yet); a successful one keeps its module for the process.
bool RichEdit2Available();

} // namespace clinora::rtfedit
