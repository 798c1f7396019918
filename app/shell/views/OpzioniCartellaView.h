// The window of the folder options: a sheet "Impostazioni" of six tabs over the pages' logic, with
// OK, "&Annulla" and "&Applica". Each control writes into its page at once and marks it changed.
#pragma once

#include "app/shell/OpzioniCartella.h"

#include <QDialog>

class QTabWidget;

namespace clinora::shell {

class OpzioniCartellaView : public QDialog
{
public:
    explicit OpzioniCartellaView(TImpostazioniCartella& logica, QWidget* parent = nullptr);
    QTabWidget* schede() const { return schede_; }
    void accept() override;
    // Apply: false, with the refusing page brought forward, when a page refused.
    bool applica();
    static bool esegui(TImpostazioniCartella& logica);

private:
    TImpostazioniCartella& logica_;
    QTabWidget* schede_;
};

} // namespace clinora::shell
