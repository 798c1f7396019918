// The views of the tills and accounts dialogs: "Impostazioni Casse e banche", "Conti di costo e di
// ricavo" and "Dati Conto". Each lays out the controls of its logic (app/folder/Casse.h), hands every
// button to it and shows its lists again; OK closes only when the logic could store them.
#pragma once

#include "app/folder/Casse.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace clinora::folder {

class VistaElenco;

class ImpCasseView final : public QDialog
{
public:
    explicit ImpCasseView(TImpCasseDialog& logica, QWidget* parent = nullptr);
    static bool esegui(TImpCasseDialog& logica);
    VistaElenco* lista() const { return lista_; }
    void accept() override;
    // The list control into the logic's list, and back.
    void leggi();
    void mostra();

private:
    TImpCasseDialog& logica_;
    VistaElenco* lista_;
};

class ImpContiView final : public QDialog
{
public:
    explicit ImpContiView(TImpContiDialog& logica, QWidget* parent = nullptr);
    static bool esegui(TImpContiDialog& logica);
    VistaElenco* lista() const { return lista_; }
    QComboBox* tipo() const { return tipo_; }
    void accept() override;
    void leggi();
    void mostra();

private:
    TImpContiDialog& logica_;
    VistaElenco* lista_;
    QComboBox* tipo_;
};

class ModContoView final : public QDialog
{
public:
    explicit ModContoView(TModContoDlg& logica, QWidget* parent = nullptr);
    static bool esegui(TModContoDlg& logica);
    void accept() override;

private:
    TModContoDlg& logica_;
    QLineEdit* sigla_;
    QLineEdit* descrizione_;
    QLineEdit* budget_;
};

// Registers the three views with ui::dialogs().
void InstallaVisteCasse();

} // namespace clinora::folder
