/*
 * Decides which treatment folders are kept as unsettled, fills the columns particular to this list
 * and saves a patient's note. Condizioni narrows the SQL by cycle of care and recall; the sign of
 * the balance is tested later, in Carica, because it comes from amounts already on the list row.
 * ScriviNota works on a loaded list: it uses the row's archive index, name and code to find the
 * registry record, and changes the list after the registry has accepted the note.
 */
#include "plugins/summaries/SospesiFrm.h"

#include "plugins/summaries/TabelleArchivio.h"

#include <memory>

namespace clinora::summaries {

using report::FieldType;
using report::Money;

TSospesiFrm::TSospesiFrm(const plugins::TClIniSetup& ini, const report::TEuroFieldCvt& convertitore)
    : TElencoCartelle(ini, convertitore, "Sospeso",
                      {{"Codice", FieldType::Integer},
                       {"Chiusa", FieldType::Date},
                       {"Disattiva", FieldType::Integer},
                       {"DAcconto", FieldType::Date},
                       {"Altro", FieldType::Text, 60}})
{
}

std::string TSospesiFrm::Condizioni(std::vector<engine::Value>& valori, report::Date dal,
                                    report::Date al) const
{
    std::string sql = TElencoCartelle::Condizioni(valori, dal, al);
    // The combo index is itself the value compared: 0 asks for Disattiva = 0, 1 for Disattiva = 1,
    // and 2 adds no condition. The value is appended after those of the base, in the same order as
    // the question marks in the text.
    if (ComboBoxCure == 0 || ComboBoxCure == 1) {
        sql += " AND o.Disattiva = ?";
        valori.emplace_back(std::in_place_type<std::int64_t>, ComboBoxCure);
    }
    // a patient never put in recall has the field blank
    if (CBichiamo) sql += " AND COALESCE(a.\"In Richiamo\", 0) <> 1";
    return sql;
}

// Completes the current dxMemData1 row from the query's record. Maturato and Acconti must already
// be set on it. False means that the balance does not fit the chosen sign, and nothing has been
// written to the row then.
bool TSospesiFrm::Carica(engine::Session& sessione, const engine::Record& riga, const std::string& percorso)
{
    // With 500 accrued and 200 in advances the balance is 300, kept by choices 0 and 1; with 200
    // and 500 it is -300, kept by 1 and 2. Choice 1 drops settled folders, which the last choice
    // alone shows.
    const Money sospeso = dxMemData1.money("Maturato") - dxMemData1.money("Acconti");
    const bool tiene = ComboBoxSaldo == 0   ? sospeso > Money{}
                       : ComboBoxSaldo == 1 ? !sospeso.isZero()
                       : ComboBoxSaldo == 2 ? sospeso < Money{}
                                            : sospeso.isZero();
    if (!tiene) return false;
    dxMemData1.set("Sospeso", sospeso);
    const int codice = InteroDi(riga, riga.fieldNumber("Codice Cliente"));
    dxMemData1.set("Codice", std::int64_t{codice});
    if (const auto chiusa = DataDi(riga, riga.fieldNumber("Data chiusura")))
        dxMemData1.set("Chiusa", *chiusa);
    dxMemData1.set("Disattiva", std::int64_t{InteroDi(riga, riga.fieldNumber("Disattiva"))});
    dxMemData1.set("Altro", TestoDi(riga, riga.fieldNumber("Altro")));
    if (CBAcconto) {
        // the latest payment on the folder
        std::unique_ptr<engine::Cursor> acconti;
        // The payments are looked up by patient code and folder number together, in the contab
        // table that accompanies this archive. If the query fails, DAcconto stays blank and the
        // folder is still listed.
        const std::string sql = "SELECT Data FROM " + NomeSql(TabellaCompagna(percorso, "contab")) +
                                " WHERE \"Codice Cliente\" = ? AND \"Numero Cartella\" = ? AND Tipo = 0 "
                                "ORDER BY Data";
        if (sessione.executeDirect(
                sql,
                {engine::Value{std::int64_t{codice}},
                 engine::Value{std::int64_t{InteroDi(riga, riga.fieldNumber("Numero Cartella"))}}},
                &acconti) == engine::rc::Ok &&
            acconti) {
            engine::Record r = acconti->makeRecord();
            std::optional<report::Date> ultima;
            // Dates come in ascending order, so the last one read is the latest; rows without a
            // date are passed over.
            while (acconti->next(&r) == engine::rc::Ok)
                if (const auto d = DataDi(r, 1)) ultima = d;
            if (ultima) dxMemData1.set("DAcconto", *ultima);
        }
    }
    return true;
}

// Both indexes go straight into the arrays, so ComboBoxCure must be within 0 to 2 and
// ComboBoxSaldo within 0 to 3.
std::string TSospesiFrm::Scelte() const
{
    return std::string(kVociCure[ComboBoxCure]) + " - " + kVociSaldo[ComboBoxSaldo];
}

bool TSospesiFrm::ScriviNota(engine::Session& sessione, const std::vector<Archivio>& archivi, int pos,
                             const std::string& nota, ui::Owner owner)
{
    if (!dxMemData1.moveTo(pos)) return false;
    if (dxMemData1.text("Altro") == nota) return true;
    const auto dici = [&](const std::string& testo) {
        ui::messageBox(testo, "Errore", ui::Icon::Error, ui::Buttons::Ok, owner);
        return false;
    };
    // nFile is a position in `archivi`, so the caller must pass the archives in the order used
    // when the list was loaded. A negative value becomes a huge unsigned one and is caught by the
    // same test.
    const auto nFile = static_cast<std::size_t>(std::get<std::int64_t>(dxMemData1.value("nFile")));
    if (nFile >= archivi.size())
        return dici("L'archivio del paziente non è più nell'elenco: la nota non è stata salvata.");
    const std::string percorso = archivi[nFile].percorso();
    std::unique_ptr<engine::Cursor> registro;
    engine::Result r = sessione.openTable(percorso, &registro);
    engine::Record riga = registro ? registro->makeRecord() : engine::Record{};
    if (r == engine::rc::Ok) {
        // The three key fields are filled from the list row, then the cursor is placed on that key
        // and the next read takes the record with a write lock. The code tells namesakes apart. If
        // the patient was renamed after the list was loaded, the old name finds nothing and the
        // note is refused.
        riga.clear();
        r = riga.putString(1, dxMemData1.text("Cognome"));
        if (r == engine::rc::Ok) r = riga.putString(2, dxMemData1.text("Nome"));
        if (r == engine::rc::Ok) r = riga.putInt(3, std::get<std::int64_t>(dxMemData1.value("Codice")));
        if (r == engine::rc::Ok) r = registro->setToKey(engine::KeySearch::Exact, 3, riga);
        if (r == engine::rc::Ok) r = registro->next(&riga, engine::LockType::Write);
    }
    if (r == engine::rc::LockedByOther) {
        const std::string chi = engine::lastError().contexts[2];
        return dici("La scheda del paziente è in uso su un'altra postazione" +
                    (chi.empty() ? std::string() : " (" + chi + ")") + ": la nota non è stata salvata.");
    }
    if (r == engine::rc::RecordNotFound || r == engine::rc::EndOfTable)
        return dici("Il paziente non è più nell'archivio " + percorso + ": la nota non è stata salvata.");
    if (r != engine::rc::Ok && r != engine::rc::AlreadyLocked)
        return dici("Impossibile leggere la scheda del paziente\n" + ErroreMotore(r));
    r = riga.putString(riga.fieldNumber("Altro"), nota);
    if (r == engine::rc::Ok) r = registro->modify(riga);
    if (r != engine::rc::Ok) {
        (void)registro->releaseLock(); // it goes with the cursor anyway
        return dici("La nota non è stata salvata\n" + ErroreMotore(r));
    }
    // Reached once the registry row is written, so list and registry do not differ after a
    // failure.
    dxMemData1.edit();
    dxMemData1.set("Altro", nota);
    dxMemData1.post();
    return true;
}

} // namespace clinora::summaries
