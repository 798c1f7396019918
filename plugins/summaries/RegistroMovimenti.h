// The register of general movements "Registrazioni di movimenti generici di Prima Nota": the rows of
// kinds 3, 4, 5 and 11 of the ticked archives' accounting tables dated within the chosen period (its
// first and last day included), one register row each with its amount in the "Entrata" or "Uscita"
// column; a new movement, an edit, a delete, the delete of the whole period, and the copy or move of
// the period's movements to another archive, each writing to the tables and showing what they hold.
#pragma once

#include "platform/report/MemTable.h"
#include "plugins/common/IniSetup.h"
#include "plugins/summaries/DatiGenForm.h"
#include "plugins/summaries/Movimento.h"
#include "plugins/summaries/RegistrazioneDlg.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace clinora::summaries {

class TRegistroMovimenti
{
public:
    static constexpr const char* kTipoReport = "Movimenti generali";
    static constexpr const char* kTitolo = "Registrazioni di movimenti generici di Prima Nota";

    // The period and the archives are those of `periodo` at each computation; both must outlive this.
    TRegistroMovimenti(engine::Session& sessione, const TDatiGenForm& periodo);

    // The register rows: Data, Descrizione, Entrata, Uscita, CB, BancaGiro, Conto, Medico, nFile, ID,
    // Valuta, and the lookups Banca1, Banca2, LKConto, LkMedico.
    report::MemTable Registro;
    // The lists of codes (Sigla, Descrizione): cash and bank accounts; cost accounts, a blank row,
    // revenue accounts, a blank row; operators.
    ListeSigle Sigle;
    report::MemTable& Casse = Sigle.Casse;
    report::MemTable& Conti = Sigle.Conti;
    report::MemTable& Operatori = Sigle.Operatori;

    // Fills the lists of codes from the settings (the accounts' and the operators' files as their flags
    // of [Risorse comuni] choose).
    void CaricaListe(const plugins::TClIniSetup& impostazioni);

    // Fills the register for the period and the ticked archives. An archive whose accounting table does
    // not open stops it, told; the rows read so far stay. False then.
    bool Avvia();
    // The current register row (being appended or edited) from movement `m` of archive `indice`.
    void ReadRecord(int indice, const Movimento& m);

    // "&Nuovo": a new movement in the archive the dialog ends on, added to the register once saved.
    bool Nuovo();
    // "&Modifica": the selected movement, read again as it stands in its archive, edited and shown again
    // once saved. A movement gone or held by another workstation is told and not edited.
    bool ModificaMovimento();
    // "&Elimina": the selected movement, after the user confirms; the register row goes only once the
    // table row did.
    bool Elimina();
    // "Elimina il &Periodo": asks "Eliminare tutti i movimenti visualizzati?", then EliminaPeriodo.
    bool ChiediEliminaPeriodo();
    // Deletes the period's movements in every ticked archive (each archive all or nothing; a failure is
    // told and stops there), then computes the register again.
    bool EliminaPeriodo();
    // "Copia/Sposta": the dialog, then CopiaSpostaMovimenti.
    bool CopiaSposta();
    // Appends the period's movements of the ticked archives to `archivio`'s accounting table, each with
    // an Auto of its own, and with `sposta` deletes them from the sources: one transaction over the
    // sources and the target, so a failure (told) leaves every table as it was. A target that is one of
    // the ticked archives is refused.
    bool CopiaSpostaMovimenti(const std::string& archivio, bool sposta);

    // The clock of the entry dialogs (the workstation's when empty).
    Orologio orologio;
    // Where the file dialog of "Copia / Sposta" starts (the "dati" folder beside the program).
    std::filesystem::path cartellaDati;
    ui::Owner owner;

private:
    struct Selezionato
    {
        int nFile;
        std::int32_t id;
    };
    // The current register row's archive and movement, when the archive is still in the list.
    std::optional<Selezionato> selezionato() const;
    bool leggiArchivio(int indice);

    engine::Session& sessione_;
    const TDatiGenForm& periodo_;
};

} // namespace clinora::summaries
