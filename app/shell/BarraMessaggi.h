// The status bar of the main window as the work areas write it: the message field and the two short
// text fields beside it. They go through the user interface in force, so a headless run or a test sees
// them too; a field the bar does not have is skipped.
#pragma once

#include <string_view>

namespace clinora::shell {

void ScriviBarraMessaggi(std::string_view testo);
void ScriviBarraTesto1(std::string_view testo);
void ScriviBarraTesto2(std::string_view testo);
// The number as decimal text in the first text field.
void ScriviBarraNumero1(int numero);
// Empties all three fields.
void PulisciBarraMessaggi();

} // namespace clinora::shell
