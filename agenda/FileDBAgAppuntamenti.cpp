// The appointments of the open agendas: the walk of a day, look-ups, stores, recolours, deletions and
// the clipboard copy (see FileDBAg.h).
//
// Look-ups and changes of one appointment go through an agenda's unranged clone, so that they neither
// depend on nor disturb the period and the walk of its cursor. A change is one engine transaction: the
// row read is taken again under its record lock and compared with what was read, the day's other rows
// are checked for the slots the appointment takes, and only then is it written.
#include "agenda/FileDBAg.h"

#include "agenda/CampiRiga.h"
#include "agenda/TabellaAgenda.h"
#include "platform/engine/Result.h"
#include "platform/text/Text.h"
#include "platform/ui/Ui.h"

#include <algorithm>
#include <type_traits>
#include <variant>

namespace clinora::agenda {

namespace {

using engine::Record;
using engine::Result;
namespace rc = engine::rc;
namespace cf = campoAgenda;

using campi::convertiData;
using campi::convertiOra;
using campi::intero;
using campi::leggiNota;
using campi::riempi;
using campi::testo;
using campi::vuoto;

// Two rows hold the same values in every field.
bool stessiValori(const Record& a, const Record& b)
{
    // Fields are numbered from 1, so the loop runs up to and including kCampiAgenda. The first
    // difference settles the answer.
    for (int k = 1; k <= kCampiAgenda; ++k) {
        const engine::Value va = a.value(k), vb = b.value(k);
        // Values of different kinds already differ. This test also has to come before the visit:
        // std::get below would throw if `vb` held another alternative than `va`.
        if (va.index() != vb.index()) return false;
        const bool uguali = std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                const T& y = std::get<T>(vb);
                if constexpr (std::is_same_v<T, engine::Bytes>)
                    return x.data == y.data;
                else
                    return x == y;
            },
            va);
        if (!uguali) return false;
    }
    return true;
}

// Tells that the appointment read as `letta` was changed or deleted by another workstation.
void avvisoCambiato(const Record& letta, bool cancellato)
{
    // When the row's date cannot be read, `data` stays empty and the box is shown without it.
    dbkit::EngineDate giorno = 0;
    std::string data;
    if (letta.getDate(cf::Data, &giorno) == rc::Ok) data = dbkit::FormatDate(giorno);
    ui::messageBox("L'appuntamento del " + data + " alle ore " + OraInTesto(intero(letta, cf::Ora)) +
                       " è stato " + (cancellato ? "cancellato" : "modificato") +
                       " da un'altra postazione dopo che era stato letto.\n"
                       "Le modifiche non sono state registrate: rileggere la settimana e ripeterle.",
                   "Attenzione", ui::Icon::Warning, ui::Buttons::Ok);
}

} // namespace

// ---- The walk of a day ----

engine::Record& TFileDBAg::buffer1(TCursori& a)
{
    // The buffer is made at the first use and then kept by the agenda. ImpostaPeriodo,
    // InizioGiorno, the walk and ElencoAppuntamenti all share it, so whoever overwrites it outside
    // the walk must also clear `rigaValida_`.
    if (!a.riga_) a.riga_ = a.Cursore->makeRecord();
    return *a.riga_;
}

void TFileDBAg::IniziaLettura(int i)
{
    // The earlier read goes first: the assignment below would otherwise build the new transaction
    // while the old one was still held. With no agenda at `i`, no read is left open.
    FineLettura();
    if (TCursori* ag = Agenda(i))
        lettura_ = std::make_unique<engine::ReadTransaction>(std::vector<engine::Cursor*>{ag->Cursore.get()});
}

void TFileDBAg::FineLettura()
{
    // Resetting an empty pointer does nothing, so every path that may show a box can call this
    // without asking whether a read is open.
    lettura_.reset();
}

bool TFileDBAg::dataLetta(std::string_view testo, dbkit::EngineDate* data)
{
    // The first conversion is silent. Only when it fails is the read ended and the conversion
    // repeated through convertiData, which shows the box; a good text leaves the walk's read open.
    if (TestoInData(data, testo) == rc::Ok) return true;
    FineLettura();
    return convertiData(testo, data);
}

