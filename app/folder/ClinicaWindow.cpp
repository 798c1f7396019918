// The clinical chart pane's logic: picture, zones, placement, extents, painting and the mouse.
#include "app/folder/ClinicaWindow.h"

#include "app/shell/Programma.h"
#include "dbkit/FileIni.h"
#include "dbkit/FontClinica.h"
#include "platform/gdi/PainterCanvas.h"
#include "platform/path/Path.h"
#include "platform/text/Text.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace clinora::folder {

namespace fs = std::filesystem;

namespace {

// Places a patient's treatments as text labels over a background picture, paints them and tells
// which label or zone a mouse point hits. `AggiornaGrafico` loads the picture and its zones when
// needed, empties the chart, places the treatments with `AggiungiItem` and lets `CalcolaArea` work
// out the extents and scrolling. Later single changes come through `AggiornaItem`. Zones, labels
// and painting share the picture's coordinates; `InImmagine` and `InClient` convert from and to
// the view using the scroll position and `dx_`, `dy_`. The labels point to treatments they don't
// own, so the chart must be emptied or updated before those go away.
std::vector<std::string_view> parole(std::string_view testo)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < testo.size()) {
        while (i < testo.size() && testo[i] == ' ')
            ++i;
        const std::size_t inizio = i;
        while (i < testo.size() && testo[i] != ' ')
            ++i;
        if (i > inizio) out.push_back(testo.substr(inizio, i - inizio));
    }
    return out;
}

// The first `n` characters of UTF-8 text.
std::string primiCaratteri(std::string_view s, std::size_t n)
{
    // Bytes of the form 10xxxxxx continue a character and are not counted, so the cut falls before
    // the first byte of character n + 1. With "è1a" and n = 2 the result is "è1", three bytes
    // long.
    std::size_t caratteri = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && caratteri++ == n)
            return std::string(s.substr(0, i));
    return std::string(s);
}

// The smallest rectangle around both. An empty rectangle is not skipped: its corner still counts,
// which `CalcolaArea` uses to keep the origin inside the extents.
gdi::Rect unione(gdi::Rect a, const gdi::Rect& b)
{
    a.left = std::min(a.left, b.left);
    a.top = std::min(a.top, b.top);
    a.right = std::max(a.right, b.right);
    a.bottom = std::max(a.bottom, b.bottom);
    return a;
}

gdi::Rect rettangoloZona(const TZona& z)
{
    return {z.X, z.Y, z.X1, z.Y1};
}

} // namespace

// Accepts a bare file name only. The name is joined to the pictures folder, and joining an
// absolute path would replace that folder altogether, while ".." or a separator would lead out of
// it.
bool NomeSfondoAmmesso(std::string_view nome)
{
    return !nome.empty() && nome != "." && nome != ".." &&
           nome.find_first_of("/\\:") == std::string_view::npos;
}

// Each setting that is missing or blank leaves the default of the structure in place.
ImpostazioniGrafico ImpostazioniGrafico::Leggi()
{
    ImpostazioniGrafico i;
    if (const dbkit::CFileIni* ini = dbkit::cFileIni()) {
        const std::string cartella = ini->GetDefaultDir(dbkit::e_sec_type::Grafici);
        if (!cartella.empty()) i.cartellaSfondi = path::toNative(cartella);
    }
    const std::string sfondo =
        shell::Impostazioni(dbkit::e_sec_type::Grafici).readString("DeskTop", "Grafico clinica", "");
    if (!sfondo.empty()) i.sfondoStandard = sfondo;
    const std::string colore = shell::Impostazioni(dbkit::e_sec_type::Operatori)
                                   .readString("Colore Operatori", "Terapie escluse", "");
    // Only the first 14 characters are read, as a decimal number; the test for blanks keeps an
    // empty entry from turning into colour 0.
    if (const std::string_view c = std::string_view(colore).substr(0, 14); !text::trim(c).empty())
        i.coloreEscluse =
            gdi::Colour(static_cast<std::uint32_t>(std::strtoul(std::string(c).c_str(), nullptr, 10)));
    return i;
}

