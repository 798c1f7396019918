// Checking and making the texts exchanged with other programs.
#include "app/shell/Scambi.h"

#include "app/shell/Messaggi.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace clinora::shell {

namespace {

// Checks texts received from other programs and builds the ones sent to them. Both readers of raw
// bytes first pass through senzaTerminatore, which settles the question of NULs, and then apply
// their own limits on length and form. A received list is split by RigheListaNomi into lines of
// the kind LeggiNomeAgenda turns into search words. Refused input gives nullopt rather than an
// exception, and no state is kept between calls.
constexpr std::size_t kMaxRiga = 255;
constexpr std::size_t kMaxParola = 31;

// A NUL at the end is the sender's terminator; any other NUL makes the bytes no text.
std::optional<std::string_view> senzaTerminatore(std::string_view dati)
{
    // Just one NUL is taken off: "ab" followed by two of them still holds one and is refused
    // below.
    if (!dati.empty() && dati.back() == '\0') dati.remove_suffix(1);
    if (dati.find('\0') != std::string_view::npos) return std::nullopt;
    return dati;
}

std::string parola(std::string_view s)
{
    // The cut comes before the other changes, so the limit applies to the word as received.
    std::string p(core::primiCaratteri(s, kMaxParola));
    std::replace(p.begin(), p.end(), '_', ' ');
    return text::toUpper(p);
}

} // namespace

std::optional<std::string> LeggiTestoAppuntamento(std::string_view dati)
{
    const std::optional<std::string_view> testo = senzaTerminatore(dati);
    // The +1 counts the terminator even when the sender left it out, so the limit is the same
    // either way.
    if (!testo || testo->size() + 1 > kMaxTestoAppuntamento) return std::nullopt;
    // The count goes first: an empty text fails it, so back() is never reached without a
    // character.
    if (std::count(testo->begin(), testo->end(), '\n') != 5 || testo->back() != '\n') return std::nullopt;
    return std::string(*testo);
}

std::optional<NomeAgenda> LeggiNomeAgenda(std::string_view riga)
{
    riga = core::primiCaratteri(riga, kMaxRiga);
    NomeAgenda n;
    if (const std::size_t virgola = riga.rfind(','); virgola != std::string_view::npos) {
        const std::string_view dopo = riga.substr(virgola + 1);
        if (!dopo.empty() && dopo.front() != ' ') n.badge = core::primiCaratteri(dopo, kMaxParola);
        // The cut is made even when the remainder is refused as a badge: "Rossi Anna, 12" gives
        // ROSSI and ANNA, no badge, and the 12 is dropped.
        riga = riga.substr(0, virgola);
    }
    const std::size_t inizio = riga.find_first_not_of(' ');
    if (inizio == std::string_view::npos) return std::nullopt;
    riga.remove_prefix(inizio);
    const std::size_t fine = riga.find(' ');
    n.cognome = parola(riga.substr(0, fine));
    if (fine != std::string_view::npos) {
        std::string_view resto = riga.substr(fine);
        const std::size_t i = resto.find_first_not_of(' ');
        if (i != std::string_view::npos) {
            resto.remove_prefix(i);
            n.nome = parola(resto.substr(0, resto.find(' ')));
        }
    }
    return n;
}

std::optional<std::vector<std::string_view>> RigheListaNomi(std::string_view dati)
{
    if (dati.size() > kMaxListaNomi) return std::nullopt;
    const std::optional<std::string_view> testo = senzaTerminatore(dati);
    if (!testo) return std::nullopt;
    // The views point into `dati`, so the caller must keep those bytes alive while using the
    // lines. Empty input gives an empty list, not nullopt.
    std::vector<std::string_view> righe;
    std::string_view resto = *testo;
    while (!resto.empty()) {
        const std::size_t a = resto.find('\n');
        std::string_view riga = resto.substr(0, a);
        resto = a == std::string_view::npos ? std::string_view{} : resto.substr(a + 1);
        if (!riga.empty() && riga.back() == '\r') riga.remove_suffix(1);
        if (!riga.empty()) righe.push_back(riga);
    }
    return righe;
}

std::string RigaSms(const core::TAnStruct& an)
{
    return an.Cognome + ", " + an.Nome + "," + an.TelCell;
}

std::string TestoRighe(const std::vector<std::string>& righe)
{
    std::string t;
    for (const std::string& r : righe)
        t += r + "\n";
    return t;
}

std::string DatiPazienteTesto(const core::TAnStruct& an)
{
    const std::pair<const char*, const std::string*> campi[] = {
        {"Cognome", &an.Cognome},  {"Nome", &an.Nome},           {"Indirizzo", &an.Indirizzo},
        {"Città", &an.Citta},      {"Pr", &an.Provincia},        {"Cap", &an.CAP},
        {"Tel Ab.", &an.Telefono}, {"Tel Uff.", &an.TelUfficio}, {"Cell.", &an.TelCell},
        {"Fax", &an.Fax},          {"Email", &an.Email}};
    std::string t;
    // An empty field still gets its line, so the receiver can count on position as well as label.
    for (const auto& [etichetta, valore] : campi)
        t += std::string(etichetta) + "\t" + *valore + "\n";
    return t;
}

} // namespace clinora::shell
