// The appointment book's frame: its menu (menu 100), accelerators, the tool bar with the group combo and
// the agenda bar, and everything that concerns the whole book rather than one view: the current group
// of agendas, the buttons and View-menu entries of the open agendas, creating and opening agenda tables,
// the frame's dialogs (152, 206, 207, 209) and the messages other windows send the book. Every other
// command goes to the client (ClienteAgenda.h). The window itself (a view in views/) shows the models
// below and is told when one changed (FinestraCornice).
//
// Other programs find the book by its window class "MORVANE_AGENDA" (platform/ipc, same user only) and
// reach it by the registered messages "SELECTAGENDA" (lParam = the doctor's code as a value, see
// ValoreSigla: never an address) and "CERCAAPPUNTPAZIENTE", and by close and front requests.
//
// User-interface thread only.
#pragma once

#include "agenda/ClienteAgenda.h"
#include "platform/ipc/Endpoint.h"
#include "platform/ui/Ui.h"
#include "rtfedit/CommandTable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::agenda {

// One item of a menu: a command (Comando != 0), a popup (Voci, Comando 0) or a separator (neither).
struct VoceMenu
{
    std::string Testo;
    int Comando = 0;
    bool Grigia = false; // greyed in the resource (the command table decides at run time)
    std::vector<VoceMenu> Voci;

    bool Separatore() const { return Comando == 0 && Voci.empty() && Testo.empty(); }
    bool Popup() const { return Comando == 0 && !Testo.empty(); }
};

// Menu 100 as the resource holds it (no agenda entries).
std::vector<VoceMenu> Menu100();

// A key of accelerator table 100, as the key sequence's text ("Shift+Del", "Ctrl+F5").
struct Acceleratore
{
    std::string Tasti;
    int Comando;
};
const std::vector<Acceleratore>& Acceleratori100();

// The short text of a button (string 19000 + command: "Avanti", "Colore 1", "Agenda 3" ...) and the
// status text of a command; empty when there is none.
std::string TestoBreve(int comando);
std::string TestoStato(int comando);

// A gadget of the tool bar or the agenda bar.
struct Gadget
{
    enum class Tipo
    {
        Bottone,
        Colore, // TButtonColor: a square of its colour, with an optional label
        Separatore,
        Combo // the group combo
    };
    Tipo tipo = Tipo::Bottone;
    int Comando = 0;
    int Glifo = 0;
    bool Esclusivo = false;
    bool Premuto = false;
    std::uint32_t Colore = 0;
    std::string Etichetta; // at most 10 characters
    int Misura = 0;        // a separator's size, 0 for the default
};

// The "SELECTAGENDA" value of a doctor's code (its first two bytes: the first in the low byte), and
// back. A value that is not such a code gives an empty code.
std::int64_t ValoreSigla(std::string_view sigla);
std::string SiglaDaValore(std::int64_t valore);

// This process's numbers of the registered messages the book answers (registered when the library
// loads).
unsigned MessaggioSelectAgenda();
unsigned MessaggioCercaAppuntPaziente();

// What the frame needs of its window.
class FinestraCornice
{
public:
    virtual ~FinestraCornice() = default;
    virtual ui::Owner Owner() const = 0;
    // The client is about to go (drop its work area), and its successor is there (show its work area).
    virtual void ClienteInUscita() = 0;
    virtual void ClienteCambiato() = 0;
    // A bar's gadgets (or the combo's place, or the agenda bar's docking) changed: lay it out again.
    virtual void BarraStrumentiCambiata() = 0;
    virtual void BarraAgendeCambiata() = 0;
    // The View menu's agenda entries changed.
    virtual void MenuCambiato() = 0;
    // The group combo's names or selection changed.
    virtual void GruppiCambiati() = 0;
    virtual void FuocoAlCliente() {}
    // Another program asked the window to close, or to come to the front.
    virtual void Chiudi() = 0;
    virtual void PortaInPrimoPiano(const std::string& token) = 0;
};

class SDIDecFrame
{
public:
    static constexpr const char* kClasse = "MORVANE_AGENDA";
    static constexpr const char* kTitolo = "Agenda";
    static constexpr const char* kClasseLista = "AGENDA_LISTAPP";
    static constexpr int IdCombo = 1107;
    static constexpr int IdNuovo = 24331, IdApri = 24332, IdImposta = 24333, IdChiudi = 24339, IdColori = 124,
                         IdIntestazione = 128, IdAnteprima = 24340, IdSettimana = 109, IdAccoppiati = 123,
                         IdPrimaAgenda = 301, IdUltimaAgenda = 312, IdRicaricaLista = 1108, IdRefresh = 118;
    static constexpr int kMenuVisualizza = 3; // index of the "Visualizza" popup
    static constexpr int kLunghezzaEtichetta = 10;
    static constexpr unsigned kWmCommand = 0x0111;