// The pointers are kept, so what they point to must outlive this object. `misura_` is a canvas
// without a painter, used to measure text outside painting. `vista_` is not set here, yet loading,
// emptying and measuring use it without a null test.
TClinicaWindow::TClinicaWindow(const std::string* mancanti, const core::DatabaseCartelle* cartelle,
                               const dbkit::TFontClinica* font, ImpostazioniGrafico impostazioni)
    : mancanti_(mancanti), cartelle_(cartelle), font_(font), impostazioni_(std::move(impostazioni)),
      misura_(std::make_unique<gdi::PainterCanvas>(gdi::DeviceCaps{}))
{
}

TClinicaWindow::~TClinicaWindow()
{
    // `rx_` holds a pointer to `zone_`, so it lets go while that vector still exists.
    rx_.ImpostaZone(nullptr);
}

// ---- Picture and zones ----

bool TClinicaWindow::CaricaSfondoStandard()
{
    nomeCorrente_ = impostazioni_.sfondoStandard;
    const fs::path file = impostazioni_.cartellaSfondi / path::toNative(nomeCorrente_);
    if (!CaricaSfondo(file)) return false;
    // Cleared only after the picture has loaded; after a failure a pending reload stays pending.
    ricarica_ = false;
    LeggiZone(file);
    return true;
}

bool TClinicaWindow::CaricaSfondo(const fs::path& file)
{
    // Said in the pane, once, while it lasts: a box would come back for every patient and treatment.
    std::error_code ec;
    // With the error code this call doesn't throw: a path that can't be reached counts as not
    // found.
    if (!fs::is_regular_file(file, ec)) {
        avvisa("Sfondo grafico non trovato: " + file.string());
        return false;
    }
    // Loaded into a local first, so a file that can't be read leaves the picture shown and its
    // path as they were.
    gdi::Picture p;
    try {
        p = gdi::Picture::load(file);
    } catch (const std::exception&) {
        // Zones read for a picture that is not shown would answer the mouse in the wrong places.
        avvisa("Sfondo grafico non leggibile: " + file.string());
        return false;
    }
    sfondo_ = std::move(p);
    percorsoSfondo_ = file;
    // Clears the notice of an earlier failure. `LeggiZone` runs after this and may set its own,
    // which would be lost in the opposite order.
    avvisa({});
    return true;
}

void TClinicaWindow::LeggiZone(const fs::path& immagine)
{
    const fs::path file = zones::PercorsoZone(immagine);
    zones::FileZone letto = zones::CaricaZone(file);
    if (!letto.esiste) {
        avvisa("File con definizione delle zone non trovato: " + file.string());
        fileZoneCorrente_.clear();
    } else {
        // `rx_` drops its pointer before the vector it reads is replaced; the last line of the
        // method gives it back.
        rx_.ImpostaZone(nullptr);
        zone_ = std::move(letto.zone);
        for (TZona& z : zone_)
            z.nome = primiCaratteri(z.nome, zones::kMaxNomeZona);
        fileZoneCorrente_ = file.string();
        if (letto.righeErrate > 0) {
            const std::string testo = "Il file delle zone contiene " + std::to_string(letto.righeErrate) +
                                      (letto.righeErrate == 1 ? " riga non valida" : " righe non valide") +
                                      " (la prima è la riga " + std::to_string(letto.primaRigaErrata) +
                                      "), che non vengono disegnate sul grafico.";
            ui::messageBox(testo, file.string(), ui::Icon::Warning, ui::Buttons::Ok, vista_->owner());
        }
    }
    (void)nomi_.Carica(zones::PercorsoNomi(immagine)); // a missing file gives the default names
    rx_.ImpostaZone(&zone_);
}

// ---- The chart ----

