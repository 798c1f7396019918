// Texts of the current patient for screens, printouts and the clipboard.
#include "core/TestiPaziente.h"

#include "core/Globali.h"

#include <algorithm>
#include <charconv>

namespace clinora::core {

namespace {

// Both limits go to primiCaratteri, which counts characters and not bytes, so an accented letter
// uses up one place although it takes two bytes in UTF-8.
constexpr std::size_t kMaxIntesPaz = 511;
constexpr std::size_t kMaxDatiAnag = 118;

// Returns a static empty record while the shared pointer is null, so the functions below need no
// null test of their own. Being static, it stays valid after the return.
const TAnStruct& paziente()
{
    static const TAnStruct vuoto;
    return _AnStruct ? *_AnStruct : vuoto;
}

const TAnStructFiscale& pagante()
{
    static const TAnStructFiscale vuoto;
    return _AnStructF ? *_AnStructF : vuoto;
}

// The whole number at the start of a text, after blanks, as the age field has always been read: "45"
// and "45 anni" give 45; a text that starts with no number gives 0.
int numeroIniziale(std::string_view testo)
{
    // An empty or blank text ends here with 0, before the prefix is cut off at a position that
    // does not exist.
    const auto inizio = testo.find_first_not_of(" \t");
    if (inizio == std::string_view::npos) return 0;
    testo.remove_prefix(inizio);
    // std::from_chars takes a minus sign but not a plus, so "+45" would otherwise read as 0.
    if (!testo.empty() && testo.front() == '+') testo.remove_prefix(1);
    int n = 0;
    const auto [ptr, ec] = std::from_chars(testo.data(), testo.data() + testo.size(), n);
    (void)ptr;
    // A number too large for an int is an error as well and gives 0, like a text without digits.
    return ec == std::errc{} ? n : 0;
}

// The clipboard form uses a blank to divide surname from name, so blanks within either must become
// something else.
std::string sottolineato(std::string_view testo)
{
    std::string s(testo);
    std::replace(s.begin(), s.end(), ' ', '_');
    return s;
}

} // namespace

int CalcolaEta(std::string_view data, const dbkit::TData& oggi, ui::Owner owner)
{
    const dbkit::TData nascita(data, owner);
    if (!nascita.isValid()) return -1;
    // The comparison is strict: a birth date equal to `oggi` passes and gives age 0.
    if (nascita > oggi) {
        ui::messageBox(std::string(data) + "\n\nLa data di nascita è successiva alla data odierna",
                       "Data non valida", ui::Icon::None, ui::Buttons::Ok, owner);
        return -1;
    }
    return AnniCompiuti(nascita, oggi);
}

int AnniCompiuti(const dbkit::TData& nascita, const dbkit::TData& giorno)
{
    // Takes the difference of the years, then one less when the birthday is still to come: born
    // 15/06/1980, on 14/06/2020 it is 40 - 1 = 39, and a day later 40. The casts keep the
    // subtraction signed for a `giorno` in an earlier year.
    int anni = static_cast<int>(giorno.year()) - static_cast<int>(nascita.year());
    if (giorno.month() < nascita.month() ||
        (giorno.month() == nascita.month() && giorno.day() < nascita.day()))
        --anni;
    return anni;
}

int CalcolaEta(std::string_view data, ui::Owner owner)
{
    return CalcolaEta(data, dbkit::TData::today(), owner);
}

std::uint32_t GetEtaSesso(const TAnStruct& p)
{
    // The mask keeps a negative or very large number out of the high half, where it would alter
    // the sex. "45 anni" with "F" gives 65536 + 45 = 65581; with "M", 45. An empty `Sesso` packs
    // as 1.
    const auto eta = static_cast<std::uint32_t>(numeroIniziale(p.Eta)) & 0xFFFFu;
    const std::uint32_t sesso = p.Sesso == "M" ? 0u : 1u;
    return (sesso << 16) | eta;
}

std::uint32_t GetEtaSesso()
{
    return GetEtaSesso(paziente());
}

std::string GetSiglaOp()
{
    return paziente().Dottore;
}

std::string TestoIntesPaz1(std::string_view titolo, const TAnStruct& p, const TAnStructFiscale& f)
{
    std::string testo;
    if (!titolo.empty()) {
        testo += titolo;
        testo += '\n';
    }
    // Separators are written even around empty fields, so the block has four lines below the title
    // whatever is missing.
    if (f.haPagante())
        testo += f.CognomeF + ' ' + f.NomeF + '\n' + f.IndirizzoF + '\n' + f.CAPF + ' ' + f.CittaF + ' ' +
                 f.ProvinciaF + '\n' + f.CFF;
    else
        testo += p.Cognome + ' ' + p.Nome + '\n' + p.Indirizzo + '\n' + p.CAP + ' ' + p.Citta + ' ' +
                 p.Provincia + '\n' + p.CF;
    testo += '\n';
    // The cut comes last, so a text over the limit loses its end, the closing line feed included.
    return std::string(primiCaratteri(testo, kMaxIntesPaz));
}

void StampaIntesPaz1(gdi::Canvas& dc, const gdi::Size& pagina, int& y, std::string_view titolo,
                     const TAnStruct& p, const TAnStructFiscale& f)
{
    const std::string testo = TestoIntesPaz1(titolo, p, f);
    gdi::Rect r{0, y, pagina.cx, y};
    // With CalcRect this call draws nothing and only sizes `r` to the text. NoPrefix must be in
    // both calls, or an "&" in a name would be taken as an underline mark and the measure would
    // not match the print.
    dc.drawText(testo, r, gdi::dt::Right | gdi::dt::NoPrefix | gdi::dt::CalcRect);
    // Flush with the right edge of the page, like an address in an envelope window.
    r = r.offset(pagina.cx - r.right, y - r.top);
    dc.drawText(testo, r, gdi::dt::Right | gdi::dt::NoPrefix);
    y = r.bottom;
}

void StampaIntesPaz1(gdi::Canvas& dc, const gdi::Size& pagina, int& y, std::string_view titolo)
{
    StampaIntesPaz1(dc, pagina, y, titolo, paziente(), pagante());
}

void VerificaPrestPaziente(std::vector<std::string>& righe, const TAnStruct& p, const TAnStructFiscale& f)
{
    if (!f.haPagante()) return;
    righe.push_back("PRESTAZIONI PER " + f.Parentela + ' ' + p.Nome + ' ' + p.Cognome);
    righe.emplace_back();
}

void VerificaPrestPaziente(std::vector<std::string>& righe)
{
    VerificaPrestPaziente(righe, paziente(), pagante());
}

int StampaIntesStudio1linea(gdi::Canvas& dc, gdi::Point& punto, int altezza, const gdi::Size* pagina,
                            const int* numero)
{
    if (!_intestazione) return 0;
    return _intestazione->Stampa1linea(dc, punto, altezza, pagina, numero);
}

void StampaIntesStudio(gdi::Canvas& dc, const gdi::Size& origine, int& y, const gdi::LogFont* font)
{
    if (_intestazione) _intestazione->StampaCompleta(dc, origine, y, font);
}

std::string DatiAnagPaziente(const TAnStruct& p, bool completo)
{
    std::string testo = p.Cognome;
    // The blank before the name is added even when the name is empty; the optional fields bring
    // their own " - ", so a missing phone leaves no double dash.
    if (!p.Coniuge.empty()) testo += ' ' + p.Coniuge;
    testo += ' ' + p.Nome;
    if (completo)
        for (const std::string* campo : {&p.Telefono, &p.Indirizzo, &p.Citta})
            if (!campo->empty()) testo += " - " + *campo;
    return std::string(primiCaratteri(testo, kMaxDatiAnag));
}

std::string DatiAnagPaziente(bool completo)
{
    return DatiAnagPaziente(paziente(), completo);
}

std::string NomeAbbrevPaziente(const TAnStruct& p)
{
    std::string testo = p.Cognome;
    if (!p.Nome.empty()) {
        testo += ' ';
        // Taking one character rather than one byte keeps an accented initial whole.
        testo += primiCaratteri(p.Nome, 1);
        testo += '.';
    }
    return testo;
}

std::string NomeAbbrevPaziente()
{
    return NomeAbbrevPaziente(paziente());
}

std::string NomePerClipboard(const TAnStruct& p)
{
    std::string testo = sottolineato(p.Cognome);
    if (!p.Nome.empty()) testo += ' ' + sottolineato(p.Nome);
    // The comma follows whatever comes before it, so without a name the form is "DE_LUCA,123".
    if (!p.Badge.empty()) testo += ',' + p.Badge;
    return testo;
}

bool NomeToClipboard(ui::Owner)
{
    const TAnStruct& p = paziente();
    if (p.Cognome.empty()) return false;
    ui::ClipboardContent contenuto;
    contenuto.text = NomePerClipboard(p);
    return ui::current().setClipboard(contenuto);
}

} // namespace clinora::core
