// The windows of the entry dialogs (DocumentoDlg.h): "Informazioni documento", "Informazioni
// pagamento" and "Scadenza di pagamento". Each field shows the row's value and gives back what was
// typed when it is left; OK asks the logic first.
#pragma once

#include "plugins/suppliers/DocumentoDlg.h"
#include "plugins/suppliers/views/ImmagineScansione.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace clinora::suppliers {

// The fields of a row in a form: text editors bound to fields, the currency pick list, the total.
class CampiRigaView : public QDialog
{
public:
    CampiRigaView(TCampiRiga& campi, const char* titolo, QWidget* parent);
    QLineEdit* campo(const std::string& campo) const;

protected:
    QLineEdit* aggiungiCampo(QFormLayout* forma, const QString& etichetta, const std::string& campo);
    QComboBox* aggiungiValuta(QFormLayout* forma);
    QLabel* aggiungiTotale(QFormLayout* forma);
    // OK and Cancel (and the buttons before them), at the bottom.
    QPushButton* aggiungiPulsanti(QLayout* strato, std::function<bool()> ok,
                                  const std::vector<QPushButton*>& altri = {});
    // Every field shows the row again.
    void mostra();

private:
    TCampiRiga& campi_;
    std::vector<std::pair<std::string, QLineEdit*>> editori_;
    QComboBox* valuta_ = nullptr;
    QLabel* totale_ = nullptr;
};

class NewDocDlgView : public CampiRigaView
{
public:
    NewDocDlgView(TNewDocDlg& logica, QWidget* parent = nullptr);
    static bool esegui(TNewDocDlg& logica);
    QCheckBox& pagata() { return *pagata_; }
    QCheckBox& inScadenza() { return *inScadenza_; }
    // "Scansione documento" on the row's "ScanDoc"; null without the window's scanning.
    TImmagineScansione* immagine() const { return immagine_; }

private:
    TNewDocDlg& logica_;
    QCheckBox* pagata_;
    QCheckBox* inScadenza_;
    TImmagineScansione* immagine_ = nullptr;
};

class PagaDocDlgView : public CampiRigaView
{
public:
    PagaDocDlgView(TPagaDocDlg& logica, QWidget* parent = nullptr);
    static bool esegui(TPagaDocDlg& logica);

private:
    TPagaDocDlg& logica_;
};

class ScadDocDlgView : public CampiRigaView
{
public:
    ScadDocDlgView(TScadDocDlg& logica, QWidget* parent = nullptr);
    static bool esegui(TScadDocDlg& logica);

private:
    TScadDocDlg& logica_;
    QLabel* numerazione_;
};

class RiassociaContiDlgView : public QDialog
{
public:
    RiassociaContiDlgView(TRiassociaContiDlg& logica, QWidget* parent = nullptr);
    static bool esegui(TRiassociaContiDlg& logica);

private:
    TRiassociaContiDlg& logica_;
};

} // namespace clinora::suppliers