bool TFileDBAg::oraLetta(std::string_view testo, OraMotore* ora)
{
    // Same order as in dataLetta: try silently, end the read, then let convertiOra show its box.
    if (TestoInOra(ora, testo) == rc::Ok) return true;
    FineLettura();
    return convertiOra(testo, ora);
}

Result TFileDBAg::erroreLetto(Result r, std::string_view contesto)
{
    // An Ok result keeps the read open. Callers must therefore sort out the expected results, such
    // as EndOfTable, before coming here, or the walk would lose its single read.
    if (r != rc::Ok) FineLettura();
    return ErroreMotore(r, contesto);
}

bool TFileDBAg::ImpostaPeriodo(int i, std::string_view da, std::string_view a)
{
    TCursori* ag = Agenda(i);
    if (ag == nullptr) return false;
    dbkit::EngineDate inizio = 0, fine = 0;
    // Both texts are converted before the buffers or the range are touched, so a bad second date
    // leaves the agenda as it was.
    if (!dataLetta(da, &inizio) || !dataLetta(a, &fine)) return false;
    Record& basso = buffer1(*ag);
    if (!ag->limite_) ag->limite_ = ag->Cursore->makeRecord();
    basso.clear();
    ag->limite_->clear();
    // The lower limit is built in the walk's own buffer, so the row that was waiting there is gone
    // and the walk must start again with InizioGiorno.
    ag->rigaValida_ = false;
    Result r = basso.putDate(cf::Data, inizio);
    if (r == rc::Ok) r = ag->limite_->putDate(cf::Data, fine);
    // One key field is compared and both ends are included: from the 3rd to the 9th gives seven
    // whole days, whatever the times of their rows.
    if (r == rc::Ok) r = ag->Cursore->setRange(&basso, 1, true, &*ag->limite_, 1, true);
    return erroreLetto(r, "Set Range") == rc::Ok;
}

bool TFileDBAg::InizioGiorno(std::string_view data, int i)
{
    UltimaOra.clear();
    TCursori* ag = Agenda(i);
    if (ag == nullptr) return false;
    // Cleared before anything can fail: if the day has no row or the date is bad, later steps find
    // no valid row instead of one left from another day.
    ag->rigaValida_ = false;
    dbkit::EngineDate giorno = 0;
    if (!dataLetta(data, &giorno)) return false;
    Record& riga = buffer1(*ag);
    riga.clear();
    Result r = riga.putDate(cf::Data, giorno);
    // Only the date is searched, so the position found is the day's first row, which the following
    // `next` reads into the buffer.
    if (r == rc::Ok) r = ag->Cursore->setToKey(engine::KeySearch::Exact, 1, riga);
    if (r == rc::Ok) r = ag->Cursore->next(&riga);
    // An empty day is an ordinary answer, given without a box and without ending the read.
    if (r == rc::RecordNotFound || r == rc::EndOfTable) return false;
    if (erroreLetto(r, ag->Percorso) != rc::Ok) return false;
    ag->rigaValida_ = true;
    return true;
}

int TFileDBAg::avanza(TCursori& a)
{
    // Overwrites the buffer the caller was just reading, so everything needed from the current row
    // must be copied out before this call.
    const Result r = a.Cursore->next(&*a.riga_);
    if (r == rc::Ok) return kLetto;
    // At the end of the range and after a failure alike no row waits any more. The answer is
    // kUltimo in both cases, so the appointment already handed over still counts.
    a.rigaValida_ = false;
    if (r != rc::EndOfTable) (void)erroreLetto(r, a.Percorso); // the box was the answer
    return kUltimo;
}