void TClinicaWindow::AggiornaGrafico(const core::ArrayOfItem& prestazioni)
{
    const ui::WaitCursor attesa;
    std::string nome;
    // Without a folders accessor the name stays empty, which leads to the predefined picture
    // below.
    if (cartelle_) cartelle_->GetGrafico(nome);
    // Picture and zones are read again only for a different name or a requested reload, so
    // refreshing the treatments alone doesn't touch the files.
    if (nome != nomeCorrente_ || ricarica_) {
        std::string scelto = nome.empty() ? std::string(kSfondoPredefinito) : nome;
        if (!NomeSfondoAmmesso(scelto)) {
            // The row comes from the shared tables: it never reads a picture or zones from elsewhere.
            ui::messageBox(kSfondoNonAmmesso, nome, ui::Icon::Warning, ui::Buttons::Ok, vista_->owner());
            scelto = kSfondoPredefinito;
        }
        const fs::path file = impostazioni_.cartellaSfondi / path::toNative(scelto);
        if (CaricaSfondo(file)) {
            // The name stored is the one from the row, not the one chosen: an empty or refused
            // name then compares equal next time, and neither the box nor the load is repeated.
            // When loading fails the old name stays, so a changed name is tried again at the next
            // refresh.
            nomeCorrente_ = nome;
            ricarica_ = false;
            LeggiZone(file);
        }
    }
    // The old labels go before new ones are placed, since `AggiungiItem` lines a label up with
    // those already in its zone.
    Svuota();
    for (const auto& dente : prestazioni.Denti()) {
        // A deleted tooth takes its treatments with it, whatever their own state. Below it only
        // direct children get a label.
        if (dente->Azione() == core::Item::Cancellato) continue;
        const std::string testo = dente->Testo();
        for (const auto& t : dente->Figli())
            if (t->Azione() != core::Item::Cancellato) (void)AggiungiItem(t.get(), testo); // told in a box
    }
    // Done once after the loop, as the extents depend on the whole set of labels.
    CalcolaArea();
}

// Ignores case and returns the first match, or -1. The result is an index into `zone_` and is
// worth nothing once the zones are read again.
int TClinicaWindow::zonaDiNome(std::string_view nome) const
{
    for (std::size_t i = 0; i < zone_.size(); ++i)
        if (text::equalsNoCase(zone_[i].nome, nome)) return static_cast<int>(i);
    return -1;
}

void TClinicaWindow::selezionaFont(gdi::Canvas& dc, const core::Item& item) const
{
    // Measuring and painting both choose the font here, so the rectangles fit the text drawn in
    // them. The negative fallback height asks for a character height, not a cell height.
    if (font_ && font_->size() > 0) {
        font_->SetFont(dc, item.Rec.Tipo);
        return;
    }
    gdi::LogFont f;
    f.height = -12;
    f.faceName = "DejaVu Sans";
    dc.selectFont(f);
}

// Places one label and returns true, or returns false when there is no treatment or no zone for
// it. On success the label is the last of `items_`, which `AggiornaItem` relies on. The extents
// are left to the caller, who must run `CalcolaArea` afterwards.
bool TClinicaWindow::AggiungiItem(core::Item* prestazione, std::string_view testoDente)
{
    if (!prestazione) return false;
    const std::vector<std::string_view> p = parole(testoDente);
    // The whole tooth text is tried first, then its first word: "11 12 13" becomes a label in zone
    // "11" unless a zone bears the full text.
    int zona = zonaDiNome(text::trim(testoDente));
    if (zona < 0 && !p.empty()) zona = zonaDiNome(p.front());
    if (zona < 0) {
        // Marked in its tree (SenzaZona), not boxed: a folder of many such treatments would box each.
        if (!SenzaZona(prestazione)) senzaZona_.push_back(prestazione);
        return false;
    }
    const TZona& z = zone_[static_cast<std::size_t>(zona)];
    // The first label of a zone starts at the zone's own text point.
    gdi::Point a{z.XT, z.YT};
    // Going backwards finds the label last added to the zone, and the new one continues from its
    // corner. For direction 3, after a label from top 10 to bottom 24, the next starts at 24.
    for (auto i = items_.rbegin(); i != items_.rend(); ++i)
        if ((*i)->zona == zona) {
            const gdi::Rect& r = (*i)->rettangolo;
            switch (z.direzione) {
            case 0:
            case 1:
                a = {r.left, r.top};
                break;
            case 3:
                a = {r.left, r.bottom};
                break;
            default: // 2, and directions the editor does not write
                a = {r.right, r.top};
                break;
            }
            break;
        }
    selezionaFont(*misura_, *prestazione);
    const gdi::Size testo = misura_->textExtent(prestazione->Rec.Terapia);
    // Matches `disegnaItem`: the text starts one pixel inside the left edge and ends where the
    // marker begins. The marker's width is reserved even when the treatment has no children, so
    // gaining one later needs no new placement.
    const int w = testo.cx + kLarghezzaMarker + 1, h = testo.cy + 2;
    auto item = std::make_unique<ItemClinica>();
    item->item = prestazione;
    item->zona = zona;
    // Direction 0 grows to the left and 1 upwards, so there the start point is the right or bottom
    // edge; the others grow right and down. In direction 0, after a label with left edge 80, one
    // 30 wide runs from 50 to 80.
    switch (z.direzione) {
    case 0:
        item->rettangolo = {a.x - w, a.y, a.x, a.y + h};
        break;
    case 1:
        item->rettangolo = {a.x, a.y - h, a.x + w, a.y};
        break;
    default:
        item->rettangolo = {a.x, a.y, a.x + w, a.y + h};
        break;
    }
    // A text of several words that starts with a digit also gets a point for each word that names
    // a zone; `disegnaItem` joins them with a line. "11 12 13" gives up to three points, and words
    // without a zone are left out. Reading the first character is valid because `parole` returns
    // no empty words.
    if (p.size() > 1 && p.front().front() >= '0' && p.front().front() <= '9')
        for (std::string_view parola : p)
            if (const int zp = zonaDiNome(parola); zp >= 0)
                item->punti.push_back({zone_[static_cast<std::size_t>(zp)].XT,
                                       zone_[static_cast<std::size_t>(zp)].YT + testo.cy / 2});
    items_.push_back(std::move(item));
    return true;
}

