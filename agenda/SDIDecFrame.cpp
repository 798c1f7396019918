// The appointment book's frame (see SDIDecFrame.h).
#include "agenda/SDIDecFrame.h"

#include "agenda/AgendaIni.h"
#include "agenda/Chiudi.h"
#include "agenda/FileDBAg.h"
#include "agenda/Globali.h"
#include "agenda/Imposta.h"
#include "agenda/IntStampe.h"
#include "agenda/PersColor.h"
#include "core/AnStruct.h"
#include "platform/ipc/IpcError.h"
#include "platform/ipc/MessageRegistry.h"
#include "platform/ipc/Window.h"
#include "platform/log/Log.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

namespace clinora::agenda {

namespace {

constexpr const char* kBarraColori = "Barra Colori";
constexpr const char* kSelectAgenda = "SELECTAGENDA";
constexpr const char* kCercaAppuntPaziente = "CERCAAPPUNTPAZIENTE";
// The command numbers are not one run, so this table gives their order: entry i belongs to
// ColoriAppuntamenti[i] and to the menu text "Colore i+1". Entry 3, for example, is command 120
// and reads "Colore 4". The loops over it count to 12, so its length and theirs must change
// together.
constexpr int kColoriAppuntamento[12] = {104,   105,   106,   120,   121,   122,
                                         15621, 15622, 15623, 15624, 15625, 15626};

// The book's messages are registered when the library loads, as the old library did.
[[maybe_unused]] const bool kRegistrati = [] {
    MessaggioSelectAgenda();
    MessaggioCercaAppuntPaziente();
    return true;
}();

VoceMenu voce(std::string testo, int comando, bool grigia = false)
{
    return VoceMenu{std::move(testo), comando, grigia, {}};
}
VoceMenu separatore()
{
    // An entry left at its defaults is what VoceMenu::Separatore() recognises: command 0, no text
    // and no entries of its own.
    return VoceMenu{};
}
VoceMenu popup(std::string testo, std::vector<VoceMenu> voci)
{
    return VoceMenu{std::move(testo), 0, false, std::move(voci)};
}

// `comando` is what the button runs and `glifo` the picture it shows; the two numbers often agree
// but need not. `esclusivo` makes PremiBottone release the other buttons of the same group.
Gadget bottone(int comando, int glifo, bool esclusivo = false, bool premuto = false)
{
    Gadget g;
    g.Comando = comando;
    g.Glifo = glifo;
    g.Esclusivo = esclusivo;
    g.Premuto = premuto;
    return g;
}
Gadget spazio(int misura = 0)
{
    Gadget g;
    g.tipo = Gadget::Tipo::Separatore;
    g.Misura = misura;
    return g;
}
Gadget colore(int comando, std::uint32_t c, std::string etichetta = {}, bool esclusivo = false,
              bool premuto = false)
{
    Gadget g;
    g.tipo = Gadget::Tipo::Colore;
    g.Comando = comando;
    g.Colore = c;
    g.Etichetta = std::move(etichetta);
    g.Esclusivo = esclusivo;
    g.Premuto = premuto;
    return g;
}

profile::IniFile ini(const std::string& file)
{
    return profile::IniFile(path::toNative(file));
}

// Reads whichever section SezioneBarraAgende names at the moment, so the group has to be set with
// ImpostaSezioniGruppo before this runs.
void leggiColoriAgende()
{
    // A group without colours of its own shows the built-in ones, not those of the group before it.
    ColoriAgende = kColoriPredefiniti;
    LeggiColori(SezioneBarraAgende, ColoriAgende);
}

// The agenda bar's commands and the week/day/month buttons: each forms one exclusive group.
bool stessoGruppo(int a, int b)
{
    // Two commands match only when both lie in the same set: 109 to 111 for the views, or 123 with
    // 301 to 312 for the agendas. So 110 releases 109, and 123 releases 301, but 301 leaves 109
    // down. A button whose command is in neither set releases nothing, not even itself.
    const auto vista = [](int c) { return c >= 109 && c <= 111; };
    const auto agenda = [](int c) {
        return c == SDIDecFrame::IdAccoppiati ||
               (c >= SDIDecFrame::IdPrimaAgenda && c <= SDIDecFrame::IdUltimaAgenda);
    };
    return (vista(a) && vista(b)) || (agenda(a) && agenda(b));
}

} // namespace

std::vector<VoceMenu> Menu100()
{
    std::vector<VoceMenu> colori;
    for (int i = 0; i < 12; ++i)
        colori.push_back(voce("Colore " + std::to_string(i + 1), kColoriAppuntamento[i]));
    colori.push_back(voce("&Annulla Colore", 107));
    // The order of the popups matters: kMenuVisualizza is 3 and picks "&Visualizza" by position.
    // That popup ends with a separator because mettiAgendeNelMenu appends the open agendas after
    // it.
    return {
        popup("&File",
              {voce("&Nuovo", 24331), voce("&Apri", 24332), voce("&Chiudi", 24339, true),
               voce("&Imposta Agende di default", 24333),
               popup("Impostazioni &generali",
                     {voce("&Giorni Lavorativi", 113), voce("&Orario Lavorativi", 112),
                      voce("&Carattere", 119), voce("Colo&ri/altezza casella", 124),
                      voce("Intesta&zione stampa", 128), separatore(), voce("Colori nella s&tampa", 117)}),
               separatore(), voce("&Stampa...\tCtrl+P", 24337), voce("Antep&rima di Stampa", 24340),
               voce("Im&posta Stampante...", 24338), separatore(), voce("&Esci\tAlt+F4", 24310),
               voce("&Torna\tCtrl + F3", 116)}),
        popup("&Modifica",
              {voce("&Annulla\tAlt+BkSp", 24321, true), separatore(), voce("&Taglia\tShift+Del", 24322, true),
               voce("&Copia\tCtrl+Ins", 24323, true), voce("&Incolla\tShift+Ins", 24324, true), separatore(),
               voce("Cance&lla\tDel", 24325, true), voce("Cancella &Periodo", 114), separatore(),
               voce("Copia &Giornata", 15630)}),
        popup("&Operazioni",
              {voce("&Avanza\tPgDn", 101), voce("&Indietro\tPgUp", 102), voce("&Oggi\tCtrl + O", 103),
               popup("&Colori", std::move(colori)), voce("Intro&duci Appuntamento\t(Invio)", 108),
               voce("&Vai alla data\tCtrl + V", 9070), separatore(),
               voce("Ricerca A&ppuntamenti per data\tF3", 125), voce("Ricerca A&ppuntamenti\tF5", 115),
               voce("Stampa &memo diretto\tCtrl+F5", 126), separatore(), voce("Invia Sms", 15631),
               separatore(), voce("&Refresh\tF9", 118)}),
        popup("&Visualizza",
              {voce("&Settimana\tF6", 109), voce("&Giorno\tF7", 110), voce("&Mese\tF8", 111), separatore(),
               voce("&Nomi\tF4", 11842), separatore(), voce("Giorni &Accoppiati\tF10", 123), separatore()}),
    };
}

const std::vector<Acceleratore>& Acceleratori100()
{
    // Ctrl+V goes to command 9070, "Vai alla data", so pasting has only Shift+Ins here. The table
    // is built on the first call and shared by later ones, which is why a reference can be
    // returned.
    static const std::vector<Acceleratore> tabella = {
        {"Shift+Del", 24322},
        {"Ctrl+Ins", 24323},
        {"Shift+Ins", 24324},
        {"Ctrl+Del", 24326},
        {"Alt+Backspace", 24321},
        {"Ctrl+O", 103},
        {"Del", 24325},
        {"Ctrl+F3", 116},
        {"F9", 118},
        {"F8", 111},
        {"F7", 110},
        {"F6", 109},
        {"F10", 123},
        {"F3", 125},
        {"Ctrl+F5", 126},
        {"F5", 115},
        {"Ctrl+P", 24337},
        {"Ctrl+V", 9070},
        {"F4", 11842},
    };
    return tabella;
}

std::string TestoBreve(int comando)
{
    static const std::map<int, std::string> testi = [] {
        std::map<int, std::string> t = {
            {101, "Avanti"},         {102, "Indietro"},          {103, "Oggi"},
            {104, "Colore 1"},       {105, "Colore 2"},          {106, "Colore 3"},
            {107, "Annulla colore"}, {109, "Settimanale"},       {110, "Giornaliera"},
            {111, "Mensile"},        {116, "Cartelle cliniche"}, {120, "Colore 4"},
            {121, "Colore 5"},       {122, "Colore 6"},          {123, "Accoppia giorni"}};
        // Adds the twelve agenda commands to the fixed texts: 301 becomes "Agenda 1" and 312
        // "Agenda 12". These are position texts, not the names of the open agendas.
        for (int i = 0; i < 12; ++i)
            t[SDIDecFrame::IdPrimaAgenda + i] = "Agenda " + std::to_string(i + 1);
        return t;
    }();
    const auto it = testi.find(comando);
    return it == testi.end() ? std::string() : it->second;
}

std::string TestoStato(int comando)
{
    static const std::map<int, std::string> testi = {
        {116, "Torna alla cartella cliniche"},
        {15631, "Invia Sms"},
        {24310, "Esci e chiudi l'applicazione agenda"},
        {24321, "Annulla l'ultima operazione"},
        {24322, "Cancella e copia la selezione nella Clipboard"},
        {24323, "Copia la selezione nella Clipboard"},
        {24324, "Inserisci il contenuto della clipboard"},
        {24325, "Deletes the selection"},
        {24331, "Crea un nuovo file"},
        {24332, "Apri un file esistente"},
    };
    const auto it = testi.find(comando);
    return it == testi.end() ? std::string() : it->second;
}

// Packs the code into the number itself, so that no pointer has to cross between processes. "AB"
// gives 0x41 + (0x42 << 8) = 0x4241, "A" gives 0x41, and an empty text gives 0. Bytes after the
// second, or after a NUL, are ignored.
std::int64_t ValoreSigla(std::string_view sigla)
{
    std::int64_t v = 0;
    for (std::size_t i = 0; i < std::min<std::size_t>(sigla.size(), 2); ++i) {
        // Without the cast a byte from 0x80 up could be a negative char, and its sign bits would
        // spill over the other byte.
        const auto c = static_cast<unsigned char>(sigla[i]);
        if (c == 0) break;
        v |= static_cast<std::int64_t>(c) << (8 * i);
    }
    return v;
}

std::string SiglaDaValore(std::int64_t valore)
{
    // The number comes from another program, so anything that does not fit two bytes is turned
    // down first; this also keeps the shifts below on a non-negative value.
    if (valore < 0 || valore > 0xFFFF) return {};
    std::string s;
    for (int i = 0; i < 2; ++i) {
        const auto c = static_cast<unsigned char>((valore >> (8 * i)) & 0xFF);
        // A zero byte ends the code: 0x4241 gives "AB", 0x0041 gives "A", and both 0 and 0x4100
        // give an empty text.
        if (c == 0) break;
        if (c < 0x20) return {}; // no control characters in a code
        s += static_cast<char>(c);
    }
    if (s.size() == 1 && (valore >> 8) != 0) return {}; // a first byte 0 with a second one is no code
    return s;
}

unsigned MessaggioSelectAgenda()
{
    // The static registers the message on the first call and keeps its number, so Messaggio can
    // call this for each message it compares without registering again.
    static const unsigned n = ipc::registerMessage(kSelectAgenda);
    return n;
}

unsigned MessaggioCercaAppuntPaziente()
{
    static const unsigned n = ipc::registerMessage(kCercaAppuntPaziente);
    return n;
}

// ---- Construction ----

SDIDecFrame::SDIDecFrame(std::unique_ptr<ClienteAgenda> cliente)
    : cliente_(cliente ? std::move(cliente) : CreaCliente(*this)), menu_(Menu100())
{
    // cliente_ is declared before comandi_, menu_ and the bars, so a client made by
    // CreaCliente(*this) gets a frame whose later members do not exist yet: its constructor may
    // keep the reference but must not use them. The commands added here are the ones Esegui and
    // Stato answer in the frame; other numbers go to the client.
    comandi_.add(IdImposta, [this] { CmImpostaAgende(); });
    comandi_.add(IdChiudi, [this] { CmChiudiAgenda(); });
    comandi_.add(IdNuovo, [this] { CmNuovaAgenda(); });
    comandi_.add(IdApri, [this] { CmApriAgenda(); });
    comandi_.add(IdColori, [this] { CmColori(); });
    comandi_.add(IdIntestazione, [this] { CmIntestazioneStampa(); });
    comandi_.add(IdCombo, [this] { CmCambiaGruppo(); });

    // The order counts. The groups come first, because they set the sections the colours are read
    // from and decide whether the tool bar has a combo. The colours come before the bars, because
    // each colour gadget takes a copy of its colour. finestra_ is still null, so nothing is
    // reported to a window yet.
    caricaComboGruppi();
    leggiColoriAgende();
    LeggiColori(kBarraColori, ColoriAppuntamenti);
    creaBarraStrumenti();
    creaBarraAgende();
}

SDIDecFrame::~SDIDecFrame() = default;

void SDIDecFrame::SetupWindow()
{
    // mettiAgendeNelMenu only appends, so the menu must hold no agenda entries when this runs; a
    // second call without togliAgendeDalMenu would list them twice.
    aggiornaMenu([this] { mettiAgendeNelMenu(); });
    try {
        indirizzo_ = std::make_unique<ipc::Endpoint>(kClasse);
        indirizzo_->onMessage([this](const ipc::Message& m) { return Messaggio(m); });
        // The handlers look at finestra_ when they run rather than when they are set, so a request
        // that finds no window does nothing.
        indirizzo_->onClose([this] {
            if (finestra_) finestra_->Chiudi();
        });
        indirizzo_->onFront([this](const std::string& token) {
            if (finestra_) finestra_->PortaInPrimoPiano(token);
        });
    } catch (const ipc::IpcError& e) {
        // Other programs will not find the book; it works on for the user all the same.
        log::warning("agenda: no address for other programs", e.what());
        indirizzo_.reset();
    }
}

void SDIDecFrame::CleanupWindow()
{
    // The address goes first, so that no outside message can be delivered through it once the
    // window pointer is gone.
    indirizzo_.reset();
    finestra_ = nullptr;
}

bool SDIDecFrame::CanClose()
{
    Agende().ChiudiTutto();
    return true;
}

void SDIDecFrame::caricaComboGruppi()
{
    // Leaves selezione_ either at -1, with no groups, or at 0, the first group; it does not bring
    // back the earlier selection. The sections are first set for an empty group, which is what
    // stays in force when the definitions file lists none. Names are cut to kLunghezzaGruppo, and
    // whoever compares a name from the file with gruppi_ must cut it the same way.
    gruppi_.clear();
    selezione_ = -1;
    ImpostaSezioniGruppo("");
    for (const std::string& g : ini(FileDefinizioniAgende()).keys(kSezioneGruppi))
        gruppi_.push_back(std::string(core::primiCaratteri(g, kLunghezzaGruppo)));
    if (!gruppi_.empty()) {
        selezione_ = 0;
        ImpostaSezioniGruppo(gruppi_.front());
    }
    if (finestra_) finestra_->GruppiCambiati();
}

bool SDIDecFrame::ComboSullaBarra() const
{
    return std::any_of(strumenti_.begin(), strumenti_.end(),
                       [](const Gadget& g) { return g.tipo == Gadget::Tipo::Combo; });
}

void SDIDecFrame::creaBarraStrumenti()
{
    strumenti_ = {bottone(24337, 24337), bottone(24340, 24340), spazio(2)};
    // With a single group there is nothing to choose, so the combo needs at least two. mettiCombo
    // applies the same arrangement to a bar that is already built.
    if (gruppi_.size() >= 2) {
        Gadget combo;
        combo.tipo = Gadget::Tipo::Combo;
        combo.Comando = IdCombo;
        strumenti_.push_back(combo);
        strumenti_.push_back(spazio());
    }
    // The week button starts down, as the first of the view group. In the other buttons the second
    // number is the glyph: back is command 102 with glyph 101, and forward is command 101 with
    // glyph 102.
    for (const Gadget& g : {bottone(109, 109, true, true), bottone(110, 110, true), bottone(111, 111, true),
                            spazio(), bottone(102, 101), bottone(103, 103), bottone(101, 102), spazio()})
        strumenti_.push_back(g);
    for (int i = 0; i < 12; ++i)
        strumenti_.push_back(colore(kColoriAppuntamento[i], ColoriAppuntamenti[static_cast<std::size_t>(i)]));
    for (const Gadget& g : {bottone(107, 107), spazio(), bottone(24324, 24324), spazio(), bottone(115, 115),
                            bottone(126, 173), spazio(), bottone(15631, 15631), spazio(), bottone(116, 116)})
        strumenti_.push_back(g);
    // PiuGruppi mirrors the presence of the combo; mettiCombo sets it as well, and the two must
    // stay in step.
    Agende().PiuGruppi = ComboSullaBarra();
}

void SDIDecFrame::mettiCombo(bool si)
{
    // This early return also protects both branches: a second combo is never inserted, and the
    // removal below can count on finding one.
    if (si == ComboSullaBarra()) return;
    if (si) {
        // Where the bar built with two groups has it: after the preview button and its small gap.
        const auto anteprima = std::find_if(strumenti_.begin(), strumenti_.end(),
                                            [](const Gadget& g) { return g.Comando == IdAnteprima; });
        auto dove = anteprima == strumenti_.end() ? strumenti_.begin() : anteprima + 1;
        if (dove != strumenti_.end() && dove->tipo == Gadget::Tipo::Separatore) ++dove;
        Gadget combo;
        combo.tipo = Gadget::Tipo::Combo;
        combo.Comando = IdCombo;
        // insert may move the vector's storage, so `dove` is taken again from its result before
        // the gap goes in behind it. On the usual bar of print, preview and gap, the combo lands
        // at index 3 and its own gap at index 4.
        dove = strumenti_.insert(dove, combo);
        strumenti_.insert(dove + 1, spazio());
    } else {
        const auto combo = std::find_if(strumenti_.begin(), strumenti_.end(),
                                        [](const Gadget& g) { return g.tipo == Gadget::Tipo::Combo; });
        // The gap that came in with the combo leaves with it; otherwise it would stay next to the
        // one after the preview button. The test for the end comes first, so that nothing past the
        // last gadget is read.
        const bool conSpazio = combo + 1 != strumenti_.end() && (combo + 1)->tipo == Gadget::Tipo::Separatore;
        strumenti_.erase(combo, combo + (conSpazio ? 2 : 1));
    }
    Agende().PiuGruppi = si;
    if (finestra_) finestra_->BarraStrumentiCambiata();
}

void SDIDecFrame::creaBarraAgende()
{
    // The smaller of the two counts keeps Aperte[i] within the open tables. If the client counts 5
    // and 3 are open, the bar gets 301, 302 and 303, then the paired-days button 123. With one
    // agenda or none there is no bar, and agganciata_ stays as the caller left it.
    const unsigned n =
        std::min<unsigned>(cliente_->NumeroAgende(), static_cast<unsigned>(Agende().Aperte.size()));
    if (n <= 1) return;
    agganciata_ = true;
    for (unsigned i = 0; i < n; ++i) {
        const std::string nome(core::primiCaratteri(Agende().Aperte[i]->Nome, kLunghezzaEtichetta));
        agende_.push_back(colore(IdPrimaAgenda + static_cast<int>(i), ColoriAgende[i], nome, true, i == 0));
    }
    agende_.push_back(bottone(IdAccoppiati, IdAccoppiati, true));
}

void SDIDecFrame::rifaiBarraAgende()
{
    // Both members are reset because creaBarraAgende only appends, and returns without touching
    // them when there are fewer than two agendas. A rebuilt bar has its first agenda down; a
    // caller that wants another one must press it afterwards.
    agende_.clear();
    agganciata_ = false;
    creaBarraAgende();
    if (finestra_) finestra_->BarraAgendeCambiata();
}

void SDIDecFrame::mettiAgendeNelMenu()
{
    std::vector<VoceMenu>& vista = menu_[kMenuVisualizza].Voci;
    // The command encodes the position in Aperte: the second table, if named "Poltrona 1", becomes
    // "&2 Poltrona 1" with command 302. The entries therefore have to be rebuilt whenever Aperte
    // changes.
    for (std::size_t i = 0; i < Agende().Aperte.size() && i < TFileDBAg::kMassimoAperte; ++i)
        vista.push_back(voce("&" + std::to_string(i + 1) + " " + Agende().Aperte[i]->Nome,
                             IdPrimaAgenda + static_cast<int>(i)));
}

void SDIDecFrame::togliAgendeDalMenu()
{
    std::vector<VoceMenu>& vista = menu_[kMenuVisualizza].Voci;
    // The entries are found by command range and not by name, so this works just as well after the
    // tables have been closed, and does nothing when there are none.
    std::erase_if(
        vista, [](const VoceMenu& v) { return v.Comando >= IdPrimaAgenda && v.Comando <= IdUltimaAgenda; });
}

void SDIDecFrame::aggiornaMenu(const std::function<void()>& cambio)
{
    // Runs the whole change before telling the window, so a removal and a refill passed together
    // cause one notice and the half-made menu is not announced.
    cambio();
    if (finestra_) finestra_->MenuCambiato();
}

// ---- Commands ----

bool SDIDecFrame::Esegui(int comando)
{
    // A command in the frame's table stops here even if its execution reports false; it is not
    // offered to the client. Stato follows the same precedence, so the state shown belongs to the
    // table that would run the command.
    if (comandi_.has(comando)) return comandi_.execute(comando);
    return cliente_->Comandi().execute(comando);
}

std::optional<rtfedit::CommandState> SDIDecFrame::Stato(int comando) const
{
    if (comandi_.has(comando)) return comandi_.state(comando);
    return cliente_->Comandi().state(comando);
}

void SDIDecFrame::SelezionaGruppo(int indice)
{
    // An index outside the list is ignored, which keeps selezione_ usable as an index into
    // gruppi_. This only moves the selection; the agendas change when CmCambiaGruppo follows.
    if (indice < 0 || indice >= static_cast<int>(gruppi_.size())) return;
    selezione_ = indice;
    if (finestra_) finestra_->GruppiCambiati();
}

void SDIDecFrame::CmCambiaGruppo()
{
    // The position is remembered before the reset below, so that the new group can open on the
    // same one.
    const int corrente = Agende().Corrente;
    while (!Agende().Aperte.empty()) {
        // The path is copied because its entry in Aperte may go while Chiudi is still using it.
        // The loop relies on Chiudi taking the table out of Aperte.
        const std::string percorso = Agende().Aperte.back()->Percorso;
        Agende().Chiudi(percorso);
    }
    Agende().Corrente = 0;
    // The group is set before the new client is built and before the colours are read, so that
    // both work from the new one.
    ImpostaSezioniGruppo(selezione_ >= 0 ? gruppi_[static_cast<std::size_t>(selezione_)] : std::string());

    togliAgendeDalMenu();
    // The window must let go of its work area while the old client still exists. The old client is
    // destroyed before its successor is made, so the two never overlap, and cliente_ is null until
    // CreaCliente returns.
    if (finestra_) finestra_->ClienteInUscita();
    cliente_.reset();
    cliente_ = CreaCliente(*this);
    if (finestra_) finestra_->ClienteCambiato();

    mettiAgendeNelMenu();
    if (finestra_) finestra_->MenuCambiato();
    // Colours before the bar: the gadgets copy them when rifaiBarraAgende builds them.
    leggiColoriAgende();
    rifaiBarraAgende();
    // Keeps the position if the new group reaches that far. Coming from the third agenda (2), a
    // group of four presses button 303; a group of two fails 2 < 2 and keeps the first button
    // down. PremiBottone only changes the button, so Corrente is set and the client redrawn here.
    if (corrente < static_cast<int>(cliente_->NumeroAgende())) {
        Agende().Corrente = corrente;
        cliente_->Invalida();
        PremiBottone(IdPrimaAgenda + corrente);
    }
    if (finestra_) finestra_->FuocoAlCliente();
    // The appointment list, when open, reloads for the new group.
    if (ipc::findWindow(kClasseLista)) (void)ipc::postMessage(kClasseLista, kWmCommand, IdRicaricaLista, 0);
}

void SDIDecFrame::nuovaOApri(bool nuova)
{
    const std::optional<std::string> scelta =
        ScegliTabellaAgenda(nuova ? "Nuovo File agenda" : "Apri File agenda", nuova, owner());
    if (scelta) {
        const std::string& percorso = *scelta;
        // A cancelled choice or a table that cannot be created or opened leaves the menu, the bar
        // and the client as they were.
        if (nuova ? Agende().NuovoFile(percorso) : Agende().ApriFile(percorso)) {
            aggiornaMenu([this] {
                togliAgendeDalMenu();
                mettiAgendeNelMenu();
            });
            rifaiBarraAgende();
            cliente_->AggiornaAgende();
        }
    }
    if (!nuova) RipristinaUnitaIniziale();
}

void SDIDecFrame::CmImpostaAgende()
{
    // The agendas are taken out of the menu and closed before the dialog runs, and the client is
    // refreshed so that it does not go on showing closed tables.
    aggiornaMenu([this] { togliAgendeDalMenu(); });
    while (!Agende().Aperte.empty()) {
        const std::string percorso = Agende().Aperte.back()->Percorso;
        Agende().Chiudi(percorso);
    }
    Agende().ChiudiTutto();
    cliente_->AggiornaAgende();

    TImposta dialogo(owner());
    const bool ok = ui::dialogs().run(dialogo);

    // Done after Cancel too, because the tables were closed above and have to be opened again.
    // caricaComboGruppi selects the first group, so the book comes back on that one whichever was
    // current before.
    caricaComboGruppi();
    Agende().ApriGruppo(GruppoCorrente);
    aggiornaMenu([this] { mettiAgendeNelMenu(); });
    cliente_->AggiornaAgende();
    rifaiBarraAgende();
    if (ok) mettiCombo(gruppi_.size() >= 2);
}

void SDIDecFrame::CmChiudiAgenda()
{
    // The entries come out here and go back in at the end on every path, a cancelled dialog
    // included, so the menu matches whatever is left open.
    aggiornaMenu([this] { togliAgendeDalMenu(); });
    // A single open agenda is closed without asking which; with several, or none, the dialog
    // decides.
    if (Agende().Aperte.size() == 1) {
        const std::string percorso = Agende().Aperte.front()->Percorso;
        Agende().Chiudi(percorso);
        cliente_->AggiornaAgende();
        rifaiBarraAgende();
    } else {
        TChiudi dialogo(owner());
        if (ui::dialogs().run(dialogo)) {
            // The agenda that was current may be among those closed, so the first remaining one is
            // selected, if there is one.
            if (!Agende().Aperte.empty()) Esegui(IdPrimaAgenda);
            cliente_->AggiornaAgende();
            rifaiBarraAgende();
        }
    }
    aggiornaMenu([this] { mettiAgendeNelMenu(); });
    RipristinaUnitaIniziale();
}

void SDIDecFrame::CmColori()
{
    TPersColor dialogo(ColoriAgende, ColoriAppuntamenti, AltezzaCella, owner());
    const bool ok = ui::dialogs().run(dialogo);
    if (ok) {
        (void)ScriviColori(kBarraColori, ColoriAppuntamenti); // not reported
        (void)ini(FileAgendaIni(false)).writeInt("Celle", "Altezza", AltezzaCella);
    }
    // Read again after Cancel as well as after OK, so ColoriAgende matches the file in both cases.
    leggiColoriAgende();
    // The group is the same; the command is used here as a full rebuild, which reopens the tables,
    // makes a new client and lays out the agenda bar with the new colours.
    if (ok) CmCambiaGruppo();
}

void SDIDecFrame::CmIntestazioneStampa()
{
    TIntStampe dialogo(owner());
    (void)ui::dialogs().run(dialogo);
}

void SDIDecFrame::PremiBottone(int comando)
{
    // The tool bar is searched first and the first match ends the search. A button already down
    // returns at once, so the window is not asked to lay out a bar that did not change.
    for (std::vector<Gadget>* barra : {&strumenti_, &agende_}) {
        const auto it = std::find_if(barra->begin(), barra->end(), [&](const Gadget& g) {
            return g.Comando == comando && g.tipo != Gadget::Tipo::Combo;
        });
        if (it == barra->end()) continue;
        if (it->Premuto) return;
        if (it->Esclusivo)
            for (Gadget& g : *barra)
                if (g.Esclusivo && stessoGruppo(g.Comando, comando)) g.Premuto = false;
        it->Premuto = true;
        if (finestra_)
            barra == &strumenti_ ? finestra_->BarraStrumentiCambiata() : finestra_->BarraAgendeCambiata();
        return;
    }
}

bool SDIDecFrame::BottonePremuto(int comando) const
{
    for (const std::vector<Gadget>* barra : {&strumenti_, &agende_})
        for (const Gadget& g : *barra)
            if (g.Comando == comando && g.tipo != Gadget::Tipo::Combo) return g.Premuto;
    return false;
}

// ---- Messages ----

int SDIDecFrame::indiceAperta(std::string_view nome) const
{
    // The comparison is exact, so the caller must have cut the name as the tables do. The position
    // found is also the offset from IdPrimaAgenda of the agenda's command.
    const auto& aperte = Agende().Aperte;
    for (std::size_t i = 0; i < aperte.size(); ++i)
        if (aperte[i]->Nome == nome) return static_cast<int>(i);
    return -1;
}

std::int64_t SDIDecFrame::EvSelectAgenda(std::string_view sigla)
{
    const std::string codice(core::primiCaratteri(sigla, 2));
    // An empty code, which is also what SiglaDaValore gives for a value it rejects, ends here
    // without a message box.
    if (codice.empty()) return 0;
    const std::string file = FileDefinizioniAgende();
    // The "Medico" section gives the agenda's name for the doctor's code; it is cut to the length
    // of a table name so that indiceAperta can match it.
    const std::string agenda(
        core::primiCaratteri(ini(file).readString("Medico", codice), TCursori::kLunghezzaNome));
    const auto nessuna = [this] {
        ui::messageBox("Nessuna agenda associata al medico corrente", kTitolo, ui::Icon::None,
                       ui::Buttons::Ok, owner());
        return std::int64_t{0};
    };
    if (agenda.empty()) return nessuna();
    if (const int i = indiceAperta(agenda); i >= 0) {
        Esegui(IdPrimaAgenda + i);
        return 0;
    }
    // The agenda is not open in the current group, so the groups are searched for one that lists
    // it. A group missing from gruppi_ is passed over, since the combo could not select it. If the
    // agenda is still not open after the switch, the next group that lists it is tried.
    const profile::IniFile definizioni = ini(file);
    for (const std::string& gruppo : definizioni.keys(kSezioneGruppi)) {
        if (!definizioni.find(gruppo, agenda)) continue;
        const auto it =
            std::find(gruppi_.begin(), gruppi_.end(), core::primiCaratteri(gruppo, kLunghezzaGruppo));
        if (it == gruppi_.end()) continue;
        SelezionaGruppo(static_cast<int>(it - gruppi_.begin()));
        CmCambiaGruppo();
        if (const int i = indiceAperta(agenda); i >= 0) {
            Esegui(IdPrimaAgenda + i);
            return 0;
        }
    }
    return nessuna();
}

bool SDIDecFrame::EvCercaAppuntPaziente(std::int64_t wParam, std::int64_t lParam)
{
    // There is no client while CmCambiaGruppo is replacing it; the sender then gets 0.
    if (!cliente_) return false;
    cliente_->CercaAppuntPaziente(wParam, lParam);
    return true;
}

TAppWin* SDIDecFrame::EvMostraAgendaLista(std::string_view agenda, std::string_view gruppo)
{
    // An unknown group causes no switch, and the agenda is then looked for among the tables
    // already open.
    if (gruppo != GruppoCorrente) {
        const auto it = std::find(gruppi_.begin(), gruppi_.end(), gruppo);
        if (it != gruppi_.end()) {
            SelezionaGruppo(static_cast<int>(it - gruppi_.begin()));
            CmCambiaGruppo();
        }
    }
    // The grid is asked for only now because a group switch destroys the old client, and a pointer
    // taken earlier could belong to it.
    TAppWin* griglia = cliente_->Griglia();
    if (!griglia) return nullptr;
    if (!cliente_->VistaSettimanale()) Esegui(IdSettimana);
    const auto& aperte = Agende().Aperte;
    // If no open agenda has this name, the current one stays and the grid is returned all the
    // same.
    for (std::size_t i = 0; i < aperte.size(); ++i)
        if (aperte[i]->Nome == agenda) Esegui(IdPrimaAgenda + static_cast<int>(i));
    return griglia;
}

std::int64_t SDIDecFrame::Messaggio(const ipc::Message& m)
{
    // Registered numbers are known only at run time, so they are compared one by one and could not
    // be switch cases. lParam carries the characters of the code themselves and is decoded, not
    // followed as an address.
    if (m.number == MessaggioSelectAgenda()) return EvSelectAgenda(SiglaDaValore(m.lParam));
    if (m.number == MessaggioCercaAppuntPaziente()) return EvCercaAppuntPaziente(m.wParam, m.lParam) ? 1 : 0;
    return 0; // commands and private messages come only from inside the book
}

} // namespace clinora::agenda
