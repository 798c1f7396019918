// The countdown-timer library ("cltimer5") as the folder window uses it: loaded by file name at the
// first use, kept loaded, released with the folder window. Its two entry points show and set the timer
// window (MOSTRATIMER) and close it (CHIUDITIMER). A missing library or entry point raises the module
// error (module::ModuleError), for the application to show.
#pragma once

#include "platform/module/Module.h"

#include <functional>
#include <memory>
#include <string>

namespace clinora::folder {

inline constexpr const char* kLibreriaTimer = "cltimer5";

class ModuloTimer
{
public:
    // How the library is loaded; by default from the program's folder. Tests give a folder of their own.
    using Caricatore = std::function<module::Module(const std::string& nome)>;
    explicit ModuloTimer(Caricatore caricatore = {});

    bool Caricato() const { return modulo_ != nullptr; }
    // Loads the library when not loaded yet, then MOSTRATIMER(minutes, start). Throws ModuleError.
    void MostraTimer(int minuti, bool avvia);
    // CHIUDITIMER when the library is loaded; nothing otherwise.
    void ChiudiTimer();

private:
    Caricatore caricatore_;
    std::unique_ptr<module::Module> modulo_;
};

} // namespace clinora::folder