// Compares addresses. The pointer returned survives additions, as the labels are allocated singly,
// but not `togli` or `Svuota`.
const ItemClinica* TClinicaWindow::ItemDi(const core::Item* item) const
{
    for (const auto& i : items_)
        if (i->item == item) return i.get();
    return nullptr;
}

void TClinicaWindow::CalcolaArea()
{
    // Without a picture or with the view disabled there is nothing to scroll; the extents keep
    // their previous values.
    if (!vista_->Abilitata() || sfondo_.isNull()) {
        vista_->ImpostaScorrimento(0, 0);
        vista_->MostraZoom(false);
        return;
    }
    // Every side an item reaches past widens the extents, not only the first one found.
    gdi::Rect e{0, 0, 0, 0};
    for (const auto& i : items_)
        e = unione(e, i->rettangolo);
    e.right = std::max(e.right, sfondo_.width());
    e.bottom = std::max(e.bottom, sfondo_.height());
    estremi_ = e;
    // The extents began at the origin, so left and top are zero or negative. A label reaching to x
    // = -40 gives `dx_` 40, and the picture is shifted right by that much to make room.
    dx_ = std::abs(e.left);
    dy_ = std::abs(e.top);
    const gdi::Size c = vista_->Client();
    // The part that doesn't fit, counted in steps of `kUnita` pixels. A remainder smaller than one
    // step divides to 0, and a chart smaller than the view is held at 0.
    const int ex = std::max(0, (e.width() - c.cx) / kUnita);
    const int ey = std::max(0, (e.height() - c.cy) / kUnita);
    vista_->ImpostaScorrimento(ex > 0 ? ex + kUnita : 0, ey > 0 ? ey + kUnita : 0);
    vista_->MostraZoom(ex > 0 || ey > 0);
    vista_->Invalida();
}

void TClinicaWindow::avvisa(std::string testo)
{
    // The same notice again causes no repaint; an empty text removes it.
    if (testo == avviso_) return;
    avviso_ = std::move(testo);
    vista_->Invalida();
}

bool TClinicaWindow::SenzaZona(const core::Item* item) const
{
    return std::find(senzaZona_.begin(), senzaZona_.end(), item) != senzaZona_.end();
}

// Forgets the labels and the treatments without a zone, both plain pointers into the chart. The
// selection is an index into `items_`, so it goes with them. Picture and zones stay, and the
// extents fall back to the size of the view until `CalcolaArea` runs.
void TClinicaWindow::Svuota()
{
    items_.clear();
    senzaZona_.clear();
    selezionato_ = -1;
    vista_->ImpostaScorrimento(0, 0);
    vista_->MostraZoom(false);
    const gdi::Size c = vista_->Client();
    estremi_ = {0, 0, c.cx, c.cy};
    dx_ = dy_ = 0;
    vista_->Invalida();
    rx_.ImpostaFlag(std::nullopt);
}

