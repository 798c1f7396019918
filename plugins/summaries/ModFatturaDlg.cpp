/*
 * Edits one invoice on top of TRegistrazioneDlg, choosing the row by its id and passing on to the
 * base's save only when something has changed.
 */
#include "plugins/summaries/ModFatturaDlg.h"

namespace clinora::summaries {

TModFatturaDlg::TModFatturaDlg(engine::Session& sessione, bool clienti)
    : TRegistrazioneDlg(sessione, {}, 2), clienti_(clienti)
{
    soloGenerici_ = false; // an invoice is chosen by its number
}

bool TModFatturaDlg::Apri(const std::string& archivio, std::int32_t id)
{
    return ApriArchivio(archivio) && Leggi(id);
}

bool TModFatturaDlg::Modificata() const
{
    // The comparison is with the values as read, so a change typed and then undone counts as none.
    return query_ && Stato() == RigaContab::Stato::Modifica && !(Riga() == query_->Letto());
}

bool TModFatturaDlg::Registra()
{
    if (!Modificata()) {
        Annulla();
        return false;
    }
    return TRegistrazioneDlg::Registra();
}

} // namespace clinora::summaries
