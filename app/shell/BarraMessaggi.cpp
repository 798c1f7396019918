// Status-bar helpers over the user-interface layer.
#include "app/shell/BarraMessaggi.h"

#include "platform/ui/Ui.h"

#include <string>

namespace clinora::shell {

// Each writer looks up the current user interface at the moment of the call and keeps no state;
// the number and clearing helpers are built on these writers.
void ScriviBarraMessaggi(std::string_view testo)
{
    ui::current().setStatus(ui::StatusField::Message, testo);
}

void ScriviBarraTesto1(std::string_view testo)
{
    ui::current().setStatus(ui::StatusField::Text1, testo);
}

void ScriviBarraTesto2(std::string_view testo)
{
    ui::current().setStatus(ui::StatusField::Text2, testo);
}

void ScriviBarraNumero1(int numero)
{
    ScriviBarraTesto1(std::to_string(numero));
}

void PulisciBarraMessaggi()
{
    ScriviBarraMessaggi({});
    ScriviBarraTesto1({});
    ScriviBarraTesto2({});
}

} // namespace clinora::shell
