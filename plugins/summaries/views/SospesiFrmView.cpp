/*
 * Puts the list of suspended payments on the common folder-list window: this class adds its own
 * choices and columns, and the base supplies the bar, the grid and the assembly. A change of the
 * cycle-of-care choice is copied into the logic, then the whole computation runs again. Activating
 * a row edits its note through a dialog.
 */
#include "plugins/summaries/views/SospesiFrmView.h"

#include "platform/ui/Dialogs.h"
#include "plugins/summaries/NoteSospesiDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>

namespace clinora::summaries {

SospesiFrmView::SospesiFrmView(const TAmbienteRiepilogo& ambiente)
    : ElencoCartelleView(ambiente, TSospesiFrm::kTipoReport, kGrigliaSospesi),
      logica_(ambiente.DatiGen.IniSetup, EuroFieldCvt1)
{
    ComboBoxCure = new QComboBox;
    for (const char* voce : TSospesiFrm::kVociCure)
        ComboBoxCure->addItem(QString::fromUtf8(voce));
    barra->addWidget(ComboBoxCure);
    CBichiamo = Scelta("Escludi paz in richiamo", logica_.CBichiamo);
    CBAcconto = Scelta("Data Ultimo Acconto", logica_.CBAcconto);
    barra->addWidget(CBichiamo);
    barra->addWidget(CBAcconto);
    // Connected after the entries are added, so filling the combo starts no computation. The index
    // is passed on as it is, so the logic must read it in the order of `kVociCure`.
    connect(ComboBoxCure, &QComboBox::currentIndexChanged, this, [this](int i) {
        logica_.ComboBoxCure = i;
        Esegui();
    });

    report::GridColumn disattiva("Disattiva", "Ap./Chiusa");
    // Only the text "1" means closed; anything else, an empty field included, shows as open.
    disattiva.text = [this](int pos) {
        const report::MemTable& t = logica_.dxMemData1;
        return t.textAt(pos, t.fieldIndex("Disattiva")) == "1" ? std::string("Chiusa")
                                                               : std::string("Aperta");
    };
    std::vector<std::string> voci(std::begin(TSospesiFrm::kVociSaldo), std::end(TSospesiFrm::kVociSaldo));
    Monta(logica_, voci,
          {{"Cognome"},
           {"Nome"},
           Importo("Preventivo"),
           Importo("Maturato"),
           Importo("Acconti"),
           Importo("Sospeso", "Saldo"),
           {"Data"},
           {"Chiusa", "Chiusa il"},
           disattiva,
           {"DAcconto", "Data Ult. Acc."},
           {"Altro", "Note"},
           {"nFile", "File"},
           {"Valuta", "V"}},
          "Saldo #,##;;Saldo #,##", "Sospesi di pagamento");
    dxDBGrid1->onRowActivated = [this](int pos) { dxDBGrid1DblClick(pos); };
}

void SospesiFrmView::dxDBGrid1DblClick(int pos)
{
    // The move comes first because the note is then read from the table's current row; a position
    // that no longer exists ends here, before any dialog opens.
    if (!logica_.dxMemData1.moveTo(pos)) return;
    TNoteSospesiDlg dlg;
    dlg.Altro = logica_.dxMemData1.text("Altro");
    dlg.ImpostaOwner({this});
    if (!ui::dialogs().run(dlg)) return; // cancelled: nothing written
    (void)logica_.ScriviNota(Sessione(), DatiGen().Archivi(), pos, dlg.Altro, {this}); // a failure is told
}

} // namespace clinora::summaries
