// The multi-user and system settings ("M&ultiutenza e sistema"): network operation, the lock folder,
// the server folder of the common settings and, in the advanced dialog, which kinds of settings are
// shared, hard locking, the two timers and the folder of the per-user settings. One record serves both
// dialogs; nothing reaches the local settings file (kind 0) before OK passes the close check. Both
// dialogs start the registry settings editor (ClinoraRegEd, from this program's folder): the advanced
// one on its engine page, in place of the old engine's own configuration tool.
#pragma once

#include "platform/ui/Ui.h"

#include <array>
#include <string>
#include <string_view>

namespace clinora::shell {

// The eleven sharing flags, in the order they are written; the [Risorse comuni] keys.
inline constexpr std::array<std::string_view, 11> kChiaviCondivise = {
    "Fatture", "Lettere",   "Operatori", "Prestazioni", "Password", "Intestazioni",
    "Agende",  "Apri file", "grafici",   "listini",     "Report"};
// The advanced dialog's boxes of those flags, in the same order.
inline constexpr std::array<int, 11> kCaselleCondivise = {104, 105, 106, 107, 108, 109,
                                                          112, 113, 101, 103, 111};
inline constexpr std::array<std::string_view, 11> kEtichetteCondivise = {
    "Numerazione ed impostazione fatture e preventivi",
    "Lettere e ricette",
    "Nomi operatori",
    "Tipologie di prestazioni",
    "Password",
    "Intestazioni studio",
    "Impostazioni agende",
    "Cartella predefinita per Apri file",
    "Sfondi grafici",
    "Elenco prestazioni",
    "Report di stampa riepiloghi i statistiche"};
inline constexpr std::size_t kIndiceApriFile = 7;

// The argument by which the registry settings editor opens on its engine page.
inline constexpr const char* kArgomentoPaginaMotore = "--pagina=motore";

struct DatiRete
{
    bool rete = false;
    bool centralizza = false;
    std::string netDir;     // [Rete] "NetDir"
    std::string commonPath; // [Risorse comuni] "Common Path"
    bool hardLock = false;
    std::array<bool, 11> condivisi{};
    std::string timerAgenda = "5"; // minutes, at most two digits
    std::string timeout = "10";
    std::string userPath = "C:\\";

    // The record as the settings hold it now (kind 0, the settings object's network flag, the
    // process's hard-locking flag).
    static DatiRete Leggi();
    friend bool operator==(const DatiRete&, const DatiRete&) = default;
};

// True for one or two digits.
bool MinutiValidi(std::string_view testo);

class TReteDialogAdv
{
public:
    static constexpr const char* kCaption = "Multiutenza e sistema";
    static constexpr int IdHardLock = 110, IdTimerAgenda = 136, IdTimeout = 116, IdUserPath = 115,
                         IdMotore = 102, IdRegistro = 114;

    TReteDialogAdv(ui::Owner owner, const DatiRete& dati) : dati(dati), owner_(owner) {}
    void setOwner(ui::Owner o) { owner_ = o; }
    ui::Owner owner() const { return owner_; }

    DatiRete dati;

    // OK: the minute fields take one or two digits only (told, the dialog stays open).
    bool CanClose();
    // "&Motore Database Borland": the registry editor on its engine page, not waited for.
    void CmMotore();
    // "Impostazioni &Registry locali": the registry editor, waited for until it is ready.
    void CmRegistro();

private:
    ui::Owner owner_;
};

class TReteDialog
{
public:
    static constexpr const char* kCaption = "Multiutenza e sistema";
    static constexpr int Risorsa = 164, IdRete = 101, IdCentralizza = 114, IdNetDir = 104, IdCommonPath = 103,
                         IdSfogliaNetDir = 105, IdSfogliaCommon = 111, IdAvanzate = 106;

    explicit TReteDialog(ui::Owner owner);
    void setOwner(ui::Owner o) { owner_ = o; }
    ui::Owner owner() const { return owner_; }

    DatiRete dati;

    // Box 101 clicked, `spuntata` its new state: turning network on from off shares every kind and
    // turns hard locking off.
    void ReteCliccata(bool spuntata);
    // ">>": the folder chosen for the lock folder or the server folder; cancel changes nothing.
    void SfogliaNetDir();
    void SfogliaCommon();
    // "A&vanzate": the advanced dialog over the record; OK keeps its changes.
    void Avanzate();
    // OK: the folder checks, then the record written to the local settings file and the network and
    // hard-locking flags set in the running program. False keeps the dialog open.
    bool CanClose();

private:
    bool reteIniziale_ = false;
    ui::Owner owner_;
};

// Command 24342: the dialog; after OK the settings object reloads and the user is told to restart.
void CmMultiutenza(ui::Owner owner);

// Starts the registry settings editor from this program's folder, with `argomenti`; waited for (with a
// time limit) when `attendi`. A missing editor is told in an Italian box; false when it did not start.
bool AvviaEditorRegistro(const std::vector<std::string>& argomenti, bool attendi, ui::Owner owner);

} // namespace clinora::shell
