/*
 * Gives one treatment code a new kind across several archives, as a single all-or-nothing change.
 * The constructor fills the lists, the user's choices arrive through public fields, and
 * Sostituisci reads them in one pass: it checks the input, asks for confirmation, opens the
 * "clinica" table of each ticked archive, then updates them inside one transaction. Failures after
 * the confirmation leave through one local helper that shows the reason and returns false.
 * Cambiate and Modificato are written only after the commit, so a refused or failed run leaves
 * them as the previous run set them.
 */
#include "plugins/summaries/CambiaTipolgiaDlg.h"

#include "platform/text/Text.h"
#include "platform/ui/Ui.h"
#include "plugins/summaries/TabelleArchivio.h"

#include <memory>

namespace clinora::summaries {

namespace {

// "1 prestazione" / "3 prestazioni".
std::string prestazioni(std::int64_t n)
{
    // Only exactly 1 takes the singular, so an update that matched nothing reads "0 prestazioni".
    return std::to_string(n) + (n == 1 ? " prestazione" : " prestazioni");
}

} // namespace

TCambiaTipolgiaDlg::TCambiaTipolgiaDlg(engine::Session& sessione, const std::vector<Archivio>& archivi,
                                       const plugins::TClIniSetup& ini, report::Date oggi)
    : Archivi(archivi), Dal(oggi), Al(oggi), sessione_(sessione)
{
    // Archivi is the dialog's own copy: ticking everything here, or unticking later, leaves the
    // caller's list as it was.
    for (Archivio& a : Archivi)
        a.spuntato = true;
    // Both lists grow together, so ComboBoxTipo is a valid index into either; one must not be
    // sorted or filtered without the other.
    for (const auto& [chiave, valore] : ini.FilePer("Prestazioni").entries("Tipologie")) {
        VociTipo.push_back(chiave + "=" + valore);
        ChiaviTipo.push_back(chiave);
    }
}

bool TCambiaTipolgiaDlg::Sostituisci()
{
    const std::string sigla = text::trimmed(EditSigla);
    // The upper bound matters because ComboBoxTipo is a public int that later indexes ChiaviTipo;
    // this exit shows no box.
    if (sigla.empty() || ComboBoxTipo < 0 || ComboBoxTipo >= static_cast<int>(ChiaviTipo.size()))
        return false;
    // Equal dates pass and mean a single day.
    if (Dal > Al) {
        ui::messageBox("La data iniziale " + TestoData(Dal) + " viene dopo quella finale " + TestoData(Al) +
                           ": nessuna sostituzione effettuata",
                       "Attenzione", ui::Icon::Warning);
        return false;
    }
    std::vector<std::string> archivi, tabelle;
    for (const Archivio& a : Archivi)
        if (a.spuntato) {
            archivi.push_back(a.percorso());
            tabelle.push_back(TabellaCompagna(a.percorso(), "clinica"));
        }
    // Checked before the question, so the user is not asked to confirm a change that one
    // transaction could not hold.
    if (static_cast<int>(tabelle.size()) > engine::Session::maxTablesPerTransaction()) {
        ui::messageBox("Si possono sostituire le tipologie di al più " +
                           std::to_string(engine::Session::maxTablesPerTransaction()) +
                           " archivi per volta: togliere la spunta ad alcuni archivi e ripetere",
                       "Attenzione", ui::Icon::Warning);
        return false;
    }

    const std::string tipo = ChiaviTipo[static_cast<std::size_t>(ComboBoxTipo)];
    if (ui::messageBox("Sostuitire alla prestazione " + sigla + " la tipolgia " + tipo,
                       "Conferma sostituzione", ui::Icon::Question, ui::Buttons::OkCancel) != ui::Answer::Ok)
        return false;

    ui::WaitCursor attesa;
    // `i` the archive that failed, or past the list when the transaction as a whole did
    const auto fallito = [&](std::size_t i, const std::string& perche) {
        ui::messageBox("Nessuna sostituzione effettuata: " +
                           (i < archivi.size() ? "l'archivio " + archivi[i] + " non si può aggiornare"
                                               : std::string("gli archivi non si possono aggiornare")) +
                           ".\n" + perche,
                       "Errore", ui::Icon::Error);
        return false;
    };
    // every archive in one transaction: all of them change, or none
    std::vector<std::unique_ptr<engine::Cursor>> cursori(tabelle.size());
    // These raw pointers are borrowed from `cursori`, which is declared outside the transaction's
    // block and so keeps the cursors open until after the transaction has ended.
    std::vector<engine::Cursor*> daUnire;
    for (std::size_t i = 0; i < tabelle.size(); ++i) {
        if (const engine::Result r = sessione_.openTable(tabelle[i], &cursori[i]))
            return fallito(i, ErroreMotore(r));
        // The width is compared before anything is written: a 4-character code against a Tipo
        // field of width 3 stops the run here, naming the archive.
        for (const engine::FieldDesc& f : cursori[i]->fields())
            if (text::equalsNoCase(f.name, "Tipo") && f.type == engine::FieldType::Alpha &&
                static_cast<int>(tipo.size()) > f.width)
                return fallito(i, "Il codice di tipologia " + tipo + " è più lungo del campo Tipo (" +
                                      std::to_string(f.width) + " caratteri)");
        daUnire.push_back(cursori[i].get());
    }
    std::int64_t cambiate = 0;
    if (!tabelle.empty()) {
        // the box comes once the transaction is rolled back, so no table stays held while it shows
        std::size_t guasto = tabelle.size();
        std::string perche;
        {
            engine::Transaction transazione(sessione_, daUnire);
            engine::Result r = transazione.result();
            // The first error ends the loop. If the transaction itself did not start, the body
            // never runs and `guasto` stays past the list, which selects the general message.
            for (std::size_t i = 0; !r && i < tabelle.size(); ++i) {
                std::int64_t n = 0;
                r = sessione_.executeDirect(
                    "UPDATE " + NomeSql(tabelle[i]) +
                        " SET Tipo = ? WHERE Terapia = ? AND DataFatto BETWEEN ? AND ?",
                    {engine::Value{tipo}, engine::Value{sigla}, engine::Value{GiornoMotore(Dal)},
                     engine::Value{GiornoMotore(Al)}},
                    nullptr, &n);
                if (r) guasto = i;
                cambiate += n;
            }
            // Reached without an error only when every update succeeded; a failed commit also
            // leaves `guasto` past the list, as no single archive is to blame.
            if (!r) r = transazione.commit();
            if (r) perche = ErroreMotore(r);
        }
        if (!perche.empty()) return fallito(guasto, perche);
    }
    Cambiate = cambiate;
    Modificato = true;
    ui::messageBox("Sostituzioni effettuate con successo: " + prestazioni(cambiate) + " con la tipologia " +
                       tipo,
                   kCaption, ui::Icon::Information);
    return true;
}

} // namespace clinora::summaries
