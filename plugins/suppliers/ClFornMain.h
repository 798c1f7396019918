// "Schede Fornitori": what the suppliers window knows and does, without its widgets. It reads the
// settings (the archives of [File], the cash and bank accounts, the accounts and the operators) and the
// view settings kept in the user's registry, keeps the archive list that the host hands over, the
// period, the page and the display currency, tells which actions may run, and stores the view
// settings again when it goes.
#pragma once

#include "platform/report/EuroFieldCvt.h"
#include "platform/report/MemTable.h"
#include "platform/ui/Ui.h"
#include "plugins/common/IniSetup.h"
#include "plugins/suppliers/Anagrafica.h"
#include "plugins/suppliers/Azioni.h"
#include "plugins/suppliers/LibroFornitori.h"
#include "plugins/suppliers/ReportFornitori.h"
#include "plugins/suppliers/Scansione.h"
#include "rtfedit/CommandTable.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::suppliers {

inline constexpr std::string_view kChiaveFornitori = "\\Software\\Morvane Software\\Clinora 2001\\Fornitori";
inline constexpr std::string_view kChiaveBarre = "Software\\Morvane\\Clinora\\Fornitori\\Toolbars";
inline constexpr std::string_view kChiaveRisorse = "\\Software\\morvane software\\Common Resources\\";
inline constexpr std::string_view kTitolo = "Schede Fornitori";
inline constexpr std::string_view kGuida = "ClForn.chm";

// The registry key of grid 1, 2 or 3 ("...\Fornitori\Grid1").
std::string ChiaveGriglia(int numero);

class TClFornMain
{
public:
    struct Ambiente
    {
        std::filesystem::path cartellaOspite; // the host's folder: its ordiva.ini, "dati", the help
        engine::Session* sessione = nullptr;
        std::function<std::chrono::system_clock::time_point()> adesso; // the clock's when empty
    };

    // FormCreate: currency by the clock, the period, the registry's view settings, the settings
    // reader, the archives of [File] with the first chosen, the lookup lists. No archive is opened here.
    explicit TClFornMain(Ambiente ambiente);
    // FormDestroy: the period, "MostraTutto" and "Fat da Pagare" back to the registry.
    ~TClFornMain();
    TClFornMain(const TClFornMain&) = delete;
    TClFornMain& operator=(const TClFornMain&) = delete;

    int Caricamento = -1; // -1 while the lists are filled: the period handlers do nothing
    plugins::TClIniSetup IniSetup;
    report::TEuroFieldCvt EuroFieldCvt1;
    report::MemTable dxMemDataCasse, dxMemConti, dxMemDataOp;
    TLibroFornitori Libro;
    // Scanning into the window's picture controls (the proxy started for it goes with the window).
    std::unique_ptr<TScansione> Scansione;
    // The stored reports of the host's "report" folder and the runs of the one chosen.
    TReportFornitori Report;
    // The card's row (the registry of the archive shown).
    TAnagraficaFornitori Anagrafica;

    // --- archives ("&File") ---
    const std::vector<std::string>& Archivi() const { return archivi_; }
    int ArchivioScelto() const { return scelto_; }
    // The host's list: replaces the items; the first is chosen and opened.
    void CaricaArchivi(std::string_view elenco);
    // The combo's choice: the archive change.
    void ScegliArchivio(int indice);
    // Opens the chosen archive (the archive change); false when none is chosen or it cannot be opened.
    // A supplier being changed on the card is given up; one being entered is begun again in the
    // archive now shown, with its code.
    bool CambioArchivio();
    // The file the user picked in the open dialog: "n=path" (n the number of items) added and opened;
    // an archive listed already is chosen and opened instead. false when nothing was added.
    bool AggiungiArchivio(const std::string& percorso);
    // Where the open dialog starts: RootDir of "Common Resources" + "\dati" the first time, else where
    // it was left (empty when the registry has none).
    std::string CartellaDialogo() const;
    // "Apri file": the open dialog on "*.db" from CartellaDialogo(), then AggiungiArchivio.
    bool ActionOpenFile(ui::Owner owner = {});
    // The archive's registry table of the chosen item, a bare name in the host's "dati" folder.
    std::string PercorsoScelto() const;
    // The registry table of an item of an archive list ("n=path"), as PercorsoScelto.
    std::string PercorsoDi(std::string_view riga) const;
    // The host's "dati" folder, where the open dialogs of the copy and the search start.
    std::string CartellaDati() const;
    // Replaces the archive list with `righe` (a dialog's own list grown by a file), the choice kept.
    void ImpostaArchivi(std::vector<std::string> righe);

    // --- period ---
    Date Periodo() const { return periodo_; }
    void ImpostaPeriodo(Date data);
    bool MostraTutto() const { return mostraTutto_; }
    void ImpostaMostraTutto(bool tutto);
    bool DataAbilitata() const { return !mostraTutto_; }
    // D1: the period's start, or 1 January 1900 with "Mostra tutto".
    Date D1() const;

    // --- pages ---
    void CambiaPagina(Pagina pagina) { Libro.ImpostaPagina(pagina); }
    bool SoloDaPagare() const { return Libro.SoloDaPagare(); }
    void ImpostaSoloDaPagare(bool solo) { Libro.ImpostaSoloDaPagare(solo); }

    // --- display currency: 0 "Lire", 1 "Euro" ---
    int ComboBoxVal() const;
    void ImpostaComboVal(int voce);
    // A row's currency sets the display: "E" euro, anything else lire.
    void ImpostaValutaDocumento(std::string_view valuta);

    // --- the document-scan panel ---
    bool ScanDoc() const { return scanDoc_; }
    // Shows or hides the panel and keeps the choice ("ScanDoc").
    void ImpostaScanDoc(bool visibile);

    // When an action may run (the enabling rules of the view).
    rtfedit::CommandState Stato(Azione azione) const;
    // Today by the window's clock.
    Date Oggi() const;
    // The help file: the host's folder and "ClForn.chm", one separator between.
    std::string PercorsoGuida() const;

    // Told after anything the view shows changed (rows, totals, archives, currency).
    std::function<void()> onCambio;

private:
    void leggiRegistro();
    void riempiListe();
    void cambiato();
    std::chrono::system_clock::time_point adesso() const;

    Ambiente ambiente_;
    std::vector<std::string> archivi_;
    int scelto_ = -1;
    Date periodo_{};
    bool mostraTutto_ = false;
    bool scanDoc_ = true;
    std::string cartellaDialogo_;
};

} // namespace clinora::suppliers
