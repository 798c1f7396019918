// "Periodo e file": the settings every summary reads — the period (start and end dates, with the
// eighteen presets and the choice of the period the summaries open on), the archives with a tick each,
// the folders of the report tables, and the lire/euro display with its rate. The window keeps them
// while it lives; the start-up choice, the conversion settings and, for "Ultimo periodo scelto", the
// dates are kept in the user's registry under "Software\Morvane Software\Clinora 2001\Riep cont".
#pragma once

#include "platform/report/MemTable.h"
#include "plugins/common/IniSetup.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::summaries {

using report::Date;

inline constexpr std::string_view kChiaveRiepiloghi = "Software\\Morvane Software\\Clinora 2001\\Riep cont";

struct Archivio
{
    std::string testo; // "i=path", as the list shows it
    bool spuntato = true;
    // The path after the equals sign.
    std::string percorso() const;
};

class TDatiGenForm
{
public:
    // The presets of the "Predefiniti" page, in order, and the start-up choices of "Criteri".
    static const std::vector<std::string>& Predefiniti();
    static const std::vector<std::string>& Criteri();
    enum Criterio
    {
        GiornoCorrente,
        SettimanaCorrente,
        MeseCorrente,
        AnnoCorrente,
        UltimoPeriodo
    };

    struct Ambiente
    {
        std::function<Date()> oggi;              // today's date (the clock's when empty)
        plugins::TClIniSetup::Cartelle cartelle; // the host's folder and the current one
    };

    // Reads the settings, the registry and the archive list. Missing report tables are told in a box
    // each (the window works without them).
    explicit TDatiGenForm(bool ospitato);
    TDatiGenForm(bool ospitato, Ambiente ambiente);
    // Keeps the dates in the registry when the start-up choice is "Ultimo periodo scelto".
    ~TDatiGenForm();
    TDatiGenForm(const TDatiGenForm&) = delete;
    TDatiGenForm& operator=(const TDatiGenForm&) = delete;

    plugins::TClIniSetup IniSetup;
    int Anno = 0, Mese = 0, Giorno = 0; // today at creation
    std::string DirReport;              // stored text of the folder of "riepcont.DB"
    std::string DirIntest;              // and of "IntestRiep.db"
    bool TabellaReport = false;         // whether each table was found
    bool TabellaIntest = false;

    // Told after every change of period or archives (the main window shows the status text and
    // computes its summary again).
    std::function<void()> onCambio;
    // Told of the currency page's changes: display currency (0 lire, 1 euro), rate text, conversion on.
    std::function<void(int)> onValuta;
    std::function<void(const std::string&)> onCambioValuta;
    std::function<void(bool)> onAttivaConversione;

    // Today (the injected clock's, in tests).
    Date Oggi() const { return oggi(); }
    Date Inizio() const { return inizio_; }
    Date Fine() const { return fine_; }
    // The pickers' change (their close-up): runs the change handler.
    void ImpostaPeriodo(Date inizio, Date fine);
    // "Periodo corrente per le ricerche: dal dd/mm/yyyy al dd/mm/yyyy"
    std::string TestoStato() const;

    // A preset (0 to 17) on today's date, then the change handler.
    void Predefinito(int indice);
    int CriterioAvvio() const { return criterio_; }
    // Kept in the registry ("IPeriodo"); the dates stay.
    void ImpostaCriterio(int criterio);

    const std::vector<Archivio>& Archivi() const { return archivi_; }
    void Spunta(int indice, bool spuntato);
    // Adds "n=path" (n the count before adding), ticked, then the change handler.
    void AggiungiArchivio(const std::string& percorso);
    void RimuoviArchivio(int indice);
    // The archive list of the host ("i=path" lines): replaces the items, each renumbered by its line
    // and with a bare name put in the host's "dati" folder, all ticked; the summary is not computed again.
    void CaricaArchivi(std::string_view elenco);

    int Valuta() const { return valuta_; } // 0 lire, 1 euro
    void ImpostaValuta(int valuta);
    const std::string& Cambio() const { return cambio_; }
    // Leaving the rate's edit: a text that is no rate above 0 is refused with a box and the old text
    // stays; false then.
    bool LasciaCambio(const std::string& testo);
    bool NoCvt() const { return noCvt_; }
    void ImpostaNoCvt(bool disabilitata);

    // The host's folder (stored text), cut before "report": the base of bare archive names.
    const std::string& Base() const { return base_; }
    // Where a file dialog for a new archive starts: the host's "dati" folder.
    std::string CartellaArchivi() const;

private:
    Date oggi() const;
    void cambio();
    void leggiRegistro();
    void applicaCriterio();
    std::string cartellaTabelle(std::string_view flag) const;

    Ambiente ambiente_;
    std::string base_;
    Date inizio_;
    Date fine_;
    int criterio_ = AnnoCorrente;
    std::vector<Archivio> archivi_;
    int valuta_ = 1;
    std::string cambio_ = "1936,27";
    bool noCvt_ = false;
    bool d1d2_ = false; // dates read from the registry for "Ultimo periodo scelto"
};

// dd/mm/yyyy
std::string TestoData(Date data);

} // namespace clinora::summaries
