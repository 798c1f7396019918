// Settings, password and restructure of the maintenance library.
#include "maintenance/maint/Manutenzione.h"

#include "dbkit/FileIni.h"
#include "dbkit/MotoreDB.h"
#include "maintenance/maint/Famiglie.h"
#include "maintenance/repair/TblFix.h"
#include "platform/password/Password.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/text/Text.h"

#include <filesystem>

namespace clinora::manut {

namespace {

// Takes a path in stored form, as the settings return it, and makes it native before the file is
// opened.
profile::IniFile ini(const std::string& stored)
{
    return profile::IniFile(path::toNative(stored));
}

// Without settings the folder is taken relative to the current directory, so callers still get a
// usable path.
std::string cartellaKind7(std::string_view sotto)
{
    const dbkit::CFileIni* f = dbkit::cFileIni();
    return path::join(f ? f->GetDefaultDir(dbkit::e_sec_type::ApriFile) : std::string("."), sotto);
}

// The settings file of kind 7 when the local file's `[Risorse comuni]` `chiave` is not 0, else the local one.
std::string fileCentralizzato(std::string_view chiave)
{
    // An empty name means that there are no settings; both list functions then return an empty
    // list.
    const dbkit::CFileIni* f = dbkit::cFileIni();
    if (!f) return {};
    // The switch is read from the local file even when the lists themselves are central.
    const std::string locale = f->localFile();
    return ini(locale).readInt("Risorse comuni", chiave, 0) != 0 ? f->GetFileIni(dbkit::e_sec_type::ApriFile)
                                                                 : locale;
}

// A bare name is taken in `cartella`; a value with a separator of either kind is a path, as the main
// program reads it.
std::string completa(const std::string& valore, std::string_view cartella)
{
    // A relative path such as "sub/ROSSI.db" also has a separator, so it is returned as it is and
    // not placed under the folder.
    return valore.find_first_of("\\/") == std::string::npos ? path::join(cartella, valore) : valore;
}

// The error_code overload makes a failed query, such as an unreachable folder, answer false
// instead of throwing.
bool esiste(const std::string& percorso)
{
    std::error_code ec;
    return std::filesystem::exists(path::toNative(percorso), ec);
}

// One table: its path, then its result text and what the rebuild found.
bool ristruttura(const std::string& percorso, core::TListBox* stato)
{
    // Added before the rebuild starts, so the list already names the table while the work runs.
    if (stato) stato->AddString(percorso);
    const tblfix::EsitoRistrutturazione e = tblfix::Ristruttura(percorso);
    if (stato) {
        // Cuts a longer message to its first 260 bytes; a shorter or empty one passes unchanged.
        stato->AddString(e.messaggio.substr(0, 260));
        for (const auto& n : e.note)
            stato->AddString(n);
    }
    return e.riuscita;
}

} // namespace

std::string CartellaArchivi()
{
    return cartellaKind7("dati");
}
std::string CartellaAgende()
{
    return cartellaKind7("agenda");
}
std::string CartellaCodici()
{
    return cartellaKind7("codici");
}

std::vector<std::string> ArchiviAutomatici()
{
    std::vector<std::string> out;
    const std::string file = fileCentralizzato("Centralizza file");
    if (file.empty()) return out;
    // The order of the numbered entries is kept, and it becomes the order of restructure and
    // centralise.
    for (const auto& v : dbkit::numberedList(file, "File"))
        out.push_back(completa(v, CartellaArchivi()));
    return out;
}

std::vector<std::string> AgendeAutomatiche()
{
    std::vector<std::string> out;
    std::string file = fileCentralizzato("Centralizza agende");
    if (file.empty()) return out;
    const std::size_t taglio = file.find_last_of("\\/");
    const std::size_t inizio = taglio == std::string::npos ? 0 : taglio + 1;
    // Only the standard settings file name, in any letter case, is swapped for "agenda.ini" in the
    // same folder; a file with another name is read itself.
    if (text::equalsNoCase(std::string_view(file).substr(inizio), dbkit::kOrdivaIni))
        file = file.substr(0, inizio) + "agenda.ini";
    // The keys play no part here: each non-empty value is one book.
    for (const auto& [chiave, valore] : ini(file).entries("Agenda"))
        if (!valore.empty()) out.push_back(completa(valore, CartellaAgende()));
    return out;
}

Esito RiprendiLavoriInterrotti()
{
    engine::Session** h = dbkit::GetphDb();
    // Without a database handle or settings there is nothing to work with: the empty outcome
    // counts as ok, and Comando shows nothing.
    if (!h || !*h || !dbkit::cFileIni()) return {};
    std::vector<std::string> cartelle = {CartellaArchivi(), CartellaAgende(), CartellaCodici()};
    // Listed files may lie outside the three standard folders, so the folder of each is added too.
    // Several files of one folder add it several times.
    for (const auto& elenco : {ArchiviAutomatici(), AgendeAutomatiche()})
        for (const auto& t : elenco)
            cartelle.push_back(path::toNative(t).parent_path().string());
    return RiprendiLavoriInterrotti(**h, cartelle);
}

bool ChiediPasswordManutenzione(ui::Owner owner)
{
    const dbkit::CFileIni* f = dbkit::cFileIni();
    const std::string memorizzata =
        f ? ini(f->GetFileIni(dbkit::e_sec_type::Password)).readString("Password", "6") : std::string();
    // No settings, no entry and an empty entry all end here and open maintenance without a
    // question.
    if (memorizzata.empty()) return true;
    ui::InputRequest richiesta;
    richiesta.caption = "Password";
    richiesta.label = "Password";
    richiesta.password = true;
    richiesta.owner = owner;
    std::optional<std::string> digitata = ui::current().inputText(richiesta);
    // A cancel is refused silently; the message below is for a wrong password.
    if (!digitata) return false;
    if (password::matches(memorizzata, *digitata)) return true;
    (void)ui::messageBox("Password non corretta", "", ui::Icon::Error, ui::Buttons::Ok, owner); // Ok only
    return false;
}

bool ImpostaPasswordManutenzione(std::string_view testo)
{
    const dbkit::CFileIni* f = dbkit::cFileIni();
    if (!f) return false;
    // Section and key must stay the same as those that ChiediPasswordManutenzione reads.
    return ini(f->GetFileIni(dbkit::e_sec_type::Password))
        .writeString("Password", "6", password::store(testo));
}

bool RistrutturaFile(const std::string& percorso, bool soloQuesto, core::TListBox* stato)
{
    if (!esiste(percorso)) {
        if (stato) {
            stato->AddString(percorso);
            stato->AddString("File non trovato: nessuna ristrutturazione");
        }
        // Answering true lets RistrutturaTuttiIFile go on with the next archive when a listed one
        // is absent.
        return true;
    }
    bool ok = ristruttura(percorso, stato);
    if (!soloQuesto) {
        const auto& sotto = SottocartelleArchivio();
        for (size_t i = 0; i < sotto.size() && ok; ++i) {
            const std::string t = InSottocartella(percorso, sotto[i]);
            // The limit relies on the order of SottocartelleArchivio: indexes 0 to 2 are the
            // required folders, so "contab" (2) is tried even when its table is missing, while
            // "immagini" (3) is passed over.
            if (i >= 3 && !esiste(t)) continue;
            ok = ristruttura(t, stato);
        }
    }
    // Reached after a failure as well as after a success, because a failed rebuild only ends the
    // loop.
    tblfix::Rilascia();
    return ok;
}

bool RistrutturaTuttiIFile(core::TListBox* stato)
{
    for (const auto& a : ArchiviAutomatici())
        if (!RistrutturaFile(a, false, stato)) return false;
    for (const auto& a : AgendeAutomatiche())
        if (!RistrutturaFile(a, true, stato)) return false;
    return true;
}

} // namespace clinora::manut

bool RISTRUTTURAFILE(const char* percorso, bool soloQuesto, clinora::ui::Owner,
                     clinora::core::TListBox* stato)
{
    // A null path counts as nothing to stop for and leaves the status list untouched.
    return !percorso || clinora::manut::RistrutturaFile(percorso, soloQuesto, stato);
}
