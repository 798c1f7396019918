// The operations of the book on many appointments at once: the search by text or badge, the deletion
// of a period in every open agenda and the copy of one day onto another (see FileDBAg.h).
//
// They read through clones, so the agendas' own cursors keep their periods and walks. Each change is
// one engine transaction: a deletion or a copy that fails half-way leaves every table as it was.
#include "agenda/AgendaIni.h"
#include "agenda/CampiRiga.h"
#include "agenda/FileDBAg.h"
#include "agenda/TabellaAgenda.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace clinora::agenda {

namespace {

using engine::Record;
using engine::Result;
namespace rc = engine::rc;
namespace cf = campoAgenda;

// Rows a search reads in its first batch: a patient's appointments in one agenda at once.
constexpr int kLottoRicerca = 512;
using campi::convertiData;
using campi::intero;
using campi::testo;

// An appointment of the source day, read before anything is written.
struct DaCopiare
{
    OraMotore ora = 0;
    std::string testo, badge, stato, nota;
    std::int32_t colore = 0;
    std::int32_t tempo = 0;
};

// Runs `f` on each row of day `giorno` of the unranged cursor `c`, in key order, for as long as it
// answers Ok; Ok when the day is over.
template <class F> Result righeDelGiorno(engine::Cursor& c, dbkit::EngineDate giorno, F&& f)
{
    Record riga = c.makeRecord();
    Result r = riga.putDate(cf::Data, giorno);
    if (r == rc::Ok) r = c.setToKey(engine::KeySearch::GreaterEqual, 1, riga);
    while (r == rc::Ok) {
        r = c.next(&riga);
        if (r != rc::Ok) break;
        dbkit::EngineDate suo = 0;
        bool senzaData = true;
        if (riga.getDate(cf::Data, &suo, &senzaData) != rc::Ok || senzaData || suo != giorno) return rc::Ok;
        r = f(riga);
    }
    return r == rc::EndOfTable ? rc::Ok : r;
}

std::string elencoNomi(const std::vector<TCursori*>& agende)
{
    std::string nomi;
    for (const TCursori* a : agende)
        nomi += (nomi.empty() ? "" : ", ") + a->Nome;
    return nomi;
}

} // namespace

// ---- Search ----

bool TFileDBAg::ConfrontaEAggiungi(std::string_view testoMaiuscolo, const Record& riga,
                                   const TCursori& agenda, int indice, std::string_view badge,
                                   ElencoRicerca* risultati)
{
    const std::string_view suoTesto = riga.textView(cf::Appunt);
    const bool trovato = !badge.empty() ? riga.textView(cf::Badge) == badge
                                        : text::toUpper(suoTesto).find(testoMaiuscolo) != std::string::npos;
    if (!trovato) return false;
    dbkit::EngineDate giorno = 0;
    bool senzaData = true;
    if (riga.getDate(cf::Data, &giorno, &senzaData) != rc::Ok || senzaData) return false;
    std::string data;
    if (DataInTesto(giorno, &data) != rc::Ok) return false; // its own box
    const unsigned giornoSettimana = dbkit::TData::fromEngineDate(giorno).weekDay();
    RigaRicerca r;
    r.Dati.Ora = OraInTesto(intero(riga, cf::Ora));
    constexpr std::string_view kAlle = " alle ore ", kTratto = " - ";
    r.Testo.reserve(4 + data.size() + kAlle.size() + r.Dati.Ora.size() + 2 * kTratto.size() +
                    agenda.Nome.size() + suoTesto.size());
    r.Testo.append(kGiorniBrevi[(giornoSettimana + 6) % 7]).append(" ").append(data).append(kAlle);
    r.Testo.append(r.Dati.Ora).append(kTratto).append(agenda.Nome).append(kTratto).append(suoTesto);
    r.Dati.Agenda = static_cast<std::int16_t>(indice);
    r.Dati.Nota = IntestazioneNota(riga.textView(cf::Note));
    r.Dati.NomeAgenda = agenda.Nome;
    r.Dati.Gruppo = agenda.Gruppo;
    r.Dati.Data = std::move(data);
    risultati->push_back(std::move(r));
    return true;
}

