// Address labels and the address blocks (see EticPrintout.h).
#include "letters/EticPrintout.h"

#include "core/CodiciRec.h"
#include "dbkit/ChkRslt.h"
#include "dbkit/FileIni.h"
#include "dbkit/FontIni.h"
#include "dbkit/LuoghiStampa.h"
#include "platform/text/Text.h"

#include <cstdlib>
#include <utility>

namespace clinora::letters {

namespace {

constexpr const char* kCampiMancanti = "Campi non completi per la stampa degli indirizzi";

// The font of the key sized in tenths of a millimetre, for a canvas in that mapping: the size chosen in
// points prints at that size whatever the printer's resolution.
gdi::LogFont fontInDecimi(const dbkit::TFontIni& font, int dpiX)
{
    // The LogFont is a copy, so the sizes stored in the TFontIni stay as they are.
    gdi::LogFont f = font.font();
    // An inch is 72 points or 254 tenths of a millimetre, and the added 36 rounds to the nearest:
    // 8 points give (2032 + 36) / 72 = 28, that is 2.8 mm. The minus sign is GDI's way of asking
    // for a character height rather than a cell height.
    f.height = -((std::abs(font.punti()) * 254 + 36) / 72);
    // A width of 0 stays 0, which leaves the choice to the font mapper. Another width is taken as
    // pixels and rounded to tenths: 10 pixels at 600 dpi give (2540 + 300) / 600 = 4.
    if (f.width != 0 && dpiX > 0) f.width = (std::abs(f.width) * 254 + dpiX / 2) / dpiX;
    return f;
}

void aggiungiRiga(std::string& testo, std::string_view riga)
{
    // The line feed goes before a line, not after it, so the block neither starts nor ends with a
    // separator of its own.
    if (!testo.empty()) testo += '\n';
    testo += riga;
}

std::string unisci(std::string_view a, std::string_view b)
{
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    return std::string(a) + ' ' + std::string(b);
}

} // namespace

std::optional<MappaIndirizzo> MappaCampiIndirizzo(const engine::Cursor& cursore)
{
    // All entries start at 0, which serves below as the mark of a field not found.
    MappaIndirizzo mappa{};
    const auto& campi = cursore.fields();
    for (std::size_t i = 0; i < kCampiIndirizzo.size(); ++i) {
        for (const auto& c : campi)
            if (text::equalsNoCase(c.name, kCampiIndirizzo[i].nome)) {
                mappa[i] = c.number;
                break;
            }
        // One missing field refuses the whole map, so whoever holds a map can use all its numbers
        // without testing them.
        if (mappa[i] == 0) return std::nullopt;
    }
    return mappa;
}

std::optional<std::string> ControllaEtichette(const TEtichetteRec& e, gdi::Size pagina)
{
    // Zero or negative counts must be refused here, because setPrintParams divides by colonne *
    // righe right after this check.
    if (e.colonne <= 0 || e.righe <= 0)
        return "Il formato delle etichette deve avere almeno una colonna e una riga";
    if (e.larghezza <= 0 || e.altezza <= 0)
        return "La larghezza e l'altezza delle etichette devono essere maggiori di zero";
    // The label is in millimetres and the page in tenths, hence the factor 10: a label 70 mm wide
    // needs a page of at least 700.
    if (e.larghezza * 10 > pagina.cx || e.altezza * 10 > pagina.cy)
        return "La pagina è troppo piccola per un'etichetta di " + std::to_string(e.larghezza) + " x " +
               std::to_string(e.altezza) + " mm";
    return std::nullopt;
}

std::string TestoIndirizzo(const TIndirizzoRec& ind, std::string_view primaRiga)
{
    std::string testo;
    if (!primaRiga.empty()) testo = primaRiga;
    // The name line is added without a test for emptiness: after a first line, a record with no
    // name leaves a blank line here.
    aggiungiRiga(testo, unisci(ind.Cognome, ind.Nome));
    if (!ind.Indirizzo.empty()) aggiungiRiga(testo, ind.Indirizzo);
    if (!ind.CAP.empty() || !ind.Citta.empty()) aggiungiRiga(testo, unisci(ind.CAP, ind.Citta));
    // The province is appended to the line already there, giving for example "20100 Milano (MI)";
    // without postcode and town it follows the street.
    if (!ind.Provincia.empty()) testo += " (" + ind.Provincia + ")";
    // The cut comes last, so the limit counts the first line, the line feeds and the province too.
    return core::TagliaCaratteri(testo, TEticPrintout::kLunghezzaIndirizzo);
}

TEticPrintout::TEticPrintout(std::string titolo, gdi::Size& margine1, gdi::Size& margine2,
                             TEticStruct impostazioni)
    : gdi::Printout(std::move(titolo)), m1_(margine1), m2_(margine2), impostazioni_(std::move(impostazioni))
{
    // Without a cursor there is nothing to map or clone, and the heading needs no trimming because
    // the test sheet does not print it.
    if (!impostazioni_.cursore) return;
    // The fields are checked on the caller's cursor before cloning, so a cursor of the wrong kind
    // is refused without opening a second one.
    const auto mappa = MappaCampiIndirizzo(*impostazioni_.cursore);
    if (!mappa) throw gdi::GdiError(kCampiMancanti);
    mappa_ = *mappa;
    // A printout that went on without its records would look like a finished job: it stops instead.
    if (dbkit::ChkRslt(impostazioni_.cursore->clone(&cursore_), "Clone") != 0)
        throw gdi::GdiError("Impossibile leggere gli indirizzi da stampare");
    // Only the six fields are read; the clone cannot write, which a printout never does.
    if (cursore_->setFieldMap({mappa_.begin(), mappa_.end()}) != 0) {
        // Reading every field is slower, never wrong.
    }
    if (impostazioni_.etichette)
        impostazioni_.etichette->intestazione = core::TagliaCaratteri(impostazioni_.etichette->intestazione,
                                                                      TEtichetteRec::kLunghezzaIntestazione);
}

TEticPrintout::~TEticPrintout() = default;

std::filesystem::path TEticPrintout::fileFont()
{
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    return ini ? dbkit::FileImpostazioni(*ini, dbkit::e_sec_type::Locale) : std::filesystem::path();
}

// A failed count is reported and then treated as no records: the last page becomes 0 and hasPage
// refuses every page.
std::int64_t TEticPrintout::contaRecord()
{
    if (!cursore_) return 0;
    std::int64_t n = 0;
    if (dbkit::ChkRslt(cursore_->recordCount(&n), "RecordCount") != 0) return 0;
    return n;
}

void TEticPrintout::setPrintParams(gdi::Canvas* canvas, gdi::Size pageSize)
{
    gdi::Printout::setPrintParams(canvas, pageSize);
    // The range is reset at each call, so a count from an earlier canvas or page size does not
    // survive.
    da_ = a_ = 1;
    if (!impostazioni_.etichette) return;
    const TEtichetteRec& e = *impostazioni_.etichette;
    const gdi::DeviceCaps& caps = canvas->caps();
    const auto inDecimi = [](int pixel, int dpi) {
        // The product is made in 64 bits so that large pixel counts cannot overflow, and half the
        // divisor rounds it: 4960 pixels at 600 dpi give 2100 tenths. A resolution of 0 gives a
        // size of 0, which the layout check then refuses.
        return dpi > 0 ? static_cast<int>((pixel * 254LL + dpi / 2) / dpi) : 0;
    };
    const gdi::Size decimi{inDecimi(pageSize.cx, caps.logPixelsX), inDecimi(pageSize.cy, caps.logPixelsY)};
    // This must come before the page count: once it passes, perPagina is at least 1 and the
    // division is defined.
    if (const auto errore = ControllaEtichette(e, decimi)) throw gdi::GdiError(*errore);
    if (cursore_) {
        const std::int64_t perPagina = std::int64_t{e.colonne} * e.righe;
        // Rounds up so that a partly filled sheet counts as a page: 50 records on 3 x 8 labels
        // give (50 + 23) / 24 = 3, and no records give 23 / 24 = 0.
        a_ = static_cast<int>((contaRecord() + perPagina - 1) / perPagina);
    }
}

void TEticPrintout::getDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage)
{
    gdi::Printout::getDialogInfo(minPage, maxPage, selFromPage, selToPage);
    // With one page or none, the values set by the base class stand.
    if (a_ > 1) {
        minPage = selFromPage = da_;
        maxPage = selToPage = a_;
    }
}

