// The dialog that sets the one standard price list ([Codici] "File" of the settings): the standard
// archives dialog with one line at most, a price-list file dialog, and deletion of the one table.
#pragma once

#include "core/ImpostaArchivi.h"
#include "platform/engine/Session.h"

namespace clinora::core {

class TImpostaCodici : public TImpostaArchivi
{
public:
    static constexpr const char* kCaption = "Imposta File Codici";

    // `datiFile` is the price list's file-dialog data (its filter; may be null: every file) and `db`
    // the session its table is deleted on (may be null: nothing is deleted). Both must outlive the
    // dialog.
    TImpostaCodici(ui::Owner owner, const ui::FileRequest* datiFile, engine::Session* db);

    void SetupWindow() override;
    void Aggiungi() override;
    void Elimina() override;
    bool Ok() override;

private:
    const ui::FileRequest* datiFile_;
    engine::Session* db_;
};

} // namespace clinora::core
