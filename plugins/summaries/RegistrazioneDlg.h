// What the two entry dialogs "Registrazione movimento contabile" share: the edited row (a row of the
// dialog's own live query on an archive's accounting table, or a row the caller prepared), the three
// lists of codes the caller hands over, the defaults of a new row, the currency display, the checks on OK
// and the save the caller asks for afterwards. The dialog never saves by itself: after an OK close the
// caller runs Registra (or posts its own row), after any other close Annulla.
#pragma once

#include "platform/report/EuroFieldCvt.h"
#include "platform/report/MemTable.h"
#include "platform/ui/Ui.h"
#include "plugins/common/IniSetup.h"
#include "plugins/summaries/Movimento.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::summaries {

// The wall-clock time of the workstation.
using Orologio = std::function<std::chrono::local_seconds()>;
std::chrono::local_seconds OraLocale();
// Today on the workstation's clock.
report::Date OggiLocale();
// Rows entered after the start of this day are in euro.
inline constexpr report::Date kInizioEuro{std::chrono::year(2001), std::chrono::December,
                                          std::chrono::day(31)};

// The controls a check sends the focus to.
enum class CampoDlg
{
    Nessuno,
    Data,
    Importo,
    CassaBanca,
    BancaGiro,
    Conto
};

// What the checks on OK found: the messages in the order they are shown (none: the dialog closes) and
// the control that gets the focus.
struct EsitoControlli
{
    std::vector<std::string> messaggi;
    CampoDlg fuoco = CampoDlg::Nessuno;
    bool chiude() const { return messaggi.empty(); }
};

class TRegistrazioneDlg
{
public:
    static constexpr const char* kCaption = "Registrazione movimento contabile";

    TRegistrazioneDlg(const TRegistrazioneDlg&) = delete;
    TRegistrazioneDlg& operator=(const TRegistrazioneDlg&) = delete;
    virtual ~TRegistrazioneDlg();

    void setOwner(ui::Owner owner) { owner_ = owner; }
    ui::Owner owner() const { return owner_; }

    // The lists of codes (memory tables of `Sigla` and `Descrizione`), each on the row a new movement
    // takes as its default. They belong to the caller.
    const report::MemTable* DSCasse = nullptr;
    const report::MemTable* DSConti = nullptr;
    const report::MemTable* DSOp = nullptr;

    // ---- the dialog's own live query ----
    // Points it at an archive (the path of its patients table); false, told, when its accounting table
    // does not open.
    bool ApriArchivio(const std::string& archivio);
    // A new row with the defaults of a new movement.
    bool Nuovo();
    // The row whose Auto is `id`, read afresh under its record lock; false, told, when it is gone or
    // held by another workstation.
    bool Leggi(std::int32_t id);
    const std::string& ArchivioAperto() const;
    RigaContab::Stato Stato() const { return query_ ? query_->stato() : RigaContab::Stato::Chiusa; }

    // The edited row: the query's, or the caller's when the dialog works on a row of the caller's.
    Movimento& Riga() { return *riga_; }
    const Movimento& Riga() const { return *riga_; }
    bool SuRigaDelChiamante() const { return riga_ != &propria_; }

    // An amount typed into one of the four edits (the movement dialog keeps two decimals).
    void ImpostaImporto(std::optional<Money> Movimento::*campo, std::optional<Money> valore);
    // The currency list ("" or "E"): the amounts show in its formats (Query1ValutaChange).
    void ImpostaValuta(const std::string& valuta);
    // The formats the amounts show in now: the row's currency on the dialog's own query, euro or lire
    // as the caller's row says otherwise.
    const report::TEuroFieldCvt& Convertitore() const { return convertitore_; }
    std::string TestoImporto(const std::optional<Money>& importo) const;

    // The checks of an OK close, without showing anything.
    virtual EsitoControlli Controlli() const = 0;
    // A close: with `ok` the checks run, the first that fails is shown (for a transfer both missing
    // accounts, in order) and the close is refused; otherwise nothing is checked.
    bool FormCloseQuery(bool ok);
    // Where the last refused close put the focus.
    CampoDlg Fuoco() const { return fuoco_; }

    // The caller's save after an OK close (the dialog's own query only): the last checks, then the row
    // into its table. False when nothing was written: refused (told) or failed (told).
    bool Registra();
    // The caller's cancel: the row is given up and its lock freed.
    void Annulla();

protected:
    TRegistrazioneDlg(engine::Session& sessione, Orologio orologio, int decimali);
    // The row of the caller's: the query is not used.
    TRegistrazioneDlg(Movimento& rigaDelChiamante, int decimali);

    // What the kind of dialog does after an OK close agreed (the movement dialog's clearing).
    virtual void DopoControlli() {}
    // The last checks before the save; false (told) stops it.
    virtual bool BeforePost();
    // Query1NewRecord.
    void NuovaRiga();

    std::unique_ptr<RigaContab> query_; // none on a caller's row
    bool soloGenerici_ = true;          // the query takes general movements only
    Movimento propria_;
    Movimento* riga_;

private:
    void aggiornaFormati();

    Orologio orologio_;
    int decimali_;
    report::TEuroFieldCvt convertitore_;
    ui::Owner owner_;
    CampoDlg fuoco_ = CampoDlg::Nessuno;
};

// The code of the current row of a list of codes, "" when there is none.
std::string SiglaCorrente(const report::MemTable* lista);
// A cash or bank code as the lists of codes hold it, "" for none.
std::string SiglaDi(const std::optional<int>& codice);
// The integer of the current row's `campo`, `vuoto` when it holds none.
std::int64_t InteroCorrente(const report::MemTable& lista, std::string_view campo, std::int64_t vuoto = -1);

// The three lists of codes of the entry dialogs, memory tables of `Sigla` and `Descrizione` read from the
// settings: the cash and bank accounts, the accounts (cost ones first, then revenue ones), the operators.
struct ListeSigle
{
    ListeSigle();
    report::MemTable Casse, Conti, Operatori;
    // From the accounts' and the operators' files as their flags of [Risorse comuni] choose; with
    // `righeVuote` each kind of account is followed by a blank row, so that an account can be left out.
    // Each list is left on its first row.
    void Carica(const plugins::TClIniSetup& impostazioni, bool righeVuote);
    // The dialog's lists are these.
    void Associa(TRegistrazioneDlg& dlg) const;
};

} // namespace clinora::summaries