bool TEticPrintout::hasPage(int page)
{
    return da_ <= page && page <= a_;
}

int TEticPrintout::LeggiBlocco(int pagina, int n)
{
    // Emptied before any return, so after a failure Indirizzo gives empty addresses instead of
    // those of the page before.
    blocco_.clear();
    if (!cursore_ || n <= 0 || pagina < 1) return 0;
    // The records to pass over before this page: page 3 with 24 labels starts after 48.
    const std::int64_t inizio = std::int64_t{n} * (pagina - 1);
    // Pages asked for in order go straight to readBlock. Any other page, or an unknown position,
    // goes back to the beginning and steps forward record by record, which takes longer the
    // further the page is.
    if (passati_ != inizio) {
        // Forgotten before the cursor moves, so a failure halfway cannot leave a position that is
        // no longer true.
        passati_.reset();
        engine::Result r = cursore_->setToBegin();
        for (std::int64_t i = 0; r == engine::rc::Ok && i < inizio; ++i)
            r = cursore_->next();
        // The records ended while stepping, so the page lies beyond the last one: that is an empty
        // page, not an error to report.
        if (r == engine::rc::EndOfTable) return 0;
        if (r != engine::rc::Ok) {
            dbkit::ChkRslt(r, "ReadBlock");
            return 0;
        }
    }
    const engine::Result r = cursore_->readBlock(n, &blocco_);
    // The end of the table is accepted because the last page may be short: with 50 records and 24
    // labels, page 3 holds 2.
    if (r != engine::rc::Ok && r != engine::rc::EndOfTable) {
        dbkit::ChkRslt(r, "ReadBlock");
        blocco_.clear();
        passati_.reset();
        return 0;
    }
    if (r == engine::rc::Ok)
        passati_ = inizio + static_cast<std::int64_t>(blocco_.size());
    else
        passati_.reset(); // past the end the cursor's place is the engine's to say
    return static_cast<int>(blocco_.size());
}