TFileDBAg::Passo TFileDBAg::inizioPasso(int i, std::string_view data, std::string_view ora,
                                        int senzaOraLeggibile)
{
    Passo p;
    // With no agenda the Passo keeps its initial values, which end the day.
    p.agenda = Agenda(i);
    if (p.agenda == nullptr) return p;
    p.esito = kPostoVuoto;
    if (!p.agenda->rigaValida_) return p; // the day's rows are over: every later slot is empty
    p.esito = kFineGiorno;
    dbkit::EngineDate chiesta = 0;
    OraMotore oraChiesta = 0;
    if (!dataLetta(data, &chiesta) || !oraLetta(ora, &oraChiesta)) return p;
    const Record& riga = *p.agenda->riga_;
    bool senzaData = true;
    // A row of a later day ends this one. It stays in the buffer: after the last row of the 3rd,
    // the first row of the 4th waits here and stops the walk of the 3rd.
    if (riga.getDate(cf::Data, &p.giorno, &senzaData) != rc::Ok || (!senzaData && p.giorno > chiesta))
        return p;
    std::int32_t suaOra = 0;
    bool senzaOra = true;
    if (riga.getInt(cf::Ora, &suaOra, &senzaOra) != rc::Ok) {
        // The two walks differ here: LeggiProssimo ends the day, LeggiProssimoBreve takes the slot
        // as empty.
        p.esito = senzaOraLeggibile;
        return p;
    }
    p.esito = kPostoVuoto;
    if (senzaOra) return p;
    UltimaOra = OraInTesto(suaOra);
    // Row at 10:00 (36,000,000 ms) and slot 09:30 (34,200,000 ms): `scarto` is 1,800,000, a row
    // still to come. Asked at 10:30 it would be -1,800,000, a row the slots have already passed.
    p.scarto = suaOra - oraChiesta;
    if (p.scarto == 0) {
        UltimaOra.clear();
        if (vuoto(riga.textView(cf::Appunt))) { // a blank row is passed over as an empty slot
            // Nothing was put in the record, so kLetto from avanza must become kPostoVuoto;
            // kUltimo is passed on so that the caller knows no row follows.
            p.esito = avanza(*p.agenda) == kLetto ? kPostoVuoto : kUltimo;
            return p;
        }
    }
    p.confronto = true;
    return p;
}

int TFileDBAg::LeggiProssimo(TAppuntamentoRec* rec, int i)
{
    if (rec == nullptr) return kFineGiorno;
    const Passo p = inizioPasso(i, rec->Data, rec->Ora, kFineGiorno);
    if (!p.confronto) return p.esito;
    TCursori& ag = *p.agenda;
    const Record& riga = *ag.riga_;
    // `riga` refers to the walk's buffer, so the record, the copy in `letta_` and the bookmark are
    // all taken before avanza replaces it. Scrivi later uses that copy and bookmark to find the
    // row and to see whether it has changed.
    if (p.scarto == 0) {
        riempi(riga, rec);
        ag.letta_ = riga;
        [[maybe_unused]] const Result segno =
            ag.Cursore->getBookmark(&ag.segnoLetta_); // it stands on the row
        return avanza(ag);
    }
    // With 30-minute slots, an appointment at 9:00 with Tempo 2 covers 9:00, 9:30 and 10:00, and
    // the caller asks for 10:30 next. A row at 10:00 then lies before the asked slot and can no
    // longer be placed.
    if (p.scarto < 0) {
        rec->Testo = testo(riga, cf::Appunt);
        std::string dataRiga;
        FineLettura();                          // before the box
        (void)DataInTesto(p.giorno, &dataRiga); // a day that is no date had its own box
        ui::messageBox(
            "L'appuntamento di " + rec->Testo + " del " + dataRiga + " alle ore " + UltimaOra +
                " è ricoperto da quello precedente.\n"
                "Diminuire le unità tempo dell'appuntamento precedente e rileggere la settimana.\n\n"
                "Il giorno " +
                dataRiga + " non è stato letto integralemnte.",
            "Avvertimento", ui::Icon::None, ui::Buttons::Ok);
        return kFineGiorno;
    }
    // The row starts at a later slot. It is not consumed and waits in the buffer until that slot
    // is asked for.
    return kPostoVuoto;
}

