// The registry sheet "Anagrafica": the patient page (or the new-patient page) and the payer page. OK
// applies both pages; a page that refuses keeps the sheet open on it. When both pass, the caller's save
// runs (the records are already filled); a save that fails keeps the sheet open too.
#pragma once

#include "core/AnDialog.h"
#include "core/DatiFiscDial.h"

#include <QDialog>

#include <functional>

class QTabWidget;

namespace clinora::core {

class AnDialogView;
class DatiFiscDialView;

class AnagraficaView : public QDialog
{
public:
    static constexpr const char* kCaption = "Anagrafica";

    // `salva` (may be empty) writes the records after both pages applied; false keeps the sheet open.
    AnagraficaView(TAnDialog& paziente, TDatiFiscDial& pagante, std::function<bool()> salva,
                   QWidget* parent = nullptr);

    AnDialogView* paginaPaziente() const { return paziente_; }
    DatiFiscDialView* paginaPagante() const { return pagante_; }
    QTabWidget* pagine() const { return pagine_; }

    void accept() override;

private:
    AnDialogView* paziente_;
    DatiFiscDialView* pagante_;
    QTabWidget* pagine_;
    std::function<bool()> salva_;
};

} // namespace clinora::core
