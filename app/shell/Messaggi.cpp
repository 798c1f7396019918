// Registration of the program's messages and the companion check.
#include "app/shell/Messaggi.h"

#include "platform/ipc/MessageRegistry.h"
#include "platform/text/Text.h"

namespace clinora::shell {

// Tells companion window classes by a comparison that ignores case, and enters the message names
// in the process's registry.
bool ProgrammaCompagno(std::string_view classe)
{
    for (std::string_view c : kProgrammiCompagni)
        if (text::equalsNoCase(c, classe)) return true;
    return false;
}

void RegistraMessaggi()
{
    // A message name added to the header is registered only if it is listed here too.
    for (std::string_view nome : {kCercaPaziente, kSelectAgenda, kCercaPazienteNom, kChangeLayout,
                                  kClareasExit, kDatiPaziente, kCercaAppuntPaziente, kRicercaCodice})
        ipc::registerMessage(nome);
}

} // namespace clinora::shell