    // Builds the frame around `cliente`, or a new client (CreaCliente) when null: the group list,
    // the colours, the tool bar and the agenda bar.
    explicit SDIDecFrame(std::unique_ptr<ClienteAgenda> cliente = nullptr);
    ~SDIDecFrame();
    SDIDecFrame(const SDIDecFrame&) = delete;
    SDIDecFrame& operator=(const SDIDecFrame&) = delete;

    // The window (null while there is none).
    void ImpostaFinestra(FinestraCornice* finestra) { finestra_ = finestra; }
    // The window exists: the View-menu entries of the open agendas, and the address other programs
    // find ("MORVANE_AGENDA"; without a usable runtime folder the book works on without it).
    void SetupWindow();
    // The window goes: other programs no longer find the book.
    void CleanupWindow();
    // Closes every agenda table; always true.
    bool CanClose();

    // ---- What the window shows ----
    const std::vector<VoceMenu>& Menu() const { return menu_; }
    const std::vector<Gadget>& BarraStrumenti() const { return strumenti_; }
    const std::vector<Gadget>& BarraAgende() const { return agende_; }
    bool BarraAgendeAgganciata() const { return agganciata_; }
    const std::vector<std::string>& Gruppi() const { return gruppi_; }
    int GruppoSelezionato() const { return selezione_; }
    bool ComboSullaBarra() const;
    ClienteAgenda& Cliente() const { return *cliente_; }
    const ipc::Endpoint* Indirizzo() const { return indirizzo_.get(); }

    // ---- Commands: the frame's own first, then the client's ----
    bool Esegui(int comando);
    // Nothing when neither answers the command (its items are greyed).
    std::optional<rtfedit::CommandState> Stato(int comando) const;
    const rtfedit::CommandTable& Comandi() const { return comandi_; }

    // The combo's selection (the window then runs CmCambiaGruppo, from its queue).
    void SelezionaGruppo(int indice);
    void CmCambiaGruppo();
    void CmNuovaAgenda() { nuovaOApri(true); }
    void CmApriAgenda() { nuovaOApri(false); }
    void CmImpostaAgende();
    void CmChiudiAgenda();
    void CmColori();
    void CmIntestazioneStampa();

    // Sets the button of `comando` down (releasing the others of its exclusive group) without running
    // the command; nothing when no bar has it.
    void PremiBottone(int comando);
    bool BottonePremuto(int comando) const;

    // ---- Messages ----
    // Makes the agenda of the doctor `sigla` current, switching group when needed. Always 0.
    std::int64_t EvSelectAgenda(std::string_view sigla);
    // Passes the search on to the client; true when there was one.
    bool EvCercaAppuntPaziente(std::int64_t wParam, std::int64_t lParam);
    // Shows agenda `agenda` of group `gruppo` (a line of the appointment list) in the week view; the
    // grid window, null when there is none.
    TAppWin* EvMostraAgendaLista(std::string_view agenda, std::string_view gruppo);
    // A message from another program.
    std::int64_t Messaggio(const ipc::Message& m);

private:
    void caricaComboGruppi();
    void creaBarraStrumenti();
    void creaBarraAgende();
    void rifaiBarraAgende();
    void mettiAgendeNelMenu();
    void togliAgendeDalMenu();
    void aggiornaMenu(const std::function<void()>& cambio);
    void nuovaOApri(bool nuova);
    void mettiCombo(bool si);
    int indiceAperta(std::string_view nome) const;
    ui::Owner owner() const { return finestra_ ? finestra_->Owner() : ui::Owner{}; }

    FinestraCornice* finestra_ = nullptr;
    std::unique_ptr<ClienteAgenda> cliente_;
    rtfedit::CommandTable comandi_;
    std::vector<VoceMenu> menu_;
    std::vector<Gadget> strumenti_;
    std::vector<Gadget> agende_;
    bool agganciata_ = false;
    std::vector<std::string> gruppi_;
    int selezione_ = -1;
    std::unique_ptr<ipc::Endpoint> indirizzo_;
};

} // namespace clinora::agenda
