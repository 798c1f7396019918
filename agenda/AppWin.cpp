// The grid window of the book (see AppWin.h).
#include "agenda/AppWin.h"

#include "agenda/AgPrintout.h"
#include "agenda/AgendaIni.h"
#include "agenda/AnteprimaAgenda.h"
#include "agenda/AppDlg.h"
#include "agenda/AppListBox.h"
#include "agenda/FileDBAg.h"
#include "agenda/Globali.h"
#include "agenda/RicercaApp.h"
#include "core/AnStruct.h"
#include "dbkit/Data.h"
#include "platform/gdi/PrintJob.h"
#include "platform/gdi/PrinterSettings.h"
#include "platform/gdi/RecordingCanvas.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Ui.h"

#include <QPrinter>

#include <algorithm>

namespace clinora::agenda {

namespace {

// Raises OperazioneInCorso for a scope, so that the timer does not re-read the agendas meanwhile.
class InCorso
{
public:
    // The old value is kept so that scopes can nest: Taglia raises the flag, CancellaCorrente
    // raises it again, and the end of the inner scope puts back true. The flag drops only when the
    // outermost scope ends.
    InCorso() : prima_(OperazioneInCorso) { OperazioneInCorso = true; }
    ~InCorso() { OperazioneInCorso = prima_; }
    InCorso(const InCorso&) = delete;
    InCorso& operator=(const InCorso&) = delete;

private:
    bool prima_;
};

// Raises InStampa for a scope. Unlike InCorso it keeps no earlier value, so it must not be nested:
// the end of an inner scope would lower the flag while the outer one still prints.
class InStampaScope
{
public:
    InStampaScope() { InStampa = true; }
    ~InStampaScope() { InStampa = false; }
    InStampaScope(const InStampaScope&) = delete;
    InStampaScope& operator=(const InStampaScope&) = delete;
};

// The colour-bar index of a colour command: 104-106, 120-122, 15621-15626.
int indiceColore(int id)
{
    // The three ranges join into one run of indexes, 0 to 11: 104 gives 0, 120 gives 3, 15621
    // gives 6 and 15626 gives 11. The -1 sends Esegui on to its switch.
    if (id >= 104 && id <= 106) return id - 104;
    if (id >= 120 && id <= 122) return id - 117;
    if (id >= 15621 && id <= 15626) return id - 15615;
    return -1;
}

// A pasted name: the text before the last comma, the badge after it.
TAppuntamentoRec daTesto(std::string_view t)
{
    // Splitting at the last comma lets the name hold commas of its own: "A, B,77" gives the text
    // "A, B" and the badge "77". Without a comma the whole text is the name and Badge is not
    // touched.
    TAppuntamentoRec r;
    const std::size_t virgola = t.rfind(',');
    const std::string_view testo = virgola == std::string_view::npos ? t : t.substr(0, virgola);
    r.Testo = std::string(core::primiCaratteri(testo, 41));
    if (virgola != std::string_view::npos)
        r.Badge = std::string(core::primiCaratteri(t.substr(virgola + 1), 15));
    return r;
}

} // namespace

// One printer is shared by Stampa, Anteprima and ImpostaStampante, so the settings chosen in the
// last hold for the next print. It is built at the first call, not at program start.
QPrinter& StampanteAgenda()
{
    static std::unique_ptr<QPrinter> stampante;
    if (!stampante) stampante = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *stampante;
}

// The week grid must be built before the day grid, which keeps a pointer to it. The grids get the
// addresses of righe_ and of the owner's cell size, not their values. creaCelle(false) sizes them
// without going to today, as no grid is current yet. The week view starts with agenda 0 but is not
// loaded here: that takes a later Ricarica.
TAppWin::TAppWin(TFileDBAg& agende, TAgWin& proprietario)
    : agende_(agende), owner_(proprietario), archivio_(agende), date_(proprietario.correnti)
{
    // Read once, when the window is built. While it is false AggiornaRete does nothing.
    inRete_ = profile::IniFile(path::toNative(FileOrdivaAgende())).readInt(kSezioneRete, "Attiva", 0) != 0;
    settimana_ = std::make_unique<TArrayCellaSett>(&archivio_, &righe_, &owner_.cella);
    giorno_ = std::make_unique<TArrayCellaGiorn>(settimana_.get(), &owner_.settimana, &righe_, &owner_.cella);
    mese_ = std::make_unique<TArrayCellaMese>(&archivio_, &righe_, &owner_.cella);
    nomi_ = std::make_unique<TArrayCellaNomi>(&archivio_, &righe_, &owner_.cella);
    creaCelle(false);
    corrente_ = settimana_.get();
    corrente_->ImpostaAgenda(0);
}

TAppWin::~TAppWin() = default;

void TAppWin::creaCelle(bool ricarica)
{
    // At least one row, because the code divides by righe_ throughout. A cell index runs down the
    // columns: index = column * righe_ + row, so with 20 rows index 45 is column 2, row 5.
    // colonne_ may be 0, hence the max(1, colonne_) wherever cells are counted.
    righe_ = std::max(1, owner_.orari.Conta());
    colonne_ = date_ ? date_->Conta() : 0;
    settimana_->Crea(owner_.settimana.Conta());
    nomi_->Crea(static_cast<int>(agende_.Aperte.size()));
    if (mese_) mese_->Crea(TArrayCellaLDateMese::kGiorni);
    owner_.meseDisponibile = mese_ != nullptr;
    if (cursore_ >= righe_ * std::max(1, colonne_)) cursore_ = 0;
    // No cell has index -1, so the next segni cannot take the cursor for already marked.
    dipinto_ = -1;
    if (ricarica) Oggi();
}

// ---- GrigliaAgenda ----

void TAppWin::Esegui(int id)
{
    if (const int c = indiceColore(id); c >= 0) {
        Colore(c);
        return;
    }
    switch (id) {
    case cm::Avanti:
        Avanti();
        break;
    case cm::Indietro:
        Indietro();
        break;
    case cm::Oggi:
        Oggi();
        break;
    case cm::AnnullaColore:
        AnnullaColore();
        break;
    case cm::Modifica:
        Modifica();
        break;
    case cm::CercaCorrente:
        (void)CercaCorrente(); // the list, when any, went to apriLista
        break;
    case cm::CercaPerData:
        (void)CercaPerData(); // the same
        break;
    case cm::StampaMemo:
        (void)StampaMemo(); // a memo not printed has said why
        break;
    case cm::VaiAData:
        VaiAData();
        break;
    case cm::Taglia:
        (void)Taglia(); // a refusal leaves the appointment where it was
        break;
    case cm::Copia:
        (void)Copia(); // the same
        break;
    case cm::Incolla:
        (void)Incolla(); // refusals have shown their box
        break;
    case cm::Elimina:
        Elimina();
        break;
    case cm::Stampa:
        (void)Stampa(); // cancelled or reported by the print job
        break;
    case cm::Anteprima:
        (void)Anteprima(); // the same
        break;
    case cm::ImpostaStampante:
        ImpostaStampante();
        break;
    default:
        break;
    }
}

// The dates are borrowed and may be null, and then moving by period and loading do nothing.
// Nothing is loaded or repainted here: the new dates reach the grid with the next Ricarica.
void TAppWin::ImpostaDate(TArrayCellaL* date)
{
    date_ = date;
    colonne_ = date ? date->Conta() : 0;
}

void TAppWin::MostraVista(int vista, bool daNomi)
{
    switch (vista) {
    case cm::Settimana:
        vistaSettimana();
        break;
    case cm::Giorno:
        vistaGiorno();
        break;
    case cm::Mese:
        // Without a month grid the command is dropped before anything changes, so the present view
        // stays.
        if (!mese_) return;
        vistaMese();
        break;
    case cm::GiorniAccoppiati:
        // In the names view a column is an agenda, so the cursor keeps its row and takes the
        // column of the current agenda. With 20 rows, cursor 25 and agenda 2 it becomes 5 + 40 =
        // 45.
        cursore_ = cursore_ % righe_ + agendaCorrente() * righe_;
        corrente_ = nomi_.get();
        nomi_->indice = cursore_;
        colonne_ = date_ ? date_->Conta() : 0;
        break;
    default:
        return;
    }
    // Coming back from the names view the owner selects the agenda next, which loads the grid.
    if (daNomi) return;
    Ricarica();
    dopoSpostamento();
}

void TAppWin::vistaSettimana()
{
    // The view being left translates its own position into one of the week, so this must come
    // before corrente_ changes.
    cursore_ = corrente_->IndicePerVista(owner_.settimana.lavorativi);
    corrente_ = settimana_.get();
    colonne_ = date_ ? date_->Conta() : 0;
}

void TAppWin::vistaGiorno()
{
    // The index is one of the week grid: with 20 rows, 45 means day 2, row 5. The day grid is
    // given both, while the cursor keeps only the row and so stands in the first column.
    const int i = corrente_->IndicePerVista(owner_.settimana.lavorativi);
    giorno_->ImpostaCella(i / righe_, i % righe_);
    cursore_ = i % righe_;
    corrente_ = giorno_.get();
    colonne_ = date_ ? date_->Conta() : 0;
}

void TAppWin::vistaMese()
{
    corrente_ = mese_.get();
    // The month grid supplies its own position; the cursor of the view being left is not carried
    // over.
    cursore_ = mese_->Indice();
    colonne_ = date_ ? date_->Conta() : 0;
}

// n counts from 1, while the agendas and the grids count from 0.
void TAppWin::SelezionaAgenda(int n)
{
    agende_.Corrente = n - 1;
    corrente_->ImpostaAgenda(n - 1);
    Ricarica();
    dopoSpostamento();
    // The grids each hold an agenda number. Telling the month grid, or the week grid when the
    // month is showing, keeps a later change between these views from loading the agenda selected
    // before.
    if (corrente_ == mese_.get())
        settimana_->ImpostaAgenda(n - 1);
    else if (mese_)
        mese_->ImpostaAgenda(n - 1);
}

// The timer's refresh in a network. One agenda that fails does not stop the others, and the grid
// is reloaded only after the whole round. The cursor stays where it is.
void TAppWin::AggiornaRete()
{
    if (!inRete_ || !corrente_) return;
    for (int i = 0; i < static_cast<int>(agende_.Aperte.size()); ++i)
        (void)agende_.Aggiorna(i); // an agenda that cannot be re-read has shown its error
    Ricarica();
    invalida();
}

// Loads only the current grid; another one is loaded when it becomes current. It does not repaint,
// so callers follow it with invalida or dopoSpostamento.
void TAppWin::Ricarica()
{
    const InCorso ic;
    if (corrente_ && date_) corrente_->Carica(date_, &owner_.orari);
    dipinto_ = -1;
}

// ---- Keys and mouse ----

bool TAppWin::PremiTasto(Tasto t)
{
    // Left and right move by a whole column and wrap within the row. With 20 rows and 7 columns n
    // is 140: left from 5 gives -15, then 125 (column 6, row 5), and right from 125 gives 145,
    // then 5. In each case cursore_ is set from c only after Allinea, where called, has had its
    // chance to adjust it.
    const int n = righe_ * std::max(1, colonne_);
    const int riga = cursore_ % righe_;
    int c = cursore_;
    switch (t) {
    case Tasto::Sinistra:
        c -= righe_;
        if (c < 0) c += n;
        corrente_->Allinea(c, false, n);
        cursore_ = c;
        break;
    case Tasto::Destra:
        c += righe_;
        if (c >= n) c %= righe_;
        corrente_->Allinea(c, false, n);
        cursore_ = c;
        break;
    case Tasto::Su:
        // Up from the first row goes to the last row of the same column, not to the column before.
        if (riga == 0) {
            c += righe_ - 1;
        } else {
            --c;
            corrente_->Allinea(c, false, n);
        }
        cursore_ = c;
        scorriU(cursore_ % righe_);
        break;
    case Tasto::Giu:
        ++c;
        // A multiple of righe_ means that the step left the column, so it goes back to its top:
        // with 20 rows, 39 becomes 40 and then 20.
        if (c % righe_ == 0)
            c -= righe_;
        else
            corrente_->Allinea(c, true, n);
        cursore_ = c;
        // Asking for the row after the cursor makes the grid scroll one step early, before the
        // cursor would stand on the last visible row.
        scorriD(cursore_ % righe_ + 1);
        break;
    case Tasto::Inizio:
        c -= riga;
        corrente_->Allinea(c, false, n);
        cursore_ = c;
        scorriD(cursore_ % righe_);
        break;
    case Tasto::Fine:
        c += righe_ - 1 - riga;
        corrente_->Allinea(c, false, n);
        cursore_ = c;
        scorriU(cursore_ % righe_);
        break;
    case Tasto::PaginaGiu:
        // The page keys return at once because the move by period has already marked the cursor
        // and repainted.
        Avanti();
        return true;
    case Tasto::PaginaSu:
        Indietro();
        return true;
    case Tasto::Invio:
        Modifica();
        return true;
    case Tasto::MaiuscF9:
        if (menu)
            menu({(cursore_ / righe_) * owner_.cella.cx + 2 * owner_.etichetta.cx,
                  (cursore_ % righe_) * owner_.cella.cy + owner_.etichetta.cy / 2});
        return true;
    case Tasto::F9:
        break;
    }
    segni();
    return true;
}

// Returns false when the click meets no cell or no agenda is open. With a row height of 20, a
// scroll of 3 rows and y = 45, the row is (60 + 45) / 20 = 5.
bool TAppWin::Clic(gdi::Point p, bool destro)
{
    if (!agende_.Aperto) return false;
    const int h = std::max(1, owner_.etichetta.cy), w = std::max(1, owner_.cella.cx);
    if (p.x < owner_.etichetta.cx) return false;
    const int colonna = (p.x - owner_.etichetta.cx) / w;
    const int riga = (scorrimento_ * h + p.y) / h;
    // A negative y needs its own test, because integer division rounds towards zero: -5 / 20 gives
    // row 0.
    if (p.y < 0 || riga > righe_ - 1 || colonna > colonne_ - 1) return false;
    int c = riga + colonna * righe_;
    corrente_->Allinea(c, false, righe_ * std::max(1, colonne_));
    cursore_ = c;
    segni();
    if (destro && menu) menu(p);
    return true;
}

// For moves downwards: a row past the bottom edge scrolls by one, a row above the top edge takes
// the grid back to its start, as Inizio needs.
void TAppWin::scorriD(int riga)
{
    const int h = std::max(1, owner_.etichetta.cy);
    const int y = h * (riga - scorrimento_);
    if (y + h > altezzaVisibile_)
        ImpostaScorrimento(scorrimento_ + 1);
    else if (y < 0)
        ImpostaScorrimento(0);
}

// The mirror of scorriD: a row above the top edge scrolls back by one, a row past the bottom edge
// jumps to the end, as Fine and the wrap of Su need.
void TAppWin::scorriU(int riga)
{
    const int h = std::max(1, owner_.etichetta.cy);
    const int y = h * (riga - scorrimento_);
    if (y < 0)
        ImpostaScorrimento(scorrimento_ - 1);
    else if (y + h > altezzaVisibile_)
        ImpostaScorrimento(MassimoScorrimento());
}

int TAppWin::MassimoScorrimento() const
{
    // Scrolling counts in whole rows, and only fully visible ones are deducted: 24 rows of height
    // 20 in 210 units show 10, so the maximum is 14. A grid that fits gives 0.
    const int h = std::max(1, owner_.etichetta.cy);
    return std::max(0, righe_ - altezzaVisibile_ / h);
}

void TAppWin::ImpostaScorrimento(int righe)
{
    scorrimento_ = std::clamp(righe, 0, MassimoScorrimento());
}

// ---- Painting ----

void TAppWin::Disegna(gdi::Canvas& dc)
{
    const gdi::LogFont vecchio = dc.selectFont(owner_.carattere);
    const int h = owner_.etichetta.cy, lw = owner_.etichetta.cx, cw = owner_.cella.cx;
    dc.fillRect({0, 0, lw, righe_ * h}, gdi::colours::LightGray);
    const gdi::BkMode bk = dc.setBkMode(gdi::BkMode::Transparent);
    owner_.orari.Disegna(dc, {0, -1, lw, h - 1}, 0, 0);
    dc.setBkMode(bk);
    const bool aperto = agende_.Aperto;
    // With no agenda open only an empty grid of thin dotted lines is drawn. The pen and the font
    // of the canvas are put back at the end.
    const gdi::Pen vecchiaPenna =
        dc.selectPen(aperto ? gdi::Pen{gdi::PenStyle::Solid, 2, gdi::colours::LightGray}
                            : gdi::Pen{gdi::PenStyle::Dot, 1, gdi::colours::LightGray});
    for (int i = 0; i <= righe_; ++i)
        dc.line({lw + 1, i * h}, {lw + cw * colonne_, i * h});
    for (int j = 0; j <= colonne_; ++j)
        dc.line({lw + cw * j, 0}, {lw + cw * j, righe_ * h});
    if (aperto && corrente_) corrente_->Disegna(dc, {lw, 1, lw + cw, owner_.cella.cy + 1});
    dc.selectPen(vecchiaPenna);
    dc.selectFont(vecchio);
}

void TAppWin::segni()
{
    // dipinto_ is the index marked last. Callers that changed the contents under an unmoved cursor
    // must set it to -1 first, or nothing is repainted.
    if (cursore_ == dipinto_ || !corrente_) return;
    // The grids and labels keep their cursor as they paint its mark: they are told on a scratch page
    // and the widget repaints what shows.
    gdi::RecordingCanvas dc;
    const int h = owner_.etichetta.cy, lw = owner_.etichetta.cx;
    gdi::Rect r{lw, 1, lw + owner_.cella.cx, owner_.cella.cy + 1};
    corrente_->DisegnaCursore(dc, cursore_, r);
    gdi::Rect ro{0, -1, lw, h - 1};
    owner_.orari.DisegnaCursore(dc, cursore_ % righe_, ro, 0, 0);
    if (date_) {
        gdi::Rect rd{lw - 1, h, lw - 1 + owner_.cella.cx, h + owner_.cella.cy};
        date_->DisegnaCursore(dc, cursore_ / righe_, rd, 0, 0);
    }
    dipinto_ = cursore_;
    invalida();
}

// To be called when the period, the view or the contents changed, even if the cursor index did
// not. The last invalida also covers the case where segni returned early for want of a grid.
void TAppWin::dopoSpostamento()
{
    if (corrente_) corrente_->Allinea(cursore_, false, righe_ * std::max(1, colonne_));
    dipinto_ = -1;
    segni();
    invalida();
}

void TAppWin::invalida()
{
    if (ridisegna) ridisegna();
}

void TAppWin::PortaCursore(int i)
{
    cursore_ = std::clamp(i, 0, std::max(0, righe_ * std::max(1, colonne_) - 1));
    const int riga = cursore_ % righe_;
    const int h = std::max(1, owner_.etichetta.cy);
    if (riga < scorrimento_)
        ImpostaScorrimento(0);
    else if (riga >= altezzaVisibile_ / h + scorrimento_)
        ImpostaScorrimento(riga);
    dopoSpostamento();
    if (fuoco) fuoco();
}

// ---- Period and date ----

void TAppWin::Avanti()
{
    const InCorso ic;
    if (!date_) return;
    // The dates move first, since the grid is handed them to load the new period.
    date_->SpostaPeriodo(1);
    corrente_->Sposta(1, date_, &owner_.orari);
    dopoSpostamento();
}

void TAppWin::Indietro()
{
    const InCorso ic;
    if (!date_) return;
    date_->SpostaPeriodo(-1);
    corrente_->Sposta(-1, date_, &owner_.orari);
    dopoSpostamento();
}

void TAppWin::VaiA(const dbkit::TData& d)
{
    if (!date_) return;
    // date_ works on a copy, so whatever it does to it, the day grid still receives the date asked
    // for.
    dbkit::TData giorno = d;
    date_->ImpostaData(giorno);
    if (corrente_ == giorno_.get()) giorno_->ImpostaData(d);
    Ricarica();
    dopoSpostamento();
}

void TAppWin::VaiAData()
{
    // Held while the box is open, so the timer cannot reload the grid behind it. Cancelling or
    // typing an invalid date leaves the view as it is.
    const InCorso ic;
    ui::InputRequest r;
    r.caption = "Vai alla data";
    r.label = "Data:";
    const std::optional<std::string> testo = ui::current().inputText(r);
    if (!testo) return;
    const dbkit::TData d(core::primiCaratteri(*testo, 11));
    if (d.isValid()) VaiA(d);
}

// ---- Appointments ----

void TAppWin::regolaNomi()
{
    if (corrente_ != nomi_.get()) return;
    const int a = cursore_ / righe_;
    nomi_->ImpostaAgenda(a);
    agende_.Corrente = a;
}

void TAppWin::Modifica()
{
    if (!agende_.Aperto) return;
    regolaNomi();
    if (ModificaAppuntamento(agende_, date_, &owner_.orari, corrente_)) invalida();
}

void TAppWin::Elimina()
{
    if (!agende_.Aperto) return;
    regolaNomi();
    const std::string testo = corrente_->Testo();
    if (testo.empty()) return;
    if (ui::messageBox("Confermi la cancellazione", testo, ui::Icon::None, ui::Buttons::OkCancel) ==
        ui::Answer::Ok)
        (void)CancellaCorrente(); // a refusal has shown the engine's error
}

// Deletes without asking; Elimina asks first. The agenda is written before the grid is touched, so
// a refusal leaves the grid as it was.
bool TAppWin::CancellaCorrente()
{
    if (!agende_.Aperto) return false;
    const InCorso ic;
    // The length is read before Svuota empties the cell. It counts the cells after the first: a
    // length of 2 frees three cells.
    const int n = corrente_->Durata();
    TAppuntamentoRec rec;
    corrente_->DataOraCorrente(&rec);
    if (!agende_.Cancella(agendaCorrente(), &rec)) return false;
    corrente_->Svuota();
    for (int i = 0; i <= n; ++i)
        corrente_->ImpostaOccupato(cursore_ + i, false);
    invalida();
    return true;
}

bool TAppWin::Copia()
{
    if (!agende_.Aperto) return false;
    regolaNomi();
    return corrente_->CopiaInAppunti();
}

bool TAppWin::Taglia()
{
    if (!agende_.Aperto) return false;
    const InCorso ic;
    // Deleting what did not reach the clipboard would lose it.
    if (!Copia()) return false;
    // Copia has already run regolaNomi, which CancellaCorrente does not do itself.
    return CancellaCorrente();
}

bool TAppWin::Incolla()
{
    if (!agende_.Aperto) return false;
    regolaNomi();
    ui::Ui& u = ui::current();
    TAppuntamentoRec rec;
    std::string nota;
    // A copied appointment block comes before plain text. A block that cannot be read ends the
    // paste, without falling back on the text.
    if (const std::optional<ui::Bytes> dati = u.clipboardData(kFormatoBloccoAppuntamento)) {
        auto letto = LeggiBlocco(*dati);
        if (!letto) {
            ui::messageBox("Gli appunti non contengono un appuntamento valido", "Attenzione");
            return false;
        }
        rec = std::move(letto->first);
        nota = std::move(letto->second);
    } else if (const std::optional<std::string> testo = u.clipboardText(); testo && !testo->empty()) {
        rec = daTesto(*testo);
    } else {
        ui::messageBox("Appunti non disponibili", "");
        return false;
    }

    int vecchio = 0;
    bool sovrascrivi = false;
    if (const std::string attuale = corrente_->Testo(); !attuale.empty()) {
        if (ui::messageBox("Ricoprire l'appuntamento corrente", attuale, ui::Icon::None,
                           ui::Buttons::OkCancel) != ui::Answer::Ok)
            return false;
        sovrascrivi = true;
        vecchio = corrente_->Durata();
        TAppuntamentoRec posto;
        corrente_->DataOraCorrente(&posto);
        // The appointment to be covered must still be readable in the agenda, or the paste stops
        // before writing. The record read is not used further.
        if (!agende_.Leggi(agendaCorrente(), &posto, nullptr)) return false;
    }
    // The pasted record takes the date and time of the cursor's cell in place of those it was
    // copied from.
    corrente_->DataOraCorrente(&rec);
    rec.Coperto = false;
    const int n = rec.Tempo;
    const int riga = cursore_ % righe_;
    // The appointment must end within its column: with 20 rows, row 17 and length 2 ends on row 19
    // and fits, length 3 does not. Length 0 fits on any row.
    bool libero = !(n > 0 && riga + n > righe_ - 1);
    // Cells up to vecchio belong to the appointment being replaced, so only those beyond it must
    // be free: with an old length of 1 and a new one of 3, cells 2 and 3 are checked.
    for (int i = vecchio + 1; libero && n > vecchio && i <= n; ++i)
        if (corrente_->Occupato(cursore_ + i)) libero = false;
    if (!libero) {
        ui::messageBox("Orario non disponibile", "Attenzione");
        return false;
    }
    const InCorso ic;
    // The note is passed on only when the record refers to one and its text came along; otherwise
    // null.
    const std::string* conNota = !rec.Nota.empty() && !nota.empty() ? &nota : nullptr;
    if (!agende_.Scrivi(agendaCorrente(), &rec, conNota, !sovrascrivi)) return false;
    corrente_->ImpostaCorrente(rec);
    // The old cells are freed before the new ones are marked. Going from length 3 to 1 frees four
    // cells and marks two; in the reverse order the new marks would be wiped.
    for (int i = 0; i <= vecchio; ++i)
        corrente_->ImpostaOccupato(cursore_ + i, false);
    for (int i = 0; i <= n; ++i)
        corrente_->ImpostaOccupato(cursore_ + i, true);
    invalida();
    return true;
}

void TAppWin::Colore(int n)
{
    if (!agende_.Aperto || n < 0 || n >= static_cast<int>(ColoriAppuntamenti.size())) return;
    const InCorso ic;
    regolaNomi();
    if (corrente_->Colora(static_cast<std::int32_t>(ColoriAppuntamenti[static_cast<std::size_t>(n)])))
        invalida();
}

void TAppWin::AnnullaColore()
{
    if (!agende_.Aperto) return;
    const InCorso ic;
    regolaNomi();
    // Colour 0 stands for no colour.
    if (corrente_->Colora(0)) invalida();
}

// ---- Printing ----

bool TAppWin::Stampa()
{
    // Both flags stay up until the print has ended, so the timer cannot reload the grid that the
    // printout is reading.
    const InCorso ic;
    const InStampaScope is;
    gdi::Size m1, m2;
    LeggiMarginiStampa(m1, m2);
    TAgPrintout p(owner_.TitoloCorrente(), m1, m2, date_, &owner_.orari, corrente_);
    return StampaAgenda(p, StampanteAgenda());
}

bool TAppWin::Anteprima()
{
    const InCorso ic;
    const InStampaScope is;
    gdi::Size m1, m2;
    LeggiMarginiStampa(m1, m2);
    TAgPrintout p(owner_.TitoloCorrente(), m1, m2, date_, &owner_.orari, corrente_);
    return AnteprimaAgenda(p, StampanteAgenda(), m1, m2);
}

void TAppWin::ImpostaStampante()
{
    const InCorso ic;
    QPrinter& p = StampanteAgenda();
    ui::PrintRequest r;
    // The page setup starts from the shared printer's present settings, and they are written back
    // only if the user confirms.
    r.settings = gdi::readPrintSettings(p);
    if (const std::optional<ui::PrintSettings> s = ui::current().pageSetup(r)) gdi::applyPrintSettings(*s, p);
}

// ---- Searches ----

std::optional<TAppuntamentoRec> TAppWin::criteriCorrenti() const
{
    // An empty cell gives no criteria. MostraRisultati then receives null, and the list has no
    // mode box.
    if (!corrente_ || corrente_->Testo().empty()) return std::nullopt;
    TAppuntamentoRec r;
    corrente_->DataOraCorrente(&r);
    r.Testo = corrente_->Testo();
    r.Badge = corrente_->BadgeCorrente();
    return r;
}

std::shared_ptr<TAppListBox> TAppWin::CercaCorrente()
{
    if (!agende_.Aperto) return nullptr;
    ElencoRicerca l;
    {
        // The inner block ends the wait cursor before a message box or the list can appear.
        const ui::WaitCursor attesa;
        corrente_->CercaUguali(&l, false);
    }
    const std::optional<TAppuntamentoRec> c = criteriCorrenti();
    // The pointer is to the local c, which outlives the call; the list keeps the criteria by
    // value.
    return MostraRisultati(std::move(l), c ? &*c : nullptr, true);
}

bool TAppWin::StampaMemo()
{
    if (!agende_.Aperto) return false;
    ElencoRicerca l;
    {
        const ui::WaitCursor attesa;
        corrente_->CercaUguali(&l, true);
    }
    const std::optional<TAppuntamentoRec> c = criteriCorrenti();
    // With false the list is not handed to apriLista: it is built only to print its lines, here
    // without the print dialog, and is released on return.
    const std::shared_ptr<TAppListBox> lista = MostraRisultati(std::move(l), c ? &*c : nullptr, false);
    return lista && lista->Stampa(false);
}

std::shared_ptr<TAppListBox> TAppWin::CercaPerData()
{
    if (!agende_.Aperto) return nullptr;
    TAppuntamentoRec criteri;
    TRicercaApp d(criteri);
    // Cancelling the dialog ends the search without a message.
    if (!ui::dialogs().run(d)) return nullptr;
    ElencoRicerca l;
    {
        const ui::WaitCursor attesa;
        (void)agende_.Cerca(criteri, &l, false); // a failed search has shown its error: nothing found
    }
    return MostraRisultati(std::move(l), &criteri, true);
}

std::shared_ptr<TAppListBox> TAppWin::CercaPaziente()
{
    ui::Ui& u = ui::current();
    TAppuntamentoRec criteri;
    bool daOggi = true;
    if (const std::optional<ui::Bytes> dati = u.clipboardData(kFormatoBloccoAppuntamento)) {
        const auto letto = LeggiBlocco(*dati);
        if (!letto) {
            ui::messageBox("Gli appunti non contengono un appuntamento valido", "Attenzione");
            return nullptr;
        }
        criteri = letto->first;
        // Stays true for a name pasted as text and becomes false for a copied appointment; it is
        // handed on to Cerca below.
        daOggi = false;
    } else if (const std::optional<std::string> testo = u.clipboardText(); testo && !testo->empty()) {
        criteri = daTesto(*testo);
    } else {
        ui::messageBox("Appunti non disponibili", "");
        return nullptr;
    }
    ElencoRicerca l;
    {
        const ui::WaitCursor attesa;
        (void)agende_.Cerca(criteri, &l, daOggi); // as above
    }
    return MostraRisultati(std::move(l), &criteri, true);
}

std::shared_ptr<TAppListBox> TAppWin::MostraRisultati(ElencoRicerca righe, const TAppuntamentoRec* criteri,
                                                      bool mostra)
{
    // An empty result is reported here, so callers receive either null or a list with at least one
    // line.
    if (righe.empty()) {
        ui::messageBox("Nessun appuntamento trovato", criteri ? criteri->Testo : std::string());
        return nullptr;
    }
    // weak_from_this gives a live reference only if a shared_ptr owns this window; otherwise the
    // list would take its grid window for gone.
    auto lista = std::make_shared<TAppListBox>(std::move(righe), criteri, weak_from_this(), agende_);
    if (mostra && apriLista) apriLista(lista);
    return lista;
}

} // namespace clinora::agenda