int TFileDBAg::LeggiProssimoBreve(TAppuntamentoMeseRec* rec, int i)
{
    if (rec == nullptr) return kFineGiorno;
    const Passo p = inizioPasso(i, rec->Data, rec->Ora, kPostoVuoto);
    if (!p.confronto) return p.esito;
    TCursori& ag = *p.agenda;
    const Record& riga = *ag.riga_;
    if (p.scarto == 0) {
        const std::string_view t = riga.textView(cf::Appunt);
        std::size_t n = 1;
        // Takes in the UTF-8 continuation bytes (10xxxxxx), so that an accented first letter is
        // not cut: for "È", bytes C3 88, `n` becomes 2.
        while (n < t.size() && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80)
            ++n;
        rec->Iniziale = std::string(t.substr(0, n));
        rec->Colore = intero(riga, cf::Colore);
        rec->Tempo = static_cast<std::int16_t>(intero(riga, cf::Tempo));
        // Only now may the buffer move on, since `t` is a view into it. Unlike LeggiProssimo, this
        // walk leaves `letta_` and `segnoLetta_` alone, so drawing a month does not change which
        // row Scrivi takes as read.
        return avanza(ag);
    }
    return p.scarto < 0 ? kFineGiorno : kPostoVuoto;
}

// ---- One appointment ----

bool TFileDBAg::controllo(TCursori& a)
{
    if (a.controllo_) return true;
    Result r = a.Cursore->clone(&a.controllo_);
    // The clone must reach every day of the table, not only the period shown: an appointment may
    // be looked up in, or moved to, a day outside it.
    if (r == rc::Ok) r = a.controllo_->resetRange();
    if (ErroreMotore(r, a.Percorso) == rc::Ok) return true;
    // A clone that failed halfway is dropped, so the next call tries again instead of finding a
    // pointer and using it.
    a.controllo_.reset();
    return false;
}

bool TFileDBAg::chiave(TCursori& a, std::string_view data, std::string_view ora, Record& buffer)
{
    dbkit::EngineDate giorno = 0;
    OraMotore inizio = 0;
    // The order matters: the clone is made only after both texts have converted, and makeRecord
    // below needs it.
    if (!convertiData(data, &giorno) || !convertiOra(ora, &inizio) || !controllo(a)) return false;
    buffer = a.controllo_->makeRecord();
    // Only date and time are filled, the two key fields that callers search with setToKey(Exact,
    // 2).
    Result r = buffer.putDate(cf::Data, giorno);
    if (r == rc::Ok) r = buffer.putInt(cf::Ora, inizio);
    return ErroreMotore(r, a.Percorso) == rc::Ok;
}

bool TFileDBAg::Leggi(int i, TAppuntamentoRec* rec, std::string* nota)
{
    TCursori* ag = Agenda(i);
    if (ag == nullptr || rec == nullptr) return false;
    Aggiorna(i);
    Record riga;
    if (!chiave(*ag, rec->Data, rec->Ora, riga)) return false;
    engine::Cursor& c = *ag->controllo_;
    Result r = c.setToKey(engine::KeySearch::Exact, 2, riga);
    if (r == rc::Ok) r = c.next(&riga);
    // An empty slot gives false without a box; only real engine failures are shown.
    if (r == rc::RecordNotFound || r == rc::EndOfTable) return false;
    if (ErroreMotore(r, ag->Percorso) != rc::Ok) return false;
    riempi(riga, rec);
    if (nota != nullptr) leggiNota(c, riga, nota);
    [[maybe_unused]] const Result segno = c.getBookmark(&ag->segnoLetta_); // it stands on the row
    // The move comes last, because riempi and leggiNota still read `riga`. From here on this is
    // the row that a Scrivi with `nuovo` false replaces.
    ag->letta_ = std::move(riga);
    return true;
}

