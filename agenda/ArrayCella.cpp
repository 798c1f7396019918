// The grids of the book (see ArrayCella.h).
#include "agenda/ArrayCella.h"

#include "agenda/Cursori.h"
#include "agenda/FileDBAg.h"
#include "agenda/StatoCanvas.h"
#include "agenda/TabellaAgenda.h"
#include "core/AnStruct.h"
#include "platform/ui/Ui.h"

#include <algorithm>
#include <type_traits>

namespace clinora::agenda {

namespace {

// What the template reads and writes of each kind of cell.
bool coperto(const Cella& c)
{
    return c.rec.Coperto;
}
bool coperto(const CellaM& c)
{
    // The month record has no fields for the two marks, so CellaM keeps them beside `rec`. These
    // overloads hide the difference and let TArrayCella be written once for both kinds of cell.
    return c.Coperto;
}
void impostaCoperto(Cella& c, bool v)
{
    c.rec.Coperto = v;
}
void impostaCoperto(CellaM& c, bool v)
{
    c.Coperto = v;
}
bool attivo(const Cella& c)
{
    return c.rec.Attivo != 0;
}
bool attivo(const CellaM& c)
{
    return c.Attivo != 0;
}
const std::string& testo(const Cella& c)
{
    return c.rec.Testo;
}
const std::string& testo(const CellaM& c)
{
    return c.rec.Iniziale;
}
void disegna(const Cella& c, gdi::Canvas& dc, gdi::Rect& r, bool cursore, int tipo)
{
    c.Disegna(dc, r, cursore, tipo);
}
void disegna(const CellaM& c, gdi::Canvas& dc, gdi::Rect& r, bool cursore, int)
{
    c.Disegna(dc, r, cursore);
}
void azzeraCella(Cella& c)
{
    c.rec = TAppuntamentoRec{};
}
void azzeraCella(CellaM& c)
{
    c.rec = TAppuntamentoMeseRec{};
    // The mark lies outside the record, so resetting `rec` alone would leave the slot occupied.
    c.Coperto = false;
}
void impostaAttivo(Cella& c, bool v)
{
    c.rec.Attivo = v ? 1 : 0;
}
void impostaAttivo(CellaM& c, bool v)
{
    c.Attivo = v ? 1 : 0;
}

// The first character of a text (UTF-8).
std::string iniziale(std::string_view t)
{
    return std::string(core::primiCaratteri(t, 1));
}

// The date part of a header label, the text of a time label.
std::string dataEtichetta(const TArrayCellaL& a, int i)
{
    const CellaL* l = a.Etichetta(i);
    // The first four characters of a header label stand before the date: a label of 14 characters
    // gives a date of 10, one of four or fewer gives an empty text.
    return l != nullptr && l->testo.size() > 4 ? l->testo.substr(4) : std::string();
}
std::string testoEtichetta(const TArrayCellaL& a, int i)
{
    const CellaL* l = a.Etichetta(i);
    return l != nullptr ? l->testo : std::string();
}

// Transparent background and, with `penna`, the grid's light-grey pen two pixels wide for a painting;
// the drawing state is restored after it.
class StatoPenna
{
public:
    // stato_ is built before the body runs, so it holds the state from before the changes made
    // here.
    StatoPenna(gdi::Canvas& dc, bool penna) : stato_(dc)
    {
        dc.setBkMode(gdi::BkMode::Transparent);
        if (penna) dc.selectPen(gdi::solidPen(gdi::colours::LightGray, 2));
    }

private:
    StatoCanvas stato_;
};

} // namespace

// ---- The interface ----

void TAbsArrayCellaPaint::Disegna(gdi::Canvas& dc, gdi::Rect first)
{
    DisegnaRighe(dc, first, 0, Righe());
}

void TAbsArrayCellaPaint::RettangoloCorrente(gdi::Rect& r, int n) const
{
    const gdi::Size s = cella_ != nullptr ? *cella_ : gdi::Size{r.width(), r.height()};
    const int R = Righe();
    // The cells run down each column and then on to the next. With 20 rows, index 45 is column 2,
    // row 5.
    r = r.offset((indice / R) * s.cx, (indice % R) * s.cy);
    // The rectangle grows by n more rows, for an appointment that covers further slots.
    r.bottom += n * s.cy;
}

// ---- Every grid of cells ----

template <class T> void TArrayCella<T>::Crea(int colonne)
{
    // The old cells are destroyed here, so a pointer taken from CellaA does not survive a call of
    // Crea.
    celle.clear();
    const int n = std::max(0, colonne) * Righe();
    for (int i = 0; i < n; ++i)
        celle.push_back(std::make_unique<T>());
    // A cursor beyond the new end goes back to the first cell.
    if (indice >= n) indice = 0;
}

template <class T> T* TArrayCella<T>::CellaA(int i) const
{
    return i >= 0 && i < static_cast<int>(celle.size()) ? celle[static_cast<std::size_t>(i)].get() : nullptr;
}

template <class T> T* TArrayCella<T>::CellaCorrente()
{
    return CellaA(indice);
}

template <class T>
void TArrayCella<T>::DisegnaColonne(gdi::Canvas& dc, gdi::Rect first, int c0, int c1, int da, int n,
                                    int tipo) const
{
    const int R = Righe();
    // `da` is limited first, so that R - da is not negative. With 20 rows, da = 15 and n = 10
    // leave 5 rows to paint.
    da = std::clamp(da, 0, R);
    n = std::clamp(n, 0, R - da);
    const StatoPenna stato(dc, !InStampa);
    const bool parte = da > 0 || da + n < R;
    if (parte) {
        // Only these rows: what an appointment paints beyond them belongs to another page.
        dc.save();
        dc.intersectClipRect({first.left - 1, first.top - 1, first.left + (c1 - c0) * first.width() + 2,
                              first.top + n * first.height() + 1});
    }
    const int h = first.height();
    for (int c = c0; c < c1; ++c) {
        // The loop does not move r after painting a cell: it is passed by reference, and the
        // cell's Disegna is relied on to leave it at the next row. Only the branches that skip
        // that call for this row move it by h.
        gdi::Rect r = first;
        for (int riga = da; riga < da + n; ++riga) {
            const int i = c * R + riga;
            const T* cella = CellaA(i);
            if (cella == nullptr) {
                r = r.offset(0, h);
                continue;
            }
            if (riga == da && parte && coperto(*cella) && testo(*cella).empty()) {
                // An appointment that starts above: its part from this row.
                int s = i;
                // Goes back to the cell that holds the text. The test on c * R below rejects a
                // start found in the previous column, which is another day or agenda.
                Allinea(s, false, 0);
                if (s >= c * R && s < i && !testo(*CellaA(s)).empty()) {
                    // The appointment is painted whole from its real start, and the clip hides the
                    // rows above. If it starts at row 8 and the page at row 10, its rectangle
                    // moves up two rows. The copy leaves r in place for the loop.
                    gdi::Rect su = r.offset(0, -(i - s) * h);
                    disegna(*CellaA(s), dc, su, s == indice, tipo);
                }
                r = r.offset(0, h);
                continue;
            }
            disegna(*cella, dc, r, i == indice, tipo);
        }
        first = first.offset(first.width(), 0);
    }
    if (parte) dc.restore();
}

template <class T> void TArrayCella<T>::DisegnaRighe(gdi::Canvas& dc, gdi::Rect first, int da, int n)
{
    // Cells divided by rows gives the number of columns, so all of them are painted.
    DisegnaColonne(dc, first, 0, NumeroCelle() / Righe(), da, n, Tipo());
}

template <class T>
void TArrayCella<T>::Ridisegna(gdi::Canvas& dc, int i, gdi::Rect r, bool segno, int tipo) const
{
    const T* cella = CellaA(i);
    if (cella == nullptr) return;
    if (segno || !testo(*cella).empty()) {
        disegna(*cella, dc, r, segno, tipo);
        return;
    }
    // An empty cell that loses the cursor is wiped white and framed again, which removes the
    // cursor's mark. The null brush keeps an active slot white; an inactive one is filled with its
    // own brush.
    dc.fillRect(r, gdi::colours::White);
    const gdi::Brush prima = dc.selectBrush(attivo(*cella) ? gdi::kNullBrush : PennelloNonAttivo);
    dc.rectangle({r.left, r.top - 1, r.right + 1, r.bottom});
    dc.selectBrush(prima);
}

template <class T> void TArrayCella<T>::DisegnaCursore(gdi::Canvas& dc, int i, gdi::Rect& first)
{
    // When the cursor does not move, `first` comes back unchanged; otherwise it comes back as the
    // rectangle of the new cell.
    if (i == indice) return;
    const StatoPenna stato(dc, true);
    gdi::Rect vecchio = first;
    // Must come before `indice` changes, since RettangoloCorrente reads it to find the old cell.
    RettangoloCorrente(vecchio, 0);
    Ridisegna(dc, indice, vecchio, false, Tipo());
    indice = i;
    RettangoloCorrente(first, 0);
    Ridisegna(dc, indice, first, true, Tipo());
}

template <class T> void TArrayCella<T>::Allinea(int& i, bool avanti, int limite) const
{
    const int n = NumeroCelle();
    if (i < 0) i = 0;
    if (n == 0) return;
    if (i >= n) i = n - 1;
    if (!avanti) {
        // A covered cell without text is the continuation of an appointment, so the walk ends on
        // the cell where it starts. It does not stop at the top of a column.
        while (i > 0 && coperto(*CellaA(i)) && testo(*CellaA(i)).empty())
            --i;
        return;
    }
    for (;;) {
        const T& c = *CellaA(i);
        if (!coperto(c) || !testo(c).empty()) return;
        ++i;
        if ((limite > 0 && i >= limite) || i >= n) {
            // Nothing was found before the limit or the end, so the index goes back by one column.
            // With 20 rows and 100 cells, a walk that reaches 100 ends on 80, the top of the last
            // column.
            i -= Righe();
            return;
        }
    }
}

template <class T> bool TArrayCella<T>::Colora(std::int32_t colore)
{
    T* c = CellaCorrente();
    if (c == nullptr || archivio_ == nullptr) return false;
    // The table comes first: when it refuses, the cell keeps the colour that is stored.
    if (!archivio_->CambiaColore(agenda, colore, c->rec.Data, c->rec.Ora)) return false;
    c->rec.Colore = colore;
    return true;
}

template <class T> bool TArrayCella<T>::CopiaInAppunti()
{
    const T* c = CellaCorrente();
    return c != nullptr && archivio_ != nullptr && c->CopiaInAppunti(*archivio_, agenda);
}

template <class T> void TArrayCella<T>::DataOraCorrente(TAppuntamentoRec* rec) const
{
    const T* c = CellaCorrente();
    if (c == nullptr || rec == nullptr) return;
    // Only these two fields are written; the rest of `rec` stays as the caller filled it.
    rec->Data = c->rec.Data;
    rec->Ora = c->rec.Ora;
}

template <class T> bool TArrayCella<T>::Occupato(int i) const
{
    const T* c = CellaA(i);
    return c != nullptr && coperto(*c);
}

template <class T> void TArrayCella<T>::ImpostaOccupato(int i, bool v)
{
    if (T* c = CellaA(i)) impostaCoperto(*c, v);
}

template <class T> void TArrayCella<T>::ImpostaCorrente(const TAppuntamentoRec& rec)
{
    T* c = CellaCorrente();
    if (c == nullptr) return;
    // Decided at compile time, because the month record has no Testo, Nota, Stato or Badge and the
    // other branch would not compile for it.
    if constexpr (std::is_same_v<T, Cella>) {
        c->rec.Testo = std::string(core::primiCaratteri(rec.Testo, kLunghezzaAppunt));
        c->rec.Nota = IntestazioneNota(rec.Nota);
        c->rec.Stato = rec.Stato;
        c->rec.Badge = rec.Badge;
    } else {
        c->rec.Iniziale = iniziale(rec.Testo);
    }
    // Changes the cell in memory, not the table. The further slots that Tempo takes are not marked
    // here; that goes through ImpostaOccupato, cell by cell.
    c->rec.Tempo = rec.Tempo;
    c->rec.Colore = rec.Colore;
}

template <class T> std::int16_t TArrayCella<T>::Durata() const
{
    const T* c = CellaCorrente();
    return c != nullptr ? c->rec.Tempo : std::int16_t{0};
}

template <class T> std::string TArrayCella<T>::Testo() const
{
    const T* c = CellaCorrente();
    return c != nullptr ? testo(*c) : std::string();
}

template <class T> std::string TArrayCella<T>::BadgeCorrente() const
{
    if constexpr (std::is_same_v<T, Cella>) {
        const T* c = CellaCorrente();
        return c != nullptr ? c->rec.Badge : std::string();
    } else {
        return {};
    }
}

template <class T> void TArrayCella<T>::CercaUguali(ElencoRicerca* risultati, bool daOggi)
{
    // A month cell holds no text to search by.
    if constexpr (std::is_same_v<T, Cella>) {
        const T* c = CellaCorrente();
        // Without a text there is nothing to search by, and `risultati` is left as it was.
        if (c == nullptr || c->rec.Testo.empty() || archivio_ == nullptr) return;
        TAppuntamentoRec cosa;
        DataOraCorrente(&cosa);
        cosa.Testo = c->rec.Testo;
        cosa.Badge = c->rec.Badge;
        (void)archivio_->Cerca(cosa, risultati, daOggi); // a refused date was told by the search
    } else {
        (void)risultati;
        (void)daOggi;
    }
}

template <class T> void TArrayCella<T>::Svuota()
{
    T* c = CellaCorrente();
    if (c == nullptr) return;
    if constexpr (std::is_same_v<T, Cella>) {
        c->rec.Testo.clear();
        c->rec.Nota.clear();
        c->rec.Stato.clear();
        c->rec.Badge.clear();
    } else {
        c->rec.Iniziale.clear();
    }
    // The date, the time and the occupied mark stay, so the cell is still a valid slot. The table
    // is not touched.
    c->rec.Colore = 0;
    c->rec.Tempo = 0;
}

template <class T> void TArrayCella<T>::azzera(int i, const std::string& data, const std::string& ora)
{
    T* c = CellaA(i);
    if (c == nullptr) return;
    // Clears first, since the reset also wipes the date and time written next. The slot then
    // starts as active, and the loaders switch it off where the day mask says so.
    azzeraCella(*c);
    c->rec.Data = data;
    c->rec.Ora = ora;
    impostaAttivo(*c, true);
}

template <class T>
void TArrayCella<T>::leggiColonna(int c, const std::string& data, const TArrayCellaL& orari, int ag)
{
    // Needs a successful ImpostaPeriodo and InizioGiorno and cells already reset by azzera. Each
    // call of the store answers for one free slot or one appointment, and `riga` must advance by
    // the same number of slots to stay in step with it.
    const int R = Righe();
    int riga = 0;
    while (riga < R) {
        // A record emptied for every step, so that nothing of the previous appointment stays.
        std::conditional_t<std::is_same_v<T, Cella>, TAppuntamentoRec, TAppuntamentoMeseRec> rec;
        rec.Data = data;
        rec.Ora = testoEtichetta(orari, riga);
        int k = 0;
        if constexpr (std::is_same_v<T, Cella>)
            k = archivio_->LeggiProssimo(&rec, ag);
        else
            k = archivio_->LeggiProssimoBreve(&rec, ag);
        // The day holds nothing more: the remaining rows stay as azzera left them.
        if (k == TFileDBAg::kFineGiorno) return;
        if (k == TFileDBAg::kPostoVuoto) {
            ++riga;
            continue;
        }
        T& cella = *CellaA(c * R + riga);
        // The slot's own date, time and marks are saved from the copy of the record below, so the
        // cell stays tied to its row whatever the store wrote in those fields.
        const bool eraAttivo = attivo(cella);
        rec.Data = cella.rec.Data;
        rec.Ora = cella.rec.Ora;
        if constexpr (std::is_same_v<T, Cella>) {
            rec.Coperto = cella.rec.Coperto;
            rec.Attivo = cella.rec.Attivo;
        }
        cella.rec = rec;
        impostaAttivo(cella, eraAttivo);
        // A negative Tempo counts as 0. An appointment at row 5 with Tempo 2 marks rows 5, 6 and
        // 7, and reading goes on at row 8. The test j < R stops a long one at the end of its
        // column, so it does not mark the next day.
        const int extra = std::max<int>(0, rec.Tempo);
        for (int j = riga; j <= riga + extra && j < R; ++j)
            impostaCoperto(*CellaA(c * R + j), true);
        riga += extra + 1;
        // Checked only after the record is stored, because this code comes together with the last
        // appointment.
        if (k == TFileDBAg::kUltimo) return;
    }
}

// The template's bodies are in this source file, so other files can link only against the kinds
// instantiated here. A new kind of cell needs a line here and its own set of the overloads above.
template class TArrayCella<Cella>;
template class TArrayCella<CellaM>;

// ---- Week grid ----

void TArrayCellaSett::Carica(TArrayCellaL* date, TArrayCellaL* orari)
{
    if (date == nullptr || orari == nullptr || archivio_ == nullptr || !archivio_->Aperto()) return;
    const ui::WaitCursor attesa;
    const int D = date->Conta(), R = Righe();
    // The cells are made again only when their number changes; otherwise they are reused and the
    // cursor keeps its place.
    if (NumeroCelle() != D * R) Crea(D);
    for (int c = 0; c < D; ++c)
        for (int r = 0; r < R; ++r)
            azzera(c * R + r, dataEtichetta(*date, c), testoEtichetta(*orari, r));
    if (const auto* sett = dynamic_cast<const TArrayCellaLDateSett*>(date)) {
        // `d` counts weekdays and `c` the columns shown. Days off have no column in this view, so
        // with only Saturday off, Sunday (d = 6) is column 5. With labels of another type the
        // slots all stay active.
        int c = 0;
        for (int d = 0; d < 7 && c < D; ++d) {
            if (sett->lavorativi[static_cast<std::size_t>(d)] == 0) continue;
            const std::string maschera = archivio_->Maschera(agenda, d);
            for (int r = 0; r < R; ++r)
                impostaAttivo(*CellaA(c * R + r), PostoAttivo(maschera, r));
            ++c;
        }
    }
    if (D == 0) return;
    const LetturaUnica lettura(*archivio_, agenda); // the week in one read, over once it is loaded
    // The period runs from the first to the last column. If the store refuses it, the grid stays
    // empty with its dates, times and active marks set.
    if (!archivio_->ImpostaPeriodo(agenda, dataEtichetta(*date, 0), dataEtichetta(*date, D - 1))) return;
    for (int c = 0; c < D; ++c) {
        const std::string data = dataEtichetta(*date, c);
        if (archivio_->InizioGiorno(data, agenda)) leggiColonna(c, data, *orari, agenda);
    }
}

// ---- Names grid ----

void TArrayCellaNomi::Carica(TArrayCellaL* date, TArrayCellaL* orari)
{
    const auto* nomi = dynamic_cast<const TArrayCellaLDateNomi*>(date);
    if (nomi == nullptr || orari == nullptr || archivio_ == nullptr) return;
    const ui::WaitCursor attesa;
    const std::string giorno = nomi->testoData.size() > 4 ? nomi->testoData.substr(4) : std::string();
    // The columns are agendas and share one day, so a single weekday picks the mask in each of
    // them.
    const int w = GiornoSettimana(dbkit::TData::fromText(giorno));
    const int A = nomi->Conta(), R = Righe();
    if (NumeroCelle() != A * R) Crea(A);
    for (int a = 0; a < A; ++a) {
        const std::string maschera = archivio_->Maschera(a, w);
        for (int r = 0; r < R; ++r) {
            azzera(a * R + r, giorno, testoEtichetta(*orari, r));
            impostaAttivo(*CellaA(a * R + r), PostoAttivo(maschera, r));
        }
    }
    // An agenda that cannot be read leaves only its own column empty; the others are still loaded.
    for (int a = 0; a < A; ++a)
        if (archivio_->ImpostaPeriodo(a, giorno, giorno) && archivio_->InizioGiorno(giorno, a))
            leggiColonna(a, giorno, *orari, a);
}

int TArrayCellaNomi::IndicePerVista(const Lavorativi& lavorativi) const
{
    const int R = Righe();
    const Cella* primo = CellaA(0);
    const int w = primo != nullptr ? GiornoSettimana(dbkit::TData::fromText(primo->rec.Data)) : 0;
    // Keeps the row and moves to the column of the shown day. With 20 rows, index 65 is row 5; if
    // Posizione gives 2, the result is 45.
    return indice % R + R * Posizione(lavorativi, w);
}

// ---- Month grid ----

void TArrayCellaMese::Carica(TArrayCellaL* date, TArrayCellaL* orari)
{
    if (date == nullptr || orari == nullptr || archivio_ == nullptr || !archivio_->Aperto()) return;
    const ui::WaitCursor attesa;
    const int D = date->Conta(), R = Righe();
    if (NumeroCelle() != D * R) Crea(D);
    for (int c = 0; c < D; ++c) {
        // The column modulo 7 is taken as the weekday, so the first label must be a Monday. Column
        // 9 gives 2, a Wednesday.
        const std::string maschera = archivio_->Maschera(agenda, c % 7);
        for (int r = 0; r < R; ++r) {
            azzera(c * R + r, dataEtichetta(*date, c), testoEtichetta(*orari, r));
            impostaAttivo(*CellaA(c * R + r), PostoAttivo(maschera, r));
        }
    }
    if (const auto* mese = dynamic_cast<const TArrayCellaLDateMese*>(date)) {
        // Unlike in the week, days off keep their columns here and only become inactive. For d = 6
        // the inner loop visits columns 6, 13, 20 and so on.
        for (int d = 0; d < 7; ++d) {
            if (mese->lavorativi[static_cast<std::size_t>(d)] != 0) continue;
            for (int c = d; c < D; c += 7)
                for (int r = 0; r < R; ++r)
                    impostaAttivo(*CellaA(c * R + r), false);
        }
    }
    if (D == 0) return;
    const LetturaUnica lettura(*archivio_, agenda); // the month in one read, as the week
    if (!archivio_->ImpostaPeriodo(agenda, dataEtichetta(*date, 0), dataEtichetta(*date, D - 1))) return;
    for (int c = 0; c < D; ++c) {
        const std::string data = dataEtichetta(*date, c);
        if (archivio_->InizioGiorno(data, agenda)) leggiColonna(c, data, *orari, agenda);
    }
}

int TArrayCellaMese::IndicePerVista(const Lavorativi& lavorativi) const
{
    const CellaM* c = CellaCorrente();
    if (c == nullptr || c->Attivo == 0) return 0;
    const int R = Righe();
    // Reduces the month's column to its weekday and keeps the row. With 20 rows, index 185 is
    // column 9, so weekday 2, row 5. An inactive slot has already answered 0 above.
    return R * Posizione(lavorativi, (indice / R) % 7) + indice % R;
}

// ---- Day grid ----

Cella* TArrayCellaGiorn::CellaCorrente()
{
    // The day grid has no cells of its own: it shows one column of the week grid. Its `indice` is
    // that column, not a cell number, and the row is kept apart in rigaSelezionata_.
    return settimana_->CellaA(indice * Righe() + rigaSelezionata_);
}

void TArrayCellaGiorn::DisegnaRighe(gdi::Canvas& dc, gdi::Rect first, int da, int n)
{
    settimana_->DisegnaColonne(dc, first, indice, indice + 1, da, n, Tipo());
}

void TArrayCellaGiorn::DisegnaCursore(gdi::Canvas& dc, int riga, gdi::Rect& first)
{
    if (riga == rigaSelezionata_) return;
    const StatoPenna stato(dc, true);
    const int h = first.height();
    // Paints the old cell while settimana_->indice and rigaSelezionata_ still point to it. segui()
    // then runs after the row changes and before the second Ridisegna, which reads the week's
    // index again.
    settimana_->Ridisegna(dc, settimana_->indice, first.offset(0, rigaSelezionata_ * h), false, Tipo());
    rigaSelezionata_ = riga;
    segui();
    first = first.offset(0, rigaSelezionata_ * h);
    settimana_->Ridisegna(dc, settimana_->indice, first, true, Tipo());
}

void TArrayCellaGiorn::RettangoloCorrente(gdi::Rect& r, int n) const
{
    const int h = cella_ != nullptr ? cella_->cy : r.height();
    r = r.offset(0, rigaSelezionata_ * h);
    r.bottom += n * h;
}

void TArrayCellaGiorn::ImpostaAgenda(int i)
{
    agenda = i;
    // The week grid reads the tables, so it must hold the same agenda number.
    settimana_->ImpostaAgenda(i);
}

void TArrayCellaGiorn::Allinea(int& i, bool avanti, int limite) const
{
    // The row is turned into an index of the week grid, aligned there, and the movement is applied
    // back to the row. On day 2 with 20 rows, row 5 is cell 45; if the appointment starts at 43,
    // the row becomes 3.
    const int prima = indice * Righe() + std::max(0, i);
    int k = prima;
    settimana_->Allinea(k, avanti, limite != 0 ? settimana_->NumeroCelle() : 0);
    i = std::max(0, i) + (k - prima);
}

void TArrayCellaGiorn::Sposta(int passo, TArrayCellaL*, TArrayCellaL* orari)
{
    const int g = indice + passo;
    // Inside the loaded week only the column changes and nothing is read again. With five days of
    // 20 rows, a step from column 4 to 5 would need 120 cells, so the week is loaded instead.
    if (g >= 0 && (g + 1) * Righe() <= settimana_->NumeroCelle()) {
        indice = g;
        segui();
        return;
    }
    // Loads whatever the labels show at this moment; nothing here moves them to another week. The
    // selected row is kept, on the last day when going back and on the first when going forward.
    settimana_->Carica(etichette_, orari);
    ImpostaCella(g < 0 ? std::max(0, etichette_->Conta() - 1) : 0, rigaSelezionata_);
}

void TArrayCellaGiorn::Carica(TArrayCellaL*, TArrayCellaL* orari)
{
    // The date labels passed in are ignored: the whole week is loaded from the grid's own labels,
    // so that later steps between its days need no reading.
    settimana_->Carica(etichette_, orari);
}

void TArrayCellaGiorn::ImpostaCella(int giorno, int riga)
{
    // Neither value is checked against the grid, so the caller must pass an existing column and
    // row.
    indice = giorno;
    rigaSelezionata_ = riga;
    segui();
}

void TArrayCellaGiorn::ImpostaData(const dbkit::TData& d)
{
    const Lavorativi& l = etichette_->lavorativi;
    int w = GiornoSettimana(d);
    // A day off has no column, so the choice falls on the working day that PrimoLavorativo finds
    // from Monday, or on weekday 0 when there is none. Only the column changes: the row stays and
    // nothing is loaded.
    if (l[static_cast<std::size_t>(w)] == 0) w = PrimoLavorativo(l, 0).value_or(0);
    indice = Posizione(l, w);
    segui();
}

} // namespace clinora::agenda
