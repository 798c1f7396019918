// The tills and banks that receive a movement's money, the revenue and cost accounts a movement belongs
// to, and the tills' opening balances. All live in sections of the accounts settings file (settings kind
// 1, shared among the workstations when the settings say so):
//   [Descrizione casse]  till number = till name
//   [Conti ricavo]       code = name[,budget]      shown as "code-name", the budget as item data
//   [Conti costo]        code = name[,budget]
//   [Saldo Iniziale]     till name = opening balance
// A section found empty gets the built-in list written to it. Sections are read whole, whatever their
// length, and a section is rewritten in one locked step, so that saving never loses an account.
//
// The settings file is the one the process's settings object names; before that object exists the
// lists are the built-in ones and nothing is written.
#pragma once

#include "core/ListBoxData.h"
#include "platform/ui/Ui.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace clinora::core {

inline constexpr std::string_view kSezioneCasse = "Descrizione casse";
inline constexpr std::string_view kSezioneContiRicavo = "Conti ricavo";
inline constexpr std::string_view kSezioneContiCosto = "Conti costo";
inline constexpr std::string_view kSezioneSaldi = "Saldo Iniziale";

// The characters of an account code that a movement stores (its `Conto` field).
inline constexpr std::size_t kLunghezzaSiglaConto = 4;

// The built-in lists, in the order they are written: (key, value).
const std::vector<std::pair<std::string, std::string>>& CassePredefinite();
const std::vector<std::pair<std::string, std::string>>& ContiRicavoPredefiniti();
const std::vector<std::pair<std::string, std::string>>& ContiCostoPredefiniti();

// ---- Names that are keys ----
// A till's name is the key of its opening balance, an account's code the key of its line: a text the
// settings file cannot hold as a key (empty, blanks at either end, "=", a leading "[" or ";", a line
// break, characters the file's encoding lacks) would be lost at the save. The checks tell why, or
// nothing when the text can be a key; the Ammesso forms show the reason in an "Attenzione" box, for the
// dialogs that take the name as it is entered.
std::optional<std::string> ErroreNomeCassa(std::string_view nome);
std::optional<std::string> ErroreSiglaConto(std::string_view sigla);
bool NomeCassaAmmesso(std::string_view nome, ui::Owner owner = {});
bool SiglaContoAmmessa(std::string_view sigla, ui::Owner owner = {});

// ---- Tills ----
// Appends the tills to `lista` (which is not emptied), each selected when its number equals `cassa`.
void RiempiCasse(TListBoxData& lista, int cassa);
// Empties the list and adds the tills with their numbers as item data; with `cassa` 0 or more selects
// the till of that number (nothing when there is none).
void RiempiCasse(TListBox* lista, int cassa);
void RiempiCasse(TComboBoxData& combo, int cassa);
// Rewrites [Descrizione casse]: one key per entry, its item data = its text. False, after an "Errore"
// box, when the list cannot be stored (the same number twice, a name that cannot be a key, a file that
// cannot be written); the section is then left as it was.
bool SalvaCasse(const TListBoxData& lista);
// Selects the first line whose item data equals `cassa`; nothing selected when none does.
void SelectCassa(TListBox* lista, int cassa);

// ---- Accounts ----
// Empty the list and fill it with "code-name" lines, the budget as item data.
void RiempiContiRicavo(TListBoxData& lista);
void RiempiContiCosto(TListBoxData& lista);
void RiempiContiRicavo(TListBox* lista);
void RiempiContiCosto(TListBox* lista);
// The cost accounts, then entry `indice` chosen (none when out of range).
void RiempiContiCosto(TComboBoxData& combo, int indice);
// Rewrite the section from "code-name" lines and their budgets; a line without "-" is not stored.
// False, after an "Errore" box, when the list cannot be stored (a code that cannot be a key, the same
// code twice, a file that cannot be written); the section is then left as it was.
bool SalvaContiRicavo(const TListBoxData& lista);
bool SalvaContiCosto(const TListBoxData& lista);

// The account code of a line: the text before its first "-", at most kLunghezzaSiglaConto characters;
// empty without "-".
std::string SiglaConto(std::string_view riga);
// The code of the selected line; empty with no selection.
std::string GetSiglaConto(const TListBox* lista);
std::string GetSiglaConto(const TListBoxData& lista);
std::string GetSiglaConto(const TComboBoxData& combo);

// How an account value splits into name and budget: the budget is the number after the last ",", when
// what follows that comma is a whole number; otherwise the whole value is the name and the budget 0.
std::pair<std::string, ItemData> DividiConto(std::string_view valore);
// The value stored for a name and budget; the budget is written when it is not 0 or the name holds a
// comma, so that DividiConto gives both back.
std::string ComponiConto(std::string_view nome, ItemData budget);

// ---- Opening balances ----
struct TSaldoCassa
{
    std::string Cassa; // the till's name, the key of its balance
    double Saldo = 0;  // in the currency of the balances, cents kept
    friend bool operator==(const TSaldoCassa&, const TSaldoCassa&) = default;
};
// The tills in list order with their opening balances (0 when missing or not a number). A value in the
// older form, a date and then the balance ("01/01/2003 1500"), is rewritten as the balance alone.
std::vector<TSaldoCassa> RiempiSaldiCasse();
// Writes each balance under its till's name; keys of other tills stay. False, after an "Errore" box,
// when the file cannot be written.
bool SalvaSaldiCasse(const std::vector<TSaldoCassa>& saldi);
// The stored text of a balance: whole amounts without decimals, others with two ("1500", "1500,50").
std::string TestoSaldo(double saldo);

} // namespace clinora::core