void TClinicaWindow::invalidaItem(const ItemClinica& i)
{
    gdi::Rect r = i.rettangolo;
    // The margins are those of the small squares `disegnaItem` draws: a point at 50, 60 needs 48,
    // 58 to 53, 63.
    for (const gdi::Point& p : i.punti)
        r = unione(r, {p.x - 2, p.y - 2, p.x + 3, p.y + 3});
    if (!i.punti.empty()) r.bottom = std::max(r.bottom, i.punti.back().y + 20);
    // The view works in its own coordinates, so the rectangle is converted last, with the current
    // scroll position and shift.
    vista_->Invalida(InClient(r));
}

void TClinicaWindow::togli(std::size_t indice)
{
    // Taken out of the vector but kept alive until the end, because its rectangle is still needed
    // to repaint the place it leaves.
    const std::unique_ptr<ItemClinica> via = std::move(items_[indice]);
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(indice));
    // The selection is an index, so it follows the shift: with 5 selected, removing 2 leaves 4.
    if (selezionato_ == static_cast<int>(indice))
        selezionato_ = -1;
    else if (selezionato_ > static_cast<int>(indice))
        --selezionato_;
    invalidaItem(*via);
}

// Brings the chart in line with one change. 2 adds `altro` under a tooth, or repaints when `item`
// itself has a parent; 3 adds a tooth's last child; 1 removes; other values repaint. The labels
// that stay keep their places: nothing is laid out again.
void TClinicaWindow::AggiornaItem(int tipo, core::Item* item, core::Item* altro)
{
    if (!item) return;
    // Changes other than a plain repaint drop the selection.
    if (tipo != 0) selezionato_ = -1;
    switch (tipo) {
    case 2:
        if (item->Padre()) {
            if (const ItemClinica* i = ItemDi(item)) invalidaItem(*i);
        } else if (altro && AggiungiItem(altro, item->Testo())) {
            // `CalcolaArea` goes first because the new label may change `dx_` and `dy_`, which
            // `invalidaItem` needs for the conversion.
            CalcolaArea();
            invalidaItem(*items_.back());
        }
        break;
    case 3:
        if (!item->Padre() && !item->Figli().empty() &&
            AggiungiItem(item->Figli().back().get(), item->Testo())) {
            CalcolaArea();
            invalidaItem(*items_.back());
        }
        break;
    case 1: {
        // The state a label must have to be removed comes from `altro` when given, otherwise from
        // `item`. Treatments in another state stay on the chart.
        const short fatto = altro ? altro->Rec.Fatto : item->Rec.Fatto;
        if (item->Padre()) {
            for (std::size_t i = 0; i < items_.size(); ++i)
                if (items_[i]->item == item) {
                    if (item->Rec.Fatto == fatto) {
                        togli(i);
                        CalcolaArea();
                    }
                    break;
                }
        } else {
            // Runs backwards because `togli` closes the gap: going forwards, the label after a
            // removed one would be skipped.
            for (std::size_t i = items_.size(); i-- > 0;) {
                const core::Item* t = items_[i]->item;
                if (t->Padre() == item && t->Rec.Fatto == fatto) togli(i);
            }
            CalcolaArea();
        }
        break;
    }
    default:
        if (const ItemClinica* i = ItemDi(item)) invalidaItem(*i);
        break;
    }
}

void TClinicaWindow::SetImmagini(std::string_view dati)
{
    (void)rx_.DaDde(dati); // always 0
    vista_->Invalida();
}

// ---- Painting ----

QRect TClinicaWindow::Estensione() const
{
    // A `QRect` made from two points includes both corners, while these extents exclude right and
    // bottom. From 0 to 100 the last pixel is therefore 99.
    return QRect(QPoint(estremi_.left, estremi_.top), QPoint(estremi_.right - 1, estremi_.bottom - 1));
}

