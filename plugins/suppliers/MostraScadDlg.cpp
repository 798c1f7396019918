/*
 * Collects the instalments of one supplier document into an in-memory table by walking the
 * ledger's accounting cursor, and hands the chosen one to a payment callback. Construction only
 * defines the columns, so Carica has to run before there is a row to show or pay. MettiInPagamento
 * passes on the ID of the current row and then calls Carica again, because the payment changes the
 * rows underneath.
 */
#include "plugins/suppliers/MostraScadDlg.h"

#include "plugins/common/Contab.h"
#include "plugins/common/PagamentoFornitore.h"

namespace clinora::suppliers {

namespace {

using report::FieldDef;
using report::FieldType;

// Gives 0 for a blank or non-integer field, the same 0 that Carica takes as "no row to keep".
std::int64_t interoDi(const report::MemTable& t, const char* campo)
{
    const report::Value v = t.value(campo);
    const auto* n = std::get_if<std::int64_t>(&v);
    return n ? *n : 0;
}

} // namespace

TMostraScadDlg::TMostraScadDlg(engine::Cursor& contab, std::int64_t documento, Paga paga)
    : contab_(contab), documento_(documento), paga_(std::move(paga))
{
    Scadenze.addField(FieldDef("Data", FieldType::Date));
    Scadenze.addField(FieldDef("Descrizione", FieldType::Text));
    Scadenze.addField(FieldDef("Importo", FieldType::Money));
    Scadenze.addField(FieldDef("Pagato", FieldType::Logical));
    Scadenze.addField(FieldDef("Numero", FieldType::Text, 20));
    Scadenze.addField(FieldDef("Valuta", FieldType::Text, 1));
    Scadenze.addField(FieldDef("ID", FieldType::Integer));
    formato_.SetActive(false); // no conversion: each amount shows in its own currency
}

std::string TMostraScadDlg::TestoImporto(int pos) const
{
    return formato_.TestoCampo(Scadenze, pos, "Importo");
}

bool TMostraScadDlg::Carica(std::int64_t tieni)
{
    Scadenze.DisableControls();
    Scadenze.emptyTable();
    engine::Record r = contab_.makeRecord();
    engine::Result esito = contab_.setToBegin();
    // A result other than Ok from the start or from a read ends the walk; `continue` comes back
    // through next(), so a skipped row still moves the cursor on.
    while (esito == engine::rc::Ok && (esito = contab_.next(&r)) == engine::rc::Ok) {
        // the instalments as the payment counts them
        if (plugins::InteroCampo(r, "Tipo", -1) != plugins::contab::Rata ||
            plugins::DocumentoDellaRata(r) != documento_)
            continue;
        Scadenze.append();
        std::int32_t giorno = 0;
        bool vuoto = true;
        // A blank or non-positive day leaves Data blank.
        if (r.getDate(r.fieldNumber("Data"), &giorno, &vuoto) == engine::rc::Ok && !vuoto && giorno > 0)
            Scadenze.set("Data", plugins::DataMotore(giorno));
        Scadenze.set("Descrizione", plugins::TestoCampo(r, "Descrizione"));
        Scadenze.set("Importo", plugins::ImportoCampo(r, "Importo"));
        Scadenze.set("Pagato", plugins::LogicoCampo(r, "Pagato"));
        Scadenze.set("Numero", plugins::TestoCampo(r, "Numero"));
        Scadenze.set("Valuta", plugins::TestoCampo(r, "Valuta"));
        Scadenze.set("ID", plugins::InteroCampo(r, "Auto"));
        Scadenze.post();
    }
    (void)contab_.setToBegin(); // the ledger's cursor stands where a walk leaves it: before its rows
    Scadenze.sortBy("Data");
    if (tieni == 0 || !Scadenze.locate("ID", {report::Value{tieni}})) Scadenze.first();
    Scadenze.EnableControls();
    // Reaching the end is the one good outcome: a failed start or read also leaves the loop, with
    // the rows read so far kept.
    return esito == engine::rc::EndOfTable;
}

bool TMostraScadDlg::PagamentoPossibile() const
{
    if (Scadenze.isEmpty()) return false;
    const report::Value v = Scadenze.value("Pagato");
    const auto* pagato = std::get_if<bool>(&v);
    return !(pagato && *pagato);
}

void TMostraScadDlg::MettiInPagamento()
{
    if (!PagamentoPossibile()) return;
    // Taken before the callback, since the reload needs it to find the same row again.
    const std::int64_t rata = interoDi(Scadenze, "ID");
    if (paga_) paga_(rata);
    (void)Carica(rata); // a failure to read again leaves what was shown
}

} // namespace clinora::suppliers
