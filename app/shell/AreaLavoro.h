// A work area: the window that fills the main frame (the desktop, the patient folder window, the price
// list, the maintenance window, the account view). The application object owns exactly one at a time
// and swaps it; the frame forwards to it the requests that concern a patient or the chart.
//
// The work areas themselves live in their own folders and libraries; this is what the program asks of
// each. The defaults suit an area that has no patient and no chart.
#pragma once

#include "app/shell/MenuArea.h"
#include "platform/ui/Ui.h"
#include "rtfedit/CommandTable.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::shell {

// The patient the folder window holds, as the outside programs are told of it.
struct PazienteCorrente
{
    short archivio = -1; // the index of its open archive (TFileDB::Archivi)
    std::string cognome, nome;
    int codice = 0;
    int cartella = 0;                // the folder shown, counted from 0
    std::string descrizioneCartella; // the folder's kind, " del " and its opening date
    std::string fileZone;            // the chart's current zone file; empty when it has none
};

enum class TipoArea
{
    Desktop,
    Cartelle, // the patient folder window
    Prezzi,
    Manutenzione,
    Conto
};

class AreaLavoro
{
public:
    virtual ~AreaLavoro() = default;

    virtual TipoArea Tipo() const = 0;
    // The area's window, to become the frame's client (a QWidget* in the program).
    virtual ui::Owner Finestra() const = 0;

    // A command of the bars or the menu: true when the area carried it out; the others go on to the
    // frame and then to the application.
    virtual bool Comando(int /*id*/) { return false; }
    // The state of a command by the area's own rule; nothing leaves it to the frame and the application.
    virtual std::optional<rtfedit::CommandState> StatoComando(int /*id*/) const { return std::nullopt; }
    // The menu merged into the frame's while the area is the client; none: the frame's own.
    virtual const MenuArea* Menu() const { return nullptr; }

    // Asked before the area goes: the folder window saves and unlocks its patient here. False keeps it.
    virtual bool CanClose() { return true; }

    // "CERCAPAZIENTE": open the patient an appointment text names (five lines, see the frame).
    virtual void CercaPaziente(std::string_view /*testoAppuntamento*/) {}
    // "RICERCACODICE": open the patient of a badge; the answer of the message.
    virtual bool RicercaCodice(std::string_view /*badge*/) { return false; }

    // The background picture of the clinical chart, when the area shows one (the zone editor opens it).
    virtual std::optional<std::string> SfondoGrafico() const { return std::nullopt; }
    // The zone editor closed: the chart reloads its picture and zones. False when the area has none.
    virtual bool RicaricaZone() { return false; }

    // The patient open in the area, for the outside programs; nothing without one.
    virtual std::optional<PazienteCorrente> PazienteEsterno() const { return std::nullopt; }
    // A notice of the photo archive (which pictures the patient has), as the archive sent it: untrusted
    // text for the chart to check and read.
    virtual void AvvisoImmagini(std::string_view /*dati*/) {}
    // Back from the account view: the folder window hands its patient to the photo archive again when
    // its reload mark is set, and clears the mark.
    virtual void RicaricaFoto() {}
    // User program `n` (0 to 10) of [Exec] for the patient, and whether it can run now.
    virtual void ProgrammaUtente(int /*n*/) {}
    virtual bool ProgrammaUtenteAbilitato(int /*n*/) const { return false; }
};

} // namespace clinora::shell
