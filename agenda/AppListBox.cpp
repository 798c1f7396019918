// The list of found appointments and its memo printout (see AppListBox.h).
#include "agenda/AppListBox.h"

#include "agenda/AgendaIni.h"
#include "agenda/AnteprimaAgenda.h"
#include "agenda/AppWin.h"
#include "agenda/FileDBAg.h"
#include "agenda/TestoFont.h"
#include "core/AnStruct.h"
#include "dbkit/Data.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/PrintJob.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Ui.h"

#include <QPrinter>

#include <algorithm>

namespace clinora::agenda {

namespace {

// The date a line sorts by: the appointment's own, else the one the line's text shows.
dbkit::TData dataDi(const RigaRicerca& r)
{
    if (!r.Dati.Data.empty()) return dbkit::TData::fromText(r.Dati.Data);
    // The date is taken from the ten characters at position 4, so a line shorter than 14
    // characters yields an empty date instead of making substr throw.
    return r.Testo.size() >= 14 ? dbkit::TData::fromText(r.Testo.substr(4, 10)) : dbkit::TData();
}

} // namespace

std::vector<LineaLista> OrdinaRighe(ElencoRicerca righe)
{
    // The stable sort keeps appointments of the same day in the order the search returned them.
    std::stable_sort(righe.begin(), righe.end(), [](const RigaRicerca& a, const RigaRicerca& b) {
        return dataDi(a).toEngineDate() < dataDi(b).toEngineDate();
    });
    std::vector<LineaLista> linee;
    linee.reserve(righe.size());
    for (RigaRicerca& r : righe)
        linee.push_back({std::move(r.Testo), std::move(r.Dati)});
    return linee;
}

TAppListBox::TAppListBox(ElencoRicerca righe, const TAppuntamentoRec* criteri, std::weak_ptr<TAppWin> griglia,
                         TFileDBAg& agende)
    : griglia_(std::move(griglia)), agende_(agende), linee_(OrdinaRighe(std::move(righe)))
{
    // The callback is copied while the grid window is alive, so VaiA can still open an agenda
    // after that window has closed.
    if (const std::shared_ptr<TAppWin> g = griglia_.lock()) mostraAgenda_ = g->mostraAgendaLista;
    if (criteri) {
        criteri_ = *criteri;
        // The starting mode follows the criteria: a badge means a search by code, otherwise by
        // name.
        modo_ = criteri->Badge.empty() ? kPerNominativo : kPerCodice;
    }
}

std::string TAppListBox::Titolo() const
{
    std::string t = "Appuntamenti";
    if (criteri_ && !criteri_->Testo.empty()) t += " " + criteri_->Testo;
    return t;
}

// The search runs again at once, but without criteria Ricerca returns early and the lines stay.
void TAppListBox::ImpostaModo(int modo)
{
    modo_ = modo;
    Ricerca();
}

void TAppListBox::Ricerca()
{
    if (!criteri_) return;
    TAppuntamentoRec cosa = *criteri_;
    // The badge is cleared in the copy only; criteri_ keeps it, so switching back to the search by
    // code still works.
    if (modo_ == kPerNominativo) cosa.Badge.clear();
    ElencoRicerca nuove;
    (void)agende_.Cerca(cosa, &nuove, false); // a failed search has shown its error and lists nothing
    // The whole list is replaced, including lines the user typed or edited, and the old selection
    // index would point at an unrelated line.
    linee_ = OrdinaRighe(std::move(nuove));
    selezione = -1;
    if (aggiorna) aggiorna();
}

// Image 1 marks an appointment with a note; typed lines and indexes out of range get 0.
int TAppListBox::Immagine(int i) const
{
    if (i < 0 || i >= static_cast<int>(linee_.size())) return 0;
    const auto& d = linee_[static_cast<std::size_t>(i)].Dati;
    return d && !d->Nota.empty() ? 1 : 0;
}

std::string TAppListBox::Suggerimento(int i) const
{
    if (i < 0 || i >= static_cast<int>(linee_.size())) return {};
    const auto& d = linee_[static_cast<std::size_t>(i)].Dati;
    return d ? d->Nota : std::string();
}

// False means that no grid window is left to go to. With a window, the result is true even if
// nothing is selected, the line was typed by hand, or the date or time is not found.
bool TAppListBox::VaiA()
{
    if (!agende_.PiuGruppi && griglia_.expired()) return false;
    if (selezione < 0 || selezione >= static_cast<int>(linee_.size())) return true;
    LineaLista& linea = linee_[static_cast<std::size_t>(selezione)];
    if (!linea.Dati) return true;
    TRisultatoRicerca& rec = *linea.Dati;

    std::shared_ptr<TAppWin> g = griglia_.lock();
    if (!agende_.PiuGruppi) {
        if (rec.Agenda != agende_.Corrente) {
            // The week grid is brought up before the agenda is changed, unless it is already the
            // current one.
            if (g->Corrente() != &g->GrigliaSettimana()) g->Proprietario().Esegui(cm::Settimana);
            g->Proprietario().Esegui(cm::Agenda1 + rec.Agenda);
        }
    } else {
        // The frame switches group when needed and gives the grid window of the client it shows.
        TAppWin* nuova = mostraAgenda_ ? mostraAgenda_(rec.NomeAgenda, rec.Gruppo) : nullptr;
        rec.Griglia = nuova;
        // When the agenda could not be shown, the previous grid, if still open, keeps the result
        // true.
        if (!nuova) return !griglia_.expired();
        // Only a weak reference is kept, so the list never prolongs the window's life; the lock
        // below holds it for the rest of this call.
        griglia_ = nuova->weak_from_this();
        g = griglia_.lock();
        if (!g) return false;
    }

    // The appointment's own date and time: the line's text may have been changed by the user.
    const dbkit::TData d(rec.Data);
    if (!d.isValid()) return true;
    // The grid must move to the date first, because the column search below reads the dates it
    // then shows.
    g->VaiA(d);
    const TAgWin& w = g->Proprietario();
    int riga = -1;
    for (int i = 0; i < w.orari.Conta(); ++i)
        if (w.orari.celle[static_cast<std::size_t>(i)]->testo == rec.Ora) {
            riga = i;
            break;
        }
    if (riga < 0) {
        ui::messageBox("Errore nell'orario", rec.Ora);
        return true;
    }
    int colonna = -1;
    const TArrayCellaL* date = g->Date();
    for (int i = 0; date && i < date->Conta(); ++i) {
        const CellaL* l = date->Etichetta(i);
        // A substring search is enough because a column label may carry more than the date.
        if (l && l->testo.find(rec.Data) != std::string::npos) {
            colonna = i;
            break;
        }
    }
    if (colonna < 0 && date && date->Conta() == 1) colonna = 0; // the day view shows one day only
    if (colonna < 0) {
        ui::messageBox("Errore nelle date", rec.Data);
        return true;
    }
    // Cells are numbered down each column: with 20 rows, column 2 and row 3 give 43.
    g->PortaCursore(g->Righe() * colonna + riga);
    return true;
}

// Removes the line from this list only; the stored appointment is untouched.
void TAppListBox::CancellaLinea()
{
    if (selezione < 0 || selezione >= static_cast<int>(linee_.size())) return;
    linee_.erase(linee_.begin() + selezione);
    // The selection stays on the line that moved up, or on the new last one: deleting index 2 of
    // three lines selects 1, and deleting the sole line gives -1.
    selezione = std::min(selezione, static_cast<int>(linee_.size()) - 1);
    if (aggiorna) aggiorna();
}

void TAppListBox::InserisciLinea()
{
    ui::InputRequest r;
    r.caption = "Linea Appuntamento";
    r.label = "Dicitura";
    const std::optional<std::string> t = ui::current().inputText(r);
    if (!t) return;
    const bool dentro = selezione >= 0 && selezione < static_cast<int>(linee_.size());
    const auto dove = dentro ? linee_.begin() + selezione : linee_.end();
    // The line goes before the selected one, or at the end without a selection. It has no
    // appointment data, so VaiA ignores it and it shows no note.
    linee_.insert(dove, LineaLista{std::string(core::primiCaratteri(*t, 255)), std::nullopt});
    if (aggiorna) aggiorna();
}

void TAppListBox::ModificaLinea()
{
    if (selezione < 0 || selezione >= static_cast<int>(linee_.size())) return;
    LineaLista& l = linee_[static_cast<std::size_t>(selezione)];
    ui::InputRequest r;
    r.caption = "Linea Appuntamento";
    r.label = "Dicitura";
    r.text = std::string(core::primiCaratteri(l.Testo, kLunghezzaLinea));
    const std::optional<std::string> t = ui::current().inputText(r);
    if (!t) return;
    // Only the wording changes; Dati stays, so VaiA still reaches the original appointment.
    l.Testo = std::string(core::primiCaratteri(*t, 255));
    if (aggiorna) aggiorna();
}

std::vector<std::string> TAppListBox::TestiStampati() const
{
    std::vector<std::string> testi;
    for (const LineaLista& l : linee_)
        testi.emplace_back(core::primiCaratteri(l.Testo, kLunghezzaLinea));
    return testi;
}

// The direct path must report its own error, since no dialog is involved there.
bool TAppListBox::Stampa(bool dialogo)
{
    gdi::Size m1, m2;
    LeggiMarginiStampa(m1, m2);
    TMemoPrintout p(TestiStampati(), m1, m2);
    if (dialogo) return StampaAgenda(p, StampanteAgenda());
    const gdi::PrintResult r = gdi::PrintJob::print(p, StampanteAgenda());
    if (!r.ok) ui::messageBox(r.error, "Errore", ui::Icon::Error);
    return r.ok;
}

bool TAppListBox::Anteprima()
{
    gdi::Size m1, m2;
    LeggiMarginiStampa(m1, m2);
    TMemoPrintout p(TestiStampati(), m1, m2);
    // The preview works on these locals by reference, so they and the printout must live until it
    // returns.
    return AnteprimaAgenda(p, StampanteAgenda(), m1, m2);
}

// ---- The memo ----

TMemoPrintout::TMemoPrintout(std::vector<std::string> linee, const gdi::Size& margine1,
                             const gdi::Size& margine2)
    : gdi::Printout("Memo"), linee_(std::move(linee)), m1_(margine1), m2_(margine2)
{
    // The heading comes from the common file, so workstations share it, while the two fonts below
    // are each workstation's own.
    intestazione_ = std::string(core::primiCaratteri(
        profile::IniFile(path::toNative(FileAgendaIni(true))).readString("Stampe", "Intest"), 119));
    LeggiFont(FileAgendaIni(false), "Intes", intes_);
    LeggiFont(FileAgendaIni(false), "Memo", memo_);
}

gdi::LogFont TMemoPrintout::scalato(gdi::LogFont f) const
{
    // Turns points into device pixels, multiplying first to limit rounding: 10 points at 600 dpi
    // give 83. It needs a canvas, so it cannot be used before setPrintParams.
    f.height = f.height * canvas()->caps().logPixelsY / 72;
    return f;
}

int TMemoPrintout::altezzaRiga(const gdi::LogFont& f) const
{
    gdi::Canvas& dc = *canvas();
    const gdi::LogFont vecchio = dc.selectFont(scalato(f));
    const gdi::TextMetrics tm = dc.textMetrics();
    dc.selectFont(vecchio);
    // The fallback of 10 keeps the height above zero, as setPrintParams divides by it.
    return tm.height > 0 ? tm.height + tm.externalLeading : 10;
}

void TMemoPrintout::setPrintParams(gdi::Canvas* canvas, gdi::Size pageSize)
{
    // The base call comes first because altezzaRiga measures on the canvas.
    gdi::Printout::setPrintParams(canvas, pageSize);
    const int hm = altezzaRiga(memo_);
    int y = m1_.cy;
    if (!intestazione_.empty()) y += altezzaRiga(intes_);
    y += 2 * hm;
    const int fondo = pageSize.cy - m2_.cy;
    // At least one line per later page keeps the division below valid. With 100-pixel lines,
    // margins of 50, a page of 3350 and no heading, later pages hold 32 lines and the first 30; 70
    // lines then need 1 + (40 + 31) / 32 = 3 pages.
    perPagina_ = std::max(1, (fondo - m1_.cy) / hm);
    primaPagina_ = std::max(0, (fondo - y) / hm);
    const int resto = static_cast<int>(linee_.size()) - primaPagina_;
    pagine_ = 1 + (resto > 0 ? (resto + perPagina_ - 1) / perPagina_ : 0);
}

void TMemoPrintout::getDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage)
{
    minPage = 1;
    maxPage = pagine_;
    selFromPage = 1;
    selToPage = pagine_;
}

