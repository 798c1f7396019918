// The lines of a cursor's rows (see CurList.h).
#include "lists/grid/CurList.h"

#include "dbkit/ChkRslt.h"
#include "dbkit/Data.h"
#include "dbkit/Money.h"
#include "lists/grid/MemCur.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace clinora::grid {

namespace {

constexpr const char* kNonMostrabile = "Can't Display";
constexpr int kLarghezzaPredefinita = 15;

// The buffer holds even the largest double, which has 309 digits before the point, with a sign and
// two decimals.
std::string formatta(const char* formato, double valore)
{
    char testo[400];
    std::snprintf(testo, sizeof testo, formato, valore);
    return testo;
}

// The first `n` characters (not bytes) of UTF-8 text.
std::string primiCaratteri(std::string_view testo, std::size_t n)
{
    std::size_t at = 0, contati = 0;
    while (at < testo.size()) {
        // Bytes of the form 10xxxxxx continue a character and are not counted. The loop stops at
        // the first byte of character n + 1, so a character is never split: one character of "èa"
        // is the two bytes of "è".
        if ((static_cast<unsigned char>(testo[at]) & 0xC0) != 0x80) {
            if (contati == n) break;
            ++contati;
        }
        ++at;
    }
    return std::string(testo.substr(0, at));
}

bool numeroConPunti(engine::FieldType t)
{
    return t == engine::FieldType::Number || t == engine::FieldType::Money;
}

} // namespace

// Field numbers start at 1. An unknown number and a blank field both give an empty text, so a
// caller cannot tell them apart.
std::string TestoCampo(const engine::Record& record, int numero)
{
    const engine::FieldDesc* campo = record.field(numero);
    if (!campo || record.isBlank(numero)) return {};
    using engine::FieldType;
    switch (campo->type) {
    case FieldType::Alpha: {
        std::string s;
        (void)record.getString(numero, &s); // an Alpha field always reads as text
        return s;
    }
    case FieldType::Date: {
        std::int32_t giorno = 0;
        // A nonzero result means the date could not be read, and the field then shows as empty.
        if (record.getDate(numero, &giorno)) return {};
        return dbkit::FormatDate(giorno);
    }
    case FieldType::Memo: {
        const std::size_t larghezza = campo->width > 0 ? static_cast<std::size_t>(campo->width)
                                                       : static_cast<std::size_t>(kLarghezzaPredefinita - 2);
        return primiCaratteri(record.textView(numero), larghezza);
    }
    case FieldType::Logical: {
        bool v = false;
        (void)record.getBool(numero, &v); // a Logical field always reads as one
        return v ? "Yes" : "No";
    }
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::Autoinc: {
        std::int64_t v = 0;
        (void)record.getInt64(numero, &v); // integer fields always read as integers
        return std::to_string(v);
    }
    case FieldType::Number:
    case FieldType::Money: {
        double v = 0;
        (void)record.getDouble(numero, &v); // numeric fields always read as numbers
        // An amount of 1234.56 gives "1234.56" and a plain number of the same value "1235". The
        // thousands points come later, in RigaMostrata.
        return formatta(campo->type == FieldType::Money ? "%.2f" : "%.0f", v);
    }
    default:
        return kNonMostrabile;
    }
}

// The text of field i goes to index i - 1, the index its description has in the cursor's field
// list; the line builders pair the two by that index.
std::vector<std::string> TestiCampi(const engine::Record& record)
{
    std::vector<std::string> testi;
    for (int i = 1; i <= record.fieldCount(); ++i)
        testi.push_back(TestoCampo(record, i));
    return testi;
}

std::uint16_t CurList::DisplayTable(engine::Cursor& cursore, ListaRighe* lista, std::intptr_t extra,
                                    int massimo)
{
    // Zero and negative limits both mean the default.
    const int limite = massimo > 0 ? massimo : kMassimoPredefinito;
    const std::vector<engine::FieldDesc> campi = cursore.fields();
    blocchi_.clear();
    int letti = 0;
    for (;;) {
        // The last block shrinks to what the limit leaves: a limit of 70 asks for 30, 30 and 10.
        // The size is noted before the read, so a block that fails is listed too.
        const int blocco = std::min(kRigheBlocco, limite - letti);
        blocchi_.push_back(blocco);
        std::vector<engine::Record> record;
        const engine::Result r = cursore.readBlock(blocco, &record);
        // The end of the table is no failure, because records may arrive with it and still have to
        // be added. On a real failure the lines of earlier blocks stay in the list.
        if (r != engine::rc::Ok && r != engine::rc::EndOfTable) return dbkit::ChkRslt(r, "ReadBlock");
        for (const engine::Record& uno : record) {
            ++letti;
            AddToList(TestiCampi(uno), campi, lista, extra);
        }
        // A block that is not full means there are no more rows. A table of exactly 30 rows takes
        // a second read, which brings none. The limit test also keeps the loop from asking for a
        // block of size 0.
        if (static_cast<int>(record.size()) < blocco || letti >= limite) return 0;
    }
}

std::string CurList::RigaMostrata(const std::vector<std::string>& testi,
                                  const std::vector<engine::FieldDesc>& campi, std::int32_t* numero)
{
    if (numero) *numero = 0;
    std::string riga;
    // The shorter of the two vectors ends the line, so a missing text or description is never
    // read.
    for (std::size_t i = 0; i < testi.size() && i < campi.size(); ++i) {
        const std::string& t = testi[i];
        if (campi[i].type == engine::FieldType::Autoinc) {
            std::int32_t v = 0;
            // The number is parsed from the field's text. An empty text or one too large for 32
            // bits leaves it as it was, 0 unless an earlier automatic field set it; with several
            // such fields the last readable one counts.
            if (numero && std::from_chars(t.data(), t.data() + t.size(), v).ec == std::errc()) *numero = v;
            continue;
        }
        if (t.empty())
            riga += ' ';
        else if (numeroConPunti(campi[i].type)) {
            // Shown with a decimal comma and thousands points: 1234.56 is "1.234,56".
            std::string virgola = t;
            std::replace(virgola.begin(), virgola.end(), '.', ',');
            riga += dbkit::Punteggia(virgola, "");
        } else
            riga += t;
        riga += '\t';
    }
    return riga;
}

// It must skip the same fields and write the same blanks as RigaMostrata so that the columns
// agree; only the number format differs, 1234.56 staying as it is.
std::string CurList::RigaGrezza(const std::vector<std::string>& testi,
                                const std::vector<engine::FieldDesc>& campi)
{
    std::string riga;
    for (std::size_t i = 0; i < testi.size() && i < campi.size(); ++i) {
        if (campi[i].type == engine::FieldType::Autoinc) continue;
        riga += testi[i].empty() ? std::string(" ") : testi[i];
        riga += '\t';
    }
    return riga;
}

// Either target may be null and is then left out. DisplayTable calls this once per record and
// ignores the result, so returning false from an override does not stop the reading. The last
// parameter is unused here and is passed for overrides.
bool CurList::AddToList(const std::vector<std::string>& testi, const std::vector<engine::FieldDesc>& campi,
                        ListaRighe* lista, std::intptr_t)
{
    std::int32_t numero = 0;
    const std::string riga = RigaMostrata(testi, campi, &numero);
    if (lista) lista->AggiungiRiga(riga, numero);
    if (memCur_) (void)memCur_->AppendFrom(RigaGrezza(testi, campi)); // reported by the MemCur itself
    return true;
}

} // namespace clinora::grid
