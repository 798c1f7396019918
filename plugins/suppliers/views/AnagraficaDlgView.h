// The windows of the card dialog "Dati Anagrafici" and of the search "Ricerca fornitore"
// (AnagraficaDlg.h).
#pragma once

#include "plugins/suppliers/AnagraficaDlg.h"

#include <QDialog>

#include <array>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace clinora::report {
class SummaryGrid;
}

namespace clinora::suppliers {

class SchedaFornitoreView;

// The small button beside an archive list that adds a file to it.
QToolButton* PulsanteAggiungiFile(QWidget* padre);
// Fills an archive list's combo with `voci`, `scelta` chosen.
void RiempiArchivi(QComboBox* combo, const std::vector<std::string>& voci, int scelta);

class AnagraficaDlgView : public QDialog
{
public:
    AnagraficaDlgView(TAnagraficaDlg& logica, QWidget* parent = nullptr);
    static bool esegui(TAnagraficaDlg& logica);
    SchedaFornitoreView& scheda() { return *scheda_; }
    QComboBox& archivi() { return *archivi_; }
    QWidget& navigatore() { return *navigatore_; }
    void accept() override;

private:
    void aggiorna();

    TAnagraficaDlg& logica_;
    SchedaFornitoreView* scheda_ = nullptr;
    QComboBox* archivi_ = nullptr;
    QWidget* navigatore_ = nullptr;
    std::array<QToolButton*, 4> frecce_{};
    bool aggiornando_ = false;
};

class RicFornDlgView : public QDialog
{
public:
    RicFornDlgView(TricFornDlg& logica, QWidget* parent = nullptr);
    ~RicFornDlgView() override;
    static bool esegui(TricFornDlg& logica);
    QLineEdit& stringa() { return *stringa_; }
    QComboBox& campo() { return *campo_; }
    QComboBox& archivi() { return *archivi_; }
    report::SummaryGrid& griglia() { return *griglia_; }

private:
    void mostraArchivi();
    void mostraRiga();

    TricFornDlg& logica_;
    QLineEdit* stringa_ = nullptr;
    QComboBox* campo_ = nullptr;
    QComboBox* archivi_ = nullptr;
    report::SummaryGrid* griglia_ = nullptr;
    bool aggiornando_ = false;
};

} // namespace clinora::suppliers
