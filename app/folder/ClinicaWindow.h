// TClinicaWindow: the logic of the clinical chart pane of the folder window. It holds the background
// picture of the current folder with the sensitive zones of its zone files ("<picture>.txt", names in
// "<picture>.ncz"), places every treatment of the chart as its code beside the zone of its tooth,
// stacked in the zone's direction, and works out the extents of what it draws (items may stand left of
// or above the picture) and the scroll range. It answers the pane's mouse (which treatment or zone lies
// under a point), gives the tool tip of a treatment, and paints the whole chart content (picture,
// missing teeth, treatments, picture icons) onto any QPainter in picture coordinates: the pane, the
// zoom window and the folder printout draw through the same Disegna.
//
// Coordinates: a client point of the pane is the picture point minus the shift (the extents' origin
// made positive) plus the scroll position in units of kUnita pixels.
//
// No widgets here (views/ClinicaWindowView is the pane). User-interface thread only.
#pragma once

#include "app/folder/RxInterface.h"
#include "core/ArrayOfItem.h"
#include "core/DatabaseCartelle.h"
#include "core/Item.h"
#include "core/NomiZone.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Picture.h"
#include "platform/ui/Ui.h"
#include "tools/zones/FileZone.h"

#include <QRect>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QPainter;

namespace clinora::dbkit {
class TFontClinica;
}

namespace clinora::folder {

using TZona = zones::Zona;

// One treatment placed on the chart, in picture pixels.
struct ItemClinica
{
    core::Item* item = nullptr;    // not owned
    std::vector<gdi::Point> punti; // connection points, for a treatment of several teeth
    gdi::Rect rettangolo;          // the written code and its marker
    int zona = -1;                 // index in the zones it was placed on
};

// The picture of a folder that names none, and the standard background by default.
inline constexpr const char* kSfondoPredefinito = "sc1.bmp";

// A picture name from a folder row names a file of the chart-pictures folder: a bare file name, never a
// path (absolute, with a drive, with either separator) nor "." or "..".
bool NomeSfondoAmmesso(std::string_view nome);
inline constexpr const char* kSfondoNonAmmesso =
    "Il nome dello sfondo grafico della cartella non è un file della cartella degli sfondi: viene mostrato "
    "lo sfondo predefinito";

// What the chart reads of the settings.
struct ImpostazioniGrafico
{
    std::filesystem::path cartellaSfondi; // the chart-pictures folder (empty: the current folder)
    std::string sfondoStandard = kSfondoPredefinito;
    gdi::Colour coloreEscluse = gdi::colours::Gray;

    // From the settings object: [DeskTop] "Grafico clinica" of the chart-pictures settings file and
    // its folder; "Terapie escluse" of [Colore Operatori] of the operators' file.
    static ImpostazioniGrafico Leggi();
};

// What the logic asks of its pane. The defaults suit a pane that is not shown (tests, printouts).
class VistaClinica
{
public:
    virtual ~VistaClinica() = default;
    virtual ui::Owner owner() const { return {}; }
    virtual gdi::Size Client() const { return {}; }
    virtual bool Abilitata() const { return true; }
    // The scroll position, in units.
    virtual gdi::Point Scorrimento() const { return {}; }
    virtual void ImpostaScorrimento(int /*massimoX*/, int /*massimoY*/) {}
    virtual void MostraZoom(bool /*mostra*/) {}
    // A client rectangle to paint again; none: the whole pane.
    virtual void Invalida(std::optional<gdi::Rect> /*client*/ = std::nullopt) {}
};

class TClinicaWindow
{
public:
    static constexpr int kUnita = 15;          // pixels of one scroll unit
    static constexpr int kLarghezzaMarker = 7; // the marker of a treatment with sub-entries
    static constexpr std::size_t kMaxTooltip = 120;

    // `mancanti`: the folder record's missing-teeth text (one character per tooth, '1' missing), read at
    // each paint; `cartelle` gives the folder's picture name; `font` the treatment kinds' fonts (null:
    // the canvas's default font). None of them owned; null pointers are taken as empty.
    TClinicaWindow(const std::string* mancanti, const core::DatabaseCartelle* cartelle,
                   const dbkit::TFontClinica* font, ImpostazioniGrafico impostazioni);
    ~TClinicaWindow();
    TClinicaWindow(const TClinicaWindow&) = delete;
    TClinicaWindow& operator=(const TClinicaWindow&) = delete;

    void SetVista(VistaClinica* vista) { vista_ = vista ? vista : &nessunaVista_; }

    // ---- Picture and zones ----
    // The standard background of the settings; when it loads its zone files are read.
    bool CaricaSfondoStandard();
    // Loads the picture of `file`: a missing file and one that cannot be decoded leave the previous
    // picture (false) and are said in the pane's notice, with the path, until a picture loads.
    bool CaricaSfondo(const std::filesystem::path& file);
    // Reads the zone file and the zone-names file beside `immagine`. A missing zone file is said in the
    // notice and keeps the zones held; malformed lines are skipped and told in one box for the file.
    void LeggiZone(const std::filesystem::path& immagine);
    // What the pane says of a background or zone file it could not read; empty when all is well.
    const std::string& Avviso() const { return avviso_; }
    const gdi::Picture& Sfondo() const { return sfondo_; }
    const std::vector<TZona>& Zone() const { return zone_; }
    const std::vector<std::string>& NomiZone() const { return nomi_.Nomi(); }
    // The zone file in use (empty when none was found): what the photo archive is told.
    const std::string& FileZoneCorrente() const { return fileZoneCorrente_; }
    // The picture file shown (empty before the first load).
    const std::filesystem::path& PercorsoSfondo() const { return percorsoSfondo_; }
    const std::string& NomeCorrente() const { return nomeCorrente_; }
    // Forgets the current picture name, so the next AggiornaGrafico loads the picture again.
    void DimenticaSfondo()
    {
        nomeCorrente_.clear();
        ricarica_ = true;
    }

