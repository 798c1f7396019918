// The command descriptors of the main program.
#include "app/shell/DescrittoriComandi.h"

#include "app/shell/ComandiApplicazione.h"
#include "app/shell/IdComandi.h"
#include "platform/ui/Comandi.h"

namespace clinora::shell {

namespace {

// Holds the descriptions of the program's commands in one constant table and copies them into the
// shared table of the ui layer. Each row ties a command id to its texts, key and icon; what the
// command does is decided elsewhere, by whoever answers the id. Rows are filled by position and
// five of the six fields have the same type, so two swapped texts would compile without a warning.
// A separate list names the commands whose keys belong to accelerator table 100, and has to be
// kept in step with the rows by hand.
struct Voce
{
    // The id tells apart commands that look alike: "Modifica" appears for the patient folder, the
    // price list and the account view, each time under the id that its own window answers.
    int id;
    // The menu text. The ampersand marks the letter that picks the item from the keyboard, so
    // "Catal&ogo" answers to the o; within one menu these letters should differ.
    const char* testo;
    // The shortcut written out, such as "Ctrl+F2", or an empty string (not null) for a command
    // without one. A key need not be unique in the table: Ctrl+D belongs both to the price list
    // and to the account view, so a key alone does not identify a command.
    const char* tasto;
    // An icon name in the style of the freedesktop themes, such as "edit-copy", not a file path.
    // Several commands may share one: the rows that delete something use "edit-delete".
    const char* icona;
    // The longer explanation of the command. It does not repeat the shortcut, so changing a key
    // means changing only `tasto`.
    const char* suggerimento;
    // A short caption without ampersand. It is not always the menu text shortened: the archive
    // command "&Nuovo" becomes "Nuovo file", because the word alone would not say what is new,
    // while "N&uovo Paziente" becomes just "Nuovo".
    const char* breve;
};

// Commands of the work areas are theirs (folder window, account view, price list, maintenance), by the
// ids they answer (IdComandi.h).
constexpr Voce kVoci[] = {
    // The catalogue (accelerator table 100).
    {CmCartelleCliniche, "&Cartelle cliniche", "Ctrl+F2", "folder", "Apre le cartelle cliniche dei pazienti",
     "Cartelle"},
    {CmAgenda, "&Agenda", "Ctrl+F3", "x-office-calendar", "Apre l'agenda degli appuntamenti", "Agenda"},
    {CmRiepiloghi, "&Riepiloghi contabili", "Ctrl+F4", "x-office-spreadsheet",
     "Riepiloghi contabili: prima nota, registri, incassi e saldi", "Riepiloghi"},
    {CmStatistiche, "&Statistiche", "Ctrl+F5", "utilities-system-monitor", "Statistiche sulle prestazioni",
     "Statistiche"},
    {CmElencoPrestazioni, "&Listino prestazioni", "Ctrl+F6", "x-office-document",
     "Apre l'elenco delle prestazioni e dei prezzi", "Listino"},
    {CmManutenzione, "&Manutenzione dati", "Ctrl+F7", "preferences-system",
     "Ristruttura, copia, rinomina e cancella gli archivi", "Manutenzione"},
    {CmCatalogo, "Catal&ogo", "Ctrl+F8", "go-home", "Torna al sommario delle aree di lavoro", "Catalogo"},
    {CmFornitori, "&Fornitori", "Ctrl+F9", "system-users", "Gestione dei fornitori e dei loro documenti",
     "Fornitori"},
    {CmAgendaMedico, "Agenda del &medico", "Shift+F3", "x-office-calendar",
     "Apre l'agenda del medico del paziente corrente", "Agenda medico"},
    // The archive files and printing.
    {CmNuovoArchivio, "&Nuovo", "", "document-new", "Crea un nuovo file pazienti", "Nuovo file"},
    {CmApriArchivio, "&Apri", "Ctrl+Shift+F4", "document-open", "Apre un file pazienti", "Apri file"},
    {CmChiudiArchivio, "&Chiudi", "", "window-close", "Chiude un file pazienti", "Chiudi file"},
    {CmImpostaFileStandard, "&Imposta File Standard", "", "document-properties",
     "Imposta i file pazienti aperti all'avvio", "File standard"},
    {CmStampa, "&Stampa...", "", "document-print", "Stampa", "Stampa"},
    {CmAnteprima, "Antep&rima di Stampa", "", "document-print-preview", "Anteprima di stampa", "Anteprima"},
    // The patient folder window.
    {id::cartella::ChiudiPaziente, "&Chiudi Paziente", "", "window-close",
     "Salva e chiude il paziente corrente", "Chiudi"},
    {id::cartella::NuovaPrestazione, "&Nuova Prestazione", "", "list-add",
     "Nuova prestazione in cartella clinica", "Nuova"},
    {id::cartella::Aggiungi, "&Aggiungi", "", "format-indent-more",
     "Aggiunge una prestazione collegata a quella corrente", "Aggiungi"},
    {id::cartella::Modifica, "Mo&difica", "", "accessories-text-editor", "Modifica la prestazione corrente",
     "Modifica"},
    {id::cartella::Elimina, "&Elimina", "", "edit-delete", "Elimina la prestazione corrente", "Elimina"},
    {id::cartella::Fatto, "&Fatto/Da Fare", "", "emblem-default", "Segna la prestazione come fatta o da fare",
     "Fatto"},
    {id::cartella::Contabilita, "&Contabilita", "", "accessories-calculator",
     "Cartella contabile del paziente", "Contabilita'"},
    {id::cartella::Preventivo, "&Preventivo", "", "x-office-document", "Preventivo delle prestazioni da fare",
     "Preventivo"},
    {id::cartella::Anagrafica, "&Anagrafica", "", "x-office-address-book", "Dati anagrafici del paziente",
     "Anagrafica"},
    {id::cartella::CartelleStoriche, "Cartelle &Storiche", "", "document-open-recent",
     "Mostra o nasconde le cartelle storiche", "Storiche"},
    {id::cartella::DentiMancanti, "Denti &Mancanti", "", "edit-clear", "Denti mancanti del paziente",
     "Denti mancanti"},
    {id::cartella::Anamnesi, "A&namesi", "", "dialog-information", "Anamnesi del paziente", "Anamnesi"},
    {id::cartella::Immagini, "&Immagini", "", "camera-photo", "Immagini del paziente", "Immagini"},
    {id::cartella::Cronologico, "Cr&onologico Terapie", "", "format-justify-fill",
     "Cronologico delle terapie fatte e da fare", "Cronologico"},
    {id::cartella::Ricetta, "&Ricetta", "", "text-x-generic", "Stampa una ricetta per il paziente",
     "Ricetta"},
    {id::cartella::Lettera, "&Lettera", "", "text-x-generic", "Stampa una lettera per il paziente",
     "Lettera"},
    {id::cartella::Cornici, "Co&rnici", "", "image-x-generic",
     "Immagini del paziente nel programma delle cornici", "Cornici"},
    {id::cartella::RicercaAppuntamenti, "Ricerca A&ppuntamenti", "", "system-search",
     "Cerca gli appuntamenti del paziente in agenda", "Appuntamenti"},
    {id::cartella::AnnullaNote, "&Annulla", "", "edit-undo", "Annulla l'ultima modifica delle note",
     "Annulla"},
    {id::cartella::TagliaNote, "&Taglia", "", "edit-cut", "Taglia la selezione delle note", "Taglia"},
    {id::cartella::CopiaNote, "&Copia", "", "edit-copy", "Copia la selezione delle note", "Copia"},
    {id::cartella::IncollaNote, "&Incolla", "", "edit-paste", "Incolla nelle note", "Incolla"},
    {id::cartella::RicercaPaziente, "&Ricerca Paziente", "", "edit-find",
     "Cerca un paziente per cognome e nome", "Ricerca"},
    {id::cartella::NuovoPaziente, "N&uovo Paziente", "", "contact-new", "Inserisce un nuovo paziente",
     "Nuovo"},
    {id::cartella::InRichiamo, "&In richiamo", "", "appointment-new", "Dati del richiamo del paziente",
     "Richiamo"},
    {id::cartella::AttivaTimer, "Attiva &timer", "", "media-playback-start",
     "Avvia il timer del conto alla rovescia", "Timer"},
    {id::cartella::Documenti, "&Documenti", "", "folder-open", "Documenti del paziente", "Documenti"},
    // The price list.
    {id::listino::Taglia, "&Taglia", "Ctrl+X", "edit-cut", "Taglia la prestazione selezionata", "Taglia"},
    {id::listino::Copia, "Co&pia", "Ctrl+C", "edit-copy", "Copia la prestazione selezionata", "Copia"},
    {id::listino::Incolla, "&Incolla", "Ctrl+V", "edit-paste", "Incolla la prestazione copiata", "Incolla"},
    {id::listino::NuovaPrestazione, "&Nuova Prestazione", "Ctrl+N", "list-add",
     "Nuova prestazione del listino", "Nuova"},
    {id::listino::Modifica, "&Modifica", "Ctrl+D", "accessories-text-editor",
     "Modifica la prestazione selezionata", "Modifica"},
    {id::listino::AggiungiAllegato, "&Aggiungi Allegato", "Ctrl+A", "mail-attachment",
     "Aggiunge un allegato alla prestazione", "Allegato"},
    // The maintenance.
    {id::manutenzione::Rinomina, "R&inomina archivio...", "", "insert-text", "Cambia il nome di un archivio",
     "Rinomina"},
    {id::manutenzione::Ristruttura, "&Ristruttura archivi...", "", "view-refresh",
     "Ricostruisce le tabelle degli archivi", "Ristruttura"},
    {id::manutenzione::Cancella, "C&ancella archivio...", "", "edit-delete", "Cancella un archivio",
     "Cancella"},
    {id::manutenzione::Copia, "&Copia archivio...", "", "edit-copy", "Copia un archivio", "Copia"},
    {id::manutenzione::Centralizza, "Ce&ntralizza archivi...", "", "go-jump", "Riunisce gli archivi in uno",
     "Centralizza"},
    // The account view.
    {id::conto::NuovoPagamento, "Nuovo &Pagamento", "Alt+F2", "go-down", "Registra un nuovo pagamento",
     "Pagamento"},
    {id::conto::NuovaFattura, "Nuova &Fattura", "Alt+F3", "document-new", "Emette una nuova fattura",
     "Fattura"},
    {id::conto::Cancella, "&Cancella", "Del", "edit-delete", "Cancella il movimento selezionato", "Cancella"},
    {id::conto::Modifica, "&Modifica", "Ctrl+D", "accessories-text-editor",
     "Modifica il movimento selezionato", "Modifica"},
    {id::conto::NuovaScadenza, "Nuova &Scadenza", "Alt+F5", "appointment-new", "Registra una nuova scadenza",
     "Scadenza"},
    {id::conto::TornaClinica, "&Torna alla cartella clinica", "", "go-previous",
     "Chiude la cartella contabile", "Clinica"},
};

} // namespace

// Hands every row over in table order. It has to run before anything looks up a description in the
// shared table; calling it again passes all the rows a second time.
void InstallaDescrittoriComandi()
{
    // Taken by reference, because a copy would be filled and then thrown away, leaving the shared
    // table as it was.
    ui::TabellaComandi& t = ui::comandi();
    // The arguments follow the order of the fields in Voce, so a field added or moved there must
    // be matched here. The texts are string literals and live as long as the program, so the
    // pointers in the rows stay valid.
    for (const Voce& v : kVoci)
        t.aggiungi({v.id, v.testo, v.tasto, v.icona, v.suggerimento, v.breve});
}

// Lists the nine catalogue commands, in the order of their rows, and then the opening of an
// archive, the only archive command with a key. Each of the ten has a key in its row. Keys that
// belong to a single work area, such as Ctrl+X of the price list or Del of the account view, are
// left out. A new key for the whole program needs both its row and an entry here.
const std::vector<int>& Acceleratori100()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid and all callers read the same list.
    static const std::vector<int> v = {CmCartelleCliniche,  CmAgenda,       CmRiepiloghi, CmStatistiche,
                                       CmElencoPrestazioni, CmManutenzione, CmCatalogo,   CmFornitori,
                                       CmAgendaMedico,      CmApriArchivio};
    return v;
}

} // namespace clinora::shell
