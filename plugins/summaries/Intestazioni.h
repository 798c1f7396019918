// The report headers of the summaries: the rows of "IntestRiep.db" (a name, `Nome`, and a rich text,
// `Intestazione`) in the headers folder, walked, added, deleted, renamed, and their text read and
// written through the rich-text editor's table field. The plug-in never creates the table: without it
// nothing opens and every call answers false.
#pragma once

#include "plugins/summaries/TabelleReport.h"

#include "platform/engine/Session.h"
#include "rtfedit/RichEditOleDB.h"

#include <memory>
#include <string>

namespace clinora::summaries {

class TIntestazioni
{
public:
    // Opens the table in `cartella` (stored text) on `sessione`, which must outlive the object.
    TIntestazioni(engine::Session& sessione, const std::string& cartella);
    ~TIntestazioni();

    bool Aperta() const { return cursore_ != nullptr; }
    int Conta() const;
    // The current row's place (0 on), -1 on an empty table.
    int Posizione() const { return posizione_; }

    bool Precedente();
    bool Successivo();
    // Reads the table again (other workstations' changes), staying at the same place when it can.
    void Aggiorna();
    // A new row with an empty name and text, made current.
    bool Aggiungi();
    // Deletes the current row after the user confirms.
    bool Cancella();
    std::string Nome() const;
    bool SalvaNome(const std::string& nome);
    // Loads the current row's text into `editor` (empty on an empty table).
    bool CaricaTesto(rtfedit::TRichEditOleDB& editor);
    // Writes `editor`'s text into the current row.
    bool SalvaTesto(rtfedit::TRichEditOleDB& editor);

private:
    bool vai(int posizione);

    engine::Session& sessione_;
    std::unique_ptr<engine::Cursor> cursore_;
    int campoNome_ = 0;
    int campoTesto_ = 0;
    int posizione_ = -1;
};

} // namespace clinora::summaries