    // ---- The chart ----
    // Redraws the whole chart of the folder: the folder's picture when it changed, then every
    // treatment of every tooth node in order. Under the wait cursor.
    void AggiornaGrafico(const core::ArrayOfItem& prestazioni);
    // One change: 0 `item` repainted; 1 `item` removed (a treatment, or a tooth node with its
    // treatments) where its done state is `altro`'s; 2 `altro` added under `item`; 3 the last
    // treatment of the tooth node `item` added.
    void AggiornaItem(int tipo, core::Item* item, core::Item* altro);
    void Svuota();
    bool IsVuoto() const { return items_.empty(); }
    const std::vector<std::unique_ptr<ItemClinica>>& Items() const { return items_; }
    // The chart item of a treatment, or null.
    const ItemClinica* ItemDi(const core::Item* item) const;
    // Places one treatment with the printed text of its tooth node; false when no zone has that name,
    // and the treatment is then one of those SenzaZona tells.
    bool AggiungiItem(core::Item* prestazione, std::string_view testoDente);
    // True for a treatment of the chart drawn last that has no zone to be drawn on (by address only).
    bool SenzaZona(const core::Item* item) const;
    // The extents and the scroll range, after a size change or a change of the items.
    void CalcolaArea();

    // ---- Picture icons ----
    TRxInterface& Rx() { return rx_; }
    const TRxInterface& Rx() const { return rx_; }
    // Image-presence data of the photo archive (untrusted bytes, one flag per zone).
    void SetImmagini(std::string_view dati);

    // ---- Painting ----
    // The extents of everything drawn, in picture pixels: left() min x, top() min y, width() max x -
    // min x, height() max y - min y (Qt's right() and bottom() are max x - 1 and max y - 1).
    QRect Estensione() const;
    gdi::Rect Estremi() const { return estremi_; }
    gdi::Point Spostamento() const { return {dx_, dy_}; }
    // Paints the chart content in picture coordinates through `painter` as its transform stands
    // (nothing when the painter is not active).
    void Disegna(QPainter& painter) const;
    void Disegna(gdi::Canvas& dc) const;
    // The marker of a treatment with sub-entries, and the colour an item is written in.
    static const gdi::Picture& Marker();
    gdi::Colour ColoreItem(const core::Item& item) const;

    // ---- Mouse ----
    gdi::Point InImmagine(gdi::Point client) const;
    gdi::Point InClient(gdi::Point immagine) const;
    gdi::Rect InClient(const gdi::Rect& immagine) const;
    // The first zone / item whose rectangle holds the picture point (left and top in), or -1.
    int ZonaInPunto(gdi::Point immagine) const;
    int ItemInPunto(gdi::Point immagine) const;
    // What a left click at a picture point asks: the sub-entries pop-up of `item`, or a new treatment
    // on `zona`, or nothing. `item` is the treatment under the point (also null).
    struct Clic
    {
        core::Item* item = nullptr;
        bool popup = false;
        std::optional<std::string> zona;
    };
    Clic ClicSinistro(gdi::Point immagine);
    // A right click: the treatment under the point is selected (null: none).
    core::Item* ClicDestro(gdi::Point immagine);
    // The selected item (its caret), -1 with none.
    int Selezionato() const { return selezionato_; }
    void Deseleziona() { selezionato_ = -1; }
    // The tool tip of item `i`, at most kMaxTooltip characters.
    std::string TestoTooltip(int i) const;

private:
    void avvisa(std::string testo);
    int zonaDiNome(std::string_view nome) const;
    void invalidaItem(const ItemClinica& i);
    void togli(std::size_t indice);
    void selezionaFont(gdi::Canvas& dc, const core::Item& item) const;
    void disegnaItem(gdi::Canvas& dc, const ItemClinica& i) const;

    const std::string* mancanti_;
    const core::DatabaseCartelle* cartelle_;
    const dbkit::TFontClinica* font_;
    ImpostazioniGrafico impostazioni_;
    VistaClinica nessunaVista_;
    VistaClinica* vista_ = &nessunaVista_;
    std::vector<std::unique_ptr<ItemClinica>> items_;
    std::vector<TZona> zone_;
    core::NomiZone nomi_;
    std::string fileZoneCorrente_;
    std::string nomeCorrente_;
    bool ricarica_ = true; // no picture yet, or the zone editor changed it
    std::filesystem::path percorsoSfondo_;
    std::string avviso_;
    std::vector<const core::Item*> senzaZona_;
    gdi::Picture sfondo_;
    gdi::Rect estremi_;
    int dx_ = 0, dy_ = 0;
    int selezionato_ = -1;
    TRxInterface rx_;
    // Measures the codes when no painter is at hand.
    std::unique_ptr<gdi::Canvas> misura_;
};

} // namespace clinora::folder