const gdi::Picture& TClinicaWindow::Marker()
{
    // A small black triangle pointing right, on a transparent ground.
    static const gdi::Picture marker = [] {
        QImage img(kLarghezzaMarker, 7, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        // Four columns of 7, 5, 3 and 1 pixels, starting one pixel in from the left, so the image
        // must be at least 5 wide.
        for (int x = 0; x < 4; ++x)
            for (int y = x; y < 7 - x; ++y)
                img.setPixelColor(x + 1, y, Qt::black);
        return gdi::Picture(std::move(img));
    }();
    return marker;
}

// The first rule that applies wins: an excluded treatment shows the excluded colour even if it has
// its own, and its own colour goes before the one of its state. A stored colour of 0 means none.
gdi::Colour TClinicaWindow::ColoreItem(const core::Item& item) const
{
    if (item.Rec.Stato != 0) return impostazioni_.coloreEscluse;
    if (item.Rec.Colore != 0) return gdi::Colour(static_cast<std::uint32_t>(item.Rec.Colore));
    switch (item.Rec.Fatto) {
    case 1:
        return gdi::colours::LightRed;
    case 3:
        return gdi::colours::LightBlue;
    default:
        return gdi::colours::Black;
    }
}

void TClinicaWindow::disegnaItem(gdi::Canvas& dc, const ItemClinica& i) const
{
    const core::Item& t = *i.item;
    const gdi::Rect& r = i.rettangolo;
    dc.setTextColour(ColoreItem(t));
    selezionaFont(dc, t);
    dc.textOut({r.left + 1, r.top + 1}, t.Rec.Terapia);
    if (t.HasItem()) dc.drawPictureAt({r.right - kLarghezzaMarker, r.top + 2}, Marker());
    if (t.Rec.Fatto == 1) dc.frameRect(r, gdi::solidBrush(gdi::colours::Black));
    if (t.Rec.Fatto == 2) {
        const gdi::Pen pen = dc.selectPen(gdi::Pen{gdi::PenStyle::Dot, 0, gdi::colours::Black});
        // The null brush leaves the inside of the dotted frame unfilled, so the text just drawn
        // and the picture stay visible.
        const gdi::Brush brush = dc.selectBrush(gdi::kNullBrush);
        dc.rectangle(r);
        dc.selectPen(pen);
        dc.selectBrush(brush);
    }
    if (!i.punti.empty()) {
        const gdi::Colour c = t.Rec.Colore != 0 ? gdi::Colour(static_cast<std::uint32_t>(t.Rec.Colore))
                                                : gdi::colours::LightBlue;
        const gdi::Pen pen = dc.selectPen(gdi::solidPen(c));
        const gdi::Brush brush = dc.selectBrush(gdi::solidBrush(c));
        dc.polyline(i.punti);
        for (const gdi::Point& p : i.punti)
            dc.rectangle({p.x - 2, p.y - 2, p.x + 3, p.y + 3});
        dc.line({r.left, r.bottom}, {r.right, r.bottom});
        // The former pen and brush go back, so the next label doesn't inherit this one's colours.
        dc.selectPen(pen);
        dc.selectBrush(brush);
    }
}

// Paints in picture coordinates; scrolling and the `dx_`, `dy_` shift are not applied here and
// must already be set by the caller. The order matters: the picture, the white boxes that blank
// out missing teeth, the labels, then `rx_` on top.
void TClinicaWindow::Disegna(gdi::Canvas& dc) const
{
    const int stato = dc.save();
    if (!sfondo_.isNull()) dc.drawPictureAt({0, 0}, sfondo_);
    if (mancanti_) {
        const std::vector<std::string>& nomi = nomi_.Nomi();
        dc.selectPen(gdi::solidPen(gdi::colours::White));
        dc.selectBrush(gdi::solidBrush(gdi::colours::White));
        for (std::size_t i = 0; i < mancanti_->size(); ++i) {
            if ((*mancanti_)[i] != '1') continue;
            // The 52 teeth skip the three area names of positions 32 to 34.
            const std::size_t n = i < 32 ? i : i + 3;
            // The list of names may be shorter than the flags; a tooth without a name is passed
            // over.
            if (n >= nomi.size()) continue;
            if (const int z = zonaDiNome(nomi[n]); z >= 0)
                dc.rectangle(rettangoloZona(zone_[static_cast<std::size_t>(z)]));
        }
    }
    // Text is drawn without a filled background, which would otherwise cover the picture behind
    // it.
    dc.setBkMode(gdi::BkMode::Transparent);
    for (const auto& i : items_)
        disegnaItem(dc, *i);
    rx_.Disegna(dc);
    dc.restore(stato);
}

void TClinicaWindow::Disegna(QPainter& painter) const
{
    // Painting needs a painter already begun; its device gives the canvas its capabilities, with
    // defaults when there is none.
    if (!painter.isActive()) return;
    gdi::PainterCanvas dc(
        painter.device() ? gdi::PainterCanvas::capsOf(*painter.device()) : gdi::DeviceCaps{}, &painter);
    Disegna(dc);
}

// ---- Mouse ----

gdi::Point TClinicaWindow::InImmagine(gdi::Point client) const
{
    // The exact inverse of `InClient`, so the two must change together. With no scrolling and
    // `dx_` 40, view x 40 is picture x 0.
    const gdi::Point s = vista_->Scorrimento();
    return {client.x + kUnita * s.x - dx_, client.y + kUnita * s.y - dy_};
}

gdi::Point TClinicaWindow::InClient(gdi::Point immagine) const
{
    const gdi::Point s = vista_->Scorrimento();
    return {immagine.x - kUnita * s.x + dx_, immagine.y - kUnita * s.y + dy_};
}

gdi::Rect TClinicaWindow::InClient(const gdi::Rect& r) const
{
    const gdi::Point a = InClient(r.topLeft());
    // Only the corner is converted; width and height stay as they are, since there is no scaling
    // between the two systems.
    return {a.x, a.y, a.x + r.width(), a.y + r.height()};
}

// Where zones overlap, the first in the list answers; -1 outside them.
int TClinicaWindow::ZonaInPunto(gdi::Point p) const
{
    for (std::size_t i = 0; i < zone_.size(); ++i)
        if (rettangoloZona(zone_[i]).contains(p)) return static_cast<int>(i);
    return -1;
}

int TClinicaWindow::ItemInPunto(gdi::Point p) const
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->rettangolo.contains(p)) return static_cast<int>(i);
    return -1;
}

