// The command descriptors of the main program.
#include "app/shell/DescrittoriComandi.h"

#include "app/shell/ComandiApplicazione.h"
#include "platform/ui/Comandi.h"

namespace clinora::shell {

namespace {

struct Voce
{
    int id;
    const char* testo;
    const char* tasto;
    const char* icona;
    const char* suggerimento;
    const char* breve;
};

// Commands of the work areas are theirs (folder window, account view, price list, maintenance); their
// numbers are the ones the areas answer.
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
    {1, "Chi&udi Paziente", "", "window-close", "Salva e chiude il paziente corrente", "Chiudi"},
    {101, "&Nuova Prestazione", "", "list-add", "Nuova prestazione in cartella clinica", "Nuova"},
    {102, "&Aggiungi", "", "format-indent-more", "Aggiunge una prestazione collegata a quella corrente",
     "Aggiungi"},
    {103, "Mo&difica", "", "accessories-text-editor", "Modifica la prestazione corrente", "Modifica"},
    {104, "&Elimina", "", "edit-delete", "Elimina la prestazione corrente", "Elimina"},
    {105, "&Fatto/Da Fare", "", "emblem-default", "Segna la prestazione come fatta o da fare", "Fatto"},
    {106, "&Contabilita", "", "accessories-calculator", "Cartella contabile del paziente", "Contabilita'"},
    {107, "&Preventivo", "", "x-office-document", "Preventivo delle prestazioni da fare", "Preventivo"},
    {108, "&Anagrafica", "", "x-office-address-book", "Dati anagrafici del paziente", "Anagrafica"},
    {109, "Cartelle &Storiche", "", "document-open-recent", "Mostra o nasconde le cartelle storiche",
     "Storiche"},
    {110, "Denti &Mancanti", "", "edit-clear", "Denti mancanti del paziente", "Denti mancanti"},
    {115, "A&namesi", "", "dialog-information", "Anamnesi del paziente", "Anamnesi"},
    {117, "&Immagini", "", "camera-photo", "Immagini del paziente", "Immagini"},
    {123, "Cr&onologico Terapie", "", "format-justify-fill", "Cronologico delle terapie fatte e da fare",
     "Cronologico"},
    {127, "&Ricetta", "", "text-x-generic", "Stampa una ricetta per il paziente", "Ricetta"},
    {128, "&Lettera", "", "text-x-generic", "Stampa una lettera per il paziente", "Lettera"},
    {189, "Co&rnici", "", "image-x-generic", "Immagini del paziente nel programma delle cornici", "Cornici"},
    {275, "Ricerca A&ppuntamenti", "", "system-search", "Cerca gli appuntamenti del paziente in agenda",
     "Appuntamenti"},
    {690, "&Annulla", "", "edit-undo", "Annulla l'ultima modifica delle note", "Annulla"},
    {691, "&Taglia", "", "edit-cut", "Taglia la selezione delle note", "Taglia"},
    {692, "&Copia", "", "edit-copy", "Copia la selezione delle note", "Copia"},
    {693, "&Incolla", "", "edit-paste", "Incolla nelle note", "Incolla"},
    {4111, "&Ricerca Paziente", "", "edit-find", "Cerca un paziente per cognome e nome", "Ricerca"},
    {4112, "N&uovo Paziente", "", "contact-new", "Inserisce un nuovo paziente", "Nuovo"},
    {4114, "&In richiamo", "", "appointment-new", "Dati del richiamo del paziente", "Richiamo"},
    {4116, "Attiva &timer", "", "media-playback-start", "Avvia il timer del conto alla rovescia", "Timer"},
    {11842, "&Documenti", "", "folder-open", "Documenti del paziente", "Documenti"},
    // The price list.
    {306, "&Taglia", "Ctrl+X", "edit-cut", "Taglia la prestazione selezionata", "Taglia"},
    {307, "Co&pia", "Ctrl+C", "edit-copy", "Copia la prestazione selezionata", "Copia"},
    {308, "&Incolla", "Ctrl+V", "edit-paste", "Incolla la prestazione copiata", "Incolla"},
    {310, "&Nuova Prestazione", "Ctrl+N", "list-add", "Nuova prestazione del listino", "Nuova"},
    {311, "&Modifica", "Ctrl+D", "accessories-text-editor", "Modifica la prestazione selezionata",
     "Modifica"},
    {313, "&Aggiungi Allegato", "Ctrl+A", "mail-attachment", "Aggiunge un allegato alla prestazione",
     "Allegato"},
    // The maintenance.
    {701, "R&inomina archivio...", "", "insert-text", "Cambia il nome di un archivio", "Rinomina"},
    {702, "&Ristruttura archivi...", "", "view-refresh", "Ricostruisce le tabelle degli archivi",
     "Ristruttura"},
    {703, "C&ancella archivio...", "", "edit-delete", "Cancella un archivio", "Cancella"},
    {704, "&Copia archivio...", "", "edit-copy", "Copia un archivio", "Copia"},
    {705, "Ce&ntralizza archivi...", "", "go-jump", "Riunisce gli archivi in uno", "Centralizza"},
    // The account view.
    {401, "Nuovo &Pagamento", "Alt+F2", "go-down", "Registra un nuovo pagamento", "Pagamento"},
    {402, "Nuova &Fattura", "Alt+F3", "document-new", "Emette una nuova fattura", "Fattura"},
    {403, "&Cancella", "Del", "edit-delete", "Cancella il movimento selezionato", "Cancella"},
    {404, "&Modifica", "Ctrl+D", "accessories-text-editor", "Modifica il movimento selezionato", "Modifica"},
    {405, "Nuova &Scadenza", "Alt+F5", "appointment-new", "Registra una nuova scadenza", "Scadenza"},
    {406, "&Torna alla cartella clinica", "", "go-previous", "Chiude la cartella contabile", "Clinica"},
};

} // namespace

void InstallaDescrittoriComandi()
{
    ui::TabellaComandi& t = ui::comandi();
    for (const Voce& v : kVoci)
        t.aggiungi({v.id, v.testo, v.tasto, v.icona, v.suggerimento, v.breve});
}

const std::vector<int>& Acceleratori100()
{
    static const std::vector<int> v = {CmCartelleCliniche,  CmAgenda,       CmRiepiloghi, CmStatistiche,
                                       CmElencoPrestazioni, CmManutenzione, CmCatalogo,   CmFornitori,
                                       CmAgendaMedico,      CmApriArchivio};
    return v;
}

} // namespace clinora::shell
