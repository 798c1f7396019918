// The main frame: the program's only top-level window, whose client is the current work area. It
// restores and saves its placement, rebuilds every archive when the program is started with "-r",
// opens the standard price list and archives, and is the address other programs use: its window class
// is "ORDIVA_WINDOW", and it answers the registered messages and copy-data below.
//
// From another program (through platform/ipc, same user only): "CHANGELAYOUT", "CLAREASEXIT",
// "CERCAPAZIENTENOM" and "DATIPAZIENTE" (both answered to the requesting window, the latter only when
// it is one of our companion programs), copy-data 500 (an appointment text) and any other copy-data (a
// list of names for SMS). "CERCAPAZIENTE" and "RICERCACODICE" carry the address of a text, so they are
// taken only from this process, by the calls below; over a socket they are refused. A payload whose
// length or form is wrong is refused and changes nothing. So are the archive-file operations 0x632 to
// 0x635, whose parameter is an address too: in this process they are Esterni().OperazioneFileEsterna.
#pragma once

#include "app/shell/Finestre.h"
#include "app/shell/IdComandi.h"
#include "platform/ipc/Endpoint.h"
#include "rtfedit/CommandTable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QObject;

namespace clinora::shell {

class liteApp;
class ProgrammiEsterni;

class SDIDecFrame
{
public:
    static constexpr int CmEsci = id::Esci;
    static constexpr int CmSfondiZone = id::SfondiZone;

    SDIDecFrame(liteApp& app, bool ripara);
    ~SDIDecFrame();
    SDIDecFrame(const SDIDecFrame&) = delete;
    SDIDecFrame& operator=(const SDIDecFrame&) = delete;

    // The window was created: placement, the start-up rebuild, the standard files, then the address
    // other programs find. An address that cannot be opened (an unusable runtime folder) is told; the
    // frame works on without it.
    void SetupWindow(FinestraPrincipale& finestra);
    // The window goes: its placement is written to [Avvio] "Pos" (kind 12).
    void CleanupWindow();
    // The window is closing: true when the application agreed (the placement is then saved and the
    // message loop told to end).
    bool Chiusura();

    // The start-up rebuild of every archive and appointment book; false when one failed (then no
    // standard file is opened).
    bool RistrutturaArchivi();

    const rtfedit::CommandTable& Comandi() const { return comandi_; }
    // A command of the bars and menus: the work area first, then the frame's table. False when nobody
    // took it or it is disabled. An error that escapes the command (a library that is not installed)
    // is shown in "Gestione Errori" and the program goes on.
    bool EseguiComando(int id) const;
    // The state of a command: the work area's own rule first, then the frame's table; nothing for a
    // command neither knows.
    std::optional<rtfedit::CommandState> StatoComando(int id) const;
    // True once the frame agreed to close.
    bool Chiuso() const { return chiuso_; }
    bool Ripara() const { return ripara_; }
    int FotoAdvise() const { return fotoAdvise_; }
    // The address of the frame for other programs; null before SetupWindow or when it failed.
    const ipc::Endpoint* Indirizzo() const { return indirizzo_.get(); }

    // ---- The messages ----
    void ChangeLayout();
    void ClareasExit();
    // Copy-data from another program; false when the payload was refused. A list of names is worked
    // through after the answer, so the sender is not held by the boxes it may bring up.
    bool CopyData(std::int64_t dwData, std::string_view dati);
    // Runs the patient search for another program's window and sends it the chosen name.
    void CercaPazienteNom(const ipc::Window& richiedente);
    // The same for a caller in this process: the chosen patient's name (NomePerClipboard), or nothing.
    std::optional<std::string> CercaPazienteNom();
    // Sends a companion program the data of the patient whose badge is on the clipboard; false (nothing
    // sent) for a window that is not one of ours.
    bool DatiPaziente(const ipc::Window& richiedente);
    // In this process only: passed on to the work area.
    void CercaPaziente(std::string_view testoAppuntamento);
    bool RicercaCodice(std::string_view badge);

    // Command 18975: the chart-zone editor, on the chart's background when the folder window shows one.
    void CmEditorZone();

    // The commands and operations for the outside programs (photo archive, frame program, imaging
    // program, documents program).
    ProgrammiEsterni& Esterni() { return *esterni_; }

private:
    void ListaNomi(std::string testo);
    void apriIndirizzo();
    std::int64_t messaggio(const ipc::Message& m);

    liteApp& app_;
    bool ripara_;
    int fotoAdvise_ = 1;
    FinestraPrincipale* finestra_ = nullptr;
    rtfedit::CommandTable comandi_;
    std::unique_ptr<ProgrammiEsterni> esterni_;
    std::unique_ptr<ipc::Endpoint> indirizzo_;
    // Work put off until the answer has gone; dropped with the frame, so none runs on a frame that is gone.
    std::unique_ptr<QObject> rinvii_;
    bool chiuso_ = false;
};

} // namespace clinora::shell