// Selects the label under the point and returns its treatment. A click beside the labels clears
// the selection and returns null.
core::Item* TClinicaWindow::ClicDestro(gdi::Point immagine)
{
    selezionato_ = ItemInPunto(immagine);
    return selezionato_ >= 0 ? items_[static_cast<std::size_t>(selezionato_)]->item : nullptr;
}

TClinicaWindow::Clic TClinicaWindow::ClicSinistro(gdi::Point immagine)
{
    Clic c;
    // Selects just as the right button does, which also sets `selezionato_` for the marker test
    // below.
    c.item = ClicDestro(immagine);
    if (c.item && c.item->HasItem() &&
        immagine.x > items_[static_cast<std::size_t>(selezionato_)]->rettangolo.right - kLarghezzaMarker) {
        // A click on the marker of a treatment with children asks for the popup and reports no
        // zone. Elsewhere the zone is reported too, even when a label was hit.
        c.popup = true;
        return c;
    }
    if (const int z = ZonaInPunto(immagine); z >= 0) c.zona = zone_[static_cast<std::size_t>(z)].nome;
    return c;
}

std::string TClinicaWindow::TestoTooltip(int i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= items_.size()) return {};
    const core::TClinicaRec& r = items_[static_cast<std::size_t>(i)]->item->Rec;
    // A treatment with `Fatto` 1 shows `DataFatto`, the others `Data`. Empty operator, time and
    // notes add nothing to the text.
    std::string t = r.Fatto == 1 ? r.DataFatto : r.Data;
    t += ' ';
    t += r.Descrizione;
    if (!r.Dottore.empty()) t += " Op. " + r.Dottore;
    if (!r.Tempo.empty()) t += " T. " + r.Tempo;
    if (r.Stato != 0) t += " Esclusa";
    if (!r.Note.empty()) t += "\n" + r.Note;
    // Cut by characters, not bytes, so an accented letter at the limit is not split.
    return primiCaratteri(t, kMaxTooltip);
}

} // namespace clinora::folder
