/*
 * Keeps a cursor over a vector of stored reports, plus at most one unsaved row and one pending
 * name. The pending name lives in modifica_ until Registra writes it through TArchivioReport;
 * after a write the vector is read again, so every index has to be fitted to the new list. Moving
 * or inserting posts the pending name first, and a failed post keeps the cursor where it was.
 */
#include "plugins/common/ReportoElencoDlg.h"

#include <algorithm>

namespace clinora::plugins {

TReportoElencoDlg::TReportoElencoDlg(TArchivioReport& reports, std::string tipo, ui::Owner proprietario)
    : reports_(reports), tipo_(std::move(tipo)), proprietario_(proprietario)
{
    ricarica();
    corrente_ = righe_.empty() ? -1 : 0;
}

void TReportoElencoDlg::ricarica()
{
    righe_ = reports_.Righe(tipo_);
}

int TReportoElencoDlg::Conta() const
{
    return static_cast<int>(righe_.size()) + (nuova_ ? 1 : 0);
}

std::string TReportoElencoDlg::Nome(int riga) const
{
    // The pending name is looked up before the range check because a row being inserted has no
    // entry in righe_: with 3 stored rows it is row 3, which the check below would turn into an
    // empty name.
    if (riga == corrente_ && modifica_) return *modifica_;
    if (riga < 0 || riga >= static_cast<int>(righe_.size())) return {};
    return righe_[static_cast<std::size_t>(riga)].nome;
}

void TReportoElencoDlg::Vai(int riga)
{
    if (Conta() == 0) return;
    riga = std::clamp(riga, 0, Conta() - 1);
    // The clamp comes first, so Successivo on the last row ends here and its edit stays open
    // instead of being posted.
    if (riga == corrente_) return;
    // leaving a row posts what was typed in it, as a data grid does
    if (InModifica() && !Registra()) return;
    // Clamped a second time because Registra may have reloaded the list with a different length.
    corrente_ = std::clamp(riga, 0, Conta() - 1);
}

void TReportoElencoDlg::Inserisci()
{
    if (InModifica() && !Registra()) return;
    // Set before Conta is called, so that the count includes the new row: 3 stored rows give index
    // 3.
    nuova_ = true;
    modifica_ = std::string();
    corrente_ = Conta() - 1;
}

bool TReportoElencoDlg::Cancella()
{
    if (corrente_ < 0) return false;
    if (nuova_ && corrente_ == Conta() - 1) {
        Annulla();
        return true;
    }
    const auto& riga = righe_[static_cast<std::size_t>(corrente_)];
    if (ui::messageBox("Cancellare il report \"" + riga.nome + "\"?", "Conferma", ui::Icon::Question,
                       ui::Buttons::YesNo, proprietario_) != ui::Answer::Yes)
        return false;
    if (!reports_.Cancella(riga)) return false;
    modifica_.reset();
    ricarica();
    corrente_ = righe_.empty() ? -1 : std::min(corrente_, Conta() - 1);
    return true;
}

void TReportoElencoDlg::Modifica()
{
    if (corrente_ >= 0 && !modifica_) modifica_ = Nome(corrente_);
}

void TReportoElencoDlg::ImpostaNome(std::string nome)
{
    if (corrente_ < 0) return;
    modifica_ = std::move(nome);
}

bool TReportoElencoDlg::Registra()
{
    if (!modifica_) return true;
    bool fatto = false;
    if (nuova_ && corrente_ == Conta() - 1) {
        const auto riga = reports_.Nuova(tipo_);
        fatto = riga && reports_.Rinomina(*riga, *modifica_);
    } else {
        fatto = reports_.Rinomina(righe_[static_cast<std::size_t>(corrente_)], *modifica_);
    }
    if (!fatto) {
        ui::messageBox("Impossibile registrare il report \"" + *modifica_ + "\"", "Elenco report",
                       ui::Icon::Error, ui::Buttons::Ok, proprietario_);
        return false;
    }
    nuova_ = false;
    modifica_.reset();
    ricarica();
    corrente_ = std::min(corrente_, Conta() - 1);
    return true;
}

void TReportoElencoDlg::Annulla()
{
    modifica_.reset();
    if (nuova_) {
        nuova_ = false;
        // A dropped insertion leaves the cursor on the last stored row, not on the row it started
        // from.
        corrente_ = righe_.empty() ? -1 : static_cast<int>(righe_.size()) - 1;
    }
}

} // namespace clinora::plugins
