// The book's agendas: the ones open now (one group's agendas and any file the user opened, at most
// twelve) and, made only when a search needs them, every agenda of every group with its table closed.
// An agenda is addressed by its index in `Aperte` everywhere in the book.
//
// Each group is a section of the agenda definitions file (AgendaIni.h) whose keys are the agendas'
// names and whose values are their tables: a bare file name lies in the folder of the agenda tables.
//
// The operations on appointments (FileDBAgAppuntamenti.cpp) read one day slot by slot for the grid,
// read, store, recolour and delete one appointment, and copy one with its note for the clipboard. Every
// change is one engine transaction: a new or moved appointment is written only when its slots are free
// and, for a change, only when the row is still the one that was read, so two workstations booking the
// same slot get one appointment and one clear refusal. Look-ups first read the agenda's rows afresh, so
// that other workstations' changes are seen.
//
// Failures are shown to the user (ErroreMotore or a box of their own) and the operations answer false
// (or 3, or nothing). User-interface thread only.
#pragma once

#include "agenda/AppuntamentoRec.h"
#include "agenda/Cursori.h"
#include "agenda/Globali.h"
#include "agenda/RisultatoRicerca.h"
#include "dbkit/Data.h"
#include "platform/engine/ReadTransaction.h"
#include "platform/ui/Ui.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::agenda {

using ElencoCursori = std::vector<std::unique_ptr<TCursori>>;

class TFileDBAg
{
public:
    // Most agendas open at once: the agenda bar has twelve colours.
    static constexpr std::size_t kMassimoAperte = 12;

    // Steps of the walk of a day (LeggiProssimo).
    static constexpr int kPostoVuoto = 0; // no appointment starts at the asked slot
    static constexpr int kLetto = 1;      // an appointment read, more rows follow
    static constexpr int kUltimo = 2;     // an appointment read (or a blank row passed), no row follows
    static constexpr int kFineGiorno = 3; // stop reading this day

    // The agendas' tables are opened on the session `*db` (by default the one GETAGENDA was lent).
    explicit TFileDBAg(engine::Session* const* db = &DatabaseAgende);
    ~TFileDBAg(); // closes every table
    TFileDBAg(const TFileDBAg&) = delete;
    TFileDBAg& operator=(const TFileDBAg&) = delete;

    ElencoCursori Aperte;   // the open agendas, in opening order
    ElencoCursori Tutte;    // every agenda of every group, tables closed; empty until a search needs it
    bool Aperto = false;    // some agenda is open
    std::string UltimaOra;  // time text of the row the walk of a day looked at last
    int Corrente = 0;       // index in Aperte of the current agenda
    bool PiuGruppi = false; // the settings list two or more groups: searches cover Tutte
    // Minutes of one time slot of the group (its hours' "Intervallo", set by ApriGruppo), by which the
    // slots an appointment takes are counted when a change is checked against the others.
    static constexpr int kIntervalloPredefinito = 30;
    int Intervallo = kIntervalloPredefinito;

    // ---- Open agendas ----
    // Opens every agenda listed in section `gruppo` ("Agenda" when empty), in file order: entries
    // with an empty value and tables on a drive that does not exist are skipped, a table already open
    // is not opened again, a table that cannot be opened is left out after its box, and opening stops
    // with "Troppe Agende aperte" when twelve are open. The tip window names each table while it opens;
    // [Setup] "Delay" milliseconds pass before each. Takes the group's slot length as Intervallo.
    void ApriGruppo(std::string_view gruppo);
    // Opens the table the user chose; its name is the file name without extension (at most 11
    // characters). False when PuoAprire refuses or the table cannot be opened.
    bool ApriFile(const std::string& percorso);
    // Creates a new agenda table at `percorso` and opens it.
    bool NuovoFile(const std::string& percorso);
    // False after a box when twelve agendas are open ("Troppe Agende aperte") or the table is open
    // already ("File gia' aperto").
    bool PuoAprire(std::string_view percorso);
    // Makes an agenda (opening its table when `apri`) and appends it to `in`, or to Aperte when null.
    bool Aggiungi(std::string_view percorso, std::string_view nome, std::string_view gruppo,
                  ElencoCursori* in, bool apri);
    // Closes the open agenda of that table and removes it from Aperte; nothing when none is open.
    void Chiudi(std::string_view percorso);
    // Closes and removes every agenda of Aperte and Tutte.
    void ChiudiTutto();
    // Loads the day masks of every open agenda for `n` slots a day.
    void LeggiGiorniAttivi(int n);
    // Fills Tutte with the agendas of every group of [Gruppi], tables closed.
    void CaricaGruppi();
    // Adds the agendas of section `gruppo` of the settings file `fileIni` to `in` (Tutte when null).
    void CaricaGruppo(std::string_view gruppo, const std::string& fileIni, bool apri, ElencoCursori* in);
    // Reads agenda i's rows afresh (other workstations' changes). Always true.
    bool Aggiorna(int i);
    // The name of the current agenda (empty when it is not open) and its colour on the agenda bar.
    std::string NomeCorrente() const;
    std::uint32_t ColoreCorrente() const;
    // Open agenda i, or null for an index out of range or a closed table.
    TCursori* Agenda(int i) const;

