// The appointment check of the unpaid balances and the income forecast: the dialog "File agenda e
// periodo di ricerca" (which agendas of the appointment book to search, over which days, and whether
// to keep the patients with no appointment left or those with one), and the trimming of a window's
// patient list by what the agenda tables hold. The agendas are the book's tables, read by query.
#pragma once

#include "platform/engine/Session.h"
#include "platform/report/MemTable.h"
#include "platform/ui/Ui.h"
#include "plugins/common/IniSetup.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::summaries {

// One line of the agenda list: an agenda (its name and table) or a group's header (no table).
struct VoceAgenda
{
    std::string nome;
    std::string valore;     // the table's path; empty for headers, agendas without a table and refused names
    bool spuntata = false;  // lines without a table are never ticked
    bool rifiutata = false; // a relative name with a folder in it or "..": never searched
};

class TProvaAppDlg
{
public:
    static constexpr const char* kCaption = "File agenda e periodo di ricerca";
    static constexpr const char* kNonPiuAppuntamenti =
        "Visualizza solo i pazienti che non hanno più appuntamenti";
    static constexpr const char* kConAppuntamenti = "Visualizza solo i pazienti che hanno appuntamenti";

    // "Dal" today, "al" 30 days on, the agendas of the book's agenda.ini: the one beside the local
    // ordiva.ini, or beside the common one when [Risorse comuni] "Agende" is set. A bare table name
    // lies in the "agenda" folder of the program's folder (the local ordiva.ini's).
    TProvaAppDlg(const plugins::TClIniSetup& ini, report::Date oggi);

    report::Date Dal;
    report::Date Al;
    std::vector<VoceAgenda> RxCheckListBox1;
    int RadioGroup1 = 0; // 0: no appointment left; 1: has an appointment

    // The agenda.ini read, as a native path.
    const std::filesystem::path& FileAgende() const { return fileAgende_; }

    ui::Owner owner() const { return owner_; }
    void ImpostaOwner(ui::Owner owner) { owner_ = owner; }

private:
    std::filesystem::path fileAgende_;
    ui::Owner owner_;
};

// The start of the appointment text of a patient, for LIKE with "\" as the escape character: the
// surname and, when there is one, a blank and the first name; blanks inside either become "_" (any one
// character, as the book may have written them), while "%", "_" and "\" of the names match as
// themselves.
std::string ChiaveAgenda(std::string_view cognome, std::string_view nome);

// Trims `lista` (fields Cognome, Nome, App) by the choices of `dlg`: with the first choice the rows of
// patients who have an appointment in the period go, with the second those who have none, and the
// others get in App "Ag. <agenda> <day> <time> <text>" of their first appointment found (agendas in list
// order, appointments in day and time order). Every agenda is read before the list changes: when one
// cannot be read, that is told and the list stays as it was (false).
bool VerificaAppuntamenti(engine::Session& sessione, report::MemTable& lista, const TProvaAppDlg& dlg,
                          ui::Owner owner = {});

} // namespace clinora::summaries
