/*
 * Builds the one constant table that ties each action id to its name and command descriptor, and
 * reads an entry back by position. Nothing is searched: Descrizione() turns the id into an index,
 * so the rows must stand in the order of the Azione enum, with no gap. The table is made on the
 * first call and shared by later callers, who get references into it. An action added to the enum
 * needs its row at the same place here, or the ids after it would read a neighbour's texts.
 */
#include "plugins/suppliers/Azioni.h"

namespace clinora::suppliers {

// The local static is built once, on first use, and lasts until the program ends, so a caller may
// keep references to the vector and its rows. Each id is written inside the descriptor and also
// implied by the row's place, and the two must agree: ActionRegPagato is 3 and stands third. An
// empty key means that the action has no shortcut; captions and hints may be empty too, as for
// ActionOpenFileImg.
const std::vector<DescrizioneAzione>& AzioniFornitori()
{
    // {id, text, key, icon, hint, word}
    static const std::vector<DescrizioneAzione> azioni{
        {"ActionNewDoc",
         {ActionNewDoc, "Nuovo Documento", "Ctrl+N", "document-new", "Registra un nuovo documento", "Nuovo"}},
        {"ActionModDoc",
         {ActionModDoc, "", "Ctrl+M", "accessories-text-editor", "Modifica il documento corrente", ""}},
        {"ActionRegPagato",
         {ActionRegPagato, "Paga il documento", "Ctrl+P", "emblem-default",
          "Registra il pagamento del documento corrente", "Paga"}},
        {"ActionNewPag",
         {ActionNewPag, "Nuovo Pagamento", "Ctrl+R", "list-add", "Registra un nuovo pagamento", "Nuovo"}},
        {"ActionNewSca",
         {ActionNewSca, "Nuova Scadenza", "Ctrl+S", "appointment-new",
          "Registra una nuova scadenza di pagamento", "Nuova"}},
        {"ActionRegScad",
         {ActionRegScad, "Imposta scadenze", "Ctrl+D", "x-office-calendar",
          "Registra per il documento una scadenza di pagamento", "Scadenze"}},
        // Ctrl+D belongs to "Imposta scadenze"
        {"ActionDelete",
         {ActionDelete, "Elimina record", "", "edit-delete", "Elimina il record contabile corrente",
          "Elimina"}},
        {"ActionNewAn", {ActionNewAn, "Nuovo", "Ctrl+A", "contact-new", "Nuovo Fornitore", "Nuovo"}},
        {"ActionRicForn", {ActionRicForn, "Ricerca", "Ctrl+Z", "edit-find", "Ricerca fornitore", "Ricerca"}},
        {"ActionCopiaSposta",
         {ActionCopiaSposta, "Copia/Sposta", "", "edit-copy",
          "Copia o sposta il fornitore corrente su un altro file", "Copia/Sposta"}},
        {"ActionOpenFile", {ActionOpenFile, "Apri file", "F2", "document-open", "", "Apri"}},
        {"ActionDeleteForn",
         {ActionDeleteForn, "Elimina", "", "edit-delete", "Elimina il fornitore attualmente selezionato",
          "Elimina"}},
        {"ActionClose", {ActionClose, "Esci", "", "window-close", "", "Esci"}},
        {"ActionOpenFileImg", {ActionOpenFileImg, "", "", "document-open", "", ""}},
        {"ActionCancPeriodo",
         {ActionCancPeriodo, "&Elimina periodo", "", "edit-clear", "", "Elimina periodo"}},
        // Ctrl+P belongs to "Paga il documento"
        {"ActionPrint", {ActionPrint, "Stampa", "", "document-print", "Stampa il report corrente", "Stampa"}},
        // Ctrl+A belongs to "Nuovo"
        {"ActionPreview", {ActionPreview, "&Anteprima", "", "document-print-preview", "", "Anteprima"}},
        {"ActionDesign", {ActionDesign, "&Design", "", "document-properties", "", "Design"}},
        {"ActionScan", {ActionScan, "&Scan", "", "image-x-generic", "", "Scan"}},
        {"ActionSelectTwain", {ActionSelectTwain, "Seleziona &Twain", "", "preferences-system", "", "Twain"}},
        {"ActionPagaDocdaScad",
         {ActionPagaDocdaScad, "Metti in pagamento", "", "emblem-default",
          "Effettua il pagamento della scadenza selezionata", "Paga"}},
        // Ctrl+S belongs to "Nuova Scadenza"
        {"ActionAnagrafica",
         {ActionAnagrafica, "Anagrafica", "", "x-office-address-book", "Visualizza dati anagrafici",
          "Anagrafica"}},
        {"ActionFinAn", {ActionFinAn, "Toolbar Anagrafica", "", "", "", ""}},
        {"ActionFinReport", {ActionFinReport, "Toolbar Report", "", "", "", ""}},
        {"ActionFinFile", {ActionFinFile, "Toolbar Operazioni", "", "", "", ""}},
        {"ActionHelp", {ActionHelp, "", "", "dialog-information", "Guida in linea", "Guida"}},
        {"ActionMostraScad",
         {ActionMostraScad, "Mostra Scadenze", "", "x-office-calendar",
          "Mostra le scadenze associate\nal documento selezionato", "Scadenze"}},
        {"ActionSms", {ActionSms, "Sms", "", "insert-text", "Invia Sms", "Sms"}},
        {"ActionFinDoc", {ActionFinDoc, "Finetra scansione documenti", "", "", "", ""}},
    };
    return azioni;
}

const DescrizioneAzione& Descrizione(Azione azione)
{
    // Ids start at 1 and positions at 0, hence the minus one: ActionNewPag is 4 and reads index 3.
    // at() checks the range, so an id outside the table throws std::out_of_range; 30 gives index
    // 29, one past the last row, and 0 gives -1, which the cast turns into a huge index.
    return AzioniFornitori().at(static_cast<std::size_t>(azione - 1));
}

} // namespace clinora::suppliers
