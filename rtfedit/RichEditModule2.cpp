// The check of the rich-text support and the process's one module.
#include "rtfedit/RichEditModule2.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>
#include <mutex>

namespace clinora::rtfedit {

// Answers whether rich text can be used by trying to make a module whose constructor throws
// without a GUI application, and keeps the first one that succeeds.
TRichEditModule2::TRichEditModule2()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw module::ModuleError("Impossibile caricare la libreria " + std::string(kLibraryName) +
                                      ": il testo formattato richiede l'applicazione grafica",
                                  kLibraryName);
}

bool RichEdit2Available()
{
    static std::mutex guard;
    static std::unique_ptr<TRichEditModule2> module;
    // Held over both test and creation, so two threads cannot each make a module. A throwing
    // constructor leaves `module` empty.
    const std::lock_guard lock(guard);
    if (module) return true;
    try {
        module = std::make_unique<TRichEditModule2>();
    } catch (const module::ModuleError&) {
        return false;
    }
    return true;
}

} // namespace clinora::rtfedit