TIndirizzoRec TEticPrintout::Indirizzo(int k) const
{
    TIndirizzoRec ind;
    if (k < 0 || k >= static_cast<int>(blocco_.size())) return ind;
    const engine::Record& r = blocco_[static_cast<std::size_t>(k)];
    // The order must be that of kCampiIndirizzo: the same index picks the field number in mappa_,
    // the width and the member filled here.
    std::string* campi[] = {&ind.Cognome, &ind.Nome, &ind.Indirizzo, &ind.CAP, &ind.Citta, &ind.Provincia};
    for (std::size_t i = 0; i < kCampiIndirizzo.size(); ++i) {
        std::string v;
        // A field that cannot be read stays empty and the rest of the address is still filled.
        if (r.getString(mappa_[i], &v) == engine::rc::Ok)
            *campi[i] = core::TagliaCaratteri(v, kCampiIndirizzo[i].larghezza);
    }
    return ind;
}

void TEticPrintout::StampaIndirizzo(gdi::Canvas& dc, const gdi::Rect& rettangolo,
                                    const TIndirizzoRec& indirizzo, std::string_view primaRiga)
{
    const std::string testo = TestoIndirizzo(indirizzo, primaRiga);
    // Starts as an empty rectangle at the top left corner; the CalcRect call sizes it to the text
    // without drawing. Both calls share the same format, so the measure matches what is drawn.
    gdi::Rect misura{rettangolo.left, rettangolo.top, rettangolo.left, rettangolo.top};
    dc.drawText(testo, misura, kFormatoIndirizzo | gdi::dt::CalcRect);
    // Whole-number halves of the differences: in a y-up mapping the heights are negative and the block
    // moves down all the same.
    gdi::Rect r =
        misura.offset((rettangolo.width() - misura.width()) / 2, (rettangolo.height() - misura.height()) / 2);
    // With a label of 700 by -360 and a text of 400 by -112, the block ends up 150 to the right
    // and at -124, that is 12.4 mm down.
    dc.drawText(testo, r, kFormatoIndirizzo);
}

