// The patient's save (see SalvataggioCartella.h).
#include "core/SalvataggioCartella.h"

#include "dbkit/ChkRslt.h"
#include "dbkit/RaccoltaErrori.h"
#include "platform/engine/Engine.h"

#include <QTextDocument>

#include <optional>

namespace clinora::core {

EsitoSalvataggio SalvaPaziente(const CartellaDaSalvare& s)
{
    const bool cartella = s.cartelle && s.cartella >= 0;
    const bool note = cartella && s.note && s.note->isModified();
    const bool prezzi = cartella && s.prezzi && s.prezzi->Cambiato;
    // The summary is written from a copy: its flag is the caller's until the commit.
    TPrezziStruct copia = s.prezzi ? *s.prezzi : TPrezziStruct(0, 0);
    const auto scriviCartella = [&] {
        if (note && !s.cartelle->SalvaNoteCliniche(*s.note, s.cartella)) return false;
        return !prezzi || s.cartelle->SalvaPrezzi(copia, s.cartella);
    };
    std::vector<engine::Cursor*> cursori;
    if ((note || prezzi) && s.cartelle->CursoreLegato()) cursori.push_back(s.cartelle->CursoreLegato());
    EsitoSalvataggio esito;
    if (s.clinica) {
        esito = s.clinica->SalvaItem(cursori, scriviCartella);
    } else if (!note && !prezzi) {
        esito.salvato = true;
        return esito;
    } else {
        // The engine's reports go into the message, as the chart's save does with its own.
        const dbkit::RaccoltaErrori raccolta;
        esito.salvato = [&] {
            // Never written outside a transaction: the notes and the summary go together or not at all.
            engine::Session* sessione = s.cartelle->Sessione();
            if (!sessione || cursori.empty()) {
                dbkit::ChkRslt(engine::fail(engine::rc::InvalidHandle, "database non aperto"), "Begin");
                return false;
            }
            std::optional<engine::Transaction> t;
            if (!sessione->inTransaction()) {
                t.emplace(*sessione, cursori);
                if (dbkit::ChkRslt(t->result(), "Begin")) return false;
            }
            return scriviCartella() && (!t || dbkit::ChkRslt(t->commit(), "Commit") == engine::rc::Ok);
        }();
        if (!raccolta.Testi().empty()) {
            esito.messaggio = raccolta.Testo();
            esito.titolo = dbkit::kCaptionErrori;
        }
    }
    if (!esito.salvato) return esito;
    if (note) s.note->setModified(false);
    if (prezzi) s.prezzi->Cambiato = false;
    return esito;
}

} // namespace clinora::core
