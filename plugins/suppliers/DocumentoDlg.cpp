/*
 * Holds the rules of the document and due-date dialogs, which write straight into the ledger row
 * being entered and keep little state of their own. A document is checked against the current view
 * before it is accepted. A due date can be stored and followed by the next one, until the
 * instalments add up to the document's total.
 */
#include "plugins/suppliers/DocumentoDlg.h"

#include "platform/ui/Ui.h"

#include <cstdio>

namespace clinora::suppliers {

// Moves the kind and the flag together, whereas ImpostaInScadenza() changes the flag alone.
void TNewDocDlg::ImpostaPagata(bool pagata)
{
    (void)libro_.Imposta("Tipo", std::int64_t{pagata ? tipo::Pagata : tipo::DaPagare});
    ImpostaLogico("InScadenza", !pagata);
}

void TNewDocDlg::ImpostaInScadenza(bool inScadenza)
{
    ImpostaLogico("InScadenza", inScadenza);
}

bool TNewDocDlg::Ok() const
{
    std::int32_t g = 0;
    const engine::Record& r = libro_.Buffer();
    const bool conData = r.getDate(r.fieldNumber("Data"), &g) == engine::rc::Ok && g > 0;
    // A missing date is refused like one that is too early; with everything shown the date is not
    // looked at.
    if (!vista_.mostraTutto && (!conData || g < GiornoMotore(vista_.periodo))) {
        ui::messageBox("La fattura appenda introdotta non può essere salvata\n"
                       "perchè la data è inferiore alla data di visualizzazione corrente\n\n"
                       "Correggere la data della visualizzazione o abilitare Mostra Tutto",
                       kCaption, ui::Icon::Warning);
        return false;
    }
    if (Pagata() && vista_.soloDaPagare) {
        ui::messageBox("La fattura appenda introdotta non può essere salvata\n"
                       "perchè è abilitato il flag per visualizzare solo le fatture da pagare\n\n"
                       "Disabilitare la casella Solo da pagare",
                       kCaption, ui::Icon::Warning);
        return false;
    }
    return true;
}

TScadDocDlg::TScadDocDlg(TLibroFornitori& libro, std::optional<std::int64_t> documento)
    : TCampiRiga(libro), documento_(documento)
{
    pagataVisibile_ = libro.StatoContab() == TLibroFornitori::Stato::Edit;
    // The amount in the row at this moment is the total to split, so it must be there before the
    // dialog is built.
    TotScad = Importo("Importo");
}

std::string TScadDocDlg::Numerazione() const
{
    char riga[64];
    std::snprintf(riga, sizeof riga, "Stai impostando la scadenza n. %d", NumScad);
    return riga;
}

void TScadDocDlg::ImpostaPagato(bool pagato)
{
    ImpostaLogico("Pagato", pagato);
}

TScadDocDlg::Esito TScadDocDlg::SalvaEContinua()
{
    // This guard also makes it valid to dereference `documento_` further down.
    if (!SalvaContinuaVisibile()) return Esito::Errore;
    // Taken before the row is stored, because Nuova() puts another row in the buffer and the next
    // due date repeats these values.
    const std::string descrizione = Testo("Descrizione"), data = Testo("Data"), valuta = Valuta();
    const Money importo = Importo("Importo");
    if (!libro_.Registra()) return Esito::Errore;
    PagatoScad += importo;
    // split from the first due date on, whatever comes after
    (void)libro_.SegnaInScadenza(*documento_, true);
    // With a total of 100, storing 40 leaves 60, proposed as due date 2; storing 60 then leaves
    // zero and the dialog closes.
    const Money resto = TotScad - PagatoScad;
    if (resto.isZero()) return Esito::Chiudi;
    if (!libro_.Nuova()) return Esito::Errore;
    (void)libro_.Imposta("Tipo", std::int64_t{tipo::Rata});
    ImpostaImporto("Importo", resto);
    (void)ImpostaTesto("Descrizione", descrizione);
    (void)ImpostaTesto("Numero", std::to_string(*documento_));
    (void)ImpostaTesto("Data", data);
    ImpostaValuta(valuta);
    ++NumScad;
    return Esito::Continua;
}

Bersaglio TNewDocDlg::BersaglioScansione() const
{
    std::int64_t id = 0;
    if (libro_.RigaInModifica()) id = plugins::InteroCampo(libro_.Buffer(), kCampoAuto);
    return {libro_.PercorsoContab(), kCampoScanDoc, kCampoAuto, id, {}};
}

} // namespace clinora::suppliers