TFileDBAg::Posti TFileDBAg::cercaOccupante(TCursori& a, dbkit::EngineDate data, OraMotore ora, int tempo,
                                           const std::optional<engine::Bookmark>& escluso, Occupante* chi)
{
    engine::Cursor& c = *a.controllo_;
    Record riga = c.makeRecord();
    Result r = riga.putDate(cf::Data, data);
    // The search stops at the day's first row and not at `ora`, because an appointment starting
    // earlier may reach into the asked slots.
    if (r == rc::Ok) r = c.setToKey(engine::KeySearch::GreaterEqual, 1, riga);
    if (ErroreMotore(r, a.Percorso) != rc::Ok) return Posti::Errore;
    // At least one minute, so that an Intervallo of 0 cannot make every appointment zero long and
    // hide overlaps.
    const std::int64_t passo = std::int64_t{std::max(Intervallo, 1)} * 60000;
    // `tempo` counts the slots after the first. At 9:00 (32,400,000) with tempo 2 and 30 minutes,
    // `fine` is 32,400,000 + 3 * 1,800,000 = 37,800,000, that is 10:30, itself excluded.
    const std::int64_t inizio = ora, fine = ora + (std::max(tempo, 0) + 1) * passo;
    for (;;) {
        r = c.next(&riga);
        if (r == rc::EndOfTable) return Posti::Liberi;
        if (ErroreMotore(r, a.Percorso) != rc::Ok) return Posti::Errore;
        dbkit::EngineDate giorno = 0;
        bool senzaData = true;
        // Rows come in date order, so the first one of another day shows that the whole day has
        // been looked at.
        if (riga.getDate(cf::Data, &giorno, &senzaData) != rc::Ok || senzaData || giorno != data)
            return Posti::Liberi;
        engine::Bookmark segno;
        // The appointment being changed must not stand in its own way, or moving it by one slot
        // within its own length would be refused.
        if (c.getBookmark(&segno) == rc::Ok && escluso && segno == *escluso) continue;
        std::int32_t suaOra = 0;
        bool senzaOra = true;
        if (riga.getInt(cf::Ora, &suaOra, &senzaOra) != rc::Ok || senzaOra) continue;
        const std::int64_t suoInizio = suaOra;
        const std::int64_t suaFine = suaOra + (std::max(intero(riga, cf::Tempo), 0) + 1) * passo;
        // Both spans exclude their end: an appointment ending at 10:30 and one starting at 10:30
        // do not collide.
        const bool sovrapposti = suoInizio < fine && inizio < suaFine;
        // A row at the very same start counts even when its text is blank, since it holds the same
        // date and time key. A blank row starting elsewhere takes no slot.
        if (suoInizio != inizio && (!sovrapposti || vuoto(riga.textView(cf::Appunt)))) continue;
        if (chi != nullptr) *chi = Occupante{testo(riga, cf::Appunt), suaOra};
        return Posti::Occupati;
    }
}

bool TFileDBAg::postiLiberi(TCursori& a, dbkit::EngineDate data, OraMotore ora, int tempo,
                            const std::string& testoData, const std::optional<engine::Bookmark>& escluso)
{
    Occupante chi;
    const Posti esito = cercaOccupante(a, data, ora, tempo, escluso, &chi);
    // After Errore the engine's box has already been shown, so false is returned without a second
    // one.
    if (esito != Posti::Occupati) return esito == Posti::Liberi;
    // Names the first contested slot. For a new appointment at 9:00, one at 10:00 in the way gives
    // 10:00, while one from 8:30 reaching over gives 9:00.
    ui::messageBox("Il posto delle ore " + OraInTesto(std::max(ora, chi.ora)) + " del " + testoData +
                       " è già occupato dall'appuntamento di " + chi.testo + " delle ore " +
                       OraInTesto(chi.ora) + ".\nL'appuntamento non è stato registrato.",
                   "Attenzione", ui::Icon::Warning, ui::Buttons::Ok);
    return false;
}

