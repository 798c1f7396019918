// The patient folder window: the work area "Cartelle Cliniche". Its panes (chart, registry heading,
// operators list, notes "Diario clinico", the trees of treatments to do and done) are laid out in nested
// splitters as TLayWindow's arrangement says, with the proportions of [DeskTop], which it writes back
// when it goes. It forwards the frame's requests and menu to the logic, runs the idle timer, counts a
// key or click in itself or in any modal dialog as user activity, and moves the focus round the notes
// and the trees with Shift+Tab.
#pragma once

#include "app/folder/LayWindow.h"
#include "app/shell/AreaLavoro.h"

#include <QWidget>

#include <map>
#include <memory>

class QListWidget;
class QSplitter;
class QTextEdit;
class QTimer;
class QTreeWidgetItem;

namespace clinora::folder {

class TClassTreeWin;
class TDatiAnWnd;
class TRichNote;

class LayWindowView final : public QWidget, public shell::AreaLavoro, public VistaCartelle
{
public:
    explicit LayWindowView(ContestoCartelle contesto, QWidget* parent = nullptr);
    ~LayWindowView() override;

    TLayWindow& logica() const { return *logica_; }
    // The pane's widget; null when the arrangement has no such pane.
    QWidget* pannello(Pannello p) const;
    // The splitter whose proportion has the [DeskTop] key `chiave`; null when none.
    QSplitter* splitter(std::string_view chiave) const;
    QTimer* timer() const { return timer_; }
    QWidget* editorNote() const;
    // The display options changed: a new layout number closes the patient and has the frame build the
    // window anew; otherwise the panes are built again as "Caselle Terapie" and "Caselle Operatori" now
    // say, showing the open patient.
    void AggiornaLayout();

    // AreaLavoro
    shell::TipoArea Tipo() const override { return shell::TipoArea::Cartelle; }
    ui::Owner Finestra() const override { return {const_cast<LayWindowView*>(this)}; }
    bool CanClose() override;
    void CercaPaziente(std::string_view testoAppuntamento) override;
    bool RicercaCodice(std::string_view badge) override;
    const shell::MenuArea* Menu() const override;
    std::optional<rtfedit::CommandState> StatoComando(int id) const override;
    bool Comando(int id) override;
    std::optional<shell::PazienteCorrente> PazienteEsterno() const override
    {
        return logica_->PazienteEsterno();
    }
    void ProgrammaUtente(int n) override;
    bool ProgrammaUtenteAbilitato(int n) const override;

    // VistaCartelle
    ui::Owner owner() const override { return Finestra(); }
    void RidisegnaAnagrafica() override;
    void RiempiAlberi() override;
    // The trees follow the change and the current treatment stays selected.
    void AggiornaPrestazione(int tipo, core::Item* item) override;
    void AbilitaNote(bool abilita) override;
    void FuocoFinestra() override;
    void FuocoGrafico() override;
    void SelezionaOperatore(std::string_view dottore) override;
    bool Visibile() const override { return isVisible(); }
    void AvviaTimer(int periodo) override;
    void FermaTimer() override;
    bool DialogoAperto() const override;
    void CambiaLayout() override;
    void Beep() override;
    FuocoCartella Fuoco() const override;
    int OperatoreScelto() const override;
    bool InserisciNote(std::string_view testo) override;
    // The account view over this window's patient, handed to the application to stand in for it.
    bool MostraContabilita() override;
    void TornaDaConto() override;

    // The trees: the entry of a row (null for none or the title).
    static core::Item* PrestazioneDi(const QTreeWidgetItem* riga);
    TClassTreeWin* albero(bool daFare) const { return daFare ? daFare_ : fatte_; }
    TDatiAnWnd* anagrafica() const { return anagrafica_; }
    TRichNote* note() const { return note_; }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    mutable shell::MenuArea menu_; // what Menu() gives the frame
    QWidget* costruisci(Disposizione& d);
    QWidget* creaPannello(Pannello p);

    std::unique_ptr<TLayWindow> logica_;
    std::unique_ptr<Disposizione> disposizione_;
    std::map<Pannello, QWidget*> pannelli_;
    std::map<std::string, QSplitter*, std::less<>> splitter_;
    TDatiAnWnd* anagrafica_ = nullptr;
    QListWidget* operatori_ = nullptr;
    TRichNote* note_ = nullptr;
    TClassTreeWin* daFare_ = nullptr;
    TClassTreeWin* fatte_ = nullptr;
    QWidget* grafico_ = nullptr;
    QTimer* timer_ = nullptr;
    bool noteAbilitate_ = true;
};

} // namespace clinora::folder
