// The print preview's logic: paging one or two pages at a time, the page text of the tool bar, where the
// pages sit in the window at normal size and zoomed, the print margins (the "[Stampante]" "Margini"
// setting that the printouts also read) and the drawing of a page with its margin guides. The window
// itself is views/PreviewWindow; everything here runs without widgets.
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Geometry.h"
#include "platform/gdi/Printout.h"
#include "platform/ui/Ui.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class QImage;
class QPrinter;

namespace clinora::dbkit {

// ---- Print margins ----
// Two sizes in the printer's device units: the first the left and top margins, the second the right and
// bottom ones. Stored as "(left,top)(right,bottom)".
inline constexpr const char* kSezioneStampante = "Stampante";
inline constexpr const char* kChiaveMargini = "Margini";
inline constexpr const char* kMarginiPredefiniti = "(50,50)(50,50)";

std::string TestoMargini(const gdi::Size& margine1, const gdi::Size& margine2);
// Strict reading of TestoMargini's form (blanks allowed around the numbers); false for anything else,
// negative numbers included.
bool LeggiTestoMargini(std::string_view testo, gdi::Size& margine1, gdi::Size& margine2);
// The margins of `fileUtente`'s "[Stampante]" "Margini"; a missing or unreadable setting gives 50 on
// every side.
void GetPrintMargin(gdi::Size& margine1, gdi::Size& margine2, const std::filesystem::path& fileUtente);
// Writes the margins as the setting; false when the file cannot be written.
bool ScriviMargini(const std::filesystem::path& fileUtente, const gdi::Size& margine1,
                   const gdi::Size& margine2);

// Where a window of `finestra`'s size goes to be centred in `area` (the halves of the differences
// rounded toward zero).
gdi::Point PosizioneCentrata(const gdi::Size& finestra, const gdi::Rect& area);

// ---- Paging ----
// The print dialog data's From, To, Min and Max pages and the one/two-page mode, with the tool bar's
// rules. The second page shows To in two-page mode, or nothing (0).
class Paginazione
{
public:
    Paginazione() = default;
    Paginazione(int from, int to, int min, int max, bool duePagine)
        : from_(from), to_(to), min_(min), max_(max), due_(duePagine)
    {
    }

    int from() const { return from_; }
    int to() const { return to_; }
    int minPage() const { return min_; }
    int maxPage() const { return max_; }
    bool duePagine() const { return due_; }
    int primaPagina() const { return from_; }
    // The page of the second preview page: 0 for none (or in one-page mode).
    int secondaPagina() const { return due_ && to_ != from_ ? to_ : 0; }

    // The printout's page count becomes Max (at least Min).
    void setMax(int max);

    void previous();
    void next();
    // `verticale`: the paper is portrait (two pages are offered only then).
    void twoUp(bool verticale);
    void oneUp();
    bool previousEnabled() const { return from_ != 1; }
    bool nextEnabled() const { return to_ != max_; }
    static bool twoUpEnabled(bool verticale) { return verticale; }
    // "Page %d - %d" with two different pages shown, else "Page %d".
    std::string testo() const;

private:
    int from_ = 1, to_ = 1, min_ = 1, max_ = 1;
    bool due_ = false;
};

// ---- The preview's state ----
// How the page is fitted into the window at normal size: by the page's orientation (a page wider than
// high fits the width, any other the height), or by aspect (the width when the client is flatter than
// the page, 100 x short side div long side, else the height).
enum class Adattamento
{
    Orientamento,
    Aspetto
};
// True when a page of `pagina` fits the width of a client area of `client` pixels.
bool AdattaInLarghezza(Adattamento regola, const gdi::DeviceCaps& pagina, gdi::Size client);

class Preview
{
public:
    // Tool bar commands.
    static constexpr int CmPrevious = 24500, CmNext = 24501, CmOneUp = 24502, CmTwoUp = 24503,
                         CmMargin = 24504, CmPageText = 24505, CmZoom = 24506, CmClose = 24507;
    static constexpr int kUnitaScorrimento = 30; // pixels of one step of the vertical scroller
    static constexpr int kScorrimentoZoom = 18;  // steps the zoomed page scrolls at least
    static constexpr int kPaginaMassima = 10000; // pages counted at most (as a print job prints)

    // The hint of a tool bar command ("" for none).
    static const char* Suggerimento(int comando);

