// Archive and table families as files, changed all or nothing.
#include "maintenance/maint/Famiglie.h"

#include "platform/path/Path.h"
#include "platform/text/Text.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <utility>

namespace clinora::manut {

namespace fs = std::filesystem;

namespace {

bool esiste(const std::string& percorso)
{
    std::error_code ec;
    return fs::exists(path::toNative(percorso), ec);
}

// SQLite's own files beside a table of ours: its rollback journal, write-ahead log and super-journals.
// They belong to the table's writers of the moment, never to a copy or a move of the family.
bool giornaleSqlite(const fs::path& p)
{
    const std::string e = text::toLower(p.extension().string());
    return e.ends_with("-journal") || e.ends_with("-wal") || e.ends_with("-shm") ||
           e.find("-mj") != std::string::npos;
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

constexpr std::string_view kNotaIntestazione = "clinora-manutenzione 1";
constexpr std::string_view kPrefissoNota = ".clinora-lavoro-";

std::function<void()>& osservatore()
{
    static std::function<void()> o;
    return o;
}

void passo()
{
    if (const auto& o = osservatore()) o();
}

// A name of our own beside the files of a change, for its note and its working folders.
fs::path nomeDiLavoro(const fs::path& presso, std::string_view cosa)
{
    static std::atomic<int> n{0};
    const auto t = std::chrono::steady_clock::now().time_since_epoch().count();
    return presso / (".clinora-" + std::string(cosa) + "-" + std::to_string(::getpid()) + "-" +
                     std::to_string(t) + "-" + std::to_string(++n));
}

// One file moved: tables of ours through the engine, which refuses a table that anybody has open and
// forgets the old name in this session; other files by a rename.
bool sposta(engine::Session& db, const fs::path& da, const fs::path& a, std::string* errore)
{
    std::error_code ec;
    fs::create_directories(a.parent_path(), ec);
    if (tabellaNostra(da)) {
        if (engine::Result r = db.renameTable(da.string(), a.string())) {
            *errore = erroreMotore(r);
            return false;
        }
        return true;
    }
    fs::rename(da, a, ec);
    if (ec) {
        *errore = ec.message();
        return false;
    }
    return true;
}

// A move of a change to be undone: back when it was made (its destination there, its source gone).
bool annullaSpostamento(engine::Session& db, const fs::path& da, const fs::path& a, std::string* errore)
{
    std::error_code ec;
    if (!fs::exists(a, ec) || fs::exists(da, ec)) return true; // not made
    return sposta(db, a, da, errore);
}

// A change of files that stands whole or not at all, across a crash too. Before anything moves, a
// note beside the archive lists every move and the working folders of the change; it is held locked
// for as long as the change runs; each move is told in it before it is made, and "fatto" is added
// once every move is made. A session that finds a note nobody holds (RiprendiLavoriInterrotti)
// finishes the change when the note says "fatto" and undoes the moves told otherwise, then removes
// the working folders and the note.
class Lavoro
{
public:
    explicit Lavoro(engine::Session& db) : db_(db) {}
    ~Lavoro()
    {
        if (fd_ >= 0) Annulla();
    }
    Lavoro(const Lavoro&) = delete;
    Lavoro& operator=(const Lavoro&) = delete;

    // Writes the note in the first folder of `presso` that takes it. False, with the reason, when none.
    bool Inizia(const std::vector<fs::path>& presso, std::vector<std::pair<fs::path, fs::path>> mosse,
                std::vector<fs::path> cartelle, std::string* errore)
    {
        mosse_ = std::move(mosse);
        cartelle_ = std::move(cartelle);
        for (const fs::path& cartella : presso) {
            // Paths inside the note's folder are written from it, so that a workstation that mounts
            // the shared folder elsewhere reads them right.
            const auto forma = [&](const fs::path& p) {
                const fs::path r = p.lexically_relative(cartella);
                return !r.empty() && *r.begin() != ".." ? (fs::path(".") / r).string() : p.string();
            };
            std::string testo = std::string(kNotaIntestazione) + "\n";
            for (const auto& c : cartelle_)
                testo += "cartella\t" + forma(c) + "\n";
            for (const auto& [da, a] : mosse_)
                testo += "sposta\t" + forma(da) + "\t" + forma(a) + "\n";
            if (testo.find('\r') != std::string::npos ||
                std::count(testo.begin(), testo.end(), '\n') != long(1 + cartelle_.size() + mosse_.size()) ||
                std::count(testo.begin(), testo.end(), '\t') != long(cartelle_.size() + 2 * mosse_.size())) {
                *errore = "un nome di file contiene caratteri di controllo";
                return false;
            }
            nota_ = nomeDiLavoro(cartella, "lavoro");
            fd_ = ::open(nota_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd_ >= 0 && bloccaNota(fd_) && scrivi(testo)) return true;
            *errore = "impossibile scrivere la nota " + nota_.string() + ": " + std::strerror(errno);
            chiudi();
        }
        return false;
    }

    // Makes the moves in order; after a failure the ones made are undone. False with the reason.
    bool Esegui(std::string* errore, fs::path* fallito)
    {
        for (size_t i = 0; i < mosse_.size(); ++i) {
            const auto& [da, a] = mosse_[i];
            // Told before it is made: undoing looks at the moves told only, so that a source not yet
            // made (a copy of a table not yet taken) is never taken for a move made.
            fatti_ = i + 1;
            if (!scrivi("mossa\t" + std::to_string(i) + "\n")) {
                *errore = std::strerror(errno);
                *fallito = da;
                return false;
            }
            if (!sposta(db_, da, a, errore)) {
                *fallito = da;
                return false;
            }
            passo();
        }
        return true;
    }

    // Every move made: the change stands. The working folders go, then the note.
    bool Conferma(std::string* errore)
    {
        if (!scrivi("fatto\n")) {
            *errore = std::strerror(errno);
            return false;
        }
        passo();
        bool ok = rimuoviCartelle(cartelle_);
        chiudi();
        return ok;
    }

    // The moves made are undone, last first; the working folders go, then the note (kept when a move
    // cannot be undone, for the next session).
    void Annulla()
    {
        bool ok = true;
        for (size_t i = std::min(fatti_, mosse_.size()); i-- > 0;) {
            std::string errore;
            ok = annullaSpostamento(db_, mosse_[i].first, mosse_[i].second, &errore) && ok;
        }
        fatti_ = 0;
        ok = ok && rimuoviCartelle(cartelle_);
        if (!ok) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = -1; // the note stays, free for the next session
            return;
        }
        chiudi();
    }

    static bool rimuoviCartelle(const std::vector<fs::path>& cartelle)
    {
        bool ok = true;
        for (const auto& c : cartelle) {
            std::error_code ec;
            fs::remove_all(c, ec);
            ok = ok && !ec;
        }
        return ok;
    }

private:
    static bool bloccaNota(int fd)
    {
        struct flock fl = {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
    }
    bool scrivi(const std::string& testo)
    {
        const char* p = testo.data();
        size_t n = testo.size();
        while (n > 0) {
            const ssize_t w = ::write(fd_, p, n);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            p += w;
            n -= size_t(w);
        }
        return true;
    }
    void chiudi()
    {
        if (fd_ < 0) return;
        ::unlink(nota_.c_str());
        ::close(fd_);
        fd_ = -1;
    }

    friend Esito riprendi(engine::Session&, const fs::path&);

    engine::Session& db_;
    fs::path nota_;
    int fd_ = -1;
    std::vector<std::pair<fs::path, fs::path>> mosse_;
    std::vector<fs::path> cartelle_;
    size_t fatti_ = 0;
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
// moment (the engine's backup of each, whatever another workstation is writing), the other files as
// files, all into a folder beside the destinations first; then each destination that exists is put
// aside and the copy moved into its place. Any failure, or a crash, undoes it all. The note of the
// change is kept in `presso`, beside the archives copied.
void copiaInsieme(engine::Session& db, const std::vector<std::pair<fs::path, fs::path>>& coppie,
                  const fs::path& destinazione, const fs::path& presso, Esito* esito)
{
    const fs::path lavoro = nomeDiLavoro(destinazione, "copia");
    std::vector<engine::TableCopy> tabelle;
    std::vector<std::pair<fs::path, fs::path>> file;  // copied as files into the working folder
    std::vector<std::pair<fs::path, fs::path>> mosse; // destinations put aside, copies put in place
    std::error_code ec;
    for (size_t i = 0; i < coppie.size(); ++i) {
        const auto& [da, a] = coppie[i];
        const fs::path appoggio = lavoro / std::to_string(i) / a.filename();
        if (tabellaNostra(da))
            tabelle.push_back({da.string(), appoggio.string()});
        else
            file.emplace_back(da, appoggio);
        if (fs::exists(a, ec)) mosse.emplace_back(a, lavoro / "vecchi" / std::to_string(i) / a.filename());
        mosse.emplace_back(appoggio, a);
    }
    Lavoro l(db);
    std::string errore;
    fs::create_directories(destinazione, ec);
    // Beside the archives copied; in the destination when their folder takes no file (a read-only one).
    if (!l.Inizia({presso, destinazione}, mosse, {lavoro}, &errore)) {
        esito->Errore("Copia non iniziata: " + errore);
        return;
    }
    fs::create_directories(destinazione, ec);
    if (ec) {
        esito->Errore("Impossibile creare la cartella " + destinazione.string() + ": " + ec.message());
        return;
    }
    for (const auto& [da, appoggio] : file) {
        fs::create_directories(appoggio.parent_path(), ec);
        if (ec || !fs::copy_file(da, appoggio, ec) || ec) {
            esito->Errore("Copia di " + da.string() + " non riuscita: " + ec.message());
            return;
        }
        passo();
    }
    const size_t limite = size_t(engine::Session::maxTablesPerTransaction());
    for (size_t i = 0; i < tabelle.size(); i += limite) {
        const std::vector<engine::TableCopy> gruppo(
            tabelle.begin() + long(i), tabelle.begin() + long(std::min(tabelle.size(), i + limite)));
        for (const auto& t : gruppo)
            fs::create_directories(fs::path(t.to).parent_path(), ec);
        if (engine::Result r = db.copyTablesTogether(gruppo, false)) {
            esito->Errore("Copia di " + gruppo.front().from + " non riuscita: " + erroreMotore(r));
            return;
        }
        passo();
    }
    fs::path fallito;
    if (!l.Esegui(&errore, &fallito)) {
        l.Annulla();
        esito->Errore("Il file " + fallito.string() + " non si puo' sostituire: " + errore);
        return;
    }
    if (!l.Conferma(&errore))
        esito->righe.push_back("La cartella di lavoro " + lavoro.string() +
                               " non e' stata rimossa: " + errore);
    for (const auto& [da, a] : coppie)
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

// The change whose note is `nota`, unless its maker still runs: finished when the note says "fatto",
// else undone; then its working folders and the note go.
Esito riprendi(engine::Session& db, const fs::path& nota)
{
    Esito esito;
    Lavoro l(db);
    l.fd_ = ::open(nota.c_str(), O_RDWR | O_CLOEXEC);
    if (l.fd_ < 0) return esito;      // gone meanwhile
    if (!Lavoro::bloccaNota(l.fd_)) { // its change is running
        ::close(std::exchange(l.fd_, -1));
        return esito;
    }
    std::ifstream in(nota, std::ios::binary);
    std::string riga;
    bool fatto = false;
    const auto daNota = [&](const std::string& p) {
        const fs::path q(p);
        return q.is_relative() ? (nota.parent_path() / q).lexically_normal() : q;
    };
    if (!std::getline(in, riga) || riga != kNotaIntestazione) {
        ::close(std::exchange(l.fd_, -1)); // not one of ours: left alone
        return esito;
    }
    while (std::getline(in, riga)) {
        if (in.eof()) break; // a line cut short by the crash
        const size_t t1 = riga.find('\t'), t2 = riga.find('\t', t1 == std::string::npos ? t1 : t1 + 1);
        const std::string cosa = riga.substr(0, t1);
        if (cosa == "fatto")
            fatto = true;
        else if (cosa == "mossa" && t1 != std::string::npos)
            l.fatti_ = std::max(l.fatti_, size_t(std::strtoull(riga.c_str() + t1 + 1, nullptr, 10)) + 1);
        else if (cosa == "cartella" && t1 != std::string::npos)
            l.cartelle_.push_back(daNota(riga.substr(t1 + 1)));
        else if (cosa == "sposta" && t2 != std::string::npos)
            l.mosse_.emplace_back(daNota(riga.substr(t1 + 1, t2 - t1 - 1)), daNota(riga.substr(t2 + 1)));
    }
    l.nota_ = nota;
    if (fatto) {
        l.fatti_ = l.mosse_.size();
        std::string errore;
        if (!l.Conferma(&errore))
            esito.Errore("Lavoro " + nota.string() + " non terminato: " + errore);
        else
            esito.righe.push_back("Terminato il lavoro interrotto " + nota.filename().string());
        return esito;
    }
    l.Annulla();
    if (l.fd_ >= 0 || fs::exists(nota))
        esito.Errore("Lavoro " + nota.string() +
                     " non annullato del tutto: restano file da rimettere a posto.");
    else
        esito.righe.push_back("Annullato il lavoro interrotto " + nota.filename().string());
    return esito;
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
    const std::string stem = tabella.stem().string();
    std::error_code ec;
    for (fs::directory_iterator it(tabella.parent_path(), ec), fine; !ec && it != fine; it.increment(ec)) {
        const fs::path p = it->path();
        if (!text::equalsNoCase(p.stem().string(), stem) || p.extension().empty() || giornaleSqlite(p) ||
            !it->is_regular_file(ec))
            continue;
        out.push_back(p.string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> TabelleArchivio(const std::string& percorso)
{
    std::vector<std::string> out = {percorso};
    if (!esiste(InSottocartella(percorso, "clinica"))) return out; // not a patient archive: the table only
    for (const auto& s : SottocartelleArchivio()) {
        const std::string t = InSottocartella(percorso, s);
        if (esiste(t)) out.push_back(t);
    }
    return out;
}

void OsservaPassi(std::function<void()> osserva)
{
    osservatore() = std::move(osserva);
}

Esito RiprendiLavoriInterrotti(engine::Session& db, const std::vector<std::string>& cartelle)
{
    Esito esito;
    std::set<fs::path> viste;
    for (const auto& c : cartelle) {
        const fs::path cartella = path::toNative(c);
        std::error_code ec;
        if (!viste.insert(fs::weakly_canonical(cartella, ec)).second) continue;
        std::vector<fs::path> note;
        for (fs::directory_iterator it(cartella, ec), fine; !ec && it != fine; it.increment(ec))
            if (it->path().filename().string().starts_with(kPrefissoNota)) note.push_back(it->path());
        std::sort(note.begin(), note.end());
        for (const auto& n : note) {
            Esito e = riprendi(db, n);
            if (!e.ok) esito.ok = false;
            esito.righe.insert(esito.righe.end(), e.righe.begin(), e.righe.end());
        }
    }
    return esito;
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
    Lavoro l(db);
    std::string errore;
    fs::path fallito;
    if (!l.Inizia({path::toNative(vecchio).parent_path()}, mosse, {}, &errore) ||
        !l.Esegui(&errore, &fallito)) {
        l.Annulla();
        esito.Errore("File " + (fallito.empty() ? path::toNative(vecchio) : fallito).string() +
                     " non rinominato: " + errore);
        esito.righe.push_back("Nessun file e' stato rinominato.");
        return esito;
    }
    (void)l.Conferma(&errore); // no working folder: only the note goes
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
    const fs::path cartella = path::toNative(percorso).parent_path();
    const fs::path cestino = nomeDiLavoro(cartella, "cestino");
    std::vector<std::pair<fs::path, fs::path>> mosse;
    for (size_t i = 0; i < tabelle.size(); ++i)
        for (const auto& f : FileFamiglia(tabelle[i]))
            mosse.emplace_back(f, cestino / std::to_string(i) / fs::path(f).filename());
    Lavoro l(db);
    std::string errore;
    fs::path fallito;
    if (!l.Inizia({cartella}, mosse, {cestino}, &errore) || !l.Esegui(&errore, &fallito)) {
        l.Annulla();
        esito.Errore("File " + (fallito.empty() ? path::toNative(percorso) : fallito).string() +
                     " non cancellato\n\n" + errore);
        esito.righe.push_back("Nessun file e' stato cancellato.");
        return esito;
    }
    if (!l.Conferma(&errore)) esito.Errore("File " + cestino.string() + " non cancellato\n\n" + errore);
    for (const auto& [f, a] : mosse)
        esito.righe.push_back("Cancellato " + f.string());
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
    copiaInsieme(db, coppie, a, da, &esito);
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
    copiaInsieme(db, coppie, a, coppie.front().first.parent_path(), &esito);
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
