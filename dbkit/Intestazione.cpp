// Letterhead files, their printing and the letterhead printout.
#include "dbkit/Intestazione.h"

#include "dbkit/FontIni.h"
#include "dbkit/IntestazioneDial.h"
#include "dbkit/SostituisciFile.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

namespace clinora::dbkit {

namespace fs = std::filesystem;

namespace {

// The first `n` characters of UTF-8 text, up to its first line break.
std::string primiCaratteri(std::string_view s, std::size_t n)
{
    // Stopping at "\r" too matters for files with CRLF line ends: carica reads them in binary, and
    // getline leaves the "\r" on the line.
    const std::size_t fine = s.find_first_of("\r\n");
    if (fine != std::string_view::npos) s = s.substr(0, fine);
    std::size_t i = 0, caratteri = 0;
    while (i < s.size() && caratteri < n) {
        // One step takes a lead byte and then its continuation bytes (10xxxxxx), so no character
        // is cut in half: for "èab" and n = 2 the result is the three bytes of "èa".
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
            ++i;
        ++caratteri;
    }
    return std::string(s.substr(0, i));
}

// The line height the letterhead advances by: character height plus external leading (10 when the
// font gives no metrics).
int altezzaRiga(const gdi::Canvas& dc)
{
    const gdi::TextMetrics tm = dc.textMetrics();
    const int h = tm.height + tm.externalLeading;
    return h > 0 ? h : 10;
}

// StampaCompleta passes the same flags to the measuring and the drawing calls, so that both lay
// the text out alike.
unsigned formato(TIntestazione::Allineamento a)
{
    // No prefix: an "&" in a practice's name is printed, not taken for a mnemonic.
    switch (a) {
    case TIntestazione::Allineamento::Centrato:
        return gdi::dt::Center | gdi::dt::NoPrefix;
    case TIntestazione::Allineamento::Destro:
        return gdi::dt::Right | gdi::dt::NoPrefix;
    default:
        return gdi::dt::Left | gdi::dt::NoPrefix;
    }
}

} // namespace

// Gives the user file a default name when it has none, then loads the standard letterhead whatever
// name the key holds; a caller that wants the user's choice has to pass it to Leggi.
TIntestazione::TIntestazione(LuoghiIntestazione luoghi) : luoghi_(std::move(luoghi))
{
    profile::IniFile utente(luoghi_.fileUtente);
    if (utente.readString(kSezioneDefault, kChiaveDefault).empty()) {
        utente.writeString(kSezioneDefault, kChiaveDefault, kNomeStandard);
        utente.flush();
    }
    carica(kNomeStandard);
}

const std::string& TIntestazione::riga(int i) const
{
    // at() throws std::out_of_range for a bad index; a negative one turns into a huge unsigned
    // value and is caught the same way.
    return righe_.at(static_cast<std::size_t>(i));
}

void TIntestazione::setRiga(int i, std::string_view testo)
{
    righe_.at(static_cast<std::size_t>(i)) = primiCaratteri(testo, kLunghezzaRiga);
}

std::array<std::uint16_t, 3> TIntestazione::flag() const
{
    // Left, centre, right: the order in which Salva writes the numbers and carica reads them back.
    return {std::uint16_t(allineamento_ == Allineamento::Sinistro),
            std::uint16_t(allineamento_ == Allineamento::Centrato),
            std::uint16_t(allineamento_ == Allineamento::Destro)};
}

fs::path TIntestazione::FileIntestazione(std::string_view nome) const
{
    // The name is not checked here. carica and Salva call NomeValido first, since a name with
    // slashes would lead out of the letterhead folder.
    const std::string n = nome.empty() ? std::string(kNomeStandard) : std::string(nome);
    return luoghi_.cartella / (n + ".txt");
}

bool TIntestazione::NomeValido(std::string_view nome, ui::Owner owner)
{
    if (path::isPlainName(nome)) return true;
    ui::messageBox("Il nome \"" + std::string(nome) +
                       "\" non è valido per un'intestazione.\n\nIl nome non può essere vuoto, \".\" o \"..\" "
                       "né contenere barre.",
                   "Errore", ui::Icon::Warning, ui::Buttons::Ok, owner);
    return false;
}

void TIntestazione::svuota()
{
    for (auto& r : righe_)
        r.clear();
    allineamento_ = Allineamento::Sinistro;
}

bool TIntestazione::Leggi(std::string_view nome)
{
    // Asking for the letterhead already held reads nothing, so rows changed with setRiga survive.
    // An empty name does not take this shortcut and reads the standard file again; Ricarica reads
    // in every case.
    if (!nome.empty() && nome == nome_) return true;
    return carica(nome.empty() ? std::string_view(kNomeStandard) : nome);
}

bool TIntestazione::Ricarica(std::string_view nome)
{
    return carica(nome.empty() ? std::string_view(kNomeStandard) : nome);
}

bool TIntestazione::carica(std::string_view nome)
{
    // Checked before anything is cleared, so a refused name leaves the held letterhead untouched.
    if (!NomeValido(nome)) return false;
    svuota();
    nome_ = std::string(nome);
    std::ifstream in(path::toNative(FileIntestazione(nome).string()), std::ios::binary);
    // A file that cannot be opened is not a failure: the letterhead is then blank, left-aligned
    // and held under the new name.
    if (!in) return true;
    std::ostringstream tutto;
    tutto << in.rdbuf();
    const std::string testo = text::decode(tutto.str());

    std::istringstream righe(testo);
    std::string linea;
    if (!std::getline(righe, linea)) return true;
    // These values stand for numbers the line does not give: "0 1" leaves d at 0 and means
    // centred, and a line without numbers means left.
    int s = 1, c = 0, d = 0;
    const std::string primaRiga = primiCaratteri(linea, kLunghezzaRiga);
    std::sscanf(primaRiga.c_str(), "%d %d %d", &s, &c, &d);
    // Centre is tested first, so "0 1 1" is centred. The first number decides nothing: "0 0 0" is
    // left-aligned like "1 0 0".
    allineamento_ =
        c != 0 ? Allineamento::Centrato : (d != 0 ? Allineamento::Destro : Allineamento::Sinistro);
    // Rows beyond kRighe are ignored; when the file has fewer, the remaining rows stay empty from
    // svuota.
    for (int i = 0; i < kRighe && std::getline(righe, linea); ++i)
        setRiga(i, linea);
    return true;
}

bool TIntestazione::Salva(std::string_view nome)
{
    if (nome.empty()) nome = kNomeStandard;
    if (!NomeValido(nome)) return false;
    // nome_ is not changed by saving, so after storing under another name the object still counts
    // as holding the earlier one, and Leggi of the new name reads the file.
    const fs::path file = path::toNative(FileIntestazione(nome).string());

    std::string testo;
    const auto f = flag();
    testo += std::to_string(f[0]) + " " + std::to_string(f[1]) + " " + std::to_string(f[2]) + "\n";
    // Empty rows are written too, because carica tells rows apart only by their position.
    for (const auto& r : righe_)
        testo += r + "\n";

    // A file the old workstations wrote stays in their code page, as long as the text fits it.
    std::error_code ec;
    std::string bytes = testo;
    if (fs::exists(file, ec)) {
        std::ifstream vecchio(file, std::ios::binary);
        std::ostringstream prima;
        prima << vecchio.rdbuf();
        if (text::detect(prima.str()) == text::Encoding::Windows1252) {
            // A character that the code page lacks, such as "Ω", would become '?'. In that case
            // the converted text is dropped and the file is written in the encoding held in
            // memory.
            bool senzaPerdite = true;
            std::string cp = text::toWindows1252(testo, '?', &senzaPerdite);
            if (senzaPerdite) bytes = std::move(cp);
        }
    }

    // Written in one step, so a failed write leaves the old letterhead whole.
    if (!SostituisciFile(file, bytes)) {
        ui::messageBox("Impossibile creare il file " + file.string() + "\n\nIntestazione non salvata",
                       "Errore", ui::Icon::Error);
        return false;
    }
    return true;
}

void TIntestazione::Modifica(ui::Owner owner, QPrinter* stampante)
{
    TIntestazioneDial dialogo(*this, stampante);
    dialogo.setOwner(owner);
    ui::dialogs().run(dialogo);
}

int TIntestazione::Stampa1linea(gdi::Canvas& dc, gdi::Point& punto, int altezza, const gdi::Size* pagina,
                                const int* numero) const
{
    dc.textOut(punto, righe_[0]);
    // The page number needs both pointers; with either one null only the first row is printed, in
    // whatever font the canvas has selected.
    if (pagina && numero) {
        // Only the horizontal bits are replaced, so the vertical alignment stays. With right
        // alignment pagina->cx is where the text ends. The old setting is put back for the
        // caller's next output.
        const unsigned prima = dc.setTextAlign((dc.textAlign() & ~gdi::ta::HorizontalMask) | gdi::ta::Right);
        dc.textOut({pagina->cx, punto.y}, "Pag. " + std::to_string(*numero));
        dc.setTextAlign(prima);
    }
    punto.y += altezza;
    return altezza;
}

void TIntestazione::StampaCompleta(gdi::Canvas& dc, const gdi::Size& origine, int& y,
                                   const gdi::LogFont* fontFinale) const
{
    const TFontIni altre(kFontAltreRighe, 10, &dc.caps(), luoghi_.fileLocale);
    // An empty first row suppresses the other rows as well, but y still moves by the same seven
    // lines of the second font, so what follows starts at the same height with or without a
    // letterhead.
    if (righe_[0].empty()) {
        dc.selectFont(altre.font());
        y += 7 * altezzaRiga(dc);
        if (fontFinale) dc.selectFont(*fontFinale);
        return;
    }
    const TFontIni prima(kFontPrimaRiga, 10, &dc.caps(), luoghi_.fileLocale);
    std::string successive;
    for (int i = 1; i < kRighe; ++i) {
        if (i > 1) successive += '\n';
        successive += righe_[static_cast<std::size_t>(i)];
    }
    const unsigned allinea = formato(allineamento_);

    // Both parts measured first, so that centring and right alignment are relative to the widest line.
    dc.selectFont(prima.font());
    // With CalcRect nothing is drawn: the empty rectangle at the origin is grown to the size of
    // the text.
    gdi::Rect r1{origine.cx, origine.cy, origine.cx, origine.cy};
    dc.drawText(righe_[0], r1, gdi::dt::CalcRect | gdi::dt::SingleLine | allinea);
    // The metrics are those of the selected font, so each height has to be read before the next
    // selectFont.
    const int altezzaPrima = altezzaRiga(dc);
    dc.selectFont(altre.font());
    gdi::Rect r2{origine.cx, origine.cy, origine.cx, origine.cy};
    dc.drawText(successive, r2, gdi::dt::CalcRect | allinea);
    const int altezzaAltre = altezzaRiga(dc);

    gdi::Rect box{origine.cx, origine.cy, origine.cx + std::max(r1.width(), r2.width()),
                  origine.cy + r1.height() + r2.height()};
    dc.selectFont(prima.font());
    gdi::Rect riga1{box.left, box.top, box.right, box.top + altezzaPrima};
    dc.drawText(righe_[0], riga1, gdi::dt::SingleLine | gdi::dt::NoClip | allinea);
    // The other rows start one full line height, external leading included, below the first. That
    // can exceed the measured r1 height and push the last row past the box, where NoClip still
    // lets it print.
    box.top += altezzaPrima;
    dc.selectFont(altre.font());
    dc.drawText(successive, box, gdi::dt::NoClip | allinea);

    // Counted from the caller's y, not from the box: with a line height of 40, y grows by 280
    // however many rows are filled.
    y += 7 * altezzaAltre;
    if (fontFinale) dc.selectFont(*fontFinale);
}

TIntesPrintout::TIntesPrintout(const TIntestazione& intestazione, gdi::Size& margine1, gdi::Size& margine2)
    : gdi::Printout("Intestazione"), intestazione_(intestazione), margine1_(margine1), margine2_(margine2)
{
}

void TIntesPrintout::printPage(int, gdi::Rect&, unsigned)
{
    // Without a canvas there is nothing to draw on. The page number is ignored, so each page asked
    // for shows the same letterhead, placed at margine1_; the advanced y is dropped because
    // nothing follows it.
    if (!canvas()) return;
    int y = margine1_.cy;
    intestazione_.StampaCompleta(*canvas(), margine1_, y, nullptr);
}

} // namespace clinora::dbkit
