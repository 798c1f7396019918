// The registry heading's picture icons: the patient's photo window and the chooser of the folder's
// chart picture, both entries of the imaging library loaded by name for the one call.
//
// The photo window writes the patient's registry row under the engine's record lock, so the folder
// window lets go of the patient's lock for the call and takes it again after; it saves first, so that
// nothing of the open folder is lost should another workstation take the patient meanwhile.
#include "app/folder/ClinicaWindow.h"
#include "app/folder/LayWindow.h"
#include "app/shell/OwlMain.h"
#include "dbkit/FileIni.h"
#include "imaging/acquire/Exports.h"
#include "imaging/acquire/MostraSfondi.h"
#include "platform/ui/Ui.h"

#include <array>
#include <cstring>
#include <optional>

namespace clinora::folder {

namespace {
constexpr std::size_t kLarghezzaGrafico = 30; // the folders table's "Grafico" field
}

void TLayWindow::FotoPaziente()
{
    if (!PazienteAperto()) return;
    Attivita();
    const ui::WaitCursor attesa;
    std::optional<module::Module> immagini;
    try {
        immagini.emplace(caricaLibreria(kLibreriaImmagini));
    } catch (const module::ModuleError& e) {
        shell::GestioneErrori(e.what(), owner()); // the library is not installed: the lock stays
        return;
    }
    if (!immagini->has("MOSTRAFOTO")) return;
    const auto mostraFoto = immagini->entry<decltype(MOSTRAFOTO)>("MOSTRAFOTO");
    const std::string tabella = archivio_->Percorso;
    // Saved and released: the photo window's write must not meet our own lock.
    RilasciaPaziente();
    (void)mostraFoto(tabella.c_str(), kCampoFoto, CodicePaziente, owner().widget); // it tells its failures
    BloccaPaziente(); // taken again; a refusal is told and the folder stays read-only
}

void TLayWindow::SfondoCartella()
{
    if (!PazienteAperto()) return;
    Attivita();
    const auto avviso = [this](const std::string& testo) {
        vista_->Beep();
        ui::messageBox(testo, "Attenzione", ui::Icon::Information, ui::Buttons::Ok, vista_->owner());
    };
    if (CartellaChiusa()) return avviso("Cartella clinica chiusa");
    if (!LockTenuto()) return avviso("Cartella clinica aperta da un altro utente");
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    if (!ini) return;
    const std::string cartella = ini->GetDefaultDir(dbkit::e_sec_type::Grafici);
    if (cartella.size() >= imaging::kBufferSfondo)
        return avviso("Il percorso della cartella dei grafici è troppo lungo:\n" + cartella);
    const ui::WaitCursor attesa;
    std::string scelto;
    try {
        const module::Module immagini = caricaLibreria(kLibreriaImmagini);
        if (!immagini.has("MOSTRASFONDI")) return;
        const auto mostraSfondi = immagini.entry<decltype(MOSTRASFONDI)>("MOSTRASFONDI");
        // The chooser takes the folder and gives back the picture's name in the same buffer; one byte
        // more than it may fill keeps the text ended whatever it does.
        std::array<char, imaging::kBufferSfondo + 1> buffer{};
        std::memcpy(buffer.data(), cartella.data(), cartella.size());
        if (mostraSfondi(buffer.data(), owner().widget) == 0) return;
        scelto.assign(buffer.data(), ::strnlen(buffer.data(), imaging::kBufferSfondo));
    } catch (const module::ModuleError& e) {
        shell::GestioneErrori(e.what(), owner()); // the library is not installed
        return;
    }
    // Only a bare name that the folder's field holds whole: anything else would name another picture.
    if (!NomeSfondoAmmesso(scelto)) return avviso("Nome del grafico non valido: " + scelto);
    if (scelto.size() > kLarghezzaGrafico)
        return avviso("Il nome del grafico è troppo lungo (al massimo " + std::to_string(kLarghezzaGrafico) +
                      " caratteri):\n" + scelto);
    if (!cartelle_.PosizionaCartella(elenco_.Corrente()) || !cartelle_.SetGrafico(scelto))
        return; // told by the folders table
    vista_->RicaricaGrafico();
}

} // namespace clinora::folder