bool TMemoPrintout::hasPage(int page)
{
    return page >= 1 && page <= pagine_;
}

// The vertical steps of page 1 must match those in setPrintParams, otherwise the lines would
// overrun the bottom margin or leave a gap.
void TMemoPrintout::printPage(int page, gdi::Rect&, unsigned)
{
    gdi::Canvas& dc = *canvas();
    const gdi::BkMode bk = dc.setBkMode(gdi::BkMode::Transparent);
    const gdi::LogFont vecchio = dc.font();
    int y = m1_.cy;
    std::size_t da = 0, a = 0;
    const int hm = altezzaRiga(memo_);
    if (page == 1) {
        if (!intestazione_.empty()) {
            const int hi = altezzaRiga(intes_);
            dc.selectFont(scalato(intes_));
            dc.textOut({m1_.cx, y}, intestazione_);
            y += hi;
            dc.line({m1_.cx, y}, {pageSize().cx - m2_.cx, y});
        }
        dc.selectFont(scalato(memo_));
        dc.textOut({m1_.cx, y}, "Memo Appuntamenti");
        y += 2 * hm;
        a = std::min(linee_.size(), static_cast<std::size_t>(primaPagina_));
    } else {
        // Page 2 starts right after the first page's lines: with 30 on the first and 32 on the
        // others, page 3 starts at index 62.
        da = static_cast<std::size_t>(primaPagina_ + (page - 2) * perPagina_);
        a = std::min(linee_.size(), da + static_cast<std::size_t>(perPagina_));
    }
    dc.selectFont(scalato(memo_));
    for (std::size_t i = da; i < a; ++i, y += hm)
        dc.textOut({m1_.cx, y}, linee_[i]);
    // The font and background mode are put back so that the canvas leaves as it came.
    dc.selectFont(vecchio);
    dc.setBkMode(bk);
}

} // namespace clinora::agenda
