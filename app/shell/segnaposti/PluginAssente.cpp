// The plug-in that the program loads under this name (summaries, suppliers, statistics) before the
// plug-in itself is built: its entry point tells the user the module is not there yet, so that the
// command says something rather than nothing.
#include "platform/ui/Ui.h"

#include <string>

namespace {

const char* descrizione()
{
    const std::string nome = NOME_PLUGIN;
    if (nome == "ClSumDyn") return "dei riepiloghi contabili";
    if (nome == "ClSupDyn") return "dei fornitori";
    return "delle statistiche";
}

} // namespace

extern "C" __attribute__((visibility("default"))) int ShowForm(const char*)
{
    clinora::ui::messageBox(std::string("Il modulo ") + descrizione() + " (" + NOME_PLUGIN +
                                ") non e' ancora disponibile in questa versione di Clinora.",
                            "Modulo non disponibile", clinora::ui::Icon::Information);
    return 0;
}
