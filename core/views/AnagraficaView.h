// The registry sheet "Anagrafica": the patient page (or the new-patient page) and the payer page. OK
// applies both pages; a page that refuses keeps the sheet open on it. When both pass, the caller's save
// runs (the records are already filled); a save that fails keeps the sheet open too. The usual saves go
// through the registry accessor: a new patient gets a new code and row in the archive chosen on its
// page, an existing one is written into the row the caller's accessor holds.
#pragma once

#include "core/AnDialog.h"
#include "core/DatiFiscDial.h"
#include "core/NewAnDialog.h"

#include <QDialog>

#include <functional>

class QTabWidget;

namespace clinora::core {

class AnDialogView;
class DatabaseAn;
class DatiFiscDialView;

class AnagraficaView : public QDialog
{
public:
    static constexpr const char* kCaption = "Anagrafica";

    // `salva` (may be empty) writes the records after both pages applied; false keeps the sheet open.
    AnagraficaView(TAnDialog& paziente, TDatiFiscDial& pagante, std::function<bool()> salva,
                   QWidget* parent = nullptr);
    // A new patient, saved as a new registry row (TNewAnDialog::Salva); codiceNuovo() gives its code.
    AnagraficaView(TNewAnDialog& paziente, TDatiFiscDial& pagante, QWidget* parent = nullptr);
    // An existing patient, saved through `registro` (which must outlive the sheet) into its row in hand.
    AnagraficaView(TAnDialog& paziente, TDatiFiscDial& pagante, DatabaseAn& registro,
                   QWidget* parent = nullptr);

    // The code the save of a new patient gave, 0 before that.
    short codiceNuovo() const { return codiceNuovo_; }

    AnDialogView* paginaPaziente() const { return paziente_; }
    DatiFiscDialView* paginaPagante() const { return pagante_; }
    QTabWidget* pagine() const { return pagine_; }

    void accept() override;
    // Esc or Annulla: with changes typed in, asks first whether to throw them away.
    void reject() override;
    // True once the user changed a field of either page.
    bool Modificato() const { return modificato_; }

    static constexpr const char* kAbbandona =
        "I dati modificati non sono stati salvati.\nUscire senza salvare?";

private:
    AnDialogView* paziente_;
    DatiFiscDialView* pagante_;
    QTabWidget* pagine_;
    std::function<bool()> salva_;
    short codiceNuovo_ = 0;
    bool modificato_ = false;
};

} // namespace clinora::core
