// The descriptors of the program's commands, in one table that menus, tool bars, pop-ups and keys all
// read: for each command id its menu text, its key, its icon, the hint of the status line and the short
// word of its button. What a command does and when it may run stay with the window that answers it
// (its command table, rtfedit::CommandTable, by the same id); the descriptor says how the command is
// shown and reached. Plain C++: the Qt side turns the icon name into an icon and the key into a
// shortcut.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::ui {

struct DescrittoreComando
{
    int id = 0;
    std::string testo;        // the menu text, "&" before the mnemonic
    std::string tasto;        // the key in portable form ("Ctrl+F2", "Alt+F2", "Del"); empty: none
    std::string icona;        // a name of the freedesktop icon naming scheme ("document-new")
    std::string suggerimento; // the status-line hint
    std::string breve;        // the word under the button and the tooltip's first words
};

class TabellaComandi
{
public:
    // Adds or replaces the descriptor of `d.id`.
    void aggiungi(DescrittoreComando d);
    const DescrittoreComando* trova(int id) const;
    std::vector<DescrittoreComando> tutti() const;

private:
    std::vector<DescrittoreComando> voci_; // in the order they were added
};

// The table of this process.
TabellaComandi& comandi();

// The commands the program's main window answers whatever it shows (the keys of its catalogue), so
// that a window of its own beside it in the same process (the appointment book) takes their keys too and
// hands them over. Set by the main window while it lives; empty in a process without one.
void impostaComandiApplicazione(std::vector<int> ids, std::function<void(int)> esegui);
const std::vector<int>& comandiApplicazione();
// Runs `id` in the main window; false when it is not one of the commands set.
bool eseguiComandoApplicazione(int id);

// The tooltip of a button: its short word, the hint when it says more, and the key in brackets.
// Empty for a command without a descriptor.
std::string tooltipComando(int id);

// A key as menus write it ("Alt + F2", "Ctrl + Canc", "Maiusc+Ins") in the portable form of the
// descriptors ("Alt+F2", "Ctrl+Del", "Shift+Ins"); empty when the text names no key.
std::string tastoNormalizzato(std::string_view testo);

// The key text after the tab of a menu text ("Nuovo &Pagamento\tAlt + F2"), normalised; empty when
// there is none.
std::string tastoDelTesto(std::string_view testoMenu);

} // namespace clinora::ui