Result TFileDBAg::cercaInAgenda(TCursori& ag, int indice, const TAppuntamentoRec& cosa,
                                std::string_view cercato, dbkit::EngineDate inizio, ElencoRicerca* risultati)
{
    Result r = rc::Ok;
    const auto& indici = ag.Cursore->indexes();
    if (!cosa.Badge.empty() && std::any_of(indici.begin(), indici.end(), [](const engine::IndexDesc& x) {
            return x.name == kIndiceBadge;
        })) {
        // The badge's rows from the start date on, through its index: as many reads as hits, one
        // statement for a patient's appointments as a rule.
        if (!ag.perBadge_) {
            auto nuova = std::make_unique<TCursori::Ricerca>();
            r = ag.Cursore->clone(&nuova->cursore);
            if (r == rc::Ok) r = nuova->cursore->switchIndex(kIndiceBadge);
            if (r == rc::Ok) r = nuova->cursore->setFirstBatch(kLottoRicerca);
            // What a line of the results shows; the index's fields come with them.
            if (r == rc::Ok)
                r = nuova->cursore->setFieldMap({cf::Data, cf::Ora, cf::Appunt, cf::Note, cf::Badge});
            if (r != rc::Ok) return r;
            nuova->riga = nuova->cursore->makeRecord();
            nuova->chiave = nuova->cursore->makeRecord();
            ag.perBadge_ = std::move(nuova);
        }
        TCursori::Ricerca& s = *ag.perBadge_;
        r = s.chiave.putString(cf::Badge, cosa.Badge);
        if (r == rc::Ok) r = s.chiave.putDate(cf::Data, inizio);
        if (r == rc::Ok) r = s.cursore->setRange(&s.chiave, 2, true, &s.chiave, 1, true);
        while (r == rc::Ok) {
            r = s.cursore->next(&s.riga);
            if (r == rc::Ok) ConfrontaEAggiungi(cercato, s.riga, ag, indice, cosa.Badge, risultati);
        }
        return r;
    }
    // Every row from the start date on; the walk reads the texts only, a hit is read whole.
    if (!ag.perTesto_) {
        auto nuova = std::make_unique<TCursori::Ricerca>();
        r = ag.Cursore->clone(&nuova->cursore);
        if (r == rc::Ok) r = nuova->cursore->resetRange();
        if (r == rc::Ok) r = nuova->cursore->clone(&nuova->intera);
        if (r == rc::Ok) r = nuova->cursore->setFieldMap({cf::Data, cf::Ora, cf::Appunt, cf::Badge});
        if (r != rc::Ok) return r;
        nuova->riga = nuova->cursore->makeRecord();
        nuova->chiave = nuova->cursore->makeRecord();
        nuova->trovata = nuova->intera->makeRecord();
        ag.perTesto_ = std::move(nuova);
    }
    TCursori::Ricerca& s = *ag.perTesto_;
    engine::Cursor& c = *s.cursore;
    r = s.chiave.putDate(cf::Data, inizio);
    if (r == rc::Ok) r = c.setToKey(engine::KeySearch::GreaterEqual, 1, s.chiave);
    while (r == rc::Ok) {
        r = c.next(&s.riga);
        if (r != rc::Ok) break;
        const bool trovato = !cosa.Badge.empty() ? s.riga.textView(cf::Badge) == cosa.Badge
                                                 : text::toUpper(s.riga.textView(cf::Appunt)).find(cercato) !=
                                                       std::string::npos;
        if (!trovato) continue;
        r = s.intera->setToCurrentOf(c);
        if (r == rc::Ok) r = s.intera->getRecord(&s.trovata);
        if (r == rc::Ok) ConfrontaEAggiungi(cercato, s.trovata, ag, indice, cosa.Badge, risultati);
    }
    return r;
}

bool TFileDBAg::Cerca(const TAppuntamentoRec& cosa, ElencoRicerca* risultati, bool daOggi)
{
    if (risultati == nullptr) return false;
    // The common settings are read only when this search needs them, and then once.
    std::optional<profile::IniDocument> comune;
    auto impostazione = [&](const char* chiave) {
        if (!comune)
            comune =
                profile::IniFile(path::toNative(FileAgendaIni(true))).load().value_or(profile::IniDocument{});
        const std::optional<std::string> valore = comune->get(kSezioneSetup, chiave);
        return valore ? profile::parseProfileInt(*valore, 1) : 1;
    };
    std::string testoInizio = cosa.Data;
    if (daOggi) {
        dbkit::TData oggi = dbkit::TData::today();
        if (impostazione("Avanza Ricerca") == 1) oggi += 1;
        testoInizio = dbkit::FormatDate(oggi.toEngineDate());
    }
    dbkit::EngineDate inizio = 0;
    if (!convertiData(testoInizio, &inizio)) return false;
    const std::string cercato = text::toUpper(cosa.Testo);
    const int tipo = PiuGruppi ? impostazione("Tipo Ricerca") : 1;
    if (PiuGruppi) {
        if (Tutte.empty()) CaricaGruppi();
        if (tipo != 0)
            for (const auto& a : Tutte)
                if (!a->Aperta()) a->Riapri(); // one that cannot open has shown why
    }
    const ElencoCursori& elenco = PiuGruppi ? Tutte : Aperte;
    ui::WaitCursor attesa;
    // A patient's appointments as a rule: room for them at once rather than a move of the lines at
    // every doubling.
    if (risultati->capacity() < 32) risultati->reserve(32);
    for (std::size_t i = 0; i < elenco.size(); ++i) {
        TCursori& ag = *elenco[i];
        if (!ag.Aperta() && !ag.Riapri()) continue;
        const Result r = cercaInAgenda(ag, static_cast<int>(i), cosa, cercato, inizio, risultati);
        if (r != rc::EndOfTable) ErroreMotore(r, ag.Percorso); // searched as far as the table let it
        if (PiuGruppi && tipo == 0) ag.Chiudi();
    }
    if (PiuGruppi && tipo == 1)
        for (const auto& a : Tutte)
            a->Chiudi();
    return true;
}

