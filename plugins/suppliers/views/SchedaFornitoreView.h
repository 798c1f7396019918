// The supplier's card: the registry fields of the current supplier, edited in place (the first change
// starts an edit under the row's lock; the navigator or the dialog's OK stores it). The docked tool
// window "Anagrafica" and the dialog "Dati Anagrafici" show the same card. Its picture goes in the
// place kept for it at the right (postoFoto).
#pragma once

#include "plugins/suppliers/ClFornMain.h"
#include "plugins/suppliers/views/ImmagineScansione.h"

#include <QWidget>

#include <map>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace clinora::suppliers {

class SchedaFornitoreView : public QWidget
{
public:
    SchedaFornitoreView(TClFornMain& finestra, QWidget* parent = nullptr);

    // Shows the supplier (or the row being entered) again.
    void aggiorna();

    QLineEdit* campo(const QString& campo) const;
    QComboBox& cassa() { return *cassa_; }
    QComboBox& conto() { return *conto_; }
    QCheckBox& sms() { return *sms_; }
    QLabel& codice() { return *codice_; }
    // The column at the right of the fields, with the supplier's picture "Foto".
    QVBoxLayout& postoFoto() { return *postoFoto_; }
    TImmagineScansione& foto() { return *foto_; }

private:
    QLineEdit* aggiungi(const QString& campo, int larghezza);
    QComboBox* lista(const report::MemTable& voci, const char* campo);
    void imposta(const char* campo, const std::string& valore);
    // The picture bound to the supplier shown, or to the row being entered.
    void aggiornaFoto();

    TClFornMain& f_;
    std::map<QString, QLineEdit*> campi_;
    QComboBox* cassa_ = nullptr;
    QComboBox* conto_ = nullptr;
    QCheckBox* sms_ = nullptr;
    QLabel* codice_ = nullptr;
    QVBoxLayout* postoFoto_ = nullptr;
    TImmagineScansione* foto_ = nullptr;
    // the card's state when it was last shown: the stored row is read again only once an edit ends
    TAnagraficaFornitori::Stato statoVisto_ = TAnagraficaFornitori::Stato::Browse;
    bool aggiornando_ = false;
};

} // namespace clinora::suppliers