bool TFileDBAg::Scrivi(int i, TAppuntamentoRec* rec, const std::string* nota, bool nuovo)
{
    TCursori* ag = Agenda(i);
    if (ag == nullptr || rec == nullptr) return false;
    ui::WaitCursor attesa;
    const char* operazione = nuovo ? "Append" : "Modify";
    Record chiaveRec;
    if (!chiave(*ag, rec->Data, rec->Ora, chiaveRec)) return false;
    // A change needs the row that Leggi or LeggiProssimo left in `letta_`. Cancella empties it
    // when that very row is deleted, and a change then stops here.
    if (!nuovo && !ag->letta_) {
        ErroreMotore(engine::fail(rc::NoCurrentRecord, ag->Percorso, "nessun appuntamento letto"),
                     operazione);
        return false;
    }
    engine::Cursor& c = *ag->controllo_;
    dbkit::EngineDate data = 0;
    OraMotore ora = 0;
    if (ErroreMotore(chiaveRec.getDate(cf::Data, &data), operazione) != rc::Ok ||
        ErroreMotore(chiaveRec.getInt(cf::Ora, &ora), operazione) != rc::Ok)
        return false;

    // A change starts from the row as it was read, so fields not set below keep their values. A
    // null `nota`, however, blanks the stored note.
    Record riga = nuovo ? c.makeRecord() : *ag->letta_;
    Result r = nuovo ? c.init(&riga) : rc::Ok;
    if (r == rc::Ok) r = riga.putDate(cf::Data, data);
    if (r == rc::Ok) r = riga.putInt(cf::Ora, ora);
    if (r == rc::Ok) r = riga.putString(cf::Appunt, rec->Testo);
    if (r == rc::Ok) r = riga.putInt(cf::Colore, rec->Colore);
    if (r == rc::Ok) r = riga.putInt(cf::Tempo, rec->Tempo);
    if (r == rc::Ok) r = riga.putString(cf::Badge, rec->Badge);
    if (r == rc::Ok) r = riga.putString(cf::Stato, rec->Stato);
    // The note travels with the row, stored with its closing NUL: row and note are written together.
    if (r == rc::Ok)
        r = nota != nullptr ? riga.putBytes(cf::Note, *nota + std::string(1, '\0')) : riga.putBlank(cf::Note);
    if (ErroreMotore(r, operazione) != rc::Ok) return false;

    engine::Transaction tx(*sessione(), {ag->Cursore.get()});
    if (ErroreMotore(tx.result(), operazione) != rc::Ok) return false;
    std::optional<engine::Bookmark> escluso;
    // Gives up the change and the record lock taken on the clone; a new appointment has locked no
    // row.
    auto rinuncia = [&] {
        if (!nuovo) {
            [[maybe_unused]] const Result libera = c.releaseAllLocks(); // the clone holds only this one
        }
        return false;
    };
    if (!nuovo) {
        escluso = ag->segnoLetta_;
        Record attuale = c.makeRecord();
        // The row is found by its bookmark, not by date and time, because the record may carry a
        // new date or time. The lock comes before the comparison, so the row cannot change between
        // the check and the write.
        r = c.setToBookmark(ag->segnoLetta_);
        if (r == rc::Ok) r = c.getRecord(&attuale, engine::LockType::Write);
        if (r == rc::RecordNotFound) {
            avvisoCambiato(*ag->letta_, true);
            return rinuncia();
        }
        if (r != rc::Ok && r != rc::AlreadyLocked) {
            ErroreMotore(r, operazione);
            return rinuncia();
        }
        if (!stessiValori(attuale, *ag->letta_)) {
            avvisoCambiato(*ag->letta_, false);
            return rinuncia();
        }
    }
    // Checked inside the transaction, right before writing. The check moves the clone along the
    // day's rows, hence the return to the bookmark before modify.
    if (!postiLiberi(*ag, data, ora, rec->Tempo, rec->Data, escluso)) return rinuncia();
    if (nuovo) {
        r = c.append(riga);
    } else {
        r = c.setToBookmark(ag->segnoLetta_);
        if (r == rc::Ok) r = c.modify(riga);
    }
    if (ErroreMotore(r, operazione) != rc::Ok) return rinuncia();
    // Taken again after the write: a new row had no bookmark yet, and a changed date or time may
    // have moved the row in key order.
    engine::Bookmark segno;
    r = c.getBookmark(&segno);
    if (r == rc::Ok) r = tx.commit();
    if (ErroreMotore(r, operazione) != rc::Ok) return false;
    if (ErroreMotore(c.save(), operazione) != rc::Ok) return false;
    // The stored row becomes the one last read, so a second change in a row is compared with what
    // was just written and not with the old values.
    ag->letta_ = std::move(riga);
    ag->segnoLetta_ = segno;
    // The row waiting in the walk's buffer may be the one just changed; a walk must start again
    // with InizioGiorno.
    ag->rigaValida_ = false;
    return true;
}