    // ---- Appointments ----
    // The reads of agenda i until FineLettura (a period's walk, day by day) as one read of its table:
    // they hang together, and the table's file is locked for reading once rather than at every step.
    // Only for the walk: a box of the walk ends it first, so that no writer of another workstation
    // waits on a box. Ends an earlier one.
    void IniziaLettura(int i);
    void FineLettura();
    // Limits agenda i to the rows of the days `da` to `a`, both included. False after a box when a date
    // text does not convert (the cursor is left as it was).
    bool ImpostaPeriodo(int i, std::string_view da, std::string_view a);
    // Starts the walk of `data` on agenda i: false when the day has no row (every slot is empty).
    bool InizioGiorno(std::string_view data, int i);
    // One step of the walk of a day, for the slot of rec->Data and rec->Ora; the caller asks the slots
    // of the day in increasing order and skips those an appointment it received covers. Fills the
    // record (not its date and time) when an appointment starts at the slot. A row starting inside an
    // earlier appointment (or off the slot grid) shows the overlap warning and ends the day.
    int LeggiProssimo(TAppuntamentoRec* rec, int i);
    // The same step for the month view: only the first character of the text, the colour and the
    // slots; an overlapping row ends the day without a word.
    int LeggiProssimoBreve(TAppuntamentoMeseRec* rec, int i);
    // Reads the appointment at rec->Data, rec->Ora into the record (its heading of the note), and the
    // whole note into `nota` when given. False when there is none, or after a box for a text that does
    // not convert.
    bool Leggi(int i, TAppuntamentoRec* rec, std::string* nota);
    // Stores the record as a new appointment (`nuovo`) or over the one last read (Leggi or the walk),
    // which moves it when its date or time changed, with the note (null: none) stored with its closing
    // NUL byte. Refused after a box when a text does not convert, when its slots are not free, or when
    // the row read was changed or deleted meanwhile; engine failures are shown ("Append", "Modify").
    bool Scrivi(int i, TAppuntamentoRec* rec, const std::string* nota, bool nuovo);
    // Sets the colour of the appointment at that date and time.
    bool CambiaColore(int i, std::int32_t colore, std::string_view data, std::string_view ora);
    // Deletes the appointment at rec->Data, rec->Ora.
    bool Cancella(int i, const TAppuntamentoRec* rec);
    // The appointment at that date and time with its whole note as a clipboard block; nothing when there
    // is none.
    std::optional<BloccoAppuntamento> CopiaInMemoria(int i, std::string_view data, std::string_view ora);
    // Appends, for every row from the cursor's position to the end of its range, the text, "," and the
    // badge (two blanks when it has none).
    void ElencoAppuntamenti(int i, std::vector<std::string>* elenco);
    // ---- Many appointments at once (FileDBAgRicerca.cpp) ----
    // Appends (clearing nothing) one line per appointment dated on or after the start that matches:
    // with cosa.Badge set, the rows whose badge is exactly it; otherwise the rows whose text holds
    // cosa.Testo, case apart (an empty text matches every row). The start is cosa.Data, or with
    // `daOggi` today, plus one day when [Setup] "Avanza Ricerca" of the common "agenda.ini" is 1 (its
    // default). The agendas are Aperte, or with PiuGruppi every agenda of every group (Tutte), opened
    // and closed as [Setup] "Tipo Ricerca" says (1, the default: all opened, then all closed; 0: one at
    // a time; other: opened and left open). The agendas' own cursors are not moved. False after a box
    // when the start date does not convert.
    bool Cerca(const TAppuntamentoRec& cosa, ElencoRicerca* risultati, bool daOggi);
    // Appends the line of `riga` (a row of `agenda`, index `indice`) when it matches as Cerca says;
    // `testoMaiuscolo` is the searched text in upper case. True when it matched.
    bool ConfrontaEAggiungi(std::string_view testoMaiuscolo, const engine::Record& riga,
                            const TCursori& agenda, int indice, std::string_view badge,
                            ElencoRicerca* risultati);
    // Deletes every appointment dated from `da` to `a` (both included) in every open agenda, after
    // the user confirmed a box naming the period and the agendas. All of them go in one transaction (of
    // as many agendas as one may span; more are taken in turns), or none: a failure is reported naming
    // the agenda and the agendas already done, and leaves the others as they were. True when the
    // appointments were deleted; false when refused, cancelled or failed.
    bool CancellaPeriodo(const dbkit::TData& da, const dbkit::TData& a, ui::Owner owner = {});
    struct EsitoCopia
    {
        bool Eseguita = false; // false: refused or failed, nothing changed
        int Copiati = 0;
        int Saltati = 0; // appointments whose slots are taken in the target day
    };
    // Copies every appointment of `daData` in agenda `daAgenda` to `aData` in agenda `aAgenda` (indexes
    // in Aperte; the same agenda allowed), with its note, in one transaction. With `sostituisci` the
    // target day is emptied first; that onto the very same day of the same agenda is refused with a
    // box. Without it an appointment is copied only when PostiLiberi. False after a box for a date text
    // that does not convert or an engine failure.
    EsitoCopia CopiaGiorno(std::string_view daData, std::string_view aData, int daAgenda, int aAgenda,
                           bool sostituisci, ui::Owner owner = {});
    // Whether an appointment at `data`, `ora` taking `tempo` further slots would find all its slots free
    // in agenda i: no row starts at one of them and none starting earlier reaches into them. False too
    // after an engine error's box.
    bool PostiLiberi(int i, dbkit::EngineDate data, OraMotore ora, int tempo);

