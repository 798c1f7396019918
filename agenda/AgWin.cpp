// The client window of the book as logic (see AgWin.h).
#include "agenda/AgWin.h"

#include "agenda/AgendaIni.h"
#include "agenda/ArrayCella.h"
#include "agenda/Cella.h"
#include "agenda/FileDBAg.h"
#include "agenda/Globali.h"
#include "agenda/OraMinuto.h"
#include "agenda/OrariGruppo.h"
#include "core/AnStruct.h"
#include "platform/ipc/Window.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <array>

namespace clinora::agenda {

int UltimaVista = -1;
bool OperazioneInCorso = false;
unsigned ContatoreTimer = 0;
std::string TestoAppuntamento;

namespace {

// The main program's window class, and the copy-data kind of an appointment text.
constexpr const char* kClassePrincipale = "ORDIVA_WINDOW";
constexpr std::int64_t kCopiaAppuntamento = 500;
constexpr std::size_t kMaxTestoAppuntamento = 100;

profile::IniFile definizioni()
{
    return profile::IniFile(path::toNative(FileDefinizioniAgende()));
}
profile::IniFile agendaLocale()
{
    return profile::IniFile(path::toNative(FileAgendaIni(false)));
}

class TimerQt final : public TimerAgenda
{
public:
    void Avvia(int periodoMs, std::function<void()> scatto) override
    {
        // A second start replaces the earlier QTimer, which is destroyed together with its
        // connection, so two timers never tick side by side.
        timer_ = std::make_unique<QTimer>();
        QObject::connect(timer_.get(), &QTimer::timeout, [f = std::move(scatto)] { f(); });
        timer_->start(periodoMs);
    }
    void Ferma() override { timer_.reset(); }

private:
    std::unique_ptr<QTimer> timer_;
};

} // namespace

std::unique_ptr<TimerAgenda> CreaTimerQt()
{
    return std::make_unique<TimerQt>();
}

// TAgWin::Esegui asks this before its own commands and the registered handlers, so a handler set
// for one of these ids would not be reached.
bool ComandoDellaGriglia(int id)
{
    static constexpr std::array kGriglia = {cm::Avanti,
                                            cm::Indietro,
                                            cm::Oggi,
                                            cm::AnnullaColore,
                                            cm::Modifica,
                                            cm::CercaCorrente,
                                            cm::CercaPerData,
                                            cm::StampaMemo,
                                            cm::VaiAData,
                                            cm::Taglia,
                                            cm::Copia,
                                            cm::Incolla,
                                            cm::Elimina,
                                            cm::Stampa,
                                            cm::ImpostaStampante,
                                            cm::Anteprima,
                                            104,
                                            105,
                                            106,
                                            120,
                                            121,
                                            122};
    return std::find(kGriglia.begin(), kGriglia.end(), id) != kGriglia.end() || (id >= 15621 && id <= 15626);
}

// An appointment with tempo 1 at an interval of 30 gives "60" on the second line, because tempo
// counts the intervals after the first. Empty data and ora are allowed and leave empty lines.
std::string ComponiTestoAppuntamento(std::string_view testo, int tempo, int intervallo, std::string_view data,
                                     std::string_view ora, std::string_view badge)
{
    std::string t(core::primiCaratteri(testo, 41));
    t += '\n' + std::to_string((tempo + 1) * intervallo) + '\n';
    t += std::string(data.substr(0, 10)) + '\n' + std::string(ora.substr(0, 5)) + '\n';
    t += std::string(core::primiCaratteri(badge, 15)) + '\n';
    // The NUL becomes part of the string, so it counts in the size that cmCartelle checks and is
    // sent along with the text.
    t += '\0';
    return t;
}

void RiempiOrari(TArrayCellaLOrari& orari)
{
    // The same clamped hours as the free-slot checks and the day masks, so a damaged setting can
    // neither show rows past midnight nor offer a slot the book then refuses.
    const OrariGruppo o = LeggiOrariGruppo(FileDefinizioniAgende(), GruppoCorrente);
    // The old labels go first, since this also runs again on a live window after the hours
    // changed. IntervalloOrari is the interval cmCartelle later multiplies by.
    orari.Svuota();
    orari.IntervalloOrari = o.Intervallo;
    for (const OraMinuto& posto : o.Posti())
        orari.Aggiungi(posto.InTesto(), 0);
}

Lavorativi LeggiLavorativi()
{
    const profile::IniFile ini = definizioni();
    Lavorativi l{};
    for (int d = 0; d < 7; ++d)
        l[d] = ini.readInt(SezioneGiorni, std::to_string(d), 1);
    return l;
}

// ---- Construction ----

TAgWin::TAgWin(TFileDBAg& agende, std::unique_ptr<TimerAgenda> timer)
    : agende_(agende), timer_(timer ? std::move(timer) : CreaTimerQt())
{
    // The order matters: the group must be open before riempiDate reads the names of its agendas,
    // and the time labels must exist before LeggiGiorniAttivi is given their count.
    agende_.ApriGruppo(GruppoCorrente);
    RipristinaUnitaIniziale();
    RiempiOrari(orari);
    agende_.LeggiGiorniAttivi(orari.Conta());
    riempiDate();
    const profile::IniFile locale = agendaLocale();
    AltezzaCella = locale.readInt("Celle", "Altezza", 0);
    ColoriInStampa = locale.readInt("Stampa", "Colori", 1) != 0;
    // A positive height from the settings replaces the default row height; 0 leaves the rows to
    // follow the font in CalcolaMisure.
    if (AltezzaCella > 0) etichetta.cy = cella.cy = AltezzaCella;
}

TAgWin::~TAgWin()
{
    // The timer's callback holds this object's address, so it must stop before the members go
    // away.
    timer_->Ferma();
}

void TAgWin::riempiDate()
{
    const Lavorativi l = LeggiLavorativi();
    dbkit::TData oggi = dbkit::TData::today();
    // Going back by today's weekday index reaches the first day of the week: an index of 2 starts
    // the week two days ago.
    settimana.primoGiorno = oggi - GiornoSettimana(oggi);
    settimana.Riempi(l);
    nomi.lavorativi = l;
    mese.lavorativi = l;
    mese.Svuota();
    // The month first gets its fixed number of blank labels, and ImpostaData then sets its period
    // on them.
    for (int i = 0; i < TArrayCellaLDateMese::kGiorni; ++i)
        mese.Aggiungi({}, 1);
    dbkit::TData d = oggi;
    mese.ImpostaData(d);
    nomi.Svuota();
    // A null entry still gets an empty label, so that column i of the names view keeps standing
    // for agenda i; cmVista relies on this when it turns the column into an agenda number.
    for (const auto& a : agende_.Aperte)
        nomi.Aggiungi(a ? a->Nome : std::string(), 1);
    // The date is set again so the names view starts from today whatever the month's ImpostaData
    // left in it.
    d = oggi;
    nomi.ImpostaData(d);
}

void TAgWin::SetupWindow()
{
    minutiRefresh_ = 0;
    // The grid must have been given before this call: without one no timer is started and
    // minutiRefresh_ stays 0.
    if (griglia_ && griglia_->InRete()) {
        const int n =
            profile::IniFile(path::toNative(FileOrdivaAgende())).readInt(kSezioneRete, "Timer Agenda", 5);
        minutiRefresh_ = n > 0 ? static_cast<unsigned>(n) : 5;
        timer_->Avvia(60000, [this] { EvTimer(); });
    }
    // The first client just records the week view, which its members already select. A later
    // client replays the view chosen before, and any other stored value is ignored.
    if (UltimaVista == -1)
        UltimaVista = cm::Settimana;
    else if (UltimaVista >= cm::Settimana && UltimaVista <= cm::Mese)
        cmVista(UltimaVista);
}

void TAgWin::EvTimer()
{
    // With 5 minutes, five ticks raise the counter from 0 to 5 and the sixth resets it and
    // refreshes. The counter is shared by successive clients, so a new window carries on the
    // count.
    if (ContatoreTimer < minutiRefresh_) {
        ++ContatoreTimer;
        return;
    }
    // The reset comes before the check for a running operation, so a refresh skipped for that
    // reason waits a whole further round instead of being tried at the next tick.
    ContatoreTimer = 0;
    if (!OperazioneInCorso) Esegui(cm::Refresh);
}

// ---- Sizes and painting ----

void TAgWin::CalcolaMisure(gdi::Canvas& dc)
{
    const CellaL* prima = orari.Etichetta(0);
    const gdi::LogFont vecchio = dc.selectFont(carattere);
    const gdi::Size s = dc.textExtent(prima ? prima->testo : "00:00");
    dc.selectFont(vecchio);
    etichetta = s;
    // The height set in the settings wins over the measured one, while the width of the time
    // column still comes from the font.
    if (AltezzaCella > 0) etichetta.cy = AltezzaCella;
    cella.cy = etichetta.cy;
}

void TAgWin::CalcolaCella(int larghezza, int barra)
{
    cella.cy = etichetta.cy;
    int resto = larghezza - etichetta.cx;
    if (griglia_ && griglia_->ConScorrimento()) resto -= barra;
    // No label at all (no working day): the cells keep a width rather than dividing by zero.
    const int n = std::max(1, correnti->Conta());
    // For a width of 800, a time column of 40 and a scroll bar of 16, seven labels get 744 / 7 =
    // 106 each. The outer minimum keeps a column at least 1 wide when the window is narrower than
    // the time column.
    cella.cx = std::max(1, resto / n);
}

// The row height must be current before this runs, as the bands and the scroll range derive from
// it. The sizes passed in are kept so that a later change of view or font can recompute the cell
// width without a new layout.
Disposizione TAgWin::Disponi(int larghezza, int altezza, int barra)
{
    larghezza_ = larghezza;
    barra_ = barra;
    const int n = orari.Conta(), h = std::max(1, etichetta.cy);
    Disposizione d;
    // The grid starts under the title and label bands, one pixel up and one to the left.
    d.griglia = {-1, 2 * h - 1, larghezza, altezza};
    // When all the rows fit, the grid ends at the last of them: 20 rows of 16 in a height of 600
    // compare 335 with 570, and the bottom is 22 * 16 - 1 = 351.
    if ((n + 1) * h - 1 < altezza - 2 * h + 2) {
        d.griglia.bottom = (n + 2) * h - 1;
    } else {
        // Otherwise the rows that do not fit set the scroll range: 20 rows of 16 in a height of
        // 300 leave 270 / 16 = 16 visible, so v is 4 and the range 4 + 15 = 19. A v of 0 gives no
        // range.
        const int v = n - (altezza - 2 * h + 2) / h;
        d.scorrimentoRighe = v > 0 ? v + h - 1 : 0;
        d.griglia.bottom = altezza + 1;
    }
    CalcolaCella(larghezza, barra);
    return d;
}

void TAgWin::Disegna(gdi::Canvas& dc, gdi::Rect client)
{
    const int h = etichetta.cy;
    const gdi::LogFont vecchio = dc.selectFont(carattere);
    const gdi::Colour grigio = gdi::colours::LightGray;
    const bool aperto = agende_.Aperto;
    // The title band takes the agenda's colour when a single agenda is shown; the names view mixes
    // agendas and stays grey.
    const gdi::Colour titolo = aperto && singola_ ? gdi::Colour(agende_.ColoreCorrente()) : grigio;
    dc.fillRect({client.left, 0, client.right, h}, titolo);
    // The texts must not paint a background of their own over the coloured bands.
    const gdi::BkMode bk = dc.setBkMode(gdi::BkMode::Transparent);
    if (aperto) {
        const std::string t = TitoloCorrente();
        const gdi::Size s = dc.textExtent(t);
        dc.textOut({client.width() / 2 - s.cx / 2, -1}, t);
    }
    dc.fillRect({client.left, h, client.right, 2 * h}, grigio);
    // The rectangle is that of the first label, one column wide and starting one pixel inside the
    // time column.
    correnti->Disegna(dc, {etichetta.cx - 1, h, etichetta.cx - 1 + cella.cx, h + cella.cy}, 0, 0);
    // The month view also writes its first and last labels at the two ends of the title band, so
    // the period can be read there.
    if (correnti == &mese && mese.Conta() > 0) {
        dc.textOut({etichetta.cx, 0}, mese.celle.front()->testo);
        const std::string& ultimo = mese.celle.back()->testo;
        dc.textOut({client.right - dc.textExtent(ultimo).cx, 0}, ultimo);
    }
    dc.setBkMode(bk);
    dc.selectFont(vecchio);
}

// ---- Commands ----

void TAgWin::ImpostaComando(int id, std::function<void()> gestore)
{
    esterni_[id] = std::move(gestore);
}

bool TAgWin::Abilitato(int id) const
{
    switch (id) {
    case cm::Cartelle:
        return FinestraPrincipale != nullptr;
    case cm::Esci:
        return FinestraPrincipale == nullptr;
    case cm::Refresh:
        return griglia_ && griglia_->InRete();
    // Unknown ids count as enabled here; Esegui turns them down at the end, when no handler is
    // found.
    default:
        return true;
    }
}

bool TAgWin::Spuntato(int id) const
{
    if (id == cm::ColoriStampa) return ColoriInStampa;
    if (id == cm::Nomi) return NomiVisibili;
    return false;
}

bool TAgWin::Esegui(int id)
{
    if (!Abilitato(id)) return false;
    if (ComandoDellaGriglia(id)) {
        // A grid command is reported as run even when there is no grid to run it.
        if (griglia_) griglia_->Esegui(id);
        return true;
    }
    if (id >= cm::Agenda1 && id <= cm::Agenda12) {
        // Agenda numbers count from 1: command 301 gives 1 and 312 gives 12.
        selezionaAgenda(id - 300);
        return true;
    }
    switch (id) {
    case cm::Settimana:
    case cm::Giorno:
    case cm::Mese:
        cmVista(id);
        return true;
    case cm::GiorniAccoppiati:
        cmGiorniAccoppiati();
        return true;
    case cm::Cartelle:
        cmCartelle();
        return true;
    case cm::ColoriStampa:
        cmColoriStampa();
        return true;
    case cm::Nomi:
        NomiVisibili = !NomiVisibili;
        return true;
    case cm::Refresh:
        if (griglia_) griglia_->AggiornaRete();
        return true;
    default:
        break;
    }
    const auto it = esterni_.find(id);
    // An id registered with an empty function is treated like one that was never registered.
    if (it == esterni_.end() || !it->second) return false;
    it->second();
    return true;
}

int TAgWin::Vista() const
{
    return singola_ ? vistaSingola_ : cm::GiorniAccoppiati;
}

dbkit::TData TAgWin::dataCorrente()
{
    const CellaL* l = correnti->Corrente();
    // Labels without a current one fall back to today, so a change of view has a date to go to.
    return l ? DataIntestazione(l->testo) : dbkit::TData::today();
}

void TAgWin::mostra(TArrayCellaL* date, int vista, bool daNomi)
{
    // The labels change first because CalcolaCella divides the width by their count. The grid then
    // gets the labels, and the view is shown last, when the cell width already fits them.
    correnti = date;
    if (griglia_) griglia_->ImpostaDate(date);
    CalcolaCella(larghezza_, barra_);
    if (griglia_) griglia_->MostraVista(vista, daNomi);
}

void TAgWin::cmVista(int vista)
{
    if (premiBottone) premiBottone(vista);
    // The choice is stored before the names view is left, because selezionaAgenda reads
    // vistaSingola_ to decide which labels to show.
    vistaSingola_ = vista;
    UltimaVista = vista;
    if (!singola_) {
        selezionaAgenda(nomi.corrente + 1); // the agenda of the column under the cursor
        return;
    }
    // The month keeps the period it already has; the week and the day are moved to the date under
    // the cursor.
    if (vista == cm::Mese) {
        mostra(&mese, vista, false);
        return;
    }
    // The date is read while the old labels are still current, before ImpostaData can move them.
    dbkit::TData d = dataCorrente();
    TArrayCellaL* nuove = vista == cm::Settimana ? static_cast<TArrayCellaL*>(&settimana) : &giorno;
    nuove->ImpostaData(d);
    mostra(nuove, vista, false);
}

// The number counts from 1. Coming from the names view, the single view is rebuilt around the day
// shown there before the grid is told which agenda to load; in single view just the agenda
// changes.
void TAgWin::selezionaAgenda(int n)
{
    if (!singola_) {
        dbkit::TData d = DataIntestazione(nomi.testoData);
        TArrayCellaL* nuove = &mese;
        if (vistaSingola_ == cm::Settimana) nuove = &settimana;
        if (vistaSingola_ == cm::Giorno) nuove = &giorno;
        if (nuove != &mese) nuove->ImpostaData(d);
        // The mode changes before the grid is told to show the view, so a call to Vista from there
        // already answers with the single view.
        singola_ = true;
        mostra(nuove, vistaSingola_, true);
    }
    // Agenda n has button 300 + n, so agenda 3 puts down 303.
    if (premiBottone) premiBottone(cm::Agenda1 - 1 + n);
    if (griglia_) griglia_->SelezionaAgenda(n);
    singola_ = true;
}

void TAgWin::cmGiorniAccoppiati()
{
    // A second call in the names view does nothing, so its day is not reset.
    if (!singola_) return;
    if (premiBottone) premiBottone(cm::GiorniAccoppiati);
    singola_ = false;
    // The day under the cursor is taken from the single view's labels, which stay current until
    // mostra replaces them.
    dbkit::TData d = dataCorrente();
    nomi.ImpostaData(d);
    mostra(&nomi, cm::GiorniAccoppiati, false);
}

void TAgWin::cmCartelle()
{
    // Without a current grid the fields stay at their initial values, and the message is still
    // composed with one interval as its minutes.
    TAbsArrayCellaPaint* g = griglia_ ? griglia_->Corrente() : nullptr;
    TAppuntamentoRec rec;
    std::string testo, badge;
    int tempo = 0;
    if (g) {
        testo = g->Testo();
        g->DataOraCorrente(&rec);
        tempo = g->Durata();
        badge = g->BadgeCorrente();
    }
    // With one-byte characters and three-digit minutes the text takes at most 80 bytes, but longer
    // encodings can exceed the limit. The global then keeps the text although nothing is sent.
    TestoAppuntamento =
        ComponiTestoAppuntamento(testo, tempo, orari.IntervalloOrari, rec.Data, rec.Ora, badge);
    // The main program gets its own copy of the text: nothing of this process is addressed from there.
    if (TestoAppuntamento.size() > kMaxTestoAppuntamento) return;
    // When no window of that class is found, the command ends quietly.
    if (const std::optional<ipc::Window> w = ipc::findWindow(kClassePrincipale)) {
        ipc::bringToFront(*w);
        (void)ipc::sendCopyData(*w, kCopiaAppuntamento,
                                TestoAppuntamento); // a main program gone says nothing
    }
}

void TAgWin::cmColoriStampa()
{
    ColoriInStampa = !ColoriInStampa;
    (void)agendaLocale().writeString("Stampa", "Colori", ColoriInStampa ? "1" : "0"); // kept for this run
}

void TAgWin::ImpostaCarattere(const gdi::LogFont& f, gdi::Canvas& dc)
{
    carattere = f;
    const CellaL* prima = orari.Etichetta(0);
    const gdi::LogFont vecchio = dc.selectFont(carattere);
    etichetta = dc.textExtent(prima ? prima->testo : "00:00");
    dc.selectFont(vecchio);
    cella.cy = etichetta.cy;
    // The new font changes the width of the time column, so the columns are divided again over the
    // last laid-out width.
    CalcolaCella(larghezza_, barra_);
}

void TAgWin::RicaricaOrari()
{
    RiempiOrari(orari);
    // The day masks are read for the new number of slots, hence after the labels and before the
    // cells are built.
    agende_.LeggiGiorniAttivi(orari.Conta());
    if (griglia_) griglia_->CreaCelle();
}

void TAgWin::RicaricaGiorni()
{
    // This fills all the date labels again from today, so the period that was shown is not kept.
    riempiDate();
    if (griglia_) griglia_->CreaCelle();
}

void TAgWin::AggiornaAgende()
{
    // The names view is left through its normal command while the old labels still hold the day,
    // before they are emptied below.
    if (!singola_) Esegui(cm::Agenda1);
    singola_ = true;
    // The names are built again from the open agendas, so that columns and agenda numbers agree
    // after one was opened or closed.
    nomi.Svuota();
    for (const auto& a : agende_.Aperte)
        nomi.Aggiungi(a ? a->Nome : std::string(), 1);
    dbkit::TData d = dbkit::TData::today();
    nomi.ImpostaData(d);
    agende_.LeggiGiorniAttivi(orari.Conta());
    if (griglia_) griglia_->CreaCelle();
}

std::string TAgWin::TitoloCorrente() const
{
    return singola_ ? agende_.NomeCorrente() : nomi.testoData;
}

unsigned TAgWin::NumeroAgende() const
{
    return static_cast<unsigned>(agende_.Aperte.size());
}

} // namespace clinora::agenda