// ---- Deletion of a period ----

bool TFileDBAg::CancellaPeriodo(const dbkit::TData& da, const dbkit::TData& a, ui::Owner owner)
{
    if (!da.isValid() || !a.isValid() || a < da) {
        ui::messageBox("Il periodo da cancellare non è valido: nessun appuntamento è stato cancellato.",
                       "Errore", ui::Icon::Error, ui::Buttons::Ok, owner);
        return false;
    }
    std::vector<TCursori*> agende;
    for (std::size_t i = 0; i < Aperte.size(); ++i)
        if (TCursori* ag = Agenda(static_cast<int>(i))) agende.push_back(ag);
    if (agende.empty()) return false;
    const std::string periodo = da == a ? "del " + da.text() : "dal " + da.text() + " al " + a.text();
    ui::Box domanda;
    domanda.text = "Cancellare tutti gli appuntamenti " + periodo + " nelle agende: " + elencoNomi(agende) +
                   "?\nGli appuntamenti cancellati non potranno essere recuperati.";
    domanda.caption = "Conferma";
    domanda.icon = ui::Icon::Question;
    domanda.buttons = ui::Buttons::YesNo;
    domanda.defaultButton = 1; // No
    domanda.owner = owner;
    if (ui::current().messageBox(domanda) != ui::Answer::Yes) return false;

    ui::WaitCursor attesa;
    for (std::size_t i = 0; i < Aperte.size(); ++i)
        Aggiorna(static_cast<int>(i));
    // One transaction over the agendas, or over as many as one may span at a time.
    const std::size_t perVolta =
        static_cast<std::size_t>(std::max(1, engine::Session::maxTablesPerTransaction()));
    std::vector<TCursori*> cancellate;
    TCursori* fallita = nullptr;
    bool mostrato = false; // the engine's box was shown already
    Result r = rc::Ok;
    for (std::size_t inizio = 0; inizio < agende.size() && r == rc::Ok; inizio += perVolta) {
        const std::vector<TCursori*> gruppo(
            agende.begin() + static_cast<std::ptrdiff_t>(inizio),
            agende.begin() + static_cast<std::ptrdiff_t>(std::min(agende.size(), inizio + perVolta)));
        std::vector<engine::Cursor*> tabelle;
        for (TCursori* ag : gruppo)
            tabelle.push_back(ag->Cursore.get());
        engine::Transaction tx(*sessione(), tabelle);
        r = tx.result();
        for (TCursori* ag : gruppo) {
            if (r != rc::Ok) break;
            fallita = ag;
            if (!controllo(*ag)) {
                r = rc::NoCurrentRecord;
                mostrato = true;
                break;
            }
            engine::Cursor& c = *ag->controllo_;
            Record basso = c.makeRecord(), alto = c.makeRecord();
            r = basso.putDate(cf::Data, da.toEngineDate());
            if (r == rc::Ok) r = alto.putDate(cf::Data, a.toEngineDate());
            if (r == rc::Ok) r = c.setRange(&basso, 1, true, &alto, 1, true);
            if (r == rc::Ok) r = c.removeRange();
            const Result senzaLimite = c.resetRange();
            if (r == rc::Ok) r = senzaLimite;
            ag->rigaValida_ = false;
        }
        if (r == rc::Ok) {
            fallita = nullptr;
            r = tx.commit();
        }
        if (r == rc::Ok) cancellate.insert(cancellate.end(), gruppo.begin(), gruppo.end());
    }
    if (r == rc::Ok) return true;
    if (!mostrato) ErroreMotore(r, "Delete");
    ui::messageBox("Gli appuntamenti " + periodo + " non sono stati cancellati" +
                       (fallita != nullptr ? " (errore nell'agenda " + fallita->Nome + ")" : std::string()) +
                       (cancellate.empty()
                            ? ".\nNessuna agenda è stata modificata."
                            : ".\nSono stati cancellati solo nelle agende: " + elencoNomi(cancellate) + "."),
                   "Errore", ui::Icon::Error, ui::Buttons::Ok, owner);
    return false;
}

// ---- Copy of a day ----

