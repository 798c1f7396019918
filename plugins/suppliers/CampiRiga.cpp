/*
 * Converts between the text of the dialogs' controls and the typed fields of the ledger's row
 * buffer. Testo() and ImpostaTesto() find the field by name and branch on its type in the same
 * order: date, amount, then plain string. The other accessors reach the same buffer through
 * helpers shared with other plugins. No copy of the row is held here, so a value set is what the
 * next read sees; saving the row is left to the ledger.
 */
#include "plugins/suppliers/CampiRiga.h"

#include "platform/report/Mask.h"
#include "platform/text/Text.h"
#include "platform/ui/Ui.h"
#include "plugins/common/PagamentoFornitore.h"

namespace clinora::suppliers {

namespace {

const engine::FieldDesc* descrizione(const engine::Record& r, std::string_view campo)
{
    return r.field(r.fieldNumber(campo));
}

// Both numeric types count as amounts, so a Number field is also shown with two decimals and
// parsed as Money.
bool importo(const engine::FieldDesc& f)
{
    return f.type == engine::FieldType::Money || f.type == engine::FieldType::Number;
}

} // namespace

std::string TCampiRiga::Testo(std::string_view campo) const
{
    const engine::Record& r = libro_.Buffer();
    const engine::FieldDesc* f = descrizione(r, campo);
    if (!f || r.isBlank(f->number)) return {};
    if (f->type == engine::FieldType::Date) {
        std::int32_t g = 0;
        if (r.getDate(f->number, &g) != engine::rc::Ok) return {};
        // The engine keeps a date as a day number; one with no calendar date shows as empty text,
        // like a blank field.
        const auto d = DataMotore(g);
        return d ? report::MemTable::format(report::FieldDef("Data", report::FieldType::Date), *d)
                 : std::string();
    }
    if (importo(*f)) return report::FormatMask("#,##0.00", Importo(campo));
    std::string t;
    (void)r.getString(f->number, &t);
    return t;
}

bool TCampiRiga::ImpostaTesto(std::string_view campo, std::string_view testo)
{
    engine::Record& r = libro_.Buffer();
    const engine::FieldDesc* f = descrizione(r, campo);
    if (!f) return false;
    // The trimmed copy serves dates, amounts and the messages; a string field further down is
    // stored as typed, spaces included.
    const std::string_view t = text::trim(testo);
    if (f->type == engine::FieldType::Date) {
        const auto v = report::MemTable::parse(report::FieldDef("Data", report::FieldType::Date), t);
        const auto* d = v ? std::get_if<Date>(&*v) : nullptr;
        if (!d) {
            ui::messageBox("\"" + std::string(t) + "\" non è una data valida", "Data non valida",
                           ui::Icon::Warning);
            return false;
        }
        return r.putDate(f->number, GiornoMotore(*d)) == engine::rc::Ok;
    }
    if (importo(*f)) {
        if (t.empty()) {
            // An emptied amount is written as a default Money, whereas an emptied string field is
            // made blank.
            ImpostaImporto(campo, Money());
            return true;
        }
        const auto m = Money::parse(t);
        if (!m) {
            ui::messageBox("\"" + std::string(t) + "\" non è un importo valido", "Importo non valido",
                           ui::Icon::Warning);
            return false;
        }
        ImpostaImporto(campo, *m);
        return true;
    }
    if (testo.empty()) return r.putBlank(f->number) == engine::rc::Ok;
    return r.putString(f->number, testo) == engine::rc::Ok;
}

Money TCampiRiga::Importo(std::string_view campo) const
{
    return plugins::ImportoCampo(libro_.Buffer(), campo);
}

void TCampiRiga::ImpostaImporto(std::string_view campo, Money importo)
{
    (void)plugins::ScriviImporto(libro_.Buffer(), campo, importo);
}

Money TCampiRiga::Totale() const
{
    return plugins::TotaleRiga(libro_.Buffer());
}

void TCampiRiga::ImpostaValuta(std::string_view valuta)
{
    // Whatever isEuro() accepts is stored in the one form "E"; anything else becomes the empty
    // text, which blanks the field and stands for lire.
    const bool euro = report::TEuroFieldCvt::isEuro(valuta);
    (void)ImpostaTesto("Valuta", euro ? "E" : "");
}

bool TCampiRiga::Logico(std::string_view campo) const
{
    return plugins::LogicoCampo(libro_.Buffer(), campo);
}

void TCampiRiga::ImpostaLogico(std::string_view campo, bool valore)
{
    engine::Record& r = libro_.Buffer();
    (void)r.putBool(r.fieldNumber(campo), valore);
}

int TCampiRiga::Tipo() const
{
    return static_cast<int>(plugins::InteroCampo(libro_.Buffer(), "Tipo", -1));
}

} // namespace clinora::suppliers
