// The chart-zone editor's window logic.
#include "tools/zones/MainZoneFrm.h"

#include "platform/gdi/GdiTypes.h"
#include "platform/ipc/MessageRegistry.h"
#include "platform/ipc/Window.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Dialogs.h"
#include "tools/zones/MainZonePubDlg.h"
#include "tools/zones/NomiZoneDlg.h"
#include "tools/zones/ProprietaZona.h"

namespace clinora::zones {

namespace fs = std::filesystem;

namespace {

// Holds the editor's document (picture, zones, selection and unsaved state) and turns commands and
// mouse events into changes to it. Each zone keeps its data in picture pixels beside two
// rectangles in view pixels; colloca derives the rectangles from the data, and dragging converts
// the other way. Premi records where a drag starts, Muovi follows it and Rilascia ends it. Edits
// to zones pass through modifica, which marks the document as changed, while cambiato only tells
// the window to refresh through onChange.
constexpr gdi::Colour kGrigio = gdi::Colour::rgb(128, 128, 128);

bool dentro(const gdi::Rect& r, gdi::Point p)
{
    return r.contains(p);
}

} // namespace

// Both folders start as the program folder. "grafici" equal to 1 with a non-empty "Common Path"
// moves the backgrounds folder, which SalvaZone compares against; any non-zero "grafici" lets the
// registry's RootDir move the folder where the open dialog starts.
TMainZoneFrm::TMainZoneFrm(fs::path cartellaProgramma)
    : cartellaSfondi_(cartellaProgramma), cartellaDialogo_(cartellaProgramma)
{
    (void)ipc::registerMessage(kClareasExit); // the number is this process's own; the name travels
    const profile::IniFile ini(cartellaProgramma / "ordiva.ini");
    const int grafici = ini.readInt("Risorse comuni", "grafici", 0);
    const std::string comune = ini.readString("Risorse comuni", "Common Path");
    if (grafici == 1 && !comune.empty()) cartellaSfondi_ = path::toNative(comune);
    if (grafici != 0) {
        const registry::Registry macchina(registry::Hive::LocalMachine);
        if (const auto radice = macchina.readString(kChiaveRisorse, "RootDir"); radice && !radice->empty())
            cartellaDialogo_ = path::toNative(*radice);
    }
}

// The bitmaps are opened in turn, each replacing the one before, so the last that loads stays
// open. No save question is asked between them.
void TMainZoneFrm::ApriArgomenti(const std::vector<std::string>& argomenti)
{
    for (const std::string& a : argomenti)
        if (text::toLower(fs::path(a).extension().string()) == ".bmp") (void)ApriSfondo(a); // told by its box
}

bool TMainZoneFrm::ApriSfondo(const fs::path& immagine)
{
    const ui::WaitCursor attesa;
    gdi::Picture sfondo;
    // The picture is loaded into a local first, so a file that fails to load leaves the current
    // document as it was.
    try {
        sfondo = gdi::Picture::load(immagine);
    } catch (const std::exception& e) {
        ui::messageBox(e.what(), kTitolo, ui::Icon::Error);
        return false;
    }
    seleziona(std::nullopt);
    trascina_ = Trascina::Niente;
    sfondo_ = std::move(sfondo);
    immagine_ = immagine;
    // Zoom and scroll must be reset before colloca places the new zones, since it computes their
    // shapes from vista_.
    vista_ = Vista{};
    modificato_ = false;
    salvaAbilitato_ = false;
    fileZona_ = PercorsoZone(immagine);
    zone_.clear();
    pannelli_[1].clear();
    pannelli_[2] = immagine.string();
    const FileZone file = CaricaZone(fileZona_);
    codifica_ = file.codifica;
    for (const Zona& z : file.zone) {
        TZonaShape ze{z, {}, {}};
        colloca(ze);
        zone_.push_back(std::move(ze));
    }
    cambiato();
    return true;
}

// Esegui checks this too, so a command that arrives while disabled does nothing.
bool TMainZoneFrm::Abilitato(Comando c) const
{
    switch (c) {
    case Comando::Apri:
        return true;
    case Comando::Pubblica:
        return true;
    case Comando::Salva:
        return HaSfondo() && salvaAbilitato_;
    case Comando::Aggiungi:
    case Comando::Zoom:
    case Comando::Nomi:
        return HaSfondo();
    case Comando::Elimina:
    case Comando::Proprieta:
        return HaSfondo() && selezione_.has_value();
    }
    return false;
}

void TMainZoneFrm::Esegui(Comando c)
{
    if (!Abilitato(c)) return;
    switch (c) {
    case Comando::Apri:
        apri();
        break;
    case Comando::Salva:
        salva();
        break;
    case Comando::Aggiungi:
        aggiungi();
        break;
    case Comando::Elimina:
        elimina();
        break;
    case Comando::Proprieta:
        proprieta();
        break;
    case Comando::Nomi:
        nomi();
        break;
    case Comando::Zoom:
        Zoom(1);
        break;
    case Comando::Pubblica:
        pubblica();
        break;
    }
}

void TMainZoneFrm::apri()
{
    // Asked before the file dialog; a cancel or a failed save keeps the current document.
    if (!ChiediSalvataggio()) return;
    ui::FileRequest richiesta;
    richiesta.folder = cartellaDialogo_;
    richiesta.filters = {{"Bitmap", {"*.bmp"}}};
    const auto scelta = ui::current().openFile(richiesta);
    if (!scelta) return;
    (void)ApriSfondo(scelta->path); // a failure is told by its box
}

void TMainZoneFrm::salva()
{
    if (!modificato_) return;
    fs::path scritto;
    std::vector<Zona> dati;
    for (const TZonaShape& z : zone_)
        dati.push_back(z.dati);
    // On cancel or failure the flags stay set, which is how ChiediSalvataggio learns that the save
    // did not happen.
    if (!SalvaZone(immagine_, cartellaSfondi_, dati, codifica_, scritto)) return;
    fileZona_ = scritto;
    modificato_ = false;
    salvaAbilitato_ = false;
    cambiato();
}

void TMainZoneFrm::Zoom(int fattore)
{
    // Factors from 1 to 3 are accepted; others are ignored. The shapes are computed afresh from
    // the picture data, so repeated zooming does not add up rounding.
    if (!HaSfondo() || fattore < 1 || fattore > 3) return;
    vista_.zoom = fattore;
    for (TZonaShape& z : zone_)
        colloca(z);
    seleziona(std::nullopt);
    cambiato();
}

// True means the caller may go on to discard or close: nothing was changed, the user declined to
// save, or the save succeeded. Declining leaves modificato_ set.
bool TMainZoneFrm::ChiediSalvataggio()
{
    if (!modificato_) return true;
    const ui::Answer a = ui::messageBox("Il documento è stato modificato.\r\rVuoi salvare le variazioni?",
                                        fileZona_.string(), ui::Icon::Question, ui::Buttons::YesNoCancel);
    if (a == ui::Answer::Cancel) return false;
    if (a == ui::Answer::Yes) {
        salva();
        // A save that failed keeps the window, so the changes are not lost.
        return !modificato_;
    }
    return true;
}

bool TMainZoneFrm::FormCloseQuery()
{
    // The message goes out only once closing is agreed, so a cancelled close announces nothing.
    if (!ChiediSalvataggio()) return false;
    // Nobody to tell when the main program is not running.
    (void)ipc::postMessage(kClasseOrdiva, kClareasExit, 0, 0);
    return true;
}

void TMainZoneFrm::aggiungi()
{
    ui::InputRequest richiesta;
    richiesta.caption = "Zone";
    richiesta.label = "Introdurre la zona";
    const auto nome = ui::current().inputText(richiesta);
    if (!nome || nome->empty()) return;
    if (const auto errore = NomeNonValido(*nome, kMaxNomeZona)) {
        ui::messageBox(*errore, "Attenzione", ui::Icon::Warning);
        return;
    }
    TZonaShape z;
    z.dati.nome = *nome;
    // A new zone is a 20 by 20 square from (10, 10) to (30, 30), with its text point at (5, 5) and
    // direction 0, ready to be dragged into place.
    z.dati.X = 10;
    z.dati.Y = 10;
    z.dati.X1 = 30;
    z.dati.Y1 = 30;
    z.dati.XT = 5;
    z.dati.YT = 5;
    colloca(z);
    zone_.push_back(std::move(z));
    // Appended last, the zone lies above the others and is selected by its index.
    seleziona(zone_.size() - 1);
    modifica();
}

void TMainZoneFrm::elimina()
{
    if (!selezione_) return;
    if (ui::messageBox("Eliminare la zona selezionata?", "Conferma eliminazione", ui::Icon::Question,
                       ui::Buttons::OkCancel) != ui::Answer::Ok)
        return;
    zone_.erase(zone_.begin() + static_cast<std::ptrdiff_t>(*selezione_));
    // Erasing shifts the later indexes down, so the old index would now name another zone or lie
    // past the end.
    seleziona(std::nullopt);
    modifica();
}

void TMainZoneFrm::proprieta()
{
    if (!selezione_) return;
    TZonaShape& z = zone_[*selezione_];
    TOKBottomDlg dlg(z.dati);
    if (!ui::dialogs().run(dlg)) return;
    // The dialog's result is taken only on confirmation; the shapes must then be placed again,
    // because the coordinates may have changed.
    z.dati = dlg.Risultato();
    colloca(z);
    modifica();
}

void TMainZoneFrm::nomi()
{
    TOKBottomDlg1 dlg(fileZona_);
    dlg.FormShow();
    (void)ui::dialogs().run(dlg); // the dialog writes the file itself on OK
}

void TMainZoneFrm::pubblica()
{
    // The picture dialog starts in the backgrounds folder.
    std::error_code ec;
    // This changes the working directory of the whole process, so relative paths used later
    // resolve there too. A failure is ignored and the old directory stays.
    std::filesystem::current_path(cartellaSfondi_, ec);
    TMainZonePubDlg dlg;
    (void)ui::dialogs().run(dlg); // the dialog sends by itself; nothing comes back to the window
}

// Does not call onChange; the callers do, once their other changes are complete. Any handle
// position still being dragged belongs to the old selection and is dropped.
void TMainZoneFrm::seleziona(std::optional<std::size_t> zona)
{
    selezione_ = zona;
    manigliaTrascinata_.reset();
}

// Needed after each direct change to a zone's data or to the zoom. Drags set the shape first and
// derive the data from it instead.
void TMainZoneFrm::colloca(TZonaShape& z) const
{
    z.forma = RettangoloVista(vista_, z.dati);
    z.punto = PuntoVista(vista_, z.dati);
}

void TMainZoneFrm::modifica()
{
    modificato_ = true;
    salvaAbilitato_ = true;
    cambiato();
}

void TMainZoneFrm::cambiato()
{
    if (onChange) onChange();
}

// Built afresh from the selected shape at each call, so the handles follow it without being
// stored. During a handle drag only the held handle is moved; the zone's rectangle stays as it was
// until Rilascia.
std::optional<TShapeSelect> TMainZoneFrm::selettore() const
{
    if (!selezione_) return std::nullopt;
    TShapeSelect s(zone_[*selezione_].forma);
    if (manigliaTrascinata_) s.Sposta(maniglia_, *manigliaTrascinata_);
    return s;
}

std::optional<std::array<gdi::Point, 8>> TMainZoneFrm::Maniglie() const
{
    const std::optional<TShapeSelect> s = selettore();
    if (!s) return std::nullopt;
    return s->Posizioni();
}

std::optional<Maniglia> TMainZoneFrm::manigliaA(gdi::Point p) const
{
    const std::optional<TShapeSelect> s = selettore();
    return s ? s->ManigliaA(p) : std::nullopt;
}

// sulPunto is written only on a hit, so callers set it beforehand. With three zones the loop
// visits 2, 1, 0, the reverse of the drawing order in Disegna; with none it does not run.
std::optional<std::size_t> TMainZoneFrm::zonaA(gdi::Point p, bool& sulPunto) const
{
    // Later shapes lie above earlier ones, and each zone's point above its rectangle.
    for (std::size_t i = zone_.size(); i-- > 0;) {
        if (dentro(zone_[i].punto, p)) {
            sulPunto = true;
            return i;
        }
        if (dentro(zone_[i].forma, p)) {
            sulPunto = false;
            return i;
        }
    }
    return std::nullopt;
}

std::string TMainZoneFrm::coordinate(gdi::Point vista) const
{
    const gdi::Point p = PuntoImmagine(vista_, vista);
    return "X " + std::to_string(p.x) + " Y " + std::to_string(p.y);
}

void TMainZoneFrm::Premi(gdi::Point p)
{
    if (!HaSfondo()) return;
    pressione_ = p;
    // Handles are tested before zones, so a handle lying over another zone can still be grabbed.
    if (const auto m = manigliaA(p)) {
        trascina_ = Trascina::Maniglia;
        maniglia_ = *m;
        // Maniglie has a value here, because manigliaA finds a handle only when a zone is
        // selected.
        manigliaPressione_ = (*Maniglie())[static_cast<std::size_t>(*m)];
        manigliaTrascinata_ = manigliaPressione_;
        return;
    }
    bool sulPunto = false;
    const auto z = zonaA(p, sulPunto);
    if (!z) {
        // A click on the picture: no selection.
        seleziona(std::nullopt);
        trascina_ = Trascina::Niente;
        cambiato();
        return;
    }
    zonaTrascinata_ = *z;
    // Dragging a text point leaves the selection alone; dragging a rectangle selects its zone.
    if (sulPunto) {
        trascina_ = Trascina::Punto;
        formaPressione_ = zone_[*z].punto;
        return;
    }
    seleziona(*z);
    trascina_ = Trascina::Rettangolo;
    formaPressione_ = zone_[*z].forma;
    cambiato();
}

void TMainZoneFrm::Muovi(gdi::Point p)
{
    if (!HaSfondo()) return;
    // Measured from the press, not from the last event: a press at x 100 followed by moves to 103
    // and 107 shifts the starting shape by 3 and then 7, so steps do not accumulate.
    const int dx = p.x - pressione_.x, dy = p.y - pressione_.y;
    switch (trascina_) {
    case Trascina::Rettangolo: {
        TZonaShape& z = zone_[zonaTrascinata_];
        const gdi::Rect nuova = formaPressione_.offset(dx, dy);
        pannelli_[0] = coordinate(p);
        pannelli_[1] = z.dati.nome;
        // Only a real shift marks the document as changed; a plain click on a zone does not.
        if (nuova != z.forma) {
            z.forma = nuova;
            RettangoloDaVista(vista_, z.forma, z.dati);
            modifica();
        } else {
            cambiato();
        }
        return;
    }
    case Trascina::Punto: {
        TZonaShape& z = zone_[zonaTrascinata_];
        const gdi::Rect nuovo = formaPressione_.offset(dx, dy);
        pannelli_[0] = coordinate(p);
        pannelli_[1] = z.dati.nome + " direzione testo " + std::string(ParolaDirezione(z.dati.direzione));
        if (nuovo != z.punto) {
            z.punto = nuovo;
            PuntoDaVista(vista_, z.punto, z.dati);
            modifica();
        } else {
            cambiato();
        }
        return;
    }
    case Trascina::Maniglia:
        // Only the handle's position is followed here; the zone's shape and data wait for the
        // release.
        manigliaTrascinata_ = TrascinaManiglia(maniglia_, manigliaPressione_, dx, dy);
        cambiato();
        return;
    case Trascina::Niente:
        break;
    }
    // With no drag under way, the panels describe whatever lies under the pointer.
    bool sulPunto = false;
    if (const auto z = zonaA(p, sulPunto)) {
        pannelli_[0] = coordinate(p);
        pannelli_[1] = zone_[*z].dati.nome;
        if (sulPunto)
            pannelli_[1] += " direzione testo " + std::string(ParolaDirezione(zone_[*z].dati.direzione));
    } else {
        pannelli_[0] = coordinate(p);
        pannelli_[1].clear();
    }
    cambiato();
}

void TMainZoneFrm::Rilascia(gdi::Point p)
{
    if (trascina_ == Trascina::Maniglia && selezione_) {
        // Takes in the release position, in case no move event reported it.
        Muovi(p);
        TZonaShape& z = zone_[*selezione_];
        // The resize is applied once to the rectangle as it stood at the press, and the picture
        // data is then derived from the result.
        z.forma = RidimensionaConManiglia(z.forma, maniglia_, *manigliaTrascinata_);
        manigliaTrascinata_.reset();
        RettangoloDaVista(vista_, z.forma, z.dati);
        trascina_ = Trascina::Niente;
        modifica();
        return;
    }
    // Moves of a rectangle or point were already stored by Muovi, so only the drag state is
    // cleared.
    trascina_ = Trascina::Niente;
    manigliaTrascinata_.reset();
    cambiato();
}

Cursore TMainZoneFrm::CursoreA(gdi::Point p) const
{
    if (trascina_ == Trascina::Rettangolo) return Cursore::Sposta;
    // During a handle drag the held handle decides the cursor, even when the pointer has left its
    // square.
    const auto m = trascina_ == Trascina::Maniglia ? std::optional<Maniglia>(maniglia_) : manigliaA(p);
    if (!m) return Cursore::Normale;
    switch (*m) {
    case Maniglia::AltoSinistra:
    case Maniglia::BassoDestra:
        return Cursore::DiagonaleNO;
    case Maniglia::AltoDestra:
    case Maniglia::BassoSinistra:
        return Cursore::DiagonaleNE;
    case Maniglia::Alto:
    case Maniglia::Basso:
        return Cursore::Verticale;
    case Maniglia::Sinistra:
    case Maniglia::Destra:
        return Cursore::Orizzontale;
    }
    return Cursore::Normale;
}

void TMainZoneFrm::Scorri(int sx, int sy)
{
    // Old minus new: scrolling from 0 to 40 gives -40, so the shapes move 40 pixels left in the
    // view.
    const int dx = vista_.sx - sx, dy = vista_.sy - sy;
    if (dx == 0 && dy == 0) return;
    vista_.sx = sx;
    vista_.sy = sy;
    for (TZonaShape& z : zone_) {
        z.forma = z.forma.offset(dx, dy);
        z.punto = z.punto.offset(dx, dy);
    }
    // The drag's starting shape and press point move with the view, so a rectangle or point being
    // dragged stays under a pointer that has not moved when the next Muovi comes.
    formaPressione_ = formaPressione_.offset(dx, dy);
    pressione_ = {pressione_.x + dx, pressione_.y + dy};
    cambiato();
}

gdi::Size TMainZoneFrm::DimensioneVista() const
{
    if (!HaSfondo()) return {};
    return {sfondo_.width() * vista_.zoom, sfondo_.height() * vista_.zoom};
}

void TMainZoneFrm::Disegna(gdi::Canvas& dc) const
{
    if (!HaSfondo()) return;
    const gdi::Size d = DimensioneVista();
    // Drawn at full size and shifted by the scroll: a picture 400 wide at zoom 2 with scroll 40
    // spans -40 to 760.
    dc.drawPicture({-vista_.sx, -vista_.sy, d.cx - vista_.sx, d.cy - vista_.sy}, sfondo_);
    for (std::size_t i = 0; i < zone_.size(); ++i) {
        const bool scelta = selezione_ == i;
        // The null brush leaves the picture visible inside the rectangle.
        dc.selectBrush(gdi::kNullBrush);
        dc.selectPen(gdi::solidPen(scelta ? gdi::colours::Black : kGrigio));
        dc.rectangle(zone_[i].forma);
        dc.selectPen(gdi::solidPen(gdi::colours::Black));
        dc.selectBrush(gdi::solidBrush(scelta ? gdi::colours::LightRed : gdi::colours::White));
        dc.ellipse(zone_[i].punto);
    }
    // The handles are drawn last so that no zone covers them.
    if (const std::optional<TShapeSelect> s = selettore()) {
        dc.selectPen(gdi::solidPen(gdi::colours::Black));
        dc.selectBrush(gdi::solidBrush(gdi::colours::Black));
        for (std::size_t i = 0; i < s->Posizioni().size(); ++i)
            dc.rectangle(s->Quadrato(i));
    }
}

} // namespace clinora::zones
