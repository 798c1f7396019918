// The windows of the invoice's pages 1 to 3 and of dialog 540. Each page lays out its controls (named by
// their resource ids), writes what the user changes into its record in the model, calls the page's
// handler and shows the records again; nothing here decides anything.
#pragma once

#include "accounting/FatModello.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <map>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;

namespace clinora::accounting {

// What the page views share: the controls by id, and showing the records again after a handler.
class FatPaginaView : public QWidget
{
public:
    FatPaginaView(TFatModello& fattura, int pagina, QWidget* parent);

    // Puts the records into the controls with their enabled and shown states.
    virtual void mostra();
    // Run after every handler; by default shows this page again (the dialog shows them all).
    std::function<void()> aggiornato;

    QLineEdit* campo(int id) const { return campi_.at(id); }
    QAbstractButton* pulsante(int id) const { return pulsanti_.at(id); }

protected:
    // An edit of the record's text `membro`, `caratteri` long; `azione` runs on each user edit.
    template <class Rec>
    QLineEdit* testo(int id, Rec& rec, std::string Rec::*membro, int caratteri,
                     std::function<void(bool)> azione = {});
    // A check box or radio button of `membro`; `azione` runs on each click with the new state.
    template <class Rec>
    QAbstractButton* scelta(int id, const QString& etichetta, Rec& rec, bool Rec::*membro, bool radio,
                            std::function<void(bool)> azione = {});
    void dopo();

    TFatModello& f_;
    int pagina_;
    std::map<int, QLineEdit*> campi_;
    std::map<int, QAbstractButton*> pulsanti_;
    std::vector<std::function<void()>> mostratori_;
};

class TFat_Pg1View : public FatPaginaView
{
public:
    TFat_Pg1View(TFatModello& fattura, QWidget* parent = nullptr);
    void mostra() override;

    QComboBox* dizioni() const { return dizioni_; }
    QComboBox* descrizioni() const { return descrizioni_; }

private:
    QComboBox* dizioni_;
    QComboBox* descrizioni_;
    QLabel* figure_[4];
};

class TFat_Pg2View : public FatPaginaView
{
public:
    TFat_Pg2View(TFatModello& fattura, QWidget* parent = nullptr);
};

class TFat_Pg3View : public FatPaginaView
{
public:
    TFat_Pg3View(TFatModello& fattura, QWidget* parent = nullptr);
    void mostra() override;
};

// Dialog 540.
class SceltaFatDialView : public QDialog
{
public:
    explicit SceltaFatDialView(TSceltaFatDial& logica, QWidget* parent = nullptr);
    void accept() override;
    // Beeps, then shows the dialog modally; true on OK.
    static bool esegui(TSceltaFatDial& logica);

private:
    TSceltaFatDial& logica_;
    QAbstractButton* fatte_;
    QAbstractButton* tutto_;
};

} // namespace clinora::accounting
