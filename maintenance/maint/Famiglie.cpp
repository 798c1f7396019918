// Archive and table families as files, changed all or nothing.
#include "maintenance/maint/Famiglie.h"

#include "platform/path/Path.h"
#include "platform/text/Text.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <utility>

namespace clinora::manut {

namespace fs = std::filesystem;

namespace {

bool esiste(const std::string& percorso)
{
    std::error_code ec;
    return fs::exists(path::toNative(percorso), ec);
}

bool tabellaNostra(const fs::path& p)
{
    std::error_code ec;
    return text::equalsNoCase(p.extension().string(), ".db") && fs::is_regular_file(p, ec) &&
           !engine::isOldTable(p.string());
}

std::string erroreMotore(engine::Result r)
{
    const engine::ErrorInfo& e = engine::lastError();
    std::string testo = e.text.empty() ? engine::message(r) : e.text;
    for (const auto& c : e.contexts)
        if (!c.empty()) testo += " - " + c;
    return testo;
}

// A folder of our own beside the files of a change, where they wait or are put aside.
fs::path cartellaDiLavoro(const fs::path& presso, std::string_view cosa)
{
    static std::atomic<int> n{0};
    const auto t = std::chrono::steady_clock::now().time_since_epoch().count();
    return presso / (".clinora-" + std::string(cosa) + "-" + std::to_string(::getpid()) + "-" +
                     std::to_string(t) + "-" + std::to_string(++n));
}

// Moves of files that can be undone, last first. Tables of ours move through the engine, which refuses
// a table that anybody has open and forgets the old name in this session.
class Spostamenti
{
public:
    explicit Spostamenti(engine::Session& db) : db_(db) {}
    bool Sposta(const fs::path& da, const fs::path& a, std::string* errore)
    {
        std::error_code ec;
        fs::create_directories(a.parent_path(), ec);
        if (tabellaNostra(da)) {
            if (engine::Result r = db_.renameTable(da.string(), a.string())) {
                *errore = erroreMotore(r);
                return false;
            }
        } else {
            fs::rename(da, a, ec);
            if (ec) {
                *errore = ec.message();
                return false;
            }
        }
        fatti_.emplace_back(da, a);
        return true;
    }
    void Annulla()
    {
        for (auto it = fatti_.rbegin(); it != fatti_.rend(); ++it) {
            std::string errore;
            if (tabellaNostra(it->second))
                (void)db_.renameTable(it->second.string(), it->first.string()); // back where it was
            else {
                std::error_code ec;
                fs::rename(it->second, it->first, ec);
            }
        }
        fatti_.clear();
    }

private:
    engine::Session& db_;
    std::vector<std::pair<fs::path, fs::path>> fatti_;
};

// Every file of the family of `tabella` with the name it takes under `nuovoStem` in `cartella`.
std::vector<std::pair<fs::path, fs::path>> conNuovoNome(const std::string& tabella, const fs::path& cartella,
                                                        const std::string& nuovoStem)
{
    std::vector<std::pair<fs::path, fs::path>> out;
    const std::string stem = path::toNative(tabella).stem().string();
    for (const auto& f : FileFamiglia(tabella)) {
        const std::string nome = fs::path(f).filename().string();
        out.emplace_back(f, cartella / (nuovoStem + nome.substr(stem.size())));
    }
    return out;
}

// Copies `coppie` (source file, destination file) as one change: the tables of ours together at one
// moment, the other files as files, all into a folder beside the destinations first; then each
// destination that exists is put aside and the copy moved into its place. Any failure undoes it all.
void copiaInsieme(engine::Session& db, const std::vector<std::pair<fs::path, fs::path>>& coppie,
                  const fs::path& destinazione, Esito* esito)
{
    std::error_code ec;
    fs::create_directories(destinazione, ec);
    if (ec) {
        esito->Errore("Impossibile creare la cartella " + destinazione.string() + ": " + ec.message());
        return;
    }
    const fs::path lavoro = cartellaDiLavoro(destinazione, "copia");
    struct Pulizia
    {
        fs::path p;
        ~Pulizia()
        {
            std::error_code e;
            fs::remove_all(p, e);
        }
    } pulizia{lavoro};
    std::vector<engine::TableCopy> tabelle;
    std::vector<std::pair<fs::path, fs::path>> posti; // staged file -> destination
    for (size_t i = 0; i < coppie.size(); ++i) {
        const auto& [da, a] = coppie[i];
        const fs::path appoggio = lavoro / std::to_string(i) / a.filename();
        fs::create_directories(appoggio.parent_path(), ec);
        if (tabellaNostra(da))
            tabelle.push_back({da.string(), appoggio.string()});
        else if (!fs::copy_file(da, appoggio, ec) || ec) {
            esito->Errore("Copia di " + da.string() + " non riuscita: " + ec.message());
            return;
        }
        posti.emplace_back(appoggio, a);
    }
    const size_t limite = size_t(engine::Session::maxTablesPerTransaction());
    for (size_t i = 0; i < tabelle.size(); i += limite) {
        const std::vector<engine::TableCopy> gruppo(
            tabelle.begin() + long(i), tabelle.begin() + long(std::min(tabelle.size(), i + limite)));
        if (engine::Result r = db.copyTablesTogether(gruppo, false)) {
            esito->Errore("Copia di " + gruppo.front().from + " non riuscita: " + erroreMotore(r));
            return;
        }
    }
    Spostamenti mosse(db);
    for (size_t i = 0; i < posti.size(); ++i) {
        const auto& [appoggio, a] = posti[i];
        std::string errore;
        const bool occupato = fs::exists(a, ec);
        if ((occupato && !mosse.Sposta(a, lavoro / "vecchi" / std::to_string(i) / a.filename(), &errore)) ||
            !mosse.Sposta(appoggio, a, &errore)) {
            mosse.Annulla();
            esito->Errore("Il file " + a.string() + " non si puo' sostituire: " + errore);
            return;
        }
    }
    for (const auto& [appoggio, a] : posti)
        esito->righe.push_back("Copiato " + a.string());
}

// The sources of a copy of the family <sorgente>/<nome>, with the archive's sub-folders for patients.
void coppieDiCopia(TipoFile tipo, const fs::path& sorgente, const fs::path& destinazione,
                   const std::string& nome, std::vector<std::pair<fs::path, fs::path>>* out)
{
    std::vector<std::string> cartelle = {""};
    if (tipo == TipoFile::Pazienti)
        for (const auto& s : SottocartelleArchivio())
            cartelle.push_back(s);
    for (const auto& c : cartelle) {
        const fs::path da = c.empty() ? sorgente : sorgente / c;
        const fs::path a = c.empty() ? destinazione : destinazione / c;
        for (const auto& f : FileFamiglia((da / nome).string()))
            out->emplace_back(f, a / fs::path(f).filename());
    }
}

} // namespace

const std::vector<std::string>& SottocartelleArchivio()
{
    static const std::vector<std::string> s = {
        "cartelle", "clinica", "contab", "immagini", "vistel", std::string(kNumeroDocumenti), "documenti"};
    return s;
}

std::string InSottocartella(const std::string& percorso, std::string_view sottocartella)
{
    const std::size_t taglio = percorso.find_last_of("\\/");
    if (taglio == std::string::npos) return std::string(sottocartella) + "\\" + percorso;
    return percorso.substr(0, taglio + 1) + std::string(sottocartella) + percorso.substr(taglio);
}

std::vector<std::string> FileFamiglia(const std::string& percorso)
{
    std::vector<std::string> out;
    const fs::path tabella = path::toNative(percorso);
    const std::string stem = tabella.stem().string() + ".";
    std::error_code ec;
    for (fs::directory_iterator it(tabella.parent_path(), ec), fine; !ec && it != fine; it.increment(ec)) {
        const std::string nome = it->path().filename().string();
        if (nome.size() > stem.size() && text::equalsNoCase(nome.substr(0, stem.size()), stem) &&
            it->is_regular_file(ec))
            out.push_back(it->path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> TabelleArchivio(const std::string& percorso)
{
    std::vector<std::string> out = {percorso};
    const auto& sotto = SottocartelleArchivio();
    const bool clinica = esiste(InSottocartella(percorso, "clinica"));
    for (size_t i = 0; i < sotto.size(); ++i) {
        const std::string t = InSottocartella(percorso, sotto[i]);
        if ((i < 3 && !clinica) || !esiste(t)) continue;
        out.push_back(t);
    }
    return out;
}

Esito RinominaArchivio(engine::Session& db, const std::string& vecchio, const std::string& nuovo,
                       bool soloTabella)
{
    Esito esito;
    if (!esiste(vecchio)) {
        esito.Errore("Il file " + vecchio + " non esiste.");
        return esito;
    }
    const std::vector<std::string> tabelle =
        soloTabella ? std::vector<std::string>{vecchio} : TabelleArchivio(vecchio);
    const fs::path nuovoNativo = path::toNative(nuovo);
    const std::string nuovoStem = nuovoNativo.stem().string();
    std::vector<std::pair<fs::path, fs::path>> mosse;
    for (size_t i = 0; i < tabelle.size(); ++i) {
        const fs::path cartella =
            i == 0 ? nuovoNativo.parent_path()
                   : nuovoNativo.parent_path() / path::toNative(tabelle[i]).parent_path().filename();
        for (auto& m : conNuovoNome(tabelle[i], cartella, nuovoStem)) {
            std::error_code ec;
            if (fs::exists(m.second, ec)) {
                esito.Errore("Il file " + m.second.string() +
                             " esiste gia': nessun file e' stato rinominato.");
                return esito;
            }
            mosse.push_back(std::move(m));
        }
    }
    Spostamenti fatti(db);
    for (const auto& [da, a] : mosse) {
        std::string errore;
        if (!fatti.Sposta(da, a, &errore)) {
            fatti.Annulla();
            esito.Errore("File " + da.string() + " non rinominato: " + errore);
            esito.righe.push_back("Nessun file e' stato rinominato.");
            return esito;
        }
    }
    for (const auto& [da, a] : mosse)
        esito.righe.push_back("Rinominato " + da.string() + " in " + a.string());
    return esito;
}

Esito CancellaArchivio(engine::Session& db, const std::string& percorso, bool soloTabella)
{
    Esito esito;
    if (!esiste(percorso)) {
        esito.Errore("Il file " + percorso + " non esiste.");
        return esito;
    }
    const std::vector<std::string> tabelle =
        soloTabella ? std::vector<std::string>{percorso} : TabelleArchivio(percorso);
    const fs::path cestino = cartellaDiLavoro(path::toNative(percorso).parent_path(), "cestino");
    Spostamenti fatti(db);
    std::vector<std::string> cancellati;
    for (size_t i = 0; i < tabelle.size(); ++i)
        for (const auto& f : FileFamiglia(tabelle[i])) {
            std::string errore;
            if (!fatti.Sposta(f, cestino / std::to_string(i) / fs::path(f).filename(), &errore)) {
                fatti.Annulla();
                esito.Errore("File " + f + " non cancellato\n\n" + errore);
                esito.righe.push_back("Nessun file e' stato cancellato.");
                std::error_code ec;
                fs::remove_all(cestino, ec);
                return esito;
            }
            cancellati.push_back(f);
        }
    std::error_code ec;
    fs::remove_all(cestino, ec);
    if (ec)
        esito.Errore("File " + cestino.string() + " non cancellato\n\nErrore n. " +
                     std::to_string(ec.value()));
    for (const auto& f : cancellati)
        esito.righe.push_back("Cancellato " + f);
    return esito;
}

Esito CopiaArchivio(engine::Session& db, TipoFile tipo, const std::string& sorgente,
                    const std::string& destinazione, const std::string& nome)
{
    Esito esito;
    const fs::path da = path::toNative(sorgente), a = path::toNative(destinazione);
    std::vector<std::pair<fs::path, fs::path>> coppie;
    coppieDiCopia(tipo, da, a, nome, &coppie);
    if (coppie.empty()) {
        esito.Errore("Il file " + (da / nome).string() + " non esiste.");
        return esito;
    }
    copiaInsieme(db, coppie, a, &esito);
    return esito;
}

Esito Centralizza(engine::Session& db, const std::vector<std::string>& archivi,
                  const std::vector<std::string>& agende, const std::string& destinazione)
{
    Esito esito;
    const fs::path a = path::toNative(destinazione);
    std::vector<std::pair<fs::path, fs::path>> coppie;
    auto aggiungi = [&](const std::string& tabella, TipoFile tipo, const fs::path& dove) {
        const fs::path t = path::toNative(tabella);
        const size_t prima = coppie.size();
        coppieDiCopia(tipo, t.parent_path(), dove, t.filename().string(), &coppie);
        if (coppie.size() == prima) esito.Errore("Il file " + t.string() + " non esiste.");
    };
    for (const auto& t : archivi)
        aggiungi(t, TipoFile::Pazienti, a / "dati");
    for (const auto& t : agende)
        aggiungi(t, TipoFile::Agenda, a / "Agenda");
    if (!esito.ok) {
        esito.righe.push_back("Nessun file e' stato copiato.");
        return esito;
    }
    copiaInsieme(db, coppie, a, &esito);
    return esito;
}

bool CreaCartella(const std::string& percorso)
{
    const fs::path p = path::toNative(percorso);
    std::error_code ec;
    if (fs::exists(p, ec)) return fs::is_directory(p, ec);
    return fs::create_directories(p, ec) && !ec;
}

} // namespace clinora::manut
