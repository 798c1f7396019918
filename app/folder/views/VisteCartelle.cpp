// The folder window's maker and dialog views.
#include "app/folder/views/VisteCartelle.h"

#include "app/folder/CartelleStoriche.h"
#include "app/folder/SchedaAnagrafica.h"
#include "app/folder/Sostituisci.h"
#include "app/folder/views/AgDlgView.h"
#include "app/folder/views/CancDialView.h"
#include "app/folder/views/CasseView.h"
#include "app/folder/views/CopiaSpostaView.h"
#include "app/folder/views/DialoghiStoricheView.h"
#include "app/folder/views/LayWindowView.h"
#include "app/folder/views/SostituisciView.h"
#include "app/shell/Finestre.h"
#include "app/shell/Programma.h"
#include "core/Globali.h"
#include "core/views/AnagraficaView.h"
#include "platform/ui/Dialogs.h"

#include <QDialogButtonBox>
#include <QPushButton>

namespace clinora::folder {

namespace {

// Ties the folder's dialog logic types to the views that run them, and supplies the function that
// makes the folder window. InstallaVisteCartelle does all the registering in one call. Most
// entries point straight at a view's own run function; the registry sheet goes through
// eseguiScheda, which picks the view's form for a new or an existing patient.
bool eseguiScheda(SchedaAnagrafica& s)
{
    auto* parent = static_cast<QWidget*>(s.paziente.owner().widget);
    if (s.nuovo) {
        core::AnagraficaView v(*s.nuovo, s.pagante, parent);
        const bool ok = v.exec() == QDialog::Accepted;
        // Copied back whether the sheet was accepted or cancelled, because the view is destroyed
        // on return.
        s.codiceNuovo = v.codiceNuovo();
        return ok;
    }
    // An existing patient's sheet needs the registry; without it the answer is the same as a
    // cancel.
    if (!s.registro) return false;
    core::AnagraficaView v(s.paziente, s.pagante, *s.registro, parent);
    // Read-only turns off just the Ok buttons: the sheet can be opened and read, but not accepted
    // through them.
    if (s.solaLettura)
        for (QDialogButtonBox* b : v.findChildren<QDialogButtonBox*>())
            if (QPushButton* ok = b->button(QDialogButtonBox::Ok)) ok->setEnabled(false);
    return v.exec() == QDialog::Accepted;
}

} // namespace

void InstallaVisteCartelle()
{
    ui::Dialogs& d = ui::dialogs();
    d.add<TAgDlg>(&AgDlgView::esegui);
    d.add<TCancDial>(&CancDialView::esegui);
    d.add<SchedaAnagrafica>(&eseguiScheda);
    d.add<TCopiaPaz>(&CopiaSpostaView::esegui);
    d.add<TCartelleDial>(&EseguiCartelleDial);
    d.add<TAnamnesiDial>(&EseguiAnamnesiDial);
    d.add<TCartelleFondi>(&EseguiCartelleFondi);
    d.add<TCartelleRiordina>(&EseguiCartelleRiordina);
    d.add<TStoricoDial>(&EseguiStoricoDial);
    d.add<TSostDialog>(&EseguiSostDialog);
    InstallaVisteCasse();
    // The body runs each time a folder window is made, so it picks up the program's objects as
    // they are then, not as they were at installation.
    shell::finestre().cartelle = []() -> std::unique_ptr<shell::AreaLavoro> {
        shell::StatoProgramma& p = shell::programma();
        // Kept ahead of the reads of _AnStruct and _AnStructF below, so the context gets the
        // pointers as this call leaves them.
        core::IniziaVariabiliGlobali();
        ContestoCartelle c;
        c.fileDB = &p.fileDB;
        c.codici = &p.fileDBCod;
        c.operatori = &p.operatori;
        c.tipi = &p.tipiPrestazioni;
        // The context borrows these objects without owning them, so they must outlive the window.
        // A null font table is allowed for by the pop-up list, which then uses its own font.
        c.font = p.fontClinica.get();
        c.stampante = p.stampante.get();
        c.an = core::_AnStruct.get();
        c.anF = core::_AnStructF.get();
        return std::make_unique<LayWindowView>(std::move(c));
    };
}

} // namespace clinora::folder
