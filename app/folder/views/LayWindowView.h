// The patient folder window: the work area "Cartelle Cliniche". Its panes (chart, registry heading,
// operators list, notes "Diario clinico", the trees of treatments to do and done) are laid out in nested
// splitters as TLayWindow's arrangement says, with the proportions of [DeskTop], which it writes back
// when it goes. It forwards the frame's requests and menu to the logic, runs the idle timer, counts a
// key or click in itself or in any modal dialog as user activity, and moves the focus round the notes
// and the trees with Shift+Tab.
#pragma once

#include "app/folder/LayWindow.h"
#include "app/shell/AreaLavoro.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>

class QListWidget;
class QSplitter;
class QTextEdit;
class QTimer;
class QTreeWidgetItem;

namespace clinora::folder {

class GraficoStampabile;
class TCartelle;
class ContoWinView;
class TClassTreeWin;
class TClinicaWindowView;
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
    // The logic's patient, with the chart's zone file.
    std::optional<shell::PazienteCorrente> PazienteEsterno() const override;
    std::optional<std::string> SfondoGrafico() const override;
    bool RicaricaZone() override;
    void AvvisoImmagini(std::string_view dati) override;
    void ProgrammaUtente(int n) override;
    bool ProgrammaUtenteAbilitato(int n) const override;

    // VistaCartelle
    ui::Owner owner() const override { return Finestra(); }
    void RidisegnaAnagrafica() override;
    void RiempiAlberi() override;
    // The chart's part of a change (the trees follow in AggiornaAlberi).
    void AggiornaPrestazione(int tipo, core::Item* item) override;
    void RidisegnaGrafico() override;
    void SvuotaGrafico() override;
    void ZoomGrafico() override;
    void RicaricaGrafico() override;
    // The trees follow the change node by node and the current treatment stays selected (where a tree
    // does not list it: the entry added, for kinds 2 and 3).
    void AggiornaAlberi(int tipo, core::Item* item, core::Item* altro) override;
    std::optional<bool> SelezionaNodo(bool daFare, core::Item* item) override;
    void AbilitaNote(bool abilita) override;
    void FuocoFinestra() override;
    void FuocoGrafico() override;
    void SelezionaOperatore(std::string_view dottore) override;
    bool Visibile() const override { return isVisible(); }
    void AvviaTimer(int periodo) override;
    void FermaTimer() override;
    bool DialogoAperto() const override;
    void CambiaLayout() override;
    // The top window's title says so, with the holder; the notes editor looks and is read-only; the
    // heading repeats it.
    void MostraSolaLettura(std::string_view avviso) override;
    void Beep() override;
    FuocoCartella Fuoco() const override;
    int OperatoreScelto() const override;
    bool InserisciNote(std::string_view testo) override;
    // The copy / move dialog on the program's open archives, with the frame's outside programs.
    void CopiaPazienti() override;
    void StampaClinica(const std::vector<std::string>& righe, bool anteprima) override;
    // Another chart for the clinical printout than the pane's (null, the default: the pane's).
    void ImpostaGraficoStampa(const GraficoStampabile* grafico) { graficoStampa_ = grafico; }
    // The historical folders frame, made at first use and kept for the window's life.
    void NascondiStoriche() override;
    void MostraStoriche() override;
    bool StoricheVisibili() const override;
    void Anamnesi() override;
    // The frame's links to the outside archives (nothing without a frame).
    void FermaAvvisiFoto() override;
    void CaricaDatiFoto() override;
    void FondiCartelleFoto(const std::vector<int>& cartelle) override;
    void CancellaDatiEsterni(short archivio, const core::TRicercaStruct& paziente, int cartella) override;
    TCartelle* storiche() const { return storiche_; }
    // The account view over this window's patient, handed to the application to stand in for it.
    bool MostraContabilita() override;
    void TornaDaConto() override;
    void RicaricaConto() override;

    // The trees: the entry of a row (null for none or the title).
    static core::Item* PrestazioneDi(const QTreeWidgetItem* riga);
    TClassTreeWin* albero(bool daFare) const { return daFare ? daFare_ : fatte_; }
    TDatiAnWnd* anagrafica() const { return anagrafica_; }
    TRichNote* note() const { return note_; }
    // The chart pane; null when the arrangement has none.
    TClinicaWindowView* grafico() const;
    // The trees mark the treatments the chart could not draw.
    void segnaSenzaZona();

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
    QString avvisoTitolo_; // the read-only notice added to the top window's title
    const GraficoStampabile* graficoStampa_ = nullptr;
    TCartelle* storiche_ = nullptr; // a child window: goes with the panes
    QPointer<ContoWinView> conto_;  // the account view standing in for this window, while it lives
};

} // namespace clinora::folder
