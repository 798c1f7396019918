// Italian-looking registry rows from a row number: surnames from roots and endings, first names from a
// list, the other fields from a hash of the number.
#include "bench/RegistryData.h"

#include <algorithm>
#include <array>

namespace clinora::bench {

using engine::FieldDesc;
using engine::FieldType;
using engine::IndexDesc;
using engine::Value;

namespace {

// This is the SplitMix64 step. Unsigned arithmetic wraps by definition, so the result is the same
// on every platform. The addition, the xor-shifts and the odd multiplications can each be undone,
// so two different inputs never give the same output.
std::uint64_t mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// Day number of a civil date, 1 January of year 1 being day 1.
std::int64_t dayNumber(int y, unsigned m, unsigned d)
{
    // Counts in years that start on 1 March, so a leap day falls at the very end of its year and
    // one formula covers the month lengths. Its zero is 1 January 1970, which cancels out in the
    // subtraction below.
    auto fromCivil = [](int yy, unsigned mm, unsigned dd) -> std::int64_t {
        yy -= mm <= 2;
        // Integer division rounds toward zero, so a negative year is first lowered by 399 to round
        // down instead; that keeps yoe within 0..399.
        const int era = (yy >= 0 ? yy : yy - 399) / 400;
        const unsigned yoe = static_cast<unsigned>(yy - era * 400);
        // Months run from 0 for March to 11 for February: 1 March gives 2 / 5 = 0, 1 January gives
        // (153 * 10 + 2) / 5 = 306. For March to December the -3 is added in unsigned arithmetic
        // and wraps round to the right month.
        const unsigned doy = (153 * (mm + (mm > 2 ? -3 : 9)) + 2) / 5 + dd - 1;
        const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return static_cast<std::int64_t>(era) * 146097 + static_cast<std::int64_t>(doe) - 719468;
    };
    // fromCivil(1, 1, 1) is -719162, so 1 January 1930, at -14610, becomes day 704553.
    return fromCivil(y, m, d) - fromCivil(1, 1, 1) + 1;
}

// The 40 roots and 8 endings must spell 320 different surnames, since a spelling made twice could
// repeat a key. "Gall" and "Galli" can both stand because no ending is "i" followed by another
// ending. Changing or reordering these lists changes the generated rows.
constexpr std::array kRoots = {"Ross",    "Bianch",    "Ferr",    "Russ",    "Espos",   "Colomb",  "Ricc",
                               "Marin",   "Grec",      "Brun",    "Gall",    "Cont",    "De Luc",  "Mancin",
                               "Cost",    "Giordan",   "Rizz",    "Lombard", "Morett",  "Barbier", "Fontan",
                               "Santor",  "Mariott",   "Ruggier", "Carus",   "Ferrar",  "Galli",   "Cattan",
                               "D'Angel", "Pellegrin", "Vitale",  "Serr",    "Lucches", "Bellin",  "Orland",
                               "Sartor",  "Paolin",    "Fabbr",   "Monti",   "Benedett"};
constexpr std::array kEndings = {"i", "o", "a", "ini", "etti", "elli", "one", "ucci"};
constexpr std::array kNames = {
    "Mario",    "Giuseppe", "Giovanni",  "Antonio",    "Francesco",  "Luigi",   "Paolo",     "Marco",
    "Andrea",   "Roberto",  "Stefano",   "Alessandro", "Luca",       "Giorgio", "Franco",    "Sergio",
    "Claudio",  "Massimo",  "Fabio",     "Davide",     "Matteo",     "Lorenzo", "Riccardo",  "Simone",
    "Enrico",   "Pietro",   "Carlo",     "Maria",      "Anna",       "Giulia",  "Francesca", "Chiara",
    "Sara",     "Laura",    "Valentina", "Elena",      "Alessandra", "Paola",   "Silvia",    "Roberta",
    "Federica", "Martina",  "Elisa",     "Giovanna",   "Rosa",       "Lucia",   "Angela",    "Teresa",
    "Cristina", "Barbara",  "Monica",    "Daniela",    "Emanuela",   "Rita",    "Ilaria",    "Beatrice",
    "Caterina", "Marta",    "Irene",     "Noemi"};
constexpr std::array kTowns = {"Roma",    "Milano",  "Napoli",  "Torino",  "Palermo", "Genova",  "Bologna",
                               "Firenze", "Bari",    "Catania", "Venezia", "Verona",  "Messina", "Padova",
                               "Trieste", "Brescia", "Parma",   "Modena",  "Perugia", "Cagliari"};
// Runs parallel to kTowns: row() uses one index for both, so an entry added or moved in one list
// must be added or moved in the other.
constexpr std::array kProvinces = {"RM", "MI", "NA", "TO", "PA", "GE", "BO", "FI", "BA", "CT",
                                   "VE", "VR", "ME", "PD", "TS", "BS", "PR", "MO", "PG", "CA"};
constexpr std::array kStreets = {"Via Roma",     "Via Garibaldi", "Corso Italia", "Via Mazzini",
                                 "Piazza Dante", "Via Verdi",     "Viale Europa", "Via Cavour",
                                 "Via Manzoni",  "Via dei Mille"};

} // namespace

engine::TableDesc registryDesc(const std::string& path)
{
    struct F
    {
        const char* name;
        FieldType type;
        int width;
    };
    // The order is a contract with row(), which fills the values by position: the field at index
    // 10 here is v[10] there.
    static const F fields[kRegistryFields] = {
        {"Cognome", FieldType::Alpha, 25},
        {"Nome", FieldType::Alpha, 25},
        {"Codice Cliente", FieldType::Short, 0},
        {"Indirizzo", FieldType::Alpha, 40},
        {"Citta", FieldType::Alpha, 30},
        {"CAP", FieldType::Alpha, 5},
        {"Provincia", FieldType::Alpha, 2},
        {"Nato a", FieldType::Alpha, 30},
        {"Data di nascita", FieldType::Date, 0},
        {"Eta", FieldType::Short, 0},
        {"CF", FieldType::Alpha, 16},
        {"Telefono", FieldType::Alpha, 30},
        {"Inviato da", FieldType::Alpha, 30},
        {"Dottore", FieldType::Alpha, 2},
        {"Sesso", FieldType::Alpha, 1},
        {"CognomeF", FieldType::Alpha, 25},
        {"NomeF", FieldType::Alpha, 25},
        {"IndirizzoF", FieldType::Alpha, 40},
        {"CittaF", FieldType::Alpha, 30},
        {"CAPF", FieldType::Alpha, 5},
        {"ProvinciaF", FieldType::Alpha, 2},
        {"Parentela", FieldType::Alpha, 15},
        {"Nato aF", FieldType::Alpha, 30},
        {"Data di nascitaF", FieldType::Date, 0},
        {"CFF", FieldType::Alpha, 16},
        {"In Richiamo", FieldType::Short, 0},
        {"Motivo Richiamo", FieldType::Alpha, 15},
        {"Mese", FieldType::Short, 0},
        {"Anno", FieldType::Short, 0},
        {"Frequenza", FieldType::Short, 0},
        {"Venuto Richiamo", FieldType::Alpha, 1},
        {"TelUfficio", FieldType::Alpha, 30},
        {"TelCell", FieldType::Alpha, 30},
        {"Fax", FieldType::Alpha, 30},
        {"Email", FieldType::Alpha, 30},
        {"Prezziario", FieldType::Alpha, 30},
        {"Grafico", FieldType::Alpha, 30},
        {"Coniuge", FieldType::Alpha, 30},
        {"Professione", FieldType::Alpha, 30},
        {"TesseraSSN", FieldType::Alpha, 30},
        {"Convenzionato", FieldType::Alpha, 30},
        {"ColProtesi", FieldType::Alpha, 30},
        {"Altro", FieldType::Alpha, 60},
        {"Foto", FieldType::Graphic, 0},
        {"SMS", FieldType::Logical, 0},
        {"Conto", FieldType::Alpha, 4},
        {"Badge", FieldType::Alpha, 15},
    };
    engine::TableDesc desc;
    desc.path = path;
    for (const F& f : fields) {
        FieldDesc fd;
        fd.name = f.name;
        fd.type = f.type;
        fd.width = f.width;
        desc.fields.push_back(fd);
    }
    IndexDesc primary;
    primary.name = "Cog/Nom/Cod";
    // Field numbers count from 1 here, while row() indexes from 0: fields 1, 2 and 3 are v[0],
    // v[1] and v[2].
    primary.fields = {1, 2, 3};
    primary.primary = true;
    primary.unique = true;
    // Not marked unique, because key() gives the same code to a whole run of 19200 rows.
    IndexDesc code;
    code.name = "Codice Cliente";
    code.fields = {3};
    desc.indexes = {primary, code};
    return desc;
}

RegistryGenerator::RegistryGenerator()
{
    // With roots in the outer loop, a surname's position is root * 8 + ending, which key() relies
    // on to give a row the same surname in every run.
    for (const char* root : kRoots)
        for (const char* ending : kEndings)
            surnames_.push_back(std::string(root) + ending);
    for (const char* name : kNames)
        names_.push_back(name);
}

// With 320 surnames and 60 names this is 19200 * 32767 = 629126400 rows; the last one, i =
// 629126399, gets code 1 + 32766 = 32767, the largest a Short holds.
std::int64_t RegistryGenerator::rowLimit() const
{
    // The code is a Short: combination i % C with code 1 + i / C keeps the keys distinct.
    return static_cast<std::int64_t>(surnames_.size() * names_.size()) * 32767;
}

RegistryKey RegistryGenerator::key(std::int64_t i) const
{
    // Keys stay distinct only while this count shares no factor with the multiplier below. 7919 is
    // prime and does not divide 19200, so each block of 19200 rows visits every combination once.
    // Taking the remainder before multiplying also keeps the product small for large i, which must
    // not be negative.
    const auto combos = static_cast<std::int64_t>(surnames_.size() * names_.size());
    // A fixed odd multiplier spreads consecutive rows over the combinations, so a table's rows are not in
    // key order on disk.
    const std::int64_t c = (i % combos) * 7919 % combos;
    RegistryKey k;
    // Row 1 has c = 7919, so surname 7919 / 60 = 131, "Rizzini", and name 7919 % 60 = 59, "Noemi".
    // Row 19200 is back at c = 0, "Rossi" "Mario", but with code 2.
    k.cognome = surnames_[static_cast<std::size_t>(c / static_cast<std::int64_t>(names_.size()))];
    k.nome = names_[static_cast<std::size_t>(c % static_cast<std::int64_t>(names_.size()))];
    k.codice = 1 + i / combos;
    return k;
}

std::vector<std::string> RegistryGenerator::sortedSurnames() const
{
    // Sorts a copy, because key() picks surnames by their position in surnames_.
    std::vector<std::string> s = surnames_;
    std::sort(s.begin(), s.end());
    return s;
}

void RegistryGenerator::row(std::int64_t i, std::vector<Value>* out) const
{
    // Blanks all the fields first, so a vector reused from an earlier row keeps none of its values
    // and the fields not set below stay empty.
    out->assign(kRegistryFields, Value{});
    auto& v = *out;
    const RegistryKey k = key(i);
    const std::uint64_t h = mix(static_cast<std::uint64_t>(i));
    // Hashing the hash gives a second 64 bits, still determined by i alone.
    const std::uint64_t h2 = mix(h);
    auto pick = [&](auto& list, std::uint64_t bits) { return std::string(list[bits % list.size()]); };
    // Writes the lowest digit first and pads with zeros to exactly n characters: 123 with n = 5
    // gives "32100".
    auto digits = [](std::uint64_t bits, int n) {
        std::string s;
        for (int d = 0; d < n; ++d, bits /= 10)
            s += static_cast<char>('0' + bits % 10);
        return s;
    };
    const int year = 1930 + static_cast<int>(h % 86);
    const unsigned month = 1 + static_cast<unsigned>((h >> 8) % 12);
    // Stops at 28 so that the day exists in every month, February included.
    const unsigned day = 1 + static_cast<unsigned>((h >> 12) % 28);
    const std::size_t town = (h >> 20) % kTowns.size();

    v[0] = k.cognome;
    v[1] = k.nome;
    v[2] = k.codice;
    v[3] = pick(kStreets, h >> 24) + " " + std::to_string(1 + (h >> 28) % 180);
    v[4] = std::string(kTowns[town]);
    v[5] = digits(h >> 32, 5);
    v[6] = std::string(kProvinces[town]);
    v[7] = pick(kTowns, h >> 36);
    v[8] = dayNumber(year, month, day);
    v[9] = static_cast<std::int64_t>(2024 - year);
    // At most 3 + 3 + 2 + 1 + 7 = 16 characters, the width of the field.
    std::string cf =
        k.cognome.substr(0, 3) + k.nome.substr(0, 3) + std::to_string(year % 100) + "A" + digits(h2, 7);
    for (char& c : cf)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    v[10] = cf.substr(0, 16);
    v[11] = "0" + digits(h2 >> 8, 9);
    v[13] = std::string((h2 >> 40) % 2 ? "01" : "02");
    v[14] = std::string((h2 >> 41) % 2 ? "M" : "F");
    v[25] = static_cast<std::int64_t>((h2 >> 42) % 2);
    v[27] = static_cast<std::int64_t>(1 + (h2 >> 43) % 12);
    v[28] = static_cast<std::int64_t>(2020 + (h2 >> 47) % 5);
    v[29] = static_cast<std::int64_t>((h2 >> 50) % 7);
    v[32] = "3" + digits(h2 >> 12, 9);
    // About one row in three gets an address; the others leave the field blank.
    if ((h2 >> 53) % 3 == 0) {
        std::string mail = k.nome + "." + k.cognome + "@posta.it";
        for (char& c : mail)
            if (c == ' ' || c == '\'') c = '_';
        // The longest names overrun the field: "Alessandra" with "Pellegrinelli" makes 33
        // characters, cut here to 30.
        v[34] = mail.substr(0, 30);
    }
    v[35] = std::string("STANDARD");
    v[36] = std::string("Adulto");
    v[44] = static_cast<std::int64_t>((h2 >> 55) % 2);
    v[46] = k.cognome.substr(0, 3) + digits(h2 >> 20, 5);
}

} // namespace clinora::bench
