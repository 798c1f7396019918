// Dialog 152 "Imposta Agende default": the groups of agendas, the agendas of each group (name and
// table) and the doctor of each agenda, kept in the agenda definitions file (AgendaIni.h): "[Gruppi]"
// lists the groups, each group's section maps agenda names to tables, "[Medico]" maps a doctor's
// two-character code to the name of that doctor's agenda.
//
// A group switch saves the group shown before it loads the next, so the settings change while the
// dialog runs; "Annulla" (and Esc, and the close box) puts back every section the dialog wrote, the
// inactive hours that followed a renamed agenda included. Names the user gives groups and agendas are
// checked before they become sections or keys.
#pragma once

#include "agenda/CopiaSezioni.h"
#include "agenda/Globali.h"
#include "platform/ui/Ui.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::agenda {

// One agenda of the list: its name, the doctor's code (empty when none) and its table's path.
struct RigaImposta
{
    std::string Nome;
    std::string Sigla;
    std::string Percorso;
    std::string NomeLetto; // the name as loaded (a rename moves its doctor too); empty for a new line
};

// The text of a list line: name, a tab, the code (two blanks without one), a tab, the path.
std::string RigaAgenda(std::string_view nome, std::string_view sigla, std::string_view percorso);

// Why a name cannot be a group (a section of its own) or an agenda (a key); nothing when it can. A
// group may not clash with the book's fixed sections, nor with `esistenti` (ignoring case).
std::optional<std::string> ErroreNomeGruppo(std::string_view nome,
                                            const std::vector<std::string>& esistenti = {});
std::optional<std::string> ErroreNomeAgenda(std::string_view nome);

// Asks for an agenda table in the agenda tables' folder (made when missing): a save dialog when
// `nuova`, else an open dialog, titled `titolo`, listing "File agenda" (*.db). The path chosen, or
// nothing on Cancel.
std::optional<std::string> ScegliTabellaAgenda(const std::string& titolo, bool nuova, ui::Owner owner);

class TImposta
{
public:
    static constexpr int Risorsa = 152;
    static constexpr const char* kCaption = "Imposta Agende default";
    static constexpr int IdOk = 1, IdAnnulla = 2, IdLista = 101, IdInserisci = 102, IdOrari = 103,
                         IdAggiungi = 104, IdElimina = 105, IdNuovoFile = 106, IdMedico = 107,
                         IdNuovoGruppo = 108, IdEliminaGruppo = 109, IdNomeAgenda = 168, IdGruppo = 1107;
    static constexpr std::size_t kMassimoAgende = 12;
    static constexpr std::size_t kLunghezzaNome = 8; // a name the user gives
    static constexpr std::size_t kNomeLetto = 11;    // a name read from the settings
    static constexpr std::size_t kLunghezzaSigla = 2;

    // Runs dialog 204 (inactive hours) for an agenda of a group; true on its OK. Installed by the
    // working-hours dialogs; without one the command does nothing.
    using FunzioneOrari =
        std::function<bool(const std::string& agenda, const std::string& gruppo, bool centralizza)>;
    static FunzioneOrari InstallaOrariAgenda(FunzioneOrari f);
    // True when a dialog 204 is installed (the view greys "O&rari Agenda" otherwise).
    static bool OrariDisponibili();

    // Reads "Centralizza agende" now: the dialog works on that definitions file to its end.
    explicit TImposta(ui::Owner owner = {}, engine::Session* const* db = &DatabaseAgende);

    void setOwner(ui::Owner owner) { owner_ = owner; }
    // The groups (sorted, "Agenda" alone without any), the first selected and its agendas listed.
    void SetupWindow();

    // ---- The group combo (1107) ----
    std::vector<std::string> Gruppi;
    int GruppoSelezionato = -1;
    std::string Gruppo; // the group listed
    // Selection change: saves the group listed, then lists group `indice`.
    void CambiaGruppo(int indice);
    void NuovoGruppo();   // 108
    void EliminaGruppo(); // 109

    // ---- The agendas list (101) ----
    std::vector<RigaImposta> Righe;
    int Selezione = -1;
    void Aggiungi();    // 104
    void Inserisci();   // 102
    void NuovoFile();   // 106
    void Elimina();     // 105
    void Rinomina();    // 168
    void Medico();      // 107
    void OrariAgenda(); // 103

    // Saves the group listed and writes "[Gruppi]" from the combo. Always true.
    bool Ok();
    // Puts back what the dialog wrote.
    void Annulla();

    const std::string& FileDefinizioni() const { return file_; }

private:
    void caricaGruppo();
    void salvaGruppo();
    void aggiungiTabella(bool inserisci, const std::string& percorso);
    void annota(std::string_view sezione) { copia_.Annota(file_, sezione); }
    void avviso(const std::string& testo) const;

    ui::Owner owner_;
    engine::Session* const* db_;
    bool centralizza_;
    std::string file_;
    CopiaSezioni copia_;
};

} // namespace clinora::agenda
