// The book's agendas: groups, opening, closing (see FileDBAg.h).
#include "agenda/FileDBAg.h"

#include "agenda/AgendaIni.h"
#include "agenda/OrariGruppo.h"
#include "agenda/TabellaAgenda.h"
#include "core/TipsOpenWin.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Ui.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

namespace clinora::agenda {

namespace {

namespace fs = std::filesystem;

// The agendas of a group section, in file order, with their table paths; entries without a value are
// left out.
struct Voce
{
    std::string nome;
    std::string percorso;
};

// An empty group name reads the section kGruppoAgenda, and a definitions file that does not load
// gives an empty list, so callers simply have nothing to open.
std::vector<Voce> vociGruppo(const std::string& fileIni, std::string_view gruppo)
{
    std::vector<Voce> voci;
    const std::optional<profile::IniDocument> doc = profile::IniFile(path::toNative(fileIni)).load();
    if (!doc) return voci;
    const std::string sezione = gruppo.empty() ? std::string(kGruppoAgenda) : std::string(gruppo);
    for (const std::string& chiave : doc->keys(sezione)) {
        const std::string valore = doc->get(sezione, chiave).value_or("");
        if (valore.empty()) continue;
        voci.push_back({chiave, PercorsoTabellaAgenda(valore)});
    }
    return voci;
}

int ritardo(const std::string& fileIni)
{
    return profile::IniFile(path::toNative(fileIni)).readInt(kSezioneSetup, "Delay", 0);
}

// The tip window that names each table while a group opens, and the pause before each.
class Avanzamento
{
public:
    explicit Avanzamento(int ritardoMs) : ritardo_(ritardoMs) {}
    void prossima(const std::string& percorso)
    {
        // The window is made at the first table, so a group with nothing to open shows none. It
        // goes away with this object, when the loop's function returns.
        if (finestra_)
            finestra_->SetTesto(percorso);
        else
            finestra_ = core::CreaTipsOpenWin(ui::Owner{}, percorso);
        if (ritardo_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ritardo_));
    }

private:
    int ritardo_;
    std::unique_ptr<core::TTipsOpenWin> finestra_;
};

// The same table file: the native paths agree, or both name one existing file.
bool stessaTabella(std::string_view a, std::string_view b)
{
    // The cheap comparisons come first, because equivalent has to ask the file system. Its error
    // goes into ec instead of being thrown, and a file that cannot be found then counts as a
    // different table.
    if (a == b) return true;
    const fs::path na = path::toNative(a).lexically_normal();
    const fs::path nb = path::toNative(b).lexically_normal();
    if (na == nb) return true;
    std::error_code ec;
    return fs::equivalent(na, nb, ec);
}

// False for a stored path on a drive letter whose folder does not exist here.
bool unitaPresente(std::string_view percorso)
{
    // A path without a drive letter, such as a network path, passes as present. For "d:\ag\x" the
    // letter becomes 'D' and the folder that the drive table gives for it must exist.
    if (percorso.size() < 2 || percorso[1] != ':' || !std::isalpha(static_cast<unsigned char>(percorso[0])))
        return true;
    const char lettera = static_cast<char>(std::toupper(static_cast<unsigned char>(percorso[0])));
    std::error_code ec;
    return fs::is_directory(path::DriveTable::instance().rootOf(lettera), ec);
}

void troppeAgende()
{
    ui::messageBox("Troppe Agende aperte", "Errore", ui::Icon::Information, ui::Buttons::Ok);
}

} // namespace

TFileDBAg::TFileDBAg(engine::Session* const* db) : db_(db) {}

TFileDBAg::~TFileDBAg()
{
    FineLettura();
    ChiudiTutto();
}

// Null means either an index out of range or an agenda that is in the list with its table closed,
// so callers need one test for both.
TCursori* TFileDBAg::Agenda(int i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= Aperte.size()) return nullptr;
    TCursori* a = Aperte[static_cast<std::size_t>(i)].get();
    return a->Aperta() ? a : nullptr;
}

// Adds the group's agendas to those already open and closes none. Intervallo takes the value of
// the group opened last. A table that fails to open is left out and the loop goes on with the
// next.
void TFileDBAg::ApriGruppo(std::string_view gruppo)
{
    Aperto = false;
    const std::string fileIni = FileDefinizioniAgende();
    Intervallo = LeggiOrariGruppo(fileIni, gruppo).Intervallo;
    Avanzamento avanzamento(ritardo(fileIni));
    for (const Voce& v : vociGruppo(fileIni, gruppo)) {
        const bool giaAperta = std::any_of(Aperte.begin(), Aperte.end(), [&](const auto& a) {
            return stessaTabella(a->Percorso, v.percorso);
        });
        // A table already in the list is not opened twice and keeps the name and group it was
        // first opened under, yet it counts as a success for Aperto.
        if (giaAperta) {
            Aperto = true;
            continue;
        }
        if (!unitaPresente(v.percorso)) continue;
        // Tested after the duplicates and the absent drives, so entries that would take no place
        // never raise the box. Leaving the loop shows it once, not for each remaining entry.
        if (Aperte.size() >= kMassimoAperte) {
            troppeAgende();
            break;
        }
        avanzamento.prossima(v.percorso);
        Aggiungi(v.percorso, v.nome, gruppo, nullptr, true);
    }
    // Agendas left from earlier calls count too, so Aperto is false here only when the list is
    // empty.
    if (!Aperte.empty()) Aperto = true;
}

