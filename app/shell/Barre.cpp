// Contents of the control bars and their switching with the work area.
#include "app/shell/Barre.h"

#include "app/shell/Programma.h"
#include "platform/ui/Comandi.h"

namespace clinora::shell {

using dbkit::e_sec_type;

namespace {

// Decides which buttons the three control bars hold and when each bar is visible. Contents are
// lists of glyph and command pairs, with a pair of zeros as separator, chosen by work area and by
// large or small style. BarreIniziali sets the bars up, BarreArea adapts the tool bar to a new
// work area, and AggiornaToolbar compares the stored settings with the caller's OpzioniBarre,
// updates it and rebuilds the bars. These three do nothing unless all three bars exist.
constexpr Pulsante kSep{0, 0};

// Large glyphs carry the command's own number.
std::vector<Pulsante> grandi(std::initializer_list<int> comandi)
{
    std::vector<Pulsante> v;
    for (int c : comandi)
        v.push_back({c, c});
    return v;
}

// Empties `barra`, captions it (unless `titolo` is empty) and fills it.
void riempi(BarraControllo& barra, const std::vector<Pulsante>& pulsanti, bool grandi,
            const std::string& titolo)
{
    // Emptied first, so a refill replaces the old buttons instead of adding to them. An empty
    // title means no caption is set here.
    barra.Svuota();
    if (!titolo.empty()) barra.ImpostaTitolo(titolo);
    barra.Aggiungi(pulsanti, grandi);
}

// Holds borrowed pointers to the bars; any of them can be null, so ok() has to be tested before
// they are used.
struct Tre
{
    BarraControllo* strumenti;
    BarraControllo* file;
    BarraControllo* catalogo;
    bool ok() const { return strumenti && file && catalogo; }
};

Tre tre(FinestraPrincipale& f)
{
    return {f.Barra(QualeBarra::Strumenti), f.Barra(QualeBarra::File), f.Barra(QualeBarra::Catalogo)};
}

void barraArea(BarraControllo& strumenti, TipoArea area, bool grandiBottoni)
{
    riempi(strumenti, BottoniArea(area, grandiBottoni), grandiBottoni, TitoloBarra(area));
}

} // namespace

std::vector<Pulsante> BarraDesktop()
{
    std::vector<Pulsante> v = grandi({24331, 24332, 24333});
    v.push_back(kSep);
    for (const Pulsante& p : grandi({201, 202, 203, 205, 208, 204, 206}))
        v.push_back(p);
    return v;
}

// The first number is the glyph, the second the command: glyph 15501 sends 24331, the same command
// as the first large desktop button.
std::vector<Pulsante> BarraFile()
{
    return {{15501, 24331}, {15502, 24332}, {15503, 24339}, {15504, 24333},
            kSep,           {15505, 24337}, {15506, 24340}};
}

std::vector<Pulsante> BarraCatalogo()
{
    return {{15514, 207}, {15507, 201}, {15508, 202}, {15510, 203},
            {15509, 205}, {15513, 208}, {15511, 204}, {15512, 206}};
}

// The styles can differ in content as well as in glyphs. For the folder, the small set has all the
// commands of the large one and more, such as 104 and 115; for the account, the large set adds
// 4111, 4112, 202 and 275.
std::vector<Pulsante> BottoniArea(TipoArea area, bool g)
{
    switch (area) {
    case TipoArea::Cartelle:
        if (g) {
            std::vector<Pulsante> v = grandi({4111, 4112});
            v.push_back(kSep);
            for (int c : {101, 102, 103, 105})
                v.push_back({c, c});
            v.push_back(kSep);
            for (int c : {109, 108, 106, 107, 11842, 117, 189})
                v.push_back({c, c});
            v.push_back(kSep);
            v.push_back({202, 202});
            v.push_back({275, 275});
            return v;
        }
        return {{691, 691},    {692, 692},     {693, 693},    kSep,          {15536, 104}, kSep,
                {690, 690},    kSep,           {15517, 4111}, {15516, 4112}, {15515, 1},   kSep,
                {15518, 101},  {15521, 103},   {15519, 102},  {15520, 105},  kSep,         {15524, 109},
                {15528, 115},  {15523, 108},   {15526, 106},  {15525, 107},  kSep,         {15529, 123},
                {15530, 4114}, {15531, 110},   kSep,          {15508, 202},  {15522, 275}, kSep,
                {127, 127},    {15555, 11842}, {15527, 117},  {15552, 189}};
    case TipoArea::Prezzi:
        // A glyph does not identify a command: large glyph 101 sends 310 here but 101 in the
        // folder, and small glyph 691 sends 306 here but 691 there.
        if (g) return {{306, 306}, {307, 307}, {308, 308}, kSep, {101, 310}, {103, 311}, {313, 313}};
        return {{691, 306}, {692, 307}, {693, 308}, kSep, {15518, 310}, {15521, 311}, {15519, 313}};
    case TipoArea::Manutenzione:
        if (g) return {{702, 702}, kSep, {703, 703}, {704, 704}, {701, 701}, {705, 705}};
        return {{15549, 702}, kSep, {15536, 703}, {15550, 704}, {15551, 701}, {15554, 705}};
    case TipoArea::Conto:
        if (g)
            return {{4111, 4111}, {4112, 4112}, kSep, {401, 401}, {402, 402}, {405, 405}, kSep,
                    {404, 404},   {403, 403},   kSep, {202, 202}, {275, 275}, kSep,       {24339, 406}};
        return {{15532, 401}, {15533, 402}, {15535, 405}, kSep,
                {15521, 404}, {15536, 403}, kSep,         {15537, 406}};
    // The desktop has no list here; callers take its buttons from BarraDesktop.
    case TipoArea::Desktop:
        break;
    }
    return {};
}

std::string TitoloBarra(TipoArea area)
{
    switch (area) {
    case TipoArea::Cartelle:
        return "Clinica";
    case TipoArea::Prezzi:
        return "Prestazioni";
    case TipoArea::Manutenzione:
        return "Manutenzione";
    // The desktop and the account view get an empty title, which makes riempi skip the caption.
    default:
        return {};
    }
}

std::string Suggerimento(int comando)
{
    // An unknown command has no descriptor and gives an empty text.
    const ui::DescrittoreComando* d = ui::comandi().trova(comando);
    return d ? d->suggerimento : std::string();
}

std::string Tooltip(int comando)
{
    return ui::tooltipComando(comando);
}

std::string Etichetta(int comando)
{
    const ui::DescrittoreComando* d = ui::comandi().trova(comando);
    return d ? d->breve : std::string();
}

void ImpostaSuggerimenti(FinestraPrincipale& finestra)
{
    const profile::IniFile utente = Impostazioni(e_sec_type::Utente);
    // Both kinds of hint are on when the setting is absent.
    const bool messaggi = utente.readInt("DeskTop", "HintMode", 1) != 0;
    const bool tip = utente.readInt("DeskTop", "ToolTip", 1) != 0;
    // Unlike the functions that fill the bars, this one skips a missing bar and still sets the
    // others.
    for (QualeBarra q : {QualeBarra::Strumenti, QualeBarra::File, QualeBarra::Catalogo})
        if (BarraControllo* b = finestra.Barra(q)) b->Suggerimenti(messaggi, tip);
}

void BarreIniziali(FinestraPrincipale& finestra, const OpzioniBarre& barre)
{
    const Tre b = tre(finestra);
    if (!b.ok()) return;
    if (barre.toolbar != 0) {
        riempi(*b.strumenti, BarraDesktop(), true, "Tool Bar");
        b.strumenti->Mostra(true);
        b.file->Mostra(false);
        b.catalogo->Mostra(false);
    } else {
        riempi(*b.file, BarraFile(), false, {});
        riempi(*b.catalogo, BarraCatalogo(), false, {});
        b.strumenti->Mostra(false);
        b.file->Mostra(true);
        b.catalogo->Mostra(true);
    }
    ImpostaSuggerimenti(finestra);
    // Comes last to override the Mostra(true) calls above: with visualizza 0 the bars are filled
    // but end up hidden.
    if (barre.visualizza == 0)
        for (BarraControllo* x : {b.strumenti, b.file, b.catalogo})
            x->Mostra(false);
}

void BarreArea(FinestraPrincipale& finestra, const OpzioniBarre& barre, TipoArea area)
{
    const Tre b = tre(finestra);
    if (!b.ok()) return;
    const bool grandiBottoni = barre.toolbar != 0;
    const bool mostrate = barre.visualizza != 0;
    // On the desktop only the large style uses the tool bar; in the small style the file and
    // catalogue bars carry the buttons, so the tool bar is hidden.
    if (area == TipoArea::Desktop) {
        if (!mostrate) return;
        if (grandiBottoni) {
            riempi(*b.strumenti, BarraDesktop(), true, "Tool Bar");
            b.strumenti->Mostra(true);
        } else {
            b.strumenti->Mostra(false);
        }
        return;
    }
    // With the bars switched off, other areas leave the tool bar untouched, but the account view
    // still has it filled, without being shown.
    if (!mostrate && area != TipoArea::Conto) return;
    barraArea(*b.strumenti, area, grandiBottoni);
    if (mostrate) b.strumenti->Mostra(true);
}

// `barre` holds the settings last applied and is updated here, so the next call can tell what has
// changed.
void AggiornaToolbar(FinestraPrincipale& finestra, OpzioniBarre& barre, TipoArea area)
{
    const Tre b = tre(finestra);
    if (!b.ok()) return;
    const profile::IniFile utente = Impostazioni(e_sec_type::Utente);
    bool visibilitaCambiata = false;
    const int visualizza = utente.readInt("DeskTop", "Visualizza Toolbar", 1);
    if (visualizza != barre.visualizza) {
        barre.visualizza = visualizza;
        if (visualizza == 0) {
            for (BarraControllo* x : {b.strumenti, b.file, b.catalogo})
                x->Mostra(false);
            return;
        }
        // Forces a rebuild even if the style is the same: BarreArea skips most areas while the
        // bars are off, so the tool bar may still hold the buttons of an earlier one.
        visibilitaCambiata = true;
    }
    const int toolbar = utente.readInt("DeskTop", "Toolbar", 1);
    if (toolbar != barre.toolbar || visibilitaCambiata) {
        barre.toolbar = toolbar;
        if (toolbar != 0) {
            b.file->Mostra(false);
            b.catalogo->Mostra(false);
            // The large style puts everything on the tool bar, so the two small bars are emptied
            // as well as hidden.
            b.file->Svuota();
            b.catalogo->Svuota();
            if (area == TipoArea::Desktop)
                riempi(*b.strumenti, BarraDesktop(), true, "Tool Bar");
            else
                barraArea(*b.strumenti, area, true);
            b.strumenti->Mostra(true);
        } else {
            riempi(*b.file, BarraFile(), false, {});
            riempi(*b.catalogo, BarraCatalogo(), false, {});
            b.file->Mostra(true);
            b.catalogo->Mostra(true);
            // The small desktop has no tool bar of its own; other areas show theirs together with
            // the file and catalogue bars.
            if (area == TipoArea::Desktop) {
                b.strumenti->Mostra(false);
            } else {
                barraArea(*b.strumenti, area, false);
                b.strumenti->Mostra(true);
            }
        }
        // Laid out once, after contents and visibility have settled, and only when something was
        // rebuilt.
        finestra.DisponiBarre();
    }
    // Hint settings are not kept in `barre`, so they are read and applied again even when no bar
    // was rebuilt.
    ImpostaSuggerimenti(finestra);
}

} // namespace clinora::shell