    // Entries the cells call; they do nothing.
    void ToccaTesto(int, std::string_view) {}
    bool ToccaPosto(int, std::string_view, std::string_view) { return true; }
    void ToccaNulla(int) {}

private:
    // Where the row of the walk stands against the asked slot: with `confronto` its start lies `scarto`
    // milliseconds after the slot (before it when negative), and a row at the slot has a text;
    // otherwise the step ends with `esito` (a blank row at the slot has been passed over).
    // `senzaOraLeggibile` is the step's answer when the row's start cannot be read.
    struct Passo
    {
        TCursori* agenda = nullptr;
        int esito = kFineGiorno;
        bool confronto = false;
        std::int64_t scarto = 0;
        dbkit::EngineDate giorno = 0;
    };
    Passo inizioPasso(int i, std::string_view data, std::string_view ora, int senzaOraLeggibile);
    engine::Session* sessione() const { return *db_; }
    // Cerca in one agenda (index `indice` of the list searched): appends its matching rows from `inizio`
    // on. EndOfTable when the agenda was searched to its end.
    engine::Result cercaInAgenda(TCursori& ag, int indice, const TAppuntamentoRec& cosa,
                                 std::string_view cercato, dbkit::EngineDate inizio,
                                 ElencoRicerca* risultati);
    // Makes the agenda's clone without range for look-ups; false after the engine's box.
    bool controllo(TCursori& a);
    // The key of rec's texts in buffer 1 of `a`; false after a box when a text does not convert.
    bool chiave(TCursori& a, std::string_view data, std::string_view ora, engine::Record& buffer);
    engine::Record& buffer1(TCursori& a);
    // The walk's move past the row in buffer 1: kLetto, or kUltimo when no row follows.
    int avanza(TCursori& a);
    // The first row of that day but `escluso` that takes a slot of [ora, ora + (tempo + 1) slots): one
    // starting at `ora`, or one with a text that overlaps (it may start earlier and reach into them),
    // given in *chi. Errore after the engine's box. Needs the agenda's clone (controllo).
    enum class Posti
    {
        Liberi,
        Occupati,
        Errore
    };
    struct Occupante
    {
        std::string testo;
        OraMotore ora = 0;
    };
    Posti cercaOccupante(TCursori& a, dbkit::EngineDate data, OraMotore ora, int tempo,
                         const std::optional<engine::Bookmark>& escluso, Occupante* chi);
    // Within the open transaction: true when no other row of that day takes a slot of
    // [ora, ora + (tempo + 1) slots); otherwise false after a box naming the appointment in the way.
    bool postiLiberi(TCursori& a, dbkit::EngineDate data, OraMotore ora, int tempo,
                     const std::string& testoData, const std::optional<engine::Bookmark>& escluso);

    // The walk's conversions and engine failures: a box they show ends the read first.
    bool dataLetta(std::string_view testo, dbkit::EngineDate* data);
    bool oraLetta(std::string_view testo, OraMotore* ora);
    engine::Result erroreLetto(engine::Result r, std::string_view contesto);

    engine::Session* const* db_;
    std::unique_ptr<engine::ReadTransaction> lettura_; // IniziaLettura's, until FineLettura
};

} // namespace clinora::agenda
