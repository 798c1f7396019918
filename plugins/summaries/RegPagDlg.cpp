/*
 * Sets up the shared entry dialog for payments, with amounts kept to 4 decimals, and checks the
 * required fields one at a time, stopping at the first one missing.
 */
#include "plugins/summaries/RegPagDlg.h"

namespace clinora::summaries {

TRegPagDlg::TRegPagDlg(engine::Session& sessione, Orologio orologio)
    : TRegistrazioneDlg(sessione, std::move(orologio), 4)
{
    soloGenerici_ = false; // a payment may be any row chosen by its number
}

TRegPagDlg::TRegPagDlg(Movimento& riga) : TRegistrazioneDlg(riga, 4) {}

EsitoControlli TRegPagDlg::Controlli() const
{
    const Movimento& m = Riga();
    if (!m.Data) return {{"Inserire la data del movimento"}, CampoDlg::Data};
    if (!m.Importo) return {{"Inserire l'importo del movimento"}, CampoDlg::Importo};
    // Required whatever Tipo the row has, unlike in TRegMovDlg.
    if (!m.CassaBanca) return {{"Inserire la cassa o la banca"}, CampoDlg::CassaBanca};
    if (m.Conto.empty()) return {{"Conto non inserito"}, CampoDlg::Conto};
    return {};
}

} // namespace clinora::summaries
