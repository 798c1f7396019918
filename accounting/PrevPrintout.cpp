// The printout of invoices and quotes.
#include "accounting/PrevPrintout.h"

#include "accounting/RigaDocumento.h"
#include "core/AnStruct.h"
#include "core/Globali.h"
#include "core/TestiPaziente.h"
#include "dbkit/FileIni.h"
#include "dbkit/FontIni.h"
#include "dbkit/Intestazione.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

namespace clinora::accounting {

namespace {

// Draws a document in two phases. setPrintParams measures the line height and the room taken above
// the body, and from these derives the body lines per page and the page count; printPage then
// works from those stored numbers, so it has to come after. The measuring code and the drawing
// code go through the same blocks, fonts and gaps, and a change to one side must be made on the
// other, or the body may run into the footer. On the page a running y moves down from block to
// block, while the footer is placed upwards from the bottom margin.
std::filesystem::path fileImpostazioni(dbkit::e_sec_type tipo)
{
    // Without a settings object the path is empty, so each caller still gets a value to open its
    // settings with.
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    return ini ? path::toNative(ini->GetFileIni(tipo)) : std::filesystem::path();
}

int altezzaDi(const gdi::Canvas& dc)
{
    // External leading is added so that stacked lines keep the font's own gap. The result is above
    // zero in every case, which setPrintParams needs because it divides by it.
    const gdi::TextMetrics tm = dc.textMetrics();
    const int h = tm.height + tm.externalLeading;
    return h > 0 ? h : TPrevPrintout::kAltezzaRigaMinima;
}

// a / b rounded to the nearest whole number (b > 0).
int diviso(int a, int b)
{
    // The division is done in double so that the fraction is rounded, not cut: 1000 over 15 gives
    // 67, where integer division would give 66.
    return static_cast<int>(std::lround(static_cast<double>(a) / b));
}

// The holder as a registry record, so that its block is composed as the patient's is.
core::TAnStruct comeAnagrafica(const core::TContabRecAn& a)
{
    core::TAnStruct p;
    p.Cognome = a.Cognome;
    p.Nome = a.Nome;
    p.Indirizzo = a.Indirizzo;
    p.CAP = a.CAP;
    p.Citta = a.Citta;
    p.Provincia = a.Provincia;
    p.CF = a.CF;
    return p;
}

// The height of an address block's text in the selected font, as StampaIntesPaz1 lays it out.
int altezzaBlocco(gdi::Canvas& dc, const std::string& testo, int destraX)
{
    // CalcRect only measures: nothing is drawn and the rectangle takes the text's height. NoPrefix
    // keeps an ampersand in a name as an ordinary character.
    gdi::Rect r{0, 0, destraX, 0};
    dc.drawText(testo, r, gdi::dt::Right | gdi::dt::NoPrefix | gdi::dt::CalcRect);
    return r.bottom - r.top;
}

void testoAllineato(gdi::Canvas& dc, gdi::Point p, std::string_view testo, unsigned allineamento)
{
    // Only the horizontal bits are exchanged, so the vertical alignment survives. The end sets
    // Left instead of the earlier value, because StampaRiga draws left parts with a plain textOut.
    const unsigned prima = dc.textAlign();
    dc.setTextAlign((prima & ~gdi::ta::HorizontalMask) | allineamento);
    dc.textOut(p, testo);
    dc.setTextAlign((prima & ~gdi::ta::HorizontalMask) | gdi::ta::Left);
}

} // namespace

TPrevPrintout::TPrevPrintout(std::string titolo, const std::vector<std::string>& righeCorpo,
                             const std::vector<std::string>& righeTitolo, gdi::Size& margineSxAlto,
                             gdi::Size& margineDxBasso, ui::Owner finestra, int tipoDoc,
                             const std::string& suffisso, bool senzaDecreto,
                             const core::TContabRecAn* intestatario)
    : gdi::Printout(std::move(titolo)), righeCorpo_(righeCorpo), righeTitolo_(righeTitolo),
      margineSxAlto_(margineSxAlto), margineDxBasso_(margineDxBasso), finestra_(finestra), tipoDoc_(tipoDoc),
      suffisso_(suffisso), senzaDecreto_(senzaDecreto), intestatario_(intestatario)
{
}

// Every kind other than the quote takes the invoice font, even one that prints no footer.
const char* TPrevPrintout::chiaveFont() const
{
    return tipoDoc_ == kPreventivo ? kFontPreventivo : kFontFattura;
}

void TPrevPrintout::StampaRiga(gdi::Canvas& dc, std::string_view riga, gdi::Point inizio, int altezza,
                               int destraX)
{
    const RigaDocumento r = RigaDocumento::Leggi(riga);
    if (r.regola) {
        const int y = inizio.y + altezza / 2;
        dc.line({inizio.x, y}, {destraX, y});
        return;
    }
    if (!r.sinistra.empty()) dc.textOut(inizio, r.sinistra);
    if (const auto colonna = r.colonnaStampata(); colonna && !colonna->empty())
        testoAllineato(dc, {destraX, inizio.y}, *colonna, gdi::ta::Right);
}

void TPrevPrintout::StampaIntestatario(gdi::Canvas& dc, int destraX, int& y, std::string_view titolo,
                                       const core::TContabRecAn& intestatario)
{
    // The empty fiscal record matches the one altezzaSopraCorpo measures with; a filled one here
    // could make the block taller than the room reserved for it.
    core::StampaIntesPaz1(dc, {destraX, 0}, y, titolo, comeAnagrafica(intestatario),
                          core::TAnStructFiscale{});
}

// Leaves the enlarged font selected, so the caller has to restore its own. altezzaRiga_ and the
// page size must be set beforehand.
int TPrevPrintout::altezzaSopraCorpo(gdi::Canvas& dc) const
{
    const std::filesystem::path locale = fileImpostazioni(dbkit::e_sec_type::Locale);
    int y = 0;
    // The letterhead advances by seven lines of its second font, however many lines it has.
    if (core::_intestazione) {
        const dbkit::TFontIni altre(dbkit::TIntestazione::kFontAltreRighe, 10, &dc.caps(), // its own size
                                    core::_intestazione->luoghi().fileLocale);
        dc.selectFont(altre.font());
        y += 7 * altezzaDi(dc);
    }
    y += 2 * altezzaRiga_;
    dbkit::TFontIni grande(chiaveFont(), kPunti, &dc.caps(), locale);
    grande.Ridimensiona(1);
    dc.selectFont(grande.font());
    const int destra = pageSize().cx - margineDxBasso_.cx;
    if (intestatario_) {
        y += altezzaBlocco(dc, core::TestoIntesPaz1(suffisso_, comeAnagrafica(*intestatario_), {}), destra);
    } else {
        const core::TAnStruct vuoto;
        const core::TAnStructFiscale nessuno;
        y += altezzaBlocco(dc,
                           core::TestoIntesPaz1(suffisso_, core::_AnStruct ? *core::_AnStruct : vuoto,
                                                core::_AnStructF ? *core::_AnStructF : nessuno),
                           destra);
    }
    y += 2 * altezzaRiga_;
    // The count is limited before the cast, so that a huge heading cannot turn into a negative
    // number of lines.
    y += static_cast<int>(std::min<std::size_t>(righeTitolo_.size(), 100000)) * altezzaRiga_;
    return y;
}

void TPrevPrintout::setPrintParams(gdi::Canvas* canvas, gdi::Size pageSize)
{
    // The base goes first because altezzaSopraCorpo reads pageSize() further down.
    gdi::Printout::setPrintParams(canvas, pageSize);
    // Without a canvas these values stand: one page with room for one body line, so hasPage and
    // the getters still answer consistently.
    altezzaRiga_ = kAltezzaRigaMinima;
    righePerPagina_ = 0;
    corpoPerPagina_ = 1;
    pagine_ = 1;
    if (!canvas) return;
    const gdi::LogFont prima = canvas->font();
    const dbkit::TFontIni base(chiaveFont(), kPunti, &canvas->caps(),
                               fileImpostazioni(dbkit::e_sec_type::Locale));
    canvas->selectFont(base.font());
    altezzaRiga_ = altezzaDi(*canvas);
    const int utile = pageSize.cy - margineSxAlto_.cy - margineDxBasso_.cy;
    righePerPagina_ = diviso(utile, altezzaRiga_);

    // The lines above the body as the page will print them, and two kept free below the body.
    const int usate = diviso(altezzaSopraCorpo(*canvas), altezzaRiga_) + 2;
    // With 1000 usable units and lines of 15 the page holds 67 lines; 300 units above the body
    // make 20, plus 2, so 45 are left for the body. Then 89 body lines give 2 pages, 90 give 3,
    // and an empty body gives 1.
    corpoPerPagina_ = std::max(1, righePerPagina_ - usate);
    // Full pages and one more: a body that fills its pages exactly leaves the footer a page of its own.
    const long long pagine = static_cast<long long>(righeCorpo_.size()) / corpoPerPagina_ + 1;
    // The limit stays one below the largest int because printPage asks for page + 1, which would
    // otherwise overflow.
    pagine_ = static_cast<int>(std::min<long long>(pagine, std::numeric_limits<int>::max() - 1));
    canvas->selectFont(prima);
}

void TPrevPrintout::getDialogInfo(int& minPage, int& maxPage, int& fromPage, int& toPage)
{
    gdi::Printout::getDialogInfo(minPage, maxPage, fromPage, toPage);
    if (pagine_ > 1) {
        minPage = fromPage = 1;
        maxPage = toPage = pagine_;
    }
}

bool TPrevPrintout::hasPage(int page)
{
    return page >= 1 && page <= pagine_;
}

void TPrevPrintout::printPage(int page, gdi::Rect&, unsigned)
{
    gdi::Canvas* dc = canvas();
    if (!dc || !hasPage(page)) return;
    const int sinistra = margineSxAlto_.cx;
    const int destra = pageSize().cx - margineDxBasso_.cx;
    const int basso = pageSize().cy - margineDxBasso_.cy;
    const int h = altezzaRiga_;

    const gdi::LogFont prima = dc->font();
    const dbkit::TFontIni base(chiaveFont(), kPunti, &dc->caps(),
                               fileImpostazioni(dbkit::e_sec_type::Locale));
    dc->selectFont(base.font());

    int y = margineSxAlto_.cy;
    core::StampaIntesStudio(*dc, margineSxAlto_, y, &base.font());

    // A copy is enlarged, so base keeps its size for the heading and the body below.
    dbkit::TFontIni grande = base;
    grande.Ridimensiona(1);
    dc->selectFont(grande.font());
    // The gap is counted in lines of the base font although the larger one is selected, exactly as
    // it was measured.
    y += 2 * h;
    if (intestatario_)
        StampaIntestatario(*dc, destra, y, suffisso_, *intestatario_);
    else
        core::StampaIntesPaz1(*dc, {destra, basso}, y, suffisso_);
    y += 2 * h;
    dc->selectFont(base.font());

    // y is not advanced here, so the page number shares its row with the first heading line.
    // Without a heading there is no such row and no number is printed.
    if (!righeTitolo_.empty() && pagine_ > 1)
        StampaRiga(*dc, " \tPag. " + std::to_string(page), {sinistra, y}, h, destra);
    for (const std::string& riga : righeTitolo_) {
        StampaRiga(*dc, riga, {sinistra, y}, h, destra);
        y += h;
    }

    const std::size_t n = static_cast<std::size_t>(corpoPerPagina_);
    // With 45 lines per page, page 2 starts at index 45. For a body of 90 lines page 3 starts at
    // 90, which is also its end, so the loop draws nothing and only the footer follows.
    const std::size_t primo = static_cast<std::size_t>(page - 1) * n;
    const std::size_t ultimo = std::min(primo + n, righeCorpo_.size());
    for (std::size_t i = primo; i < ultimo; ++i) {
        StampaRiga(*dc, righeCorpo_[i], {sinistra, y}, h, destra);
        y += h;
    }

    if (hasPage(page + 1)) {
        StampaRiga(*dc, kRegola, {sinistra, y}, h, destra);
    } else {
        dbkit::TFontIni piccolo = base;
        piccolo.Ridimensiona(-1);
        dc->selectFont(piccolo.font());
        stampaPiede(*dc, destra, basso);
    }
    dc->selectFont(prima);
}

void TPrevPrintout::stampaPiede(gdi::Canvas& dc, int destra, int basso) const
{
    const int h = altezzaRiga_;
    const int centro = margineSxAlto_.cx + destra / 2;
    const profile::IniFile fatture(fileImpostazioni(dbkit::e_sec_type::Fatture));
    // Each text is cut to kMaxNote characters, since the footer lines are not wrapped.
    const auto nota = [&](std::string_view sezione, std::string_view chiave) {
        return std::string(core::primiCaratteri(fatture.readString(sezione, chiave), kMaxNote));
    };
    if (tipoDoc_ == kPreventivo) {
        // The setting works in reverse of its name: 0, also the default when the key is absent,
        // prints the signature line, and any other value suppresses it.
        if (fatture.readInt("Preventivo", "Firma accettazione", 0) == 0) {
            testoAllineato(dc, {destra, basso - 4 * h}, kFirma, gdi::ta::Right);
            // With lines of 20 the caption starts 80 above the bottom margin and the rule lies 30
            // above it, which leaves room to sign. The rule's length is a quarter of destra: for
            // 2000 it runs from 1500 to 2000.
            const int y = basso - h - h / 2;
            dc.line({destra - destra / 4, y}, {destra, y});
        }
        if (fatture.readInt("Preventivo", "Note Attive", 0) != 0)
            if (const std::string note = nota("Preventivo", "Note"); !note.empty())
                testoAllineato(dc, {centro, basso - h}, note, gdi::ta::Center);
    } else if (tipoDoc_ == kFattura) {
        // The note sits one line above the exemption text, so both can appear without overlapping.
        if (const std::string note = nota("Fattura", "Note"); !note.empty())
            testoAllineato(dc, {centro, basso - 2 * h}, note, gdi::ta::Center);
        if (!senzaDecreto_) {
            // Clearing the setting does not remove the line, it brings back the default text; only
            // senzaDecreto_ leaves it out.
            std::string decreto = nota("Fattura", "Decreto");
            if (decreto.empty()) decreto = kDecretoPredefinito;
            testoAllineato(dc, {centro, basso - h}, decreto, gdi::ta::Center);
        }
    }
}

} // namespace clinora::accounting