void TEticPrintout::StampaIndirizzoBreve(gdi::Canvas& dc, const gdi::Rect& rettangolo,
                                         const TIndirizzoRec& indirizzo)
{
    gdi::Rect r = rettangolo;
    dc.drawText(unisci(indirizzo.Cognome, indirizzo.Nome), r, kFormatoIndirizzo);
}

void TEticPrintout::printPage(int page, gdi::Rect&, unsigned)
{
    if (!impostazioni_.etichette || !canvas()) return;
    const TEtichetteRec& e = *impostazioni_.etichette;
    if (e.colonne <= 0 || e.righe <= 0 || e.larghezza <= 0 || e.altezza <= 0)
        return; // refused by setPrintParams
    // The block is as long as the perPagina of setPrintParams; if the two differed, the page count
    // would no longer match the records printed.
    const int conta = cursore_ ? LeggiBlocco(page, e.colonne * e.righe) : 0;

    gdi::Canvas& dc = *canvas();
    // The saved state covers the mapping mode, font and brush set below, and one restore at the
    // end puts them all back.
    const int livello = dc.save();
    // One unit becomes a tenth of a millimetre with y upwards. It has to be set before toLogical
    // and before any drawing, since all the sizes below are in these units.
    dc.setMapMode(gdi::MapMode::LoMetric);
    const dbkit::TFontIni font(impostazioni_.chiaveFont, kPunti, &dc.caps(), fileFont());
    dc.selectFont(fontInDecimi(font, dc.caps().logPixelsX));
    // With no brush, rectangle draws the outline alone and leaves the inside untouched.
    dc.selectBrush(gdi::kNullBrush);

    const int larghezzaPagina = dc.toLogical({pageSize().cx, 0}).x;
    const int w = e.larghezza * 10, h = e.altezza * 10;
    // Centres the grid across the page: two columns of 700 on a page of 2100 start at 350. The
    // height is negative because y decreases down the sheet.
    gdi::Rect r = gdi::Rect{0, 0, w, -h}.offset((larghezzaPagina - e.colonne * w) / 2, 0);
    for (int i = 0; i < e.righe; ++i) {
        for (int j = 0; j < e.colonne; ++j) {
            // Labels are filled along the rows: with 3 columns, the last label of the second row
            // is 1 * 3 + 2 = 5, the sixth record of the block.
            const int k = i * e.colonne + j;
            // The test sheet outlines and numbers every label whatever cornice says, to show where
            // the layout falls on the paper. With a cursor, the positions past the last record
            // stay blank.
            if (!cursore_) {
                dc.rectangle(r);
                // The text is drawn in a copy, because the next label's place is worked out from
                // r.
                gdi::Rect t = r;
                dc.drawText("Etichetta " + std::to_string(k + 1), t,
                            gdi::dt::Center | gdi::dt::VCenter | gdi::dt::SingleLine | gdi::dt::NoClip);
            } else if (k < conta) {
                if (e.cornice) dc.rectangle(r);
                StampaIndirizzo(dc, r, Indirizzo(k), e.intestazione);
            }
            r = r.offset(w, 0);
        }
        // After the last column r stands one label past the row, so it goes back by the full row
        // width and down by one label.
        r = r.offset(-e.colonne * w, -h);
    }
    dc.restore(livello);
}

} // namespace clinora::letters
