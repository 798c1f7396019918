// The movement entry dialog "Registrazione movimento contabile" for general movements: in (4), out (3),
// transfer between two cash or bank accounts (5) and movements that touch no cash or bank (11), on a row
// of the dialog's own query over one archive's accounting table, chosen in its list of archives while a
// new movement is entered.
#pragma once

#include "plugins/summaries/DatiGenForm.h"
#include "plugins/summaries/RegistrazioneDlg.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace clinora::summaries {

class TRegMovDlg : public TRegistrazioneDlg
{
public:
    // The items of "Tipo di movimento", in order, with the kind each stores.
    static const std::array<std::pair<const char*, int>, 4>& VociTipo();
    static constexpr const char* kDescrizioneGiroconto = "Giroconto";

    // `orologio` gives the moment a new row is made (the workstation's clock when empty).
    explicit TRegMovDlg(engine::Session& sessione, Orologio orologio = {});

    // "File": the archives, the one chosen and whether the user may choose another.
    std::vector<Archivio> File;
    int FileScelto = 0;
    bool FileAbilitato = false;
    void CaricaFile(const std::vector<Archivio>& archivi, int scelto, bool abilitato);
    // Another archive chosen while a new movement is entered: the entry starts again there with the
    // defaults (what was typed is lost); while an existing row is edited nothing changes.
    void ComboBoxFileChange(int indice);

    // Which lists the stored kind enables (DBRadioGroup1Change).
    struct Abilitazioni
    {
        bool cassa = true, giro = false, conto = true, operatore = true;
        friend bool operator==(const Abilitazioni&, const Abilitazioni&) = default;
    };
    Abilitazioni Abilitati() const;
    // The user picks a kind (DBRadioGroup1Click): a transfer clears account and operator and is
    // described "Giroconto"; no cash/bank clears both accounts and the operator; in and out clear the
    // transfer account.
    void ImpostaTipo(int tipo);

    EsitoControlli Controlli() const override;

protected:
    void DopoControlli() override;
    // A zero taxable amount is refused: "Importo non inserito. Registrazione non salvata".
    bool BeforePost() override;
};

} // namespace clinora::summaries