bool TFileDBAg::CambiaColore(int i, std::int32_t colore, std::string_view data, std::string_view ora)
{
    TCursori* ag = Agenda(i);
    if (ag == nullptr) return false;
    Aggiorna(i);
    Record riga;
    if (!chiave(*ag, data, ora, riga)) return false;
    engine::Cursor& c = *ag->controllo_;
    // Unlike Leggi, a missing appointment is reported here, since the user asked to change one
    // that should exist.
    if (ErroreMotore(c.setToKey(engine::KeySearch::Exact, 2, riga), "Set") != rc::Ok) return false;
    // Read under its lock: the row as committed now, so no one else's change is written over.
    Result r = c.next(&riga, engine::LockType::Write);
    if (r != rc::Ok && r != rc::AlreadyLocked) {
        ErroreMotore(r, "Modify");
        return false;
    }
    engine::Bookmark segno;
    [[maybe_unused]] const Result s = c.getBookmark(&segno); // it stands on the row
    // Only the colour is replaced in the row just read, so text, slots and note remain as they are
    // stored now.
    r = riga.putInt(cf::Colore, colore);
    if (r == rc::Ok) r = c.modify(riga);
    if (ErroreMotore(r, "Modify") != rc::Ok) {
        [[maybe_unused]] const Result libera = c.releaseAllLocks(); // the clone holds only this one
        return false;
    }
    // When this is the row last read, its copy must take the new colour too, or the next Scrivi
    // would see a difference and blame another workstation.
    if (ag->letta_ && segno == ag->segnoLetta_) ag->letta_ = riga;
    return ErroreMotore(c.save(), "Modify") == rc::Ok;
}

bool TFileDBAg::Cancella(int i, const TAppuntamentoRec* rec)
{
    TCursori* ag = Agenda(i);
    if (ag == nullptr || rec == nullptr) return false;
    Aggiorna(i);
    Record riga;
    if (!chiave(*ag, rec->Data, rec->Ora, riga)) return false;
    engine::Cursor& c = *ag->controllo_;
    if (ErroreMotore(c.setToKey(engine::KeySearch::Exact, 2, riga), "Set") != rc::Ok) return false;
    Result r = c.next(&riga);
    engine::Bookmark segno;
    // The bookmark has to be taken while the row still exists; it tells below whether the deleted
    // row is the one held in `letta_`.
    if (r == rc::Ok) r = c.getBookmark(&segno);
    if (r == rc::Ok) r = c.remove();
    if (ErroreMotore(r, "Delete") != rc::Ok) return false;
    // Forgets the deleted row, so that a later change is refused at once instead of looking for a
    // row that is gone.
    if (ag->letta_ && segno == ag->segnoLetta_) ag->letta_.reset();
    return ErroreMotore(c.save(), "Delete") == rc::Ok;
}

std::optional<BloccoAppuntamento> TFileDBAg::CopiaInMemoria(int i, std::string_view data,
                                                            std::string_view ora)
{
    TAppuntamentoRec rec;
    rec.Data = std::string(data);
    rec.Ora = std::string(ora);
    std::string nota;
    // Going through Leggi also makes the copied appointment the one last read, which the next
    // change by Scrivi will refer to.
    if (!Leggi(i, &rec, &nota)) return std::nullopt;
    return ScriviBlocco(rec, nota);
}

void TFileDBAg::ElencoAppuntamenti(int i, std::vector<std::string>* elenco)
{
    TCursori* ag = Agenda(i);
    if (ag == nullptr || elenco == nullptr) return;
    Record& riga = buffer1(*ag);
    // The list uses up the walk's buffer and moves the agenda's own cursor to the end of its
    // range, so no walk can go on after it.
    ag->rigaValida_ = false;
    for (;;) {
        const Result r = ag->Cursore->next(&riga);
        if (r == rc::EndOfTable) return;
        if (ErroreMotore(r, ag->Percorso) != rc::Ok) return;
        const std::string badge = testo(riga, cf::Badge);
        // A row with text "Visita" gives "Visita,AB" with badge "AB", and "Visita," followed by
        // two blanks without one.
        elenco->push_back(testo(riga, cf::Appunt) + "," + (badge.empty() ? "  " : badge));
    }
}

} // namespace clinora::agenda
