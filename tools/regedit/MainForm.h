// The registry settings editor's window, as logic: the engine's configuration file in the machine
// hive, the start files of the three outside programs in the user hive, and the start icon of the
// main program on the desktop. Everything it changes is read by the other programs from the
// registry; nothing else crosses between them.
#pragma once

#include "platform/ui/Ui.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string>

namespace clinora::regedit {

inline constexpr const char* kCaption = "Clinora 2001 - Registry Editor";
inline constexpr const char* kTitolo = "Clinora Registry Editor";
inline constexpr const char* kChiaveMotore = "SOFTWARE\\Borland\\Database Engine";
inline constexpr const char* kValoreConfigurazione = "CONFIGFILE01";
inline constexpr const char* kNonDefinito = "Non definito";

enum class Programma
{
    Imagora,
    Vistel,
    Module
};
inline constexpr std::array<Programma, 3> kProgrammi = {Programma::Imagora, Programma::Vistel,
                                                        Programma::Module};

// What the window shows and writes of one outside program.
struct DatiProgramma
{
    const char* chiave;      // user-hive key
    const char* gruppo;      // the group's caption
    const char* nome;        // in the status texts ("Imagora Elite 32")
    const char* file;        // the start file the dialog proposes
    const char* filtro;      // the dialog's filter text
    const char* titolo;      // the dialog's title
    const char* eliminaHint; // the hint of "Elimina"
};
const DatiProgramma& Dati(Programma p);

class TMainForm
{
public:
    // `desktop` is the folder that receives the start icon; `cartellaProgramma` the editor's own
    // folder, where the main program lives beside it.
    TMainForm(std::filesystem::path desktop, std::filesystem::path cartellaProgramma);

    // Reads what the registry holds into the fields.
    void FormShow();

    // The fields as the window shows them (lower case, read-only).
    std::string CfgPath() const;
    std::string App(Programma p) const;
    const std::string& Status() const { return status_; }

    // The "Sfoglia" buttons, "Elimina" and "Crea Icona d'avvio": each asks through the file dialog
    // of the user interface, writes, reads back what is in force and sets the status text.
    void SfogliaConfigurazione();
    void SfogliaProgramma(Programma p);
    void Elimina(Programma p);
    void CreaIconaAvvio();

    // Called after every change of the fields or the status; the view repaints.
    std::function<void()> onChange;
    // The warning sound when the engine's key is not there.
    std::function<void()> beep;

private:
    void errore(const std::string& testo, const std::string& status);
    void stato(std::string testo);
    void leggiProgramma(Programma p);
    void leggiConfigurazione();

    std::filesystem::path desktop_;
    std::filesystem::path cartellaProgramma_;
    std::string cfgPath_;
    std::array<std::string, 3> app_;
    std::string status_ = "Status";
};

} // namespace clinora::regedit
