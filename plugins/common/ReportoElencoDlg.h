// "Elenco report": the stored reports of one kind, walked with a navigator (first, prior,
// next, last, insert, delete, edit, post, cancel), their names edited in place. A row inserted or
// renamed reaches the table when it is posted, or when the user moves to another row.
#pragma once

#include "platform/ui/Ui.h"
#include "plugins/common/ArchivioReport.h"

#include <optional>
#include <string>
#include <vector>

namespace clinora::plugins {

class TReportoElencoDlg
{
public:
    TReportoElencoDlg(TArchivioReport& reports, std::string tipo, ui::Owner proprietario = {});

    const std::string& Tipo() const { return tipo_; }
    // The rows shown: the stored ones and, while inserting, the new one at the end.
    int Conta() const;
    std::string Nome(int riga) const;
    int Corrente() const { return corrente_; } // -1 on an empty list
    bool InModifica() const { return modifica_.has_value(); }

    void Vai(int riga);
    void Primo() { Vai(0); }
    void Precedente() { Vai(corrente_ - 1); }
    void Successivo() { Vai(corrente_ + 1); }
    void Ultimo() { Vai(Conta() - 1); }
    void Inserisci();
    // After "Cancellare il report …?"; a row being inserted is only dropped.
    bool Cancella();
    void Modifica();
    // The name typed into the current row (it is then being edited).
    void ImpostaNome(std::string nome);
    bool Registra();
    void Annulla();

    ui::Owner Proprietario() const { return proprietario_; }

private:
    void ricarica();

    TArchivioReport& reports_;
    std::string tipo_;
    ui::Owner proprietario_;
    std::vector<TArchivioReport::Riga> righe_;
    int corrente_ = -1;
    bool nuova_ = false;                  // the current row is being inserted
    std::optional<std::string> modifica_; // the name being edited
};

} // namespace clinora::plugins
