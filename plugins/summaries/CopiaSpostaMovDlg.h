// The dialog "Copia / Sposta": the archive file the register's movements are copied or moved to, and
// which of the two.
#pragma once

#include "platform/ui/Ui.h"

#include <filesystem>
#include <string>

namespace clinora::summaries {

class TCopiaSpostaMovDlg
{
public:
    static constexpr const char* kCaption = "Copia / Sposta";
    static constexpr const char* kEtichetta = "Copia o Sposta tutti i record visibili nel file";

    // `dati`: where the file dialog starts the first time (the "dati" folder beside the program).
    explicit TCopiaSpostaMovDlg(std::filesystem::path dati, ui::Owner owner = {});

    void setOwner(ui::Owner owner) { owner_ = owner; }
    ui::Owner owner() const { return owner_; }

    std::string Edit1;   // the target archive's patients table
    int RadioGroup1 = 0; // 0 "&Copia", 1 "&Sposta"
    bool Sposta() const { return RadioGroup1 == 1; }

    // The small button: a file dialog over "*.db"; the chosen file's full path goes into Edit1.
    bool SpeedButton1Click();
    // An OK close without a file is refused with a box (the view puts the focus on Edit1).
    bool FormCloseQuery(bool ok);

private:
    std::filesystem::path cartella_;
    ui::Owner owner_;
};

} // namespace clinora::summaries
