// The chart-zone editor's window, as logic: a chart background picture with its sensitive zones over
// it (a rectangle and a text point each), the selection with its eight handles, moving, resizing,
// adding, deleting and renaming zones, the zoom, the zone-names dialog, and the save of the zone file.
// The view hands over mouse positions in view pixels and the scroll position, and paints by Disegna;
// every box and dialog goes through platform/ui. When the window has agreed to close it tells the main
// program ("CLAREASEXIT" to "ORDIVA_WINDOW"), which then reloads its chart.
#pragma once

#include "platform/gdi/Canvas.h"
#include "platform/gdi/Picture.h"
#include "tools/zones/FileZone.h"
#include "tools/zones/Mappa.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace clinora::zones {

inline constexpr const char* kTitolo = "Morvane - Gestione grafici e definizione zone sensibili";
inline constexpr const char* kClasseOrdiva = "ORDIVA_WINDOW";
inline constexpr const char* kClareasExit = "CLAREASEXIT";
inline constexpr const char* kChiaveRisorse = "\\software\\morvane software\\Common Resources";

enum class Comando
{
    Apri,
    Salva,
    Pubblica,
    Aggiungi,
    Elimina,
    Proprieta,
    Zoom,
    Nomi
};

enum class Cursore
{
    Normale,
    Sposta,
    DiagonaleNO, // north-west to south-east
    DiagonaleNE,
    Verticale,
    Orizzontale
};

// A zone's shape as the window holds it: its record (name and direction with the rest) and its two
// shapes in view pixels, the rectangle and the text point.
struct TZonaShape
{
    Zona dati;
    gdi::Rect forma;
    gdi::Rect punto;
};

class TMainZoneFrm
{
public:
    // `cartellaProgramma`: the editor's own folder, whose ordiva.ini chooses the backgrounds folder
    // ([Risorse comuni] "grafici" 1 and a "Common Path"; else this folder) and the picture dialog's
    // start folder ("grafici" not 0: RootDir of the machine hive; else this folder).
    explicit TMainZoneFrm(std::filesystem::path cartellaProgramma);

    const std::filesystem::path& CartellaSfondi() const { return cartellaSfondi_; }
    const std::filesystem::path& CartellaDialogo() const { return cartellaDialogo_; }

    // The first show: opens every argument whose extension is ".bmp" (any case), in turn.
    void ApriArgomenti(const std::vector<std::string>& argomenti);
    // Opens a picture and its zones. A picture that cannot be read is told and the window keeps
    // what it had; false then.
    bool ApriSfondo(const std::filesystem::path& immagine);

    // The toolbar's commands; those disabled do nothing.
    void Esegui(Comando c);
    bool Abilitato(Comando c) const;
    void Zoom(int fattore); // 1, 2 or 3
    int FattoreZoom() const { return vista_.zoom; }

    // The save question; true when the caller may go on (no changes, "No", or saved).
    bool ChiediSalvataggio();
    // Before the window closes: the save question, and when it lets the window close, the message to
    // the main program. True when the window may close.
    bool FormCloseQuery();

    // The mouse over the view, in view pixels.
    void Premi(gdi::Point p);
    void Muovi(gdi::Point p);
    void Rilascia(gdi::Point p);
    Cursore CursoreA(gdi::Point p) const;
    // The view was scrolled to (sx, sy): the shapes go with the picture.
    void Scorri(int sx, int sy);
    const Vista& VistaCorrente() const { return vista_; }

    // The picture at the zoom, the zones and the handles, in view pixels.
    void Disegna(gdi::Canvas& dc) const;
    // The zoomed picture's size (0 x 0 with none open).
    gdi::Size DimensioneVista() const;

    bool HaSfondo() const { return !sfondo_.isNull(); }
    const std::filesystem::path& Immagine() const { return immagine_; }
    const std::filesystem::path& FileZona() const { return fileZona_; }
    const std::vector<TZonaShape>& Zone() const { return zone_; }
    std::optional<std::size_t> Selezione() const { return selezione_; }
    bool Modificato() const { return modificato_; }
    // Status panels: 0 the mouse position, 1 the zone, 2 the picture path.
    const std::string& Pannello(std::size_t i) const { return pannelli_.at(i); }
    // The handles around the selection (their top-left corners), when there is one.
    std::optional<std::array<gdi::Point, 8>> Maniglie() const;

    // After each change of what the window shows; the view repaints and re-reads the commands.
    std::function<void()> onChange;

private:
    enum class Trascina
    {
        Niente,
        Rettangolo,
        Punto,
        Maniglia
    };

    void apri();
    void salva();
    void aggiungi();
    void elimina();
    void proprieta();
    void nomi();
    void pubblica();
    void seleziona(std::optional<std::size_t> zona);
    void colloca(TZonaShape& z) const;
    void modifica();
    void cambiato();
    std::optional<TShapeSelect> selettore() const;
    std::optional<Maniglia> manigliaA(gdi::Point p) const;
    std::optional<std::size_t> zonaA(gdi::Point p, bool& sulPunto) const;
    std::string coordinate(gdi::Point vista) const;

    std::filesystem::path cartellaSfondi_;
    std::filesystem::path cartellaDialogo_;
    std::filesystem::path immagine_;
    std::filesystem::path fileZona_;
    text::Encoding codifica_ = text::Encoding::Utf8;
    gdi::Picture sfondo_;
    std::vector<TZonaShape> zone_;
    Vista vista_;
    std::optional<std::size_t> selezione_;
    bool modificato_ = false;
    bool salvaAbilitato_ = false;
    std::array<std::string, 3> pannelli_;

    Trascina trascina_ = Trascina::Niente;
    std::size_t zonaTrascinata_ = 0;
    Maniglia maniglia_ = Maniglia::AltoSinistra;
    gdi::Point pressione_;
    gdi::Rect formaPressione_;
    gdi::Point manigliaPressione_;
    std::optional<gdi::Point> manigliaTrascinata_;
};

} // namespace clinora::zones