    // `pagina`: the printer's capabilities (its page in device units); the margins are the caller's.
    // `fileUtente` receives the margins changed in the preview (empty: they hold for this preview only).
    Preview(gdi::Printout& printout, const gdi::DeviceCaps& pagina, gdi::Size& margine1, gdi::Size& margine2,
            std::filesystem::path fileUtente);

    // Page 1, From = To = Min = Max = 1, then Max from the printout's page count.
    void SetupWindow();

    const Paginazione& paginazione() const { return pag_; }
    gdi::Printout& printout() { return printout_; }
    const gdi::DeviceCaps& pagina() const { return caps_; }
    gdi::Size& margine1() { return m1_; }
    gdi::Size& margine2() { return m2_; }
    const std::filesystem::path& fileUtente() const { return fileUtente_; }
    bool verticale() const { return caps_.vertRes >= caps_.horzRes; }
    bool zoom() const { return zoom_; }
    void ImpostaAdattamento(Adattamento a) { adattamento_ = a; }

    void PPR_Previous() { pag_.previous(); }
    void PPR_Next() { pag_.next(); }
    void PPR_OneUp() { pag_.oneUp(); }
    void PPR_TwoUp() { pag_.twoUp(verticale()); }
    bool PPR_PreviousEnable() const { return pag_.previousEnabled(); }
    bool PPR_NextEnable() const { return pag_.nextEnabled(); }
    bool PPR_TwoUpEnable() const { return Paginazione::twoUpEnabled(verticale()); }
    std::string SpeedBarState() const { return pag_.testo(); }
    void PPR_Zoom() { zoom_ = !zoom_; }
    // The margins dialog; on OK the margins are changed and stored. True when they were changed.
    bool PPR_Margin(ui::Owner owner = {});

    // Where the pages go in a client area of `client` pixels, and how many scroller steps it needs. At
    // normal size the page (or the two pages side by side) is as large as the client holds and centred
    // in it; zoomed, the first page fills the width and scrolls.
    struct Disposizione
    {
        gdi::Rect prima;
        std::optional<gdi::Rect> seconda;
        int scorrimento = 0; // vertical range in steps of kUnitaScorrimento
    };
    Disposizione disponi(gdi::Size client) const;

    // Counts the printout's pages for a canvas of this page (its own Max, or hasPage up to the limit).
    int contaPagine();

private:
    gdi::Printout& printout_;
    gdi::DeviceCaps caps_;
    gdi::Size& m1_;
    gdi::Size& m2_;
    std::filesystem::path fileUtente_;
    Paginazione pag_;
    bool zoom_ = false;
    Adattamento adattamento_ = Adattamento::Orientamento;
};

// Draws page `numero` of `printout` for a printer page `pagina` scaled onto `immagine` (white first),
// then the four dotted light-blue margin guides. Page 0 is left blank without guides. An error of the
// printout is returned (Italian) and the page is left as far as it got; empty when all went well.
std::string DisegnaPagina(gdi::Printout& printout, const gdi::DeviceCaps& pagina, int numero,
                          QImage& immagine, const gdi::Size& margine1, const gdi::Size& margine2);

// Prints through `stampante` after its print dialog; failures are reported in an "Errore" box. True when
// the pages were printed.
bool StampaConDialogo(gdi::Printout& printout, QPrinter& stampante, ui::Owner owner = {});

// ---- Showing the preview window ----
struct RichiestaAnteprima
{
    gdi::Printout* printout = nullptr;
    QPrinter* stampante = nullptr;
    gdi::Size* margine1 = nullptr;
    gdi::Size* margine2 = nullptr;
    std::string titolo;
    std::filesystem::path fileUtente;
    ui::Owner owner;
    Adattamento adattamento = Adattamento::Orientamento;
};
// Shows the preview modally (the preview window runs a RichiestaAnteprima through ui::dialogs()); false
// when nothing can show it or the request is incomplete.
bool MostraAnteprima(const RichiestaAnteprima& richiesta);
// The request most printouts make: `printout` on `stampante` with its margins, titled `titolo`, margin
// changes kept in the user's settings file of the process's settings (none without them).
RichiestaAnteprima RichiestaAnteprimaUtente(gdi::Printout& printout, QPrinter* stampante, gdi::Size& margine1,
                                            gdi::Size& margine2, std::string titolo, ui::Owner owner);

} // namespace clinora::dbkit
