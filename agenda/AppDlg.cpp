// The appointment dialog as logic (see AppDlg.h).
#include "agenda/AppDlg.h"

#include "agenda/AgWin.h"

#include "agenda/ArrayCella.h"
#include "agenda/ArrayCellaL.h"
#include "agenda/FileDBAg.h"
#include "core/AnStruct.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Ui.h"

#include <charconv>

namespace clinora::agenda {

namespace {

// The leading number of a field (a sign allowed); 0 when there is none.
int numero(std::string_view t)
{
    // Leading spaces are dropped by hand because from_chars does not skip them.
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    int n = 0;
    // The error result is ignored on purpose: n stays 0 when no digits lead or the number
    // overflows, and "3x" gives 3.
    std::from_chars(t.data(), t.data() + t.size(), n);
    return n;
}

std::string cut(std::string_view t, std::size_t n)
{
    return std::string(core::primiCaratteri(t, n));
}

// Date and time are left out because both records come from reading the same slot. The whole notes
// are compared as well as their headings, since a note can change below its heading.
bool stessaVersione(const TAppuntamentoRec& a, const std::string& notaA, const TAppuntamentoRec& b,
                    const std::string& notaB)
{
    return a.Testo == b.Testo && a.Colore == b.Colore && a.Tempo == b.Tempo && a.Nota == b.Nota &&
           a.Stato == b.Stato && a.Badge == b.Badge && notaA == notaB;
}

void attenzione(std::string_view testo)
{
    ui::messageBox(testo, "Attenzione", ui::Icon::Warning, ui::Buttons::Ok);
}

} // namespace

// The reply callback captures this, so the dialog must stay at one address while richiesta_ can
// call it. Without a time column righe_ is 0.
TAppDlg::TAppDlg(TFileDBAg& agende, TArrayCellaL* date, TArrayCellaLOrari* orari, int colonna, int riga,
                 TAbsArrayCellaPaint* griglia)
    : agende_(agende), date_(date), orari_(orari), griglia_(griglia), colonna_(colonna), riga_(riga),
      righe_(orari ? orari->Conta() : 0), richiesta_([this](const std::string& t) { EvCopyData(t); })
{
}

void TAppDlg::SetupWindow()
{
    agenda = cut(agende_.NomeCorrente(), 30);
    // Puts the slot's date and time into rec_ before Leggi looks the appointment up by them.
    if (griglia_) griglia_->DataOraCorrente(&rec_);
    std::string notaLetta;
    const bool trovato = griglia_ && agende_.Leggi(griglia_->agenda, &rec_, &notaLetta);
    nuovo_ = !trovato;
    // This snapshot is the baseline that confermaVersione compares with before writing; it stays
    // empty for a free slot.
    if (trovato) letto_.emplace(rec_, notaLetta);
    nota = notaLetta;
    if (trovato) {
        const std::string cella = griglia_->Testo();
        // The cell passes when its text is a beginning of the stored one: "Ros" matches "Rossi".
        // An empty cell over a stored appointment counts as out of date.
        if (cella.empty() || rec_.Testo.compare(0, cella.size(), cella) != 0) {
            ui::Box b;
            b.text = "Appuntamento variato da un altro utente\nEffettuare un refresh di rete";
            b.caption = "Attenzione";
            b.icon = ui::Icon::Information;
            b.beep = true;
            ui::current().messageBox(b);
        }
    }
    if (auto* n = dynamic_cast<TArrayCellaLDateNomi*>(date_))
        giorno = n->testoData;
    else if (const CellaL* l = date_ ? date_->Corrente() : nullptr)
        giorno = l->testo;
    if (const CellaL* o = orari_ ? orari_->Etichetta(riga_) : nullptr) inizio = o->testo;
    inizio_ = OraMinuto::DaTesto(inizio);
    mostraRecord();
}

void TAppDlg::mostraRecord()
{
    testo = rec_.Testo;
    badge = rec_.Badge;
    // Tempo counts the slots after the first, while the field shows the total: a stored 2 appears
    // as "3", and the end lies three intervals after the start.
    tempo = std::to_string(rec_.Tempo + 1);
    fine = fineDopo(rec_.Tempo + 1);
    stato.ImpostaStato(rec_.Stato.empty() ? 0 : numero(rec_.Stato));
}

std::string TAppDlg::fineDopo(int n) const
{
    OraMinuto t = inizio_;
    const int passo = orari_ ? orari_->IntervalloOrari : 30;
    for (int i = 0; i < n; ++i)
        t.Avanza(passo);
    return t.InTesto();
}

// Zero, negative or non-numeric input is replaced by "1"; other text is kept as typed. Too long a
// length is not refused here but in CanClose.
void TAppDlg::EvTempo(std::string_view t)
{
    int n = numero(t) - 1;
    if (n < 0) {
        n = 0;
        tempo = "1";
    } else {
        tempo = std::string(t);
    }
    fine = fineDopo(n + 1);
}

// Steps the shown end time by one interval along with the count, keeping the count between 1 and
// the rows of the column. Whether the slots are free is left to CanClose.
void TAppDlg::EvSpin(bool su)
{
    const int n = numero(tempo);
    OraMinuto t;
    t = OraMinuto::DaTesto(fine);
    const int passo = orari_ ? orari_->IntervalloOrari : 30;
    if (su) {
        if (n >= righe_) return;
        t.Avanza(passo);
        tempo = std::to_string(n + 1);
    } else {
        if (n <= 1) return;
        t.Arretra(passo);
        tempo = std::to_string(n - 1);
    }
    fine = t.InTesto();
}

bool TAppDlg::confermaVersione()
{
    if (griglia_ == nullptr) return false;
    TAppuntamentoRec ora;
    ora.Data = rec_.Data;
    ora.Ora = rec_.Ora;
    std::string notaOra;
    const bool c = agende_.Leggi(griglia_->agenda, &ora, &notaOra);
    // Nothing changed in two cases: the slot holds exactly the version read before, or it was
    // empty then and is empty now.
    if (c ? (letto_ && stessaVersione(letto_->first, letto_->second, ora, notaOra)) : !letto_) return true;

    std::string t;
    if (!c)
        t = "L'appuntamento è stato cancellato da un altro utente dopo l'apertura di questa finestra.\n\n"
            "Sì: registra questi dati come nuovo appuntamento.\nNo: mostra il posto libero.";
    else if (!letto_)
        t = "Un altro utente ha inserito nel frattempo in questo orario l'appuntamento \"" + ora.Testo +
            "\".\n\nSì: registra questi dati al posto del suo.\nNo: mostra il suo appuntamento.";
    else
        t = "L'appuntamento è stato variato da un altro utente dopo l'apertura di questa finestra: ora è \"" +
            ora.Testo + "\".\n\nSì: registra questi dati al posto dei suoi.\nNo: mostra la sua versione.";
    if (ui::messageBox(t, "Attenzione", ui::Icon::Question, ui::Buttons::YesNo) == ui::Answer::Yes) {
        // Stored over the version read just now (or again as new when it went); it keeps its colour.
        nuovo_ = !c;
        if (c) rec_.Colore = ora.Colore;
        return true;
    }
    // The dialog shows what is stored now; its next OK compares with that.
    nuovo_ = !c;
    if (c) {
        letto_.emplace(ora, notaOra);
        rec_ = ora;
    } else {
        letto_.reset();
        rec_ = TAppuntamentoRec{};
        // The blank record still needs the slot's date and time, which later reads and the write
        // use to find it.
        rec_.Data = ora.Data;
        rec_.Ora = ora.Ora;
    }
    nota = notaOra;
    mostraRecord();
    if (aggiornato) aggiornato();
    return false;
}

bool TAppDlg::CanClose()
{
    int n = numero(tempo) - 1;
    if (n < 0) n = 0;
    bool entra = true;
    // The last slot must stay within the column: with 20 rows and row 18, one extra slot ends on
    // row 19 and fits, two do not.
    if (n != 0 && righe_ - 1 < riga_ + n) entra = false;
    // Cells are numbered down each column: 20 rows, column 2, row 3 give 43.
    const int base = righe_ * colonna_ + riga_;
    // Slots the appointment already covers are marked occupied by itself, so checking starts after
    // them: growing from Tempo 1 to 3 tests base + 2 and base + 3.
    if (entra && n != 0 && rec_.Tempo < n)
        for (int i = rec_.Tempo + 1; i <= n && entra; ++i)
            if (griglia_ && griglia_->Occupato(base + i)) entra = false;
    if (!entra) {
        attenzione("Orario non disponibile");
        return false;
    }
    if (testo.empty()) {
        attenzione("Introdurre l'appuntamento");
        return false;
    }
    // Asked last, once the input is valid, so the user is not questioned about data that would be
    // refused. It also returns false without a grid, which the lines below rely on.
    if (!confermaVersione()) return false;

    const std::int16_t vecchio = rec_.Tempo;
    // Changes go into a copy, so a failed write leaves rec_ as it was and OK can be tried again.
    TAppuntamentoRec r = rec_;
    r.Testo = cut(testo, kLunghezzaTesto);
    r.Tempo = static_cast<std::int16_t>(n);
    r.Nota = IntestazioneNota(nota);
    r.Stato = stato.Stato() != 0 ? std::to_string(stato.Stato()) : std::string();
    r.Badge = cut(badge, kLunghezzaBadge);
    if (!agende_.Scrivi(griglia_->agenda, &r, r.Nota.empty() ? nullptr : &nota, nuovo_)) return false;
    rec_ = r;
    griglia_->ImpostaCorrente(rec_);
    // Old cells are freed before the new ones are marked, because the ranges overlap. Shrinking
    // from Tempo 3 to 1 leaves base + 2 and base + 3 free.
    for (int i = 0; i <= vecchio; ++i)
        griglia_->ImpostaOccupato(base + i, false);
    for (int i = 0; i <= n; ++i)
        griglia_->ImpostaOccupato(base + i, true);
    return true;
}

// Only sends the request; the name comes back through EvCopyData, and nothing is stored until OK.
void TAppDlg::CmRicerca()
{
    if (!richiesta_.Chiedi())
        attenzione("Il programma principale non risponde: impossibile cercare il paziente.");
}

void TAppDlg::EvCopyData(const std::string& t)
{
    const NomePaziente n = DividiNomePaziente(t);
    testo = cut(n.testo, kLunghezzaTesto);
    badge = cut(n.badge, kLunghezzaBadge);
    if (aggiornato) aggiornato();
}

bool ModificaAppuntamento(TFileDBAg& agende, TArrayCellaL* date, TArrayCellaLOrari* orari,
                          TAbsArrayCellaPaint* griglia)
{
    if (griglia == nullptr || orari == nullptr || !agende.Aperto) return false;
    int colonna = 0, riga = 0;
    if (const auto* g = dynamic_cast<const TArrayCellaGiorn*>(griglia)) {
        riga = g->RigaSelezionata();
    } else {
        const int R = griglia->Righe();
        // The inverse of the numbering in CanClose: index 43 with 20 rows gives column 2, row 3.
        colonna = griglia->Indice() / R;
        riga = griglia->Indice() % R;
    }
    if (riga < 0 || riga >= orari->Conta() || griglia->Indice() < 0) return false;
    // The destructor restores the earlier value on every way out, exceptions included, so an outer
    // operation that had already raised the flag keeps it raised.
    struct Occupato
    {
        bool prima = OperazioneInCorso;
        Occupato() { OperazioneInCorso = true; }
        ~Occupato() { OperazioneInCorso = prima; }
    } occupato;
    TAppDlg dialogo(agende, date, orari, colonna, riga, griglia);
    return ui::dialogs().run(dialogo);
}

} // namespace clinora::agenda
