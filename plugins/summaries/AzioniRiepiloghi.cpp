/*
 * Holds the fixed tables behind the summaries' menus, keys and link panel, and builds the path of
 * the help file. The tables are tied together by the values of Azione: TabellaAzioni is indexed by
 * them, while the other two list them as data. Each table is a function-local static, built on
 * first use and returned by const reference, so callers share one copy that lives until the
 * program ends.
 */
#include "plugins/summaries/AzioniRiepiloghi.h"

#include "platform/path/Path.h"

namespace clinora::summaries {

// Rows must follow the enum exactly, since nothing checks a row's name against its position:
// ActionFatture is 3, so the fourth row has to be the "F4" one. Too many rows fail to compile, but
// a forgotten one does compile: it shifts the rows after it and leaves null pointers, not "", in
// the last.
const std::array<DescrizioneAzione, NumeroAzioni>& TabellaAzioni()
{
    static const std::array<DescrizioneAzione, NumeroAzioni> azioni{{
        {"ActionDatiGen", "Periodo", "Scelta periodo\nGestione file\nIntestazioni in stampa", "F2",
         "preferences-system"},
        {"ActionPrimaNota", "Prima Nota", "Incassi e pagamenti", "F3", ""},
        {"ActionAvvia", "Avvia", "Riesegui la query", "", "view-refresh"},
        {"ActionFatture", "Elenco Fatture", "Fatture clienti/Fornitori", "F4", ""},
        {"ActionEstrattoConto", "Estratto Conto", "", "F5", ""},
        {"ActionReddito", "Reddito professionale/Studio di settore",
         "Determinazione il reddito professionale", "F6", ""},
        {"ActionSospesiPag", "Gestione Insoluti", "Clienti con debiti in corso", "F7", ""},
        {"ActionPrevisioni", "Previsione Entrate", "", "F8", ""},
        {"ActionBilancioMedico", "Bilancio Operatori", "", "F9", ""},
        {"ActionScadenziario", "Scadenzario", "", "F10", ""},
        {"ActionRegMov", "Registrazione movimenti", "", "F11", ""},
        {"ActionStat", "Statistiche mensili", "", "F12", ""},
        {"ActionRiepAnag", "Riepilogo per anagrafiche", "", "Shift+F12", ""},
        {"ActionStatTipol", "Statististiche economiche cliniche", "", "Shift+F11", ""},
        {"ActionPreview", "Anteprima", "Anteprima di stampa", "Ctrl+A", "document-print-preview"},
        {"ActionPrint", "Stampa", "", "Ctrl+P", "document-print"},
        {"ActionDesign", "Design", "Personalizza Report", "Ctrl+D", "document-properties"},
        {"ActionClose", "Esci", "", "", "window-close"},
        {"ActionHome", "", "Pagina principale", "", "go-home"},
        {"ActionExport", "Esporta", "Esporta in formato Excel o Htm", "", "go-jump"},
        {"ActionSIniziali", "Saldi Inizio Anno", "", "", ""},
        {"ActioNHelp", "", "Guida in linea", "", "dialog-information"},
    }};
    return azioni;
}

// Contains the same twelve ids that AzioneRiepilogo accepts, 1 and 3 to 13. The order is not
// numeric: ActionStatTipol (13) comes before ActionRiepAnag (12), so it can't be replaced by a
// loop over the enum.
const std::array<int, 12>& OrdineMenuRiepiloghi()
{
    static const std::array<int, 12> ordine{ActionPrimaNota,      ActionFatture,      ActionEstrattoConto,
                                            ActionReddito,        ActionSospesiPag,   ActionPrevisioni,
                                            ActionBilancioMedico, ActionScadenziario, ActionRegMov,
                                            ActionStat,           ActionStatTipol,    ActionRiepAnag};
    return ordine;
}

// The texts are separate from the captions in TabellaAzioni and may differ, as "Statistiche
// mensili incassi e fatturato" does from "Statistiche mensili"; changing one doesn't change the
// other. Each entry carries its action id, so a link's position says nothing about its action.
// Here 12 comes before 13, unlike in the menu order.
const std::array<Collegamento, 12>& Collegamenti()
{
    static const std::array<Collegamento, 12> collegamenti{{
        {ActionPrimaNota, "Prima Nota", ""},
        {ActionFatture, "Elenco Fatture", ""},
        {ActionEstrattoConto, "Estratto Conto", ""},
        {ActionReddito, "Reddito Professionale/Studio di settore", ""},
        {ActionSospesiPag, "Gestione Insoluti", ""},
        {ActionPrevisioni, "Previsione entrate", ""},
        {ActionBilancioMedico, "Bilancio operatori", ""},
        {ActionScadenziario, "Scadenzario", ""},
        {ActionRegMov, "Registrazione movimenti", ""},
        {ActionStat, "Statistiche mensili incassi e fatturato", ""},
        {ActionRiepAnag, "Riepilogo per anagrafiche", ""},
        {ActionStatTipol, "Statististiche economiche cliniche/Studio di settore sulle Entrate",
         "Statististiche per tipologie, operatori, prestazioni"},
    }};
    return collegamenti;
}

std::string PercorsoGuida(std::string_view cartellaHost)
{
    // A folder that already ends in either separator gets the name appended directly: "C:\Studio\"
    // gives "C:\Studio\ClRiep.chm", with no second separator. The emptiness test comes first
    // because back() on an empty view is undefined.
    if (!cartellaHost.empty() && (cartellaHost.back() == '\\' || cartellaHost.back() == '/'))
        return std::string(cartellaHost) + "ClRiep.chm";
    return path::join(cartellaHost, "ClRiep.chm");
}

} // namespace clinora::summaries