bool TFileDBAg::PuoAprire(std::string_view percorso)
{
    if (Aperte.size() >= kMassimoAperte) {
        troppeAgende();
        return false;
    }
    for (const auto& a : Aperte)
        if (stessaTabella(a->Percorso, percorso)) {
            ui::messageBox("File gia' aperto", percorso, ui::Icon::None, ui::Buttons::Ok);
            return false;
        }
    return true;
}

bool TFileDBAg::ApriFile(const std::string& percorso)
{
    if (!PuoAprire(percorso)) return false;
    // The name is the file name without folder and last extension, with either slash accepted:
    // "C:\ag\rossi.db" gives "rossi". A dot in first place is kept, so the name never becomes
    // empty through the cut.
    std::string nome = percorso.substr(
        percorso.find_last_of("\\/") == std::string::npos ? 0 : percorso.find_last_of("\\/") + 1);
    if (const std::size_t punto = nome.find_last_of('.'); punto != std::string::npos && punto > 0)
        nome.resize(punto);
    return Aggiungi(percorso, nome, GruppoCorrente, nullptr, true);
}

bool TFileDBAg::NuovoFile(const std::string& percorso)
{
    // Checked before the table is created, so that a refused path leaves no new file behind.
    // ApriFile then repeats the check.
    if (!PuoAprire(percorso)) return false;
    if (!CreaTabellaAgenda(percorso, sessione())) return false;
    return ApriFile(percorso);
}

bool TFileDBAg::Aggiungi(std::string_view percorso, std::string_view nome, std::string_view gruppo,
                         ElencoCursori* in, bool apri)
{
    // The agenda enters the list only after Imposta succeeds; on failure it is destroyed here and
    // the list is unchanged. With `apri` false Imposta cannot fail.
    auto agenda = std::make_unique<TCursori>(db_);
    if (!agenda->Imposta(percorso, nome, gruppo, apri)) return false;
    Aperto = true;
    (in != nullptr ? *in : Aperte).push_back(std::move(agenda));
    return true;
}

void TFileDBAg::Chiudi(std::string_view percorso)
{
    const auto it = std::find_if(Aperte.begin(), Aperte.end(),
                                 [&](const auto& a) { return stessaTabella(a->Percorso, percorso); });
    if (it == Aperte.end()) return;
    // Erasing destroys the TCursori, whose destructor closes the table. Pointers obtained from
    // Agenda for it are invalid from here on.
    Aperte.erase(it);
    if (Aperte.empty()) Aperto = false;
    // Keeps Corrente inside the list: with three agendas and Corrente 2, closing one leaves two
    // and Corrente becomes 1. An empty list gives 0.
    if (Corrente >= static_cast<int>(Aperte.size()))
        Corrente = Aperte.empty() ? 0 : static_cast<int>(Aperte.size()) - 1;
}

void TFileDBAg::ChiudiTutto()
{
    Tutte.clear();
    Aperte.clear();
    Aperto = false;
}

void TFileDBAg::LeggiGiorniAttivi(int n)
{
    for (const auto& a : Aperte)
        a->LeggiGiorni(n);
}

void TFileDBAg::CaricaGruppi()
{
    const std::string fileIni = FileDefinizioniAgende();
    const profile::IniFile ini(path::toNative(fileIni));
    // The keys of the groups section are the group names. The tables stay closed, so Tutte gets an
    // entry even for a table that could not be opened now.
    for (const std::string& gruppo : ini.keys(kSezioneGruppi))
        CaricaGruppo(gruppo, fileIni, false, &Tutte);
}

void TFileDBAg::CaricaGruppo(std::string_view gruppo, const std::string& fileIni, bool apri,
                             ElencoCursori* in)
{
    // Without opening, the pause is zero and prossima is not called, so no window appears.
    Avanzamento avanzamento(apri ? ritardo(fileIni) : 0);
    for (const Voce& v : vociGruppo(fileIni, gruppo)) {
        if (apri) avanzamento.prossima(v.percorso);
        Aggiungi(v.percorso, v.nome, gruppo, in != nullptr ? in : &Tutte, apri);
    }
}

bool TFileDBAg::Aggiorna(int i)
{
    // A closed agenda or a bad index is passed over, and the answer is still true.
    if (TCursori* a = Agenda(i)) {
        // Nothing to report: between rows there is no current row to read again.
        [[maybe_unused]] const engine::Result r = a->Cursore->reread();
    }
    return true;
}

std::string TFileDBAg::NomeCorrente() const
{
    if (Corrente < 0 || static_cast<std::size_t>(Corrente) >= Aperte.size()) return {};
    return Aperte[static_cast<std::size_t>(Corrente)]->Nome;
}

std::uint32_t TFileDBAg::ColoreCorrente() const
{
    // Checked against ColoriAgende itself and not Aperte, since the two lists are separate; an
    // agenda without a colour gives 0.
    if (Corrente < 0 || static_cast<std::size_t>(Corrente) >= ColoriAgende.size()) return 0;
    return ColoriAgende[static_cast<std::size_t>(Corrente)];
}

} // namespace clinora::agenda
