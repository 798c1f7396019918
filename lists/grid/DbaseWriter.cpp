// The dBASE III writer (see DbaseWriter.h).
#include "lists/grid/DbaseWriter.h"

#include "dbkit/Data.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>

namespace clinora::grid {

namespace {

// Low byte first, whatever the machine's own order: 321 (0x0141) is written as 0x41, 0x01. Bits
// above the sixteenth are dropped.
void scrivi16(std::string& s, unsigned v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

// The low half goes first, which together with scrivi16 gives four bytes from lowest to highest.
void scrivi32(std::string& s, std::uint32_t v)
{
    scrivi16(s, v & 0xFFFF);
    scrivi16(s, v >> 16);
}

// Makes a field name of at most ten characters and enters it in `usati`, so the same set must
// serve all fields of one table for the names to be unique.
std::string nomeDbase(const std::string& nome, std::set<std::string>& usati)
{
    std::string base;
    // The name is converted first so that an accented letter is a single byte and becomes a single
    // underscore: "Città" gives "CITT_".
    for (unsigned char c : text::toWindows1252(nome, '_')) {
        if (base.size() == 10) break;
        base += std::isalnum(c) && c < 0x80 ? static_cast<char>(std::toupper(c)) : '_';
    }
    if (base.empty()) base = "CAMPO";
    std::string scelto = base;
    for (int n = 1; usati.contains(scelto); ++n) {
        const std::string suffisso = std::to_string(n);
        // The number replaces the end of the name, keeping it within ten characters: a first
        // "DESCRIZIONE" becomes "DESCRIZION", a second one "DESCRIZIO1". The cut starts from the
        // base each time, so numbers do not pile up.
        scelto = base.substr(0, 10 - suffisso.size()) + suffisso;
    }
    usati.insert(scelto);
    return scelto;
}

// `testo` cut or padded to `n` bytes; numbers go flush right.
std::string adatta(std::string testo, int n, bool destra)
{
    const std::size_t w = static_cast<std::size_t>(n);
    // Cutting comes first; otherwise the unsigned subtraction below would wrap around for a text
    // that is too long.
    if (testo.size() > w) testo.resize(w);
    const std::string blank(w - testo.size(), ' ');
    return destra ? blank + testo : testo + blank;
}

} // namespace

std::vector<CampoDbase> DbaseWriter::Campi(const std::vector<engine::FieldDesc>& campi)
{
    std::vector<CampoDbase> out;
    std::set<std::string> usati;
    using engine::FieldType;
    for (std::size_t i = 0; i < campi.size(); ++i) {
        const engine::FieldDesc& f = campi[i];
        CampoDbase c;
        // The engine's number is kept because left-out fields shift the positions: if field 2 is a
        // picture, the second dBASE field still reads from field 3.
        c.sorgente = static_cast<int>(i) + 1;
        const auto forma = [&c](char tipo, int lunghezza, int decimali) {
            c.tipo = tipo;
            c.lunghezza = lunghezza;
            c.decimali = decimali;
        };
        switch (f.type) {
        case FieldType::Alpha:
            forma('C', std::clamp(f.width, 1, 254), 0);
            break;
        case FieldType::Memo:
            forma('C', 254, 0);
            break;
        case FieldType::Date:
            forma('D', 8, 0);
            break;
        case FieldType::Logical:
            forma('L', 1, 0);
            break;
        case FieldType::Short:
            // Lengths count the sign: -32768 fills six places, and -2147483648 the eleven of the
            // longer integers.
            forma('N', 6, 0);
            break;
        case FieldType::Long:
        case FieldType::Autoinc:
            forma('N', 11, 0);
            break;
        case FieldType::Number:
            forma('N', 20, 4);
            break;
        case FieldType::Money:
            forma('N', 20, 2);
            break;
        default:
            // This goes on with the next field, so a left-out field neither takes a name nor
            // enters the result.
            continue; // pictures and times have no dBASE III form
        }
        c.nome = nomeDbase(f.name, usati);
        out.push_back(c);
    }
    return out;
}

// Builds one record as a string of fixed width: the deletion flag, then each field at exactly its
// length. Readers find fields by offset alone, so every value must pass through adatta, even an
// empty one.
void DbaseWriter::Aggiungi(const engine::Record& record)
{
    std::string r = " "; // not deleted
    for (const CampoDbase& c : campi_) {
        std::string valore;
        if (!record.isBlank(c.sorgente)) {
            switch (c.tipo) {
            case 'C': {
                std::string s;
                (void)record.getString(c.sorgente, &s); // text fields read as text
                valore = text::toWindows1252(s);
                break;
            }
            case 'D': {
                std::int32_t giorno = 0;
                // If the date cannot be read, the value stays empty and is written as eight
                // blanks, like a blank date.
                if (!record.getDate(c.sorgente, &giorno)) {
                    const dbkit::TData d = dbkit::TData::fromEngineDate(giorno);
                    char t[16];
                    std::snprintf(t, sizeof t, "%04u%02u%02u", d.year(), d.month(), d.day());
                    valore = t;
                }
                break;
            }
            case 'L': {
                bool v = false;
                (void)record.getBool(c.sorgente, &v); // a Logical field reads as one
                valore = v ? "T" : "F";
                break;
            }
            default: {
                double v = 0;
                (void)record.getDouble(c.sorgente, &v); // numeric fields read as numbers
                char t[64];
                std::snprintf(t, sizeof t, "%.*f", c.decimali, v);
                valore = t;
                // A number that does not fit becomes asterisks, since adatta would cut its last
                // digits and leave a different, plausible number. For example, 1e20 with two
                // decimals needs 24 characters and the field has 20.
                if (static_cast<int>(valore.size()) > c.lunghezza) valore = std::string(c.lunghezza, '*');
            }
            }
        } else if (c.tipo == 'L') {
            // The question mark is dBASE's mark for a logical without a value; other blank fields
            // are written as spaces.
            valore = "?";
        }
        r += adatta(valore, c.lunghezza, c.tipo == 'N');
    }
    record_.push_back(std::move(r));
}

// Puts together header, descriptors, records and end mark. The sizes in the header must match the
// bytes written below, because readers use them to find the first record and step to the next.
std::string DbaseWriter::Contenuto(int anno, int mese, int giorno) const
{
    // The count starts at 1 for the deletion flag: fields of 30, 8 and 20 give records of 59
    // bytes.
    int lunghezzaRecord = 1;
    for (const CampoDbase& c : campi_)
        lunghezzaRecord += c.lunghezza;
    // The final 1 is the 0x0D byte that closes the descriptors. Three fields give 32 + 96 + 1 =
    // 129.
    const unsigned intestazione = 32 + 32 * static_cast<unsigned>(campi_.size()) + 1;

    std::string s;
    s += static_cast<char>(0x03);
    // The year is one byte counted from 1900, so 2024 is stored as 124; years outside 1900 to 2155
    // take the nearest end.
    s += static_cast<char>(std::clamp(anno - 1900, 0, 255));
    s += static_cast<char>(mese);
    s += static_cast<char>(giorno);
    scrivi32(s, static_cast<std::uint32_t>(record_.size()));
    scrivi16(s, intestazione);
    scrivi16(s, static_cast<unsigned>(lunghezzaRecord));
    // Twelve bytes are written so far, so these zeros fill 12 to 28; the code page and two more
    // zeros complete the 32.
    s.append(17, '\0');
    s += static_cast<char>(kCodePageWindows1252); // byte 29: readers decode the text by it
    s.append(2, '\0');
    for (const CampoDbase& c : campi_) {
        std::string nome = c.nome;
        // Names have at most ten characters, so the padding leaves at least one zero byte to end
        // them.
        nome.resize(11, '\0');
        s += nome;
        s += c.tipo;
        s.append(4, '\0');
        // One byte is enough because Campi gives no length above 254. With the zeros after it the
        // descriptor is 11 + 1 + 4 + 1 + 1 + 14 = 32 bytes.
        s += static_cast<char>(c.lunghezza);
        s += static_cast<char>(c.decimali);
        s.append(14, '\0');
    }
    s += static_cast<char>(0x0D);
    for (const std::string& r : record_)
        s += r;
    // The end mark follows the last record, or directly the header when there are no records.
    s += static_cast<char>(0x1A);
    return s;
}

} // namespace clinora::grid
