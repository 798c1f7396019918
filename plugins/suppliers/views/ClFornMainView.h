// The window "Schede Fornitori" over its logic: the tool bars "Operazioni" and "Report" and the tool
// window "Anagrafica" with the supplier's card, the panel of the supplier's name, the period, the
// navigator, the currency, the archive and the four totals, the three pages with their buttons and
// banded grids, the place of the document-scan panel, the menus. Every menu item, button and key goes
// through the window's one command table; the bars' places and the grids' layouts are kept in the
// registry.
#pragma once

#include "platform/report/views/SummaryGrid.h"
#include "plugins/suppliers/ClFornMain.h"
#include "plugins/suppliers/Operazioni.h"
#include "plugins/suppliers/views/ImmagineScansione.h"
#include "rtfedit/CommandTable.h"

#include <QMainWindow>

#include <array>
#include <map>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDockWidget;
class QFrame;
class QLabel;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace clinora::suppliers {

class SchedaFornitoreView;

class ClFornMainView : public QMainWindow
{
public:
    explicit ClFornMainView(TClFornMain::Ambiente ambiente, QWidget* parent = nullptr);
    // FormDestroy: the bars' places, the grids' layouts and the view settings are kept.
    ~ClFornMainView() override;

    TClFornMain& logica() { return *logica_; }
    const rtfedit::CommandTable& comandi() const { return comandi_; }
    QAction* azione(Azione a) const { return azioni_.at(a); }
    // Runs an action as its menu item or button would; false when it is disabled.
    bool esegui(Azione a);

    QComboBox& archivi() { return *archivi_; }
    QComboBox& valuta() { return *valuta_; }
    QCheckBox& mostraTutto() { return *mostraTutto_; }
    QCheckBox& soloDaPagare() { return *soloDaPagare_; }
    QDateEdit& data() { return *data_; }
    QTabWidget& pagine() { return *pagine_; }
    QDockWidget& anagrafica() { return *anagrafica_; }
    SchedaFornitoreView& scheda() { return *scheda_; }
    QWidget& pannelloScansione() { return *scansione_; }
    // "Scansione documento", on the current row's "ScanDoc" while the panel is shown.
    TImmagineScansione& immagineDocumento() { return *scansione_; }
    report::SummaryGrid& griglia(int i) { return *griglie_[static_cast<std::size_t>(i)]; }
    QToolBar& barraOperazioni() { return *operazioni_; }
    QToolBar& barraReport() { return *report_; }
    QComboBox& comboReport() { return *comboReport_; }
    // The text of a total ("Fatturato", "Pagato", "Saldo", "In scadenza") as shown.
    QString totale(int i) const;
    QString nomeFornitore() const;
    // A field of the card, as shown.
    QString campoScheda(const QString& campo) const;

    // Shows the logic's state again.
    void aggiorna();

private:
    void creaAzioni();
    void creaBarre();
    void creaMenu();
    QWidget* creaTestata();
    QWidget* creaPagina(int pagina);
    void impostaGriglie();
    void aggiornaAzioni();
    void aggiornaGriglia();
    // Binds the scan panel to the current row (no field while it is hidden).
    void aggiornaScansione();
    void riempiComboReport();
    void guida();
    void leggiLayout();
    void salvaLayout();

    std::unique_ptr<TClFornMain> logica_;
    TOperazioniFornitori azioniRighe_;
    rtfedit::CommandTable comandi_;
    std::map<Azione, QAction*> azioni_;
    QToolBar* operazioni_ = nullptr;
    QToolBar* report_ = nullptr;
    QComboBox* comboReport_ = nullptr;
    QDockWidget* anagrafica_ = nullptr;
    SchedaFornitoreView* scheda_ = nullptr;
    QLabel* cognome_ = nullptr;
    QLabel* nome_ = nullptr;
    QCheckBox* mostraTutto_ = nullptr;
    QDateEdit* data_ = nullptr;
    std::array<QToolButton*, 6> navigatore_{};
    QComboBox* valuta_ = nullptr;
    QComboBox* archivi_ = nullptr;
    std::array<QLabel*, 4> totali_{};
    QTabWidget* pagine_ = nullptr;
    QSplitter* divisore_ = nullptr;
    TImmagineScansione* scansione_ = nullptr;
    bool rileggiScansione_ = false; // the rows were read or written since the panel showed its scan
    QCheckBox* soloDaPagare_ = nullptr;
    QCheckBox* raggruppa_ = nullptr;
    std::array<report::SummaryGrid*, 3> griglie_{};
    std::array<report::MemTable*, 3> tabelle_{};
    bool aggiornando_ = false;
};

} // namespace clinora::suppliers
