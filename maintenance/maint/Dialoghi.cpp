// The maintenance dialogs' logic.
#include "maintenance/maint/Dialoghi.h"

#include "maintenance/repair/TblFix.h"
#include "platform/path/Path.h"
#include "platform/text/Text.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <filesystem>

namespace clinora::manut {

namespace fs = std::filesystem;

// Lists the folder during construction, so the list and selection are already filled before anyone
// reads them.
TArchivi::TArchivi(std::string c, ui::Owner parent) : parent_(parent)
{
    MostraCartella(c);
}

// Folder, list and selection are replaced together, so an index never points into an earlier
// listing. A folder that can't be read throws nothing here: it gives an empty list and no
// selection.
void TArchivi::MostraCartella(const std::string& c)
{
    cartella = path::toNative(c).string();
    file.clear();
    std::error_code ec;
    for (fs::directory_iterator it(cartella, ec), fine; !ec && it != fine; it.increment(ec))
        if (it->is_regular_file(ec) && text::equalsNoCase(it->path().extension().string(), ".db"))
            file.push_back(it->path().filename().string());
    // Directory iteration has no guaranteed order; ignoring case puts "a.db" before "B.db".
    std::sort(file.begin(), file.end(),
              [](const auto& a, const auto& b) { return text::compareNoCase(a, b) < 0; });
    // -1 stands for no selection, which CanClose refuses.
    selezione = file.empty() ? -1 : 0;
}

void TArchivi::Sfoglia()
{
    ui::FolderRequest r;
    r.folder = cartella;
    r.owner = parent_;
    if (const auto scelta = ui::current().chooseFolder(r)) MostraCartella(scelta->string());
}

bool TArchivi::CanClose()
{
    // `selezione` is a public field, so it is checked before it indexes `file`: with three files
    // only 0 to 2 pass.
    if (selezione < 0 || selezione >= int(file.size()) || cartella.empty()) return false;
    scelto = (fs::path(cartella) / file[size_t(selezione)]).string();
    return true;
}

TFileRiparaDial::TFileRiparaDial(ui::Owner parent) : TArchivi(CartellaArchivi(), parent) {}

// Listing the new folder also resets the selection to its first file, whatever was selected under
// the former kind.
void TFileRiparaDial::ImpostaTipo(TipoFile t)
{
    tipo = t;
    MostraCartella(t == TipoFile::Pazienti ? CartellaArchivi()
                   : t == TipoFile::Agenda ? CartellaAgende()
                                           : CartellaCodici());
}

void TFileRiparaDial::Avvia()
{
    ui::current().beginWait();
    // `tutti` takes precedence and ignores the selection. The qualified call bypasses the override
    // in TCopiaFileDial, whose destination checks and questions have no place in a restructure.
    if (tutti)
        (void)RistrutturaTuttiIFile(&stato); // each outcome is in the list
    else if (TArchivi::CanClose())
        (void)RistrutturaFile(scelto, tipo != TipoFile::Pazienti, &stato); // as above
    ui::current().endWait();
}

void TFileRiparaDial::SingoloFile()
{
    DIALRESTRUCTURE(parent_, nullptr);
}

TCopiaFileDial::TCopiaFileDial(ui::Owner parent) : TFileRiparaDial(parent)
{
    std::error_code ec;
    MostraDestinazione((fs::current_path(ec) / "dati").string());
    // The base constructor sets only the index; this call copies the selected name into
    // `nomeFile`, which stays empty when the list is empty.
    SelezionaFile(selezione);
}

void TCopiaFileDial::MostraDestinazione(const std::string& c)
{
    destinazione = path::toNative(c).lexically_normal().string();
    // "/x/dati/" becomes "/x/dati"; with the slash kept, parent_path() would give the same folder
    // again and "[..]" would not go up. The size test keeps the root "/".
    if (destinazione.size() > 1 && destinazione.back() == '/') destinazione.pop_back();
    // Added before the folder is read, so the way up is there even when reading fails.
    cartelleDest = {"[..]"};
    std::vector<std::string> nomi;
    std::error_code ec;
    for (fs::directory_iterator it(destinazione, ec), fine; !ec && it != fine; it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec)) nomi.push_back(it->path().filename().string());
    std::sort(nomi.begin(), nomi.end());
    for (const auto& n : nomi)
        cartelleDest.push_back("[" + n + "]");
}

void TCopiaFileDial::EntraCartella(int indice)
{
    if (indice < 0 || indice >= int(cartelleDest.size())) return;
    const std::string voce = cartelleDest[size_t(indice)];
    // Strips the brackets: "[dati]" has 6 characters, so 4 are taken from position 1.
    const std::string nome = voce.substr(1, voce.size() - 2);
    MostraDestinazione(nome == ".." ? fs::path(destinazione).parent_path().string()
                                    : (fs::path(destinazione) / nome).string());
}

// An index outside the list is stored, but the previous name stays.
void TCopiaFileDial::SelezionaFile(int indice)
{
    selezione = indice;
    if (indice >= 0 && indice < int(file.size())) nomeFile = file[size_t(indice)];
}

void TCopiaFileDial::SfogliaDestinazione()
{
    ui::FileRequest r;
    r.filters = {{"File Paradox (*.db)", {"*.db"}}};
    r.defaultSuffix = "db";
    r.folder = destinazione;
    r.owner = parent_;
    // Only the folder of the answer is used; the file name typed there is dropped.
    if (const auto scelta = ui::current().saveFile(r))
        MostraDestinazione(scelta->path.parent_path().string());
}

// Goes by `nomeFile`, not by the selection, and asks about overwriting last, once the other checks
// have passed.
bool TCopiaFileDial::CanClose()
{
    if (nomeFile.empty()) {
        (void)ui::messageBox("Specificare il file destinazione", "Attenzione", ui::Icon::Warning,
                             ui::Buttons::Ok,
                             parent_); // Ok only
        return false;
    }
    std::error_code ec;
    // equivalent() recognises one folder under two spellings or through a link, but fails if
    // either is missing; the text comparison still catches identical paths.
    if (fs::equivalent(cartella, destinazione, ec) || cartella == destinazione) {
        (void)ui::messageBox("Impossibile copiare sull stesso file", destinazione, ui::Icon::Warning,
                             ui::Buttons::Ok,
                             parent_); // Ok only
        return false;
    }
    const fs::path esistente = fs::path(destinazione) / nomeFile;
    if (fs::exists(esistente, ec) &&
        ui::messageBox("File esistente sull'unita' di destinazione\n\nLo vuoi sovrascrivere",
                       esistente.string(), ui::Icon::Warning, ui::Buttons::YesNo, parent_) != ui::Answer::Yes)
        return false;
    scelto = (fs::path(cartella) / nomeFile).string();
    return true;
}

} // namespace clinora::manut