bool TFileDBAg::PostiLiberi(int i, dbkit::EngineDate data, OraMotore ora, int tempo)
{
    TCursori* ag = Agenda(i);
    if (ag == nullptr || !controllo(*ag)) return false;
    return cercaOccupante(*ag, data, ora, tempo, std::nullopt, nullptr) == Posti::Liberi;
}

TFileDBAg::EsitoCopia TFileDBAg::CopiaGiorno(std::string_view daData, std::string_view aData, int daAgenda,
                                             int aAgenda, bool sostituisci, ui::Owner owner)
{
    EsitoCopia esito;
    TCursori* origine = Agenda(daAgenda);
    TCursori* destinazione = Agenda(aAgenda);
    if (origine == nullptr || destinazione == nullptr) return esito;
    dbkit::EngineDate da = 0, a = 0;
    if (!convertiData(daData, &da) || !convertiData(aData, &a)) return esito;
    if (sostituisci && origine == destinazione && da == a) {
        ui::messageBox("Il giorno e l'agenda di destinazione sono quelli di origine: eliminando gli "
                       "appuntamenti del giorno di destinazione si perderebbero quelli da copiare.\n"
                       "Nessun appuntamento è stato copiato.",
                       "Attenzione", ui::Icon::Warning, ui::Buttons::Ok, owner);
        return esito;
    }
    ui::WaitCursor attesa;
    Aggiorna(daAgenda);
    Aggiorna(aAgenda);
    if (!controllo(*origine) || !controllo(*destinazione)) return esito;

    // The source day first, notes included, so the writes cannot disturb the reading.
    std::vector<DaCopiare> righe;
    {
        engine::Cursor& c = *origine->controllo_;
        const Result r = righeDelGiorno(c, da, [&](const Record& riga) {
            std::int32_t ora = 0;
            bool senzaOra = true;
            if (riga.getInt(cf::Ora, &ora, &senzaOra) != rc::Ok || senzaOra) return rc::Ok;
            righe.push_back({ora, testo(riga, cf::Appunt), testo(riga, cf::Badge), testo(riga, cf::Stato),
                             campi::notaGrezza(c, riga), intero(riga, cf::Colore), intero(riga, cf::Tempo)});
            return rc::Ok;
        });
        if (r != rc::Ok) {
            ErroreMotore(r, origine->Percorso);
            return esito;
        }
    }

    engine::Cursor& c = *destinazione->controllo_;
    engine::Transaction tx(*sessione(), {destinazione->Cursore.get()});
    Result r = tx.result();
    if (r == rc::Ok && sostituisci) {
        // The target day emptied in one step; the cursor goes on without a range.
        Record giorno = c.makeRecord();
        r = giorno.putDate(cf::Data, a);
        if (r == rc::Ok) r = c.setRange(&giorno, 1, true, &giorno, 1, true);
        if (r == rc::Ok) r = c.removeRange();
        const Result senzaLimite = c.resetRange();
        if (r == rc::Ok) r = senzaLimite;
    }
    for (const DaCopiare& d : righe) {
        if (r != rc::Ok) break;
        if (!sostituisci) {
            const Posti posti = cercaOccupante(*destinazione, a, d.ora, d.tempo, std::nullopt, nullptr);
            if (posti == Posti::Errore) return esito; // rolled back; its box is shown
            if (posti == Posti::Occupati) {
                ++esito.Saltati;
                continue;
            }
        }
        Record nuova = c.makeRecord();
        r = c.init(&nuova);
        if (r == rc::Ok) r = nuova.putDate(cf::Data, a);
        if (r == rc::Ok) r = nuova.putInt(cf::Ora, d.ora);
        if (r == rc::Ok) r = nuova.putString(cf::Appunt, d.testo);
        if (r == rc::Ok) r = nuova.putInt(cf::Colore, d.colore);
        if (r == rc::Ok) r = nuova.putInt(cf::Tempo, d.tempo);
        if (r == rc::Ok) r = nuova.putString(cf::Badge, d.badge);
        if (r == rc::Ok) r = nuova.putString(cf::Stato, d.stato);
        if (r == rc::Ok) r = d.nota.empty() ? nuova.putBlank(cf::Note) : nuova.putBytes(cf::Note, d.nota);
        if (r == rc::Ok) r = c.append(nuova);
        if (r == rc::KeyViolation) { // the slot is taken after all
            r = rc::Ok;
            ++esito.Saltati;
            continue;
        }
        if (r == rc::Ok) ++esito.Copiati;
    }
    if (r == rc::Ok) r = tx.commit();
    destinazione->rigaValida_ = false;
    if (ErroreMotore(r, "Copia giornata") != rc::Ok) return EsitoCopia{};
    esito.Eseguita = true;
    return esito;
}

} // namespace clinora::agenda
