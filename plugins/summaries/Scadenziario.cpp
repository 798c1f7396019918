/*
 * Lists the unpaid due items of the period, customers and suppliers apart, with a converted total
 * for both sides, and puts a supplier's item into payment. Avvia empties the lists and fills them
 * from the ticked archives through leggiArchivio, which adds to the totals as it goes. Each row
 * carries its archive's position and its own ID, and MettiInPagamento uses them to find the item
 * again. CaricaListe must have filled Sigle before a payment, because the account and cash codes
 * come from there. A successful payment runs Avvia again, so the current row is lost.
 */
#include "plugins/summaries/Scadenziario.h"

#include "platform/engine/Cursor.h"
#include "platform/engine/Record.h"
#include "platform/ui/Ui.h"
#include "plugins/common/PagamentoFornitore.h"
#include "plugins/summaries/MettiInPagamento.h"
#include "plugins/summaries/TotaliCliFor.h"

#include <cstdint>
#include <limits>

namespace clinora::summaries {

namespace {

using report::FieldDef;
using report::FieldType;
using report::MemTable;

// Both lists share this layout, so leggiArchivio can fill either through one reference.
// MettiInPagamento reads these fields back by name, so a renamed field must change there too.
void campiScadenza(MemTable& t)
{
    t.addField(FieldDef("Data", FieldType::Date));
    t.addField(FieldDef("Importo", FieldType::Money));
    t.addField(FieldDef("Cognome", FieldType::Text, 30));
    t.addField(FieldDef("Nome", FieldType::Text, 30));
    t.addField(FieldDef("ID", FieldType::Integer));
    t.addField(FieldDef("nFile", FieldType::Integer));
    t.addField(FieldDef("Descrizione", FieldType::Text, 60));
    t.addField(FieldDef("Valuta", FieldType::Text, 1));
    t.addField(FieldDef("Numero", FieldType::Text, 20));
    t.addField(FieldDef("Conto", FieldType::Text, 4));
    t.addField(FieldDef("Grafico", FieldType::Text, 4));
    t.addField(FieldDef("Codice", FieldType::Integer));
}

} // namespace

TScadenziario::TScadenziario(engine::Session& sessione, const TDatiGenForm& periodo,
                             const report::TEuroFieldCvt& convertitore)
    : sessione_(sessione), periodo_(periodo), convertitore_(convertitore)
{
    campiScadenza(Clienti);
    campiScadenza(Fornitori);
    Totali.addField(FieldDef("CliFor", FieldType::Text, 10));
    Totali.addField(FieldDef("Totale", FieldType::Money));
    Totali.addField(FieldDef("Valuta", FieldType::Text, 1));
}

void TScadenziario::CaricaListe()
{
    Sigle.Carica(periodo_.IniSetup, false);
}

// Returns false when an archive cannot be read. The reading stops there, but rows and totals
// already taken from earlier archives stay.
bool TScadenziario::Avvia()
{
    ui::WaitCursor attesa;
    // Paired with EnableControls in the last loop. A failed archive ends the reading without
    // leaving the method, so the controls are enabled again in that case too.
    Clienti.DisableControls();
    Fornitori.DisableControls();
    TitoloTotali = TitoloTotaliPeriodo(periodo_);
    Clienti.emptyTable();
    Fornitori.emptyTable();
    // The totals must be back at zero before any archive is read, because leggiArchivio adds to
    // what it finds.
    AzzeraTotaliCliFor(Totali, {"Totale"}, convertitore_.GetSiglaCurFormat());
    bool ok = true;
    const auto& archivi = periodo_.Archivi();
    for (std::size_t i = 0; ok && i < archivi.size(); ++i)
        if (archivi[i].spuntato) ok = leggiArchivio(static_cast<int>(i));
    // Each query sorts its own archive only, and the archives are appended one after another.
    // Items of 5 and 20 March from one archive followed by one of 10 March from the next need this
    // sort to come out in date order.
    for (MemTable* lista : {&Clienti, &Fornitori}) {
        lista->clearSort();
        lista->sortBy("Data");
        lista->first();
        lista->EnableControls();
    }
    return ok;
}

// Appends one archive's open items to the lists. False means the query failed and the user was
// told; an archive with nothing due returns true.
bool TScadenziario::leggiArchivio(int indice)
{
    const std::string archivio = periodo_.Archivi()[static_cast<std::size_t>(indice)].percorso();
    const std::string tabella = TabellaContab(archivio);
    // The open due items of the period; those of a code with no registry row are left out.
    const std::vector<engine::Value> valori{engine::Value{std::int64_t{GiornoMotore(periodo_.Inizio())}},
                                            engine::Value{std::int64_t{GiornoMotore(periodo_.Fine())}},
                                            engine::Value{std::int64_t{plugins::contab::Rata}},
                                            engine::Value{std::int64_t{0}}};
    // The registry columns get the suffix _1 because a.* already brings a Cognome and a Nome of
    // the due item, and both sets are read below. COALESCE lets an item whose Pagato is null count
    // as unpaid.
    const std::string sql = "SELECT a.*, o.Cognome AS Cognome_1, o.Nome AS Nome_1, o.Conto AS Conto_1, "
                            "o.Grafico AS Grafico_1 FROM " +
                            TraVirgolette(tabella) + " a JOIN " + TraVirgolette(archivio) +
                            " o ON a.\"Codice Cliente\" = o.\"Codice Cliente\" WHERE a.Data BETWEEN ? AND ? "
                            "AND a.Tipo = ? AND COALESCE(a.Pagato, 0) = ? ORDER BY a.Data";
    std::unique_ptr<engine::Cursor> righe;
    const engine::Result r = sessione_.executeDirect(sql, valori, &righe);
    if (r != 0) {
        ui::messageBox("Impossibile leggere le scadenze di " + tabella + "\n" + ErroreMotore(r), "Errore",
                       ui::Icon::Error, ui::Buttons::Ok, owner);
        return false;
    }
    // Success without a cursor is taken as an archive with no rows.
    if (!righe) return true;
    engine::Record rec = righe->makeRecord();
    while (righe->next(&rec) == 0) {
        const Movimento m = LeggiMovimento(rec);
        // The sign of the code tells the sides apart: below zero is a supplier, anything else a
        // customer.
        const bool fornitore = m.CodiceCliente < 0;
        MemTable& lista = fornitore ? Fornitori : Clienti;
        // A blank currency means lire, both for the row shown and for the conversion into the
        // total.
        const std::string valuta = m.Valuta.empty() ? std::string("L") : m.Valuta;
        const Money importo = m.Importo.value_or(Money{});
        lista.append();
        // A position in periodo_.Archivi(), not an identifier: it stays meaningful only while that
        // list keeps its order.
        lista.set("nFile", std::int64_t{indice});
        lista.set("ID", std::int64_t{m.Auto});
        lista.set("Data", m.Data ? report::Value{*m.Data} : report::Value{});
        lista.set("Importo", importo);
        lista.set("Descrizione", m.Descrizione);
        lista.set("Numero", m.Numero);
        lista.set("Conto", plugins::TestoCampo(rec, "Conto_1"));
        lista.set("Grafico", plugins::TestoCampo(rec, "Grafico_1"));
        lista.set("Codice", std::int64_t{m.CodiceCliente});
        lista.set("Valuta", valuta);
        // The registry's name when it has one, else the one written on the due item.
        const bool anagrafica = !plugins::TestoCampo(rec, "Cognome_1").empty();
        // The surname decides for both fields, so a registry surname is not paired with a first
        // name from the due item.
        lista.set("Cognome", plugins::TestoCampo(rec, anagrafica ? "Cognome_1" : "Cognome"));
        lista.set("Nome", plugins::TestoCampo(rec, anagrafica ? "Nome_1" : "Nome"));
        lista.post();

        // Row 0 holds the customers' total and row 1 the suppliers', so this relies on the row
        // order AzzeraTotaliCliFor leaves.
        Totali.moveTo(fornitore ? 1 : 0);
        Totali.edit();
        // The list row keeps the amount in its own currency; only the total is converted, so items
        // in lire and in euro can be added together.
        Totali.set("Totale", Totali.money("Totale") + convertitore_.ConvertiSingolPrezzo(importo, valuta));
        Totali.post();
    }
    return true;
}

// Looks at the current supplier row. A missing ID reads as 0 and so rules the payment out.
bool TScadenziario::PagamentoPossibile() const
{
    return !Fornitori.isEmpty() && InteroCorrente(Fornitori, "ID", 0) > 0;
}

// Works on the current row of Fornitori, which must stay current until PagaRata returns. False
// means that nothing could be paid or that PagaRata did not go through, and the lists are then
// left as they were.
bool TScadenziario::MettiInPagamento(report::Date oggi)
{
    if (!PagamentoPossibile()) return false;
    // The invoice the due item belongs to: a number that names none is no invoice.
    const auto documento = plugins::NumeroDocumento(Fornitori.text("Numero"));
    // The upper limit protects the narrowing below: 2147483648 would no longer fit the 32-bit
    // document number.
    if (!documento || *documento <= 0 || *documento > std::numeric_limits<std::int32_t>::max()) {
        ui::messageBox(kNessunDocumento, "Attenzione", ui::Icon::Information, ui::Buttons::Ok, owner);
        return false;
    }
    const std::int64_t nFile = InteroCorrente(Fornitori, "nFile", 0);
    const auto& archivi = periodo_.Archivi();
    // Checked before the position is used as an index into the archives.
    if (nFile < 0 || static_cast<std::size_t>(nFile) >= archivi.size()) return false;
    TMettiInPagamento pagamento(sessione_,
                                {archivi[static_cast<std::size_t>(nFile)].percorso(),
                                 static_cast<std::int32_t>(*documento),
                                 static_cast<int>(InteroCorrente(Fornitori, "Codice", 0)),
                                 Fornitori.text("Conto"), Fornitori.text("Grafico")},
                                owner);
    // Makes the first cash account the one proposed, whichever row an earlier use left current.
    // Conti is not moved, so its current row is the one passed.
    Sigle.Casse.first();
    if (!pagamento.PagaRata(static_cast<std::int32_t>(InteroCorrente(Fornitori, "ID", 0)),
                            Fornitori.money("Importo"), oggi, SiglaCorrente(&Sigle.Conti),
                            SiglaCorrente(&Sigle.Casse), ConfermaSuRegPagDlg(Sigle, owner)))
        return false;
    // Reads everything again so that lists and totals follow the payment. Its result is not passed
    // on: the payment is done even if this reading fails, and leggiArchivio reports that failure
    // itself.
    Avvia();
    return true;
}

} // namespace clinora::summaries
