// The account view: the work area that stands in for the folder window while the ledger of the open
// folder is shown. The payments (red) with their total, the invoices (blue) with theirs, the summary
// block below them, then the operators' fees (red) and the due dates (black when still to come, gray
// when reached) with their total. Enter modifies, Delete deletes the selected movement of the list that
// has the focus, a double click modifies; the menu is TContabWindow's. Search commands go on to the
// folder window, and the view then shows its patient's ledger.
#pragma once

#include "app/folder/ContoWin.h"
#include "app/shell/AreaLavoro.h"

#include <QAbstractListModel>
#include <QColor>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QLabel;

namespace clinora::folder {

class TLayWindow;
class VistaElenco;

// One of the account view's lists as an item model over the movements the logic last gave it (a copy,
// so the view never paints from a list being changed): each row shows its movement's line, Qt::UserRole
// is the movement's number, and the due dates are coloured by their date.
class ModelloMovimenti final : public QAbstractListModel
{
public:
    using Colore = std::function<QColor(const core::TContabRec&)>;
    using QAbstractListModel::QAbstractListModel;

    void Imposta(const std::vector<core::TContabRec>& movimenti, Colore colore = {});

    int rowCount(const QModelIndex& genitore = {}) const override;
    QVariant data(const QModelIndex& indice, int ruolo = Qt::DisplayRole) const override;

private:
    std::vector<core::TContabRec> movimenti_;
    Colore colore_;
};

class ContoWinView final : public QWidget, public shell::AreaLavoro, public VistaConto
{
public:
    ContoWinView(TLayWindow& cartelle, LibreriaConto libreria = {}, QWidget* parent = nullptr);
    ~ContoWinView() override;

    TContabWindow& logica() { return logica_; }
    VistaElenco* lista(ListaConto l) const { return liste_[std::size_t(l)]; }
    QLabel* totale(ListaConto l) const { return totali_[std::size_t(l)]; }
    QWidget* riepilogo() const { return riepilogo_; }

    // AreaLavoro
    shell::TipoArea Tipo() const override { return shell::TipoArea::Conto; }
    ui::Owner Finestra() const override { return {const_cast<ContoWinView*>(this)}; }
    bool Comando(int id) override;
    std::optional<rtfedit::CommandState> StatoComando(int id) const override;
    const shell::MenuArea* Menu() const override { return &menu_; }
    // The application asks the folder window after this view.
    bool CanClose() override { return true; }
    void CercaPaziente(std::string_view testoAppuntamento) override;
    bool RicercaCodice(std::string_view badge) override;
    std::optional<shell::PazienteCorrente> PazienteEsterno() const override;

    // VistaConto
    ui::Owner owner() const override { return Finestra(); }
    void Aggiorna() override;
    void Fuoco(ListaConto l) override;
    void Torna() override;
    void Beep() override;
    // Paid in full: the folder window offers the folder-closing options.
    void FineCura() override;
    // The folder window changed folder: this view shows the new folder's ledger.
    void Ricarica() { dopoCartelle(); }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    // A command of a key or a double click, through the logic's enablers.
    void esegui(int id);
    // After the folder window acted for this view: its patient's ledger, or back to it without one.
    void dopoCartelle();

    TLayWindow& cartelle_;
    TContabWindow logica_;
    shell::MenuArea menu_;
    std::array<VistaElenco*, 4> liste_{};
    std::array<ModelloMovimenti*, 4> modelli_{};
    std::array<QLabel*, 4> totali_{};
    QWidget* riepilogo_ = nullptr;
    bool riempimento_ = false;
};

} // namespace clinora::folder
