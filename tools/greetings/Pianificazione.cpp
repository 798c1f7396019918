/*
 * Schedules a daily unattended start of the greetings program, through either the user's crontab
 * or a pair of systemd user units, and holds the logic of the dialog that manages it. The dialog
 * talks to a `Pianificatore` and knows nothing of which one it has; `PianificatoreDellaMacchina`
 * picks it by trying the tools on the machine. Both kinds do their work by running an external
 * program through `esegui`. The job is recognised by its name or by the program it starts, and the
 * dialog reads it back after each change, so its labels show what the scheduler holds.
 */
#include "tools/greetings/Pianificazione.h"

#include "platform/text/Text.h"
#include "platform/ui/Ui.h"

#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace clinora::greetings {

namespace {

namespace fs = std::filesystem;

// Stands before the job's name at the end of a crontab line, where the shell takes it as a
// comment. `RigaCrontab` writes it and `LeggiRigaCrontab` looks for it, so changing it makes lines
// already written lose their name.
constexpr const char* kMarcatore = "# clinora: ";
// The file name, without extension, given to newly created units; a job found under another name
// keeps its own.
constexpr const char* kUnita = "clinora-trova-compleanni";

struct Esito
{
    int codice = -1; // -1: the program could not be started or did not end in time
    std::string uscita;
};

// Runs a program with its arguments (never through a shell), giving it `ingresso` on its standard input.
Esito esegui(const fs::path& programma, const QStringList& argomenti, const std::string& ingresso = {})
{
    QProcess p;
    p.start(QString::fromStdString(programma.string()), argomenti);
    // The waits are limited to 10 seconds for the start and 30 for the end, so a hanging tool
    // cannot block the caller for good. Both failures return the default `Esito`, with code -1.
    if (!p.waitForStarted(10000)) return {};
    if (!ingresso.empty()) p.write(ingresso.data(), static_cast<qint64>(ingresso.size()));
    // Closing the channel is what gives the program its end of input. Without it `crontab -` would
    // go on waiting for lines until the time ran out.
    p.closeWriteChannel();
    if (!p.waitForFinished(30000)) {
        p.kill();
        return {};
    }
    // A crash leaves no meaningful exit code, so it is reported as -1 like a failed start.
    if (p.exitStatus() != QProcess::NormalExit) return {};
    return {p.exitCode(), p.readAllStandardOutput().toStdString()};
}

// A text in single quotes for the shell that cron runs its lines with.
std::string virgolette(const std::string& t)
{
    // Nothing can be escaped inside single quotes, so a quote closes the text, adds an escaped one
    // and opens it again: it's becomes 'it'\''s'.
    std::string out = "'";
    for (const char c : t)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Pads to two digits: 5 gives "05", 12 stays "12". Used for the unit's time and for the label.
std::string dueCifre(int n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// Keeps the job as one line of the user's crontab. Nothing is cached: each operation reads the
// whole table again, and a change writes the whole table back.
class Crontab : public Pianificatore
{
public:
    explicit Crontab(fs::path programma) : crontab_(std::move(programma)) {}

    // True with `trovato` empty means that there is no job; false means that the crontab could not
    // be read. The first line that matches is the one taken.
    bool Trova(const fs::path& programma, std::optional<Lavoro>* trovato, std::string* errore) override
    {
        std::vector<std::string> righe;
        if (!leggi(&righe, errore)) return false;
        trovato->reset();
        for (const auto& r : righe) {
            Lavoro l;
            if (LeggiRigaCrontab(r, programma, &l)) {
                *trovato = l;
                return true;
            }
        }
        return true;
    }

    bool Aggiungi(const Lavoro& lavoro, std::string* errore) override
    {
        std::vector<std::string> righe;
        if (!leggi(&righe, errore)) return false;
        // The line is added without looking for an existing job; the dialog calls this only when
        // it has found none.
        righe.push_back(RigaCrontab(lavoro));
        return scrivi(righe, errore);
    }

    bool Elimina(const Lavoro& lavoro, std::string* errore) override
    {
        return sostituisci(lavoro, std::nullopt, errore);
    }

    bool Modifica(const Lavoro& lavoro, std::string* errore) override
    {
        return sostituisci(lavoro, RigaCrontab(lavoro), errore);
    }

private:
    // Only the job's own line goes or changes; the others stay as they were.
    bool sostituisci(const Lavoro& lavoro, const std::optional<std::string>& nuova, std::string* errore)
    {
        std::vector<std::string> righe;
        if (!leggi(&righe, errore)) return false;
        std::vector<std::string> out;
        bool fatto = false;
        for (const auto& r : righe) {
            Lavoro l;
            // The name is compared as well, because `LeggiRigaCrontab` also accepts a line for its
            // program alone. `fatto` limits the change to the first match, and the new line takes
            // the old one's place in the order.
            if (!fatto && LeggiRigaCrontab(r, lavoro.programma, &l) &&
                text::equalsNoCase(l.nome, lavoro.nome)) {
                fatto = true;
                if (nuova) out.push_back(*nuova);
                continue;
            }
            out.push_back(r);
        }
        return scrivi(out, errore);
    }

    bool leggi(std::vector<std::string>* righe, std::string* errore)
    {
        const Esito e = esegui(crontab_, {QStringLiteral("-l")});
        if (e.codice < 0) {
            *errore = "Il programma " + crontab_.string() + " non si può avviare";
            return false;
        }
        righe->clear();
        if (e.codice != 0) return true; // no crontab yet
        std::istringstream in(e.uscita);
        for (std::string r; std::getline(in, r);)
            righe->push_back(r);
        return true;
    }

    bool scrivi(const std::vector<std::string>& righe, std::string* errore)
    {
        std::string testo;
        for (const auto& r : righe)
            testo += r + "\n";
        // "-" makes crontab replace the whole table with its standard input, which is why callers
        // pass the untouched lines too. With no lines left the input is empty, and so is the
        // resulting table.
        const Esito e = esegui(crontab_, {QStringLiteral("-")}, testo);
        if (e.codice != 0) {
            *errore = "Impossibile scrivere le operazioni pianificate con " + crontab_.string();
            return false;
        }
        return true;
    }

    fs::path crontab_;
};

// Keeps the job as a ".service" and a ".timer" file with the same stem. `Trova` and `Aggiungi` set
// `unita_` to that stem, and the other methods build file and unit names from it, so it has to be
// set before they run.
class Systemd : public Pianificatore
{
public:
    Systemd(fs::path systemctl, fs::path cartella)
        : systemctl_(std::move(systemctl)), cartella_(std::move(cartella))
    {
        // An empty folder means the user's own unit folder: "systemd/user" under `XDG_CONFIG_HOME`
        // if that is set and not empty, otherwise under ".config" in the home directory.
        if (cartella_.empty()) {
            const char* config = std::getenv("XDG_CONFIG_HOME");
            const fs::path base = config && *config
                                      ? fs::path(config)
                                      : fs::path(std::getenv("HOME") ? std::getenv("HOME") : "/") / ".config";
            cartella_ = base / "systemd" / "user";
        }
    }

    bool Trova(const fs::path& programma, std::optional<Lavoro>* trovato, std::string* errore) override
    {
        trovato->reset();
        std::error_code ec;
        // No unit folder means that no job was ever set up, which is an answer and not an error.
        if (!fs::is_directory(cartella_, ec)) return true;
        std::vector<fs::path> servizi;
        for (const auto& voce : fs::directory_iterator(cartella_, ec))
            if (voce.path().extension() == ".service") servizi.push_back(voce.path());
        // A directory is listed in no fixed order; sorting makes the same service win each time if
        // several match.
        std::sort(servizi.begin(), servizi.end());
        for (const auto& s : servizi) {
            std::ifstream in(s);
            std::string descrizione, esegue;
            for (std::string r; std::getline(in, r);) {
                if (r.rfind("Description=", 0) == 0) descrizione = r.substr(12);
                if (r.rfind("ExecStart=", 0) == 0) esegue = r.substr(10);
            }
            const std::string quotato = "\"" + programma.string() + "\"";
            // A service matches by its description or by a command that begins with the program,
            // quoted or bare. The space after the bare path keeps "/opt/a" from matching
            // "/opt/ab".
            if (!text::equalsNoCase(descrizione, kNomeLavoro) && esegue.rfind(quotato, 0) != 0 &&
                esegue.rfind(programma.string() + " ", 0) != 0)
                continue;
            Lavoro l;
            l.nome = descrizione.empty() ? s.stem().string() : descrizione;
            l.programma = programma;
            // This comes before `leggiTimer` and the query below, which both name the timer
            // through `unita_`.
            unita_ = s.stem().string();
            leggiTimer(&l);
            // `is-enabled` ends with a non-zero code for a disabled timer, so just the -1 of a
            // failed run counts as an error here; the printed word decides `attivo`.
            const Esito e =
                esegui(systemctl_, {"--user", "is-enabled", QString::fromStdString(unita_ + ".timer")});
            if (e.codice < 0) {
                *errore = "Il servizio di schedulatore non è installato.";
                return false;
            }
            l.attivo = text::trimmed(e.uscita) == "enabled";
            *trovato = l;
            return true;
        }
        return true;
    }

    bool Aggiungi(const Lavoro& lavoro, std::string* errore) override
    {
        unita_ = kUnita;
        // The order matters: systemd does not know the new files until it reloads, and the timer
        // can be enabled only after that. A job that is not active stops at the reload.
        return scriviUnita(lavoro, errore) && comando({"daemon-reload"}, errore) &&
               (!lavoro.attivo ||
                comando({"enable", "--now", QString::fromStdString(unita_ + ".timer")}, errore));
    }

    bool Elimina(const Lavoro& lavoro, std::string* errore) override
    {
        std::optional<Lavoro> l;
        // The search is repeated for its side effect on `unita_`, so that the unit really found is
        // the one removed, even under another name.
        if (!Trova(lavoro.programma, &l, errore) || !l) return false;
        (void)comando({"disable", "--now", QString::fromStdString(unita_ + ".timer")}, errore);
        std::error_code ec;
        // The files go after the timer has been disabled and stopped; the reload at the end makes
        // systemd drop what it had read from them.
        fs::remove(cartella_ / (unita_ + ".timer"), ec);
        fs::remove(cartella_ / (unita_ + ".service"), ec);
        return comando({"daemon-reload"}, errore);
    }

    bool Modifica(const Lavoro& lavoro, std::string* errore) override
    {
        std::optional<Lavoro> l;
        if (!Trova(lavoro.programma, &l, errore) || !l) return false;
        // Both files are written again under the stem that `Trova` found, and reloaded before the
        // timer is switched on or off.
        if (!scriviUnita(lavoro, errore) || !comando({"daemon-reload"}, errore)) return false;
        const QString timer = QString::fromStdString(unita_ + ".timer");
        return lavoro.attivo ? comando({"enable", "--now", timer}, errore)
                             : comando({"disable", "--now", timer}, errore);
    }

private:
    void leggiTimer(Lavoro* l) const
    {
        std::ifstream in(cartella_ / (unita_ + ".timer"));
        for (std::string r; std::getline(in, r);) {
            int o = 0, m = 0;
            if (r.rfind("OnCalendar=", 0) == 0 &&
                std::sscanf(r.c_str(), "OnCalendar=*-*-* %d:%d", &o, &m) == 2) {
                l->ora = o;
                l->minuto = m;
            }
        }
    }

    // Builds both files from the job alone, replacing whatever they held. A time of 8:05 is
    // written as "*-*-* 08:05:00", the form `leggiTimer` can read back.
    bool scriviUnita(const Lavoro& lavoro, std::string* errore) const
    {
        std::error_code ec;
        fs::create_directories(cartella_, ec);
        std::ofstream servizio(cartella_ / (unita_ + ".service"), std::ios::trunc);
        servizio << "[Unit]\nDescription=" << lavoro.nome << "\n\n[Service]\nType=oneshot\nWorkingDirectory="
                 << lavoro.programma.parent_path().string() << "\nExecStart=\"" << lavoro.programma.string()
                 << "\" /S\n";
        std::ofstream timer(cartella_ / (unita_ + ".timer"), std::ios::trunc);
        timer << "[Unit]\nDescription=" << lavoro.nome << "\n\n[Timer]\nOnCalendar=*-*-* "
              << dueCifre(lavoro.ora) << ":" << dueCifre(lavoro.minuto)
              << ":00\nPersistent=true\n\n[Install]\nWantedBy=timers.target\n";
        // Closing flushes the streams, so a write that fails at the last moment, on a full disk
        // for instance, shows in the test below.
        servizio.close();
        timer.close();
        if (!servizio || !timer) {
            *errore = "Impossibile scrivere le unità in " + cartella_.string();
            return false;
        }
        return true;
    }

    bool comando(QStringList argomenti, std::string* errore) const
    {
        // Each command goes to the user's own systemd instance, where units in this folder belong
        // and no administrator rights are needed.
        argomenti.prepend(QStringLiteral("--user"));
        if (esegui(systemctl_, argomenti).codice != 0) {
            *errore = "Il comando " + systemctl_.string() + " " + argomenti.join(' ').toStdString() +
                      " non è riuscito";
            return false;
        }
        return true;
    }

    fs::path systemctl_;
    fs::path cartella_;
    std::string unita_ = kUnita;
};

} // namespace

std::string RigaCrontab(const Lavoro& lavoro)
{
    // For "/opt/c/app" at 8:30 the line is 30 8 * * * cd '/opt/c' && '/opt/c/app' /S, then the
    // marker and the name. Minutes come before hours in a crontab.
    const std::string riga = std::to_string(lavoro.minuto) + " " + std::to_string(lavoro.ora) + " * * * cd " +
                             virgolette(lavoro.programma.parent_path().string()) + " && " +
                             virgolette(lavoro.programma.string()) + " /S " + kMarcatore + lavoro.nome;
    // A disabled job stays in the table as a comment, so its time and name are not lost.
    return lavoro.attivo ? riga : "#" + riga;
}

bool LeggiRigaCrontab(const std::string& riga, const fs::path& programma, Lavoro* lavoro)
{
    std::string r = riga;
    bool attivo = true;
    // One leading '#' is removed and remembered as "disabled"; what remains is read like an active
    // line.
    if (!r.empty() && r.front() == '#') {
        attivo = false;
        r.erase(0, 1);
    }
    const std::size_t marca = r.find(kMarcatore);
    std::string nome =
        marca == std::string::npos ? std::string() : text::trimmed(r.substr(marca + std::strlen(kMarcatore)));
    const bool programmaNellaRiga = r.find(virgolette(programma.string()) + " /S") != std::string::npos ||
                                    r.find(programma.string() + " /S") != std::string::npos;
    // Either sign is enough: the job's name after the marker, or the program followed by "/S",
    // quoted as `RigaCrontab` writes it or bare as typed by hand.
    if (!text::equalsNoCase(nome, kNomeLavoro) && !programmaNellaRiga) return false;
    if (marca == std::string::npos && !attivo) return false; // someone's comment naming the program
    int minuto = 0, ora = 0;
    if (std::sscanf(r.c_str(), "%d %d", &minuto, &ora) != 2) return false;
    lavoro->nome = nome.empty() ? std::string(kNomeLavoro) : nome;
    lavoro->programma = programma;
    lavoro->attivo = attivo;
    lavoro->ora = ora;
    lavoro->minuto = minuto;
    return true;
}

std::unique_ptr<Pianificatore> PianificatoreCrontab(fs::path crontab)
{
    return std::make_unique<Crontab>(std::move(crontab));
}

std::unique_ptr<Pianificatore> PianificatoreSystemd(fs::path systemctl, fs::path cartellaUnita)
{
    return std::make_unique<Systemd>(std::move(systemctl), std::move(cartellaUnita));
}

std::unique_ptr<Pianificatore> PianificatoreDellaMacchina()
{
    const QString systemctl = QStandardPaths::findExecutable(QStringLiteral("systemctl"));
    // Finding systemctl is not enough: the user instance must also answer, or the units could not
    // be managed. Otherwise crontab is tried, and with neither the result is null, which the
    // dialog accepts.
    if (!systemctl.isEmpty() && esegui(systemctl.toStdString(), {"--user", "show-environment"}).codice == 0)
        return PianificatoreSystemd(systemctl.toStdString());
    const QString crontab = QStandardPaths::findExecutable(QStringLiteral("crontab"));
    if (!crontab.isEmpty()) return PianificatoreCrontab(crontab.toStdString());
    return nullptr;
}

std::vector<Messaggio> CaricaMessaggi(const fs::path& file)
{
    // The order of the fields counts, since the rows below are read by position: 0 the id, 1 the
    // title, 2 the text.
    report::MemTable t({{"RecId", report::FieldType::Integer},
                        {"Titolo", report::FieldType::Text, 30},
                        {"Messagio", report::FieldType::Text, 160}});
    std::vector<Messaggio> out;
    if (!t.load(file)) return out;
    t.sortBy("Titolo");
    for (int r = 0; r < t.recordCount(); ++r) {
        const auto id = t.valueAt(r, 0);
        // A record without an integer id could not be chosen later, so it is left out.
        if (!std::holds_alternative<std::int64_t>(id)) continue;
        out.push_back({std::get<std::int64_t>(id), t.textAt(r, 1), t.textAt(r, 2)});
    }
    return out;
}

TAuguriPianifDlg::TAuguriPianifDlg(Pianificatore* pianificatore, fs::path programma, bool invio,
                                   int idMessaggio)
    : invioAutomatico(invio), pianificatore_(pianificatore), programma_(std::move(programma))
{
    Aggiorna();
    messaggi = CaricaMessaggi(programma_.parent_path() / "msg.dat");
    // The stored id is turned into a place in the list, which depends on the sorting by title; -1
    // stands for no choice and is not searched for.
    for (std::size_t i = 0; i < messaggi.size(); ++i)
        if (idMessaggio != -1 && messaggi[i].id == idMessaggio) messaggioScelto = static_cast<int>(i);
}

void TAuguriPianifDlg::errore(const std::string& testo)
{
    ui::messageBox(testo, "Pianificazione di avvio", ui::Icon::Error);
}

void TAuguriPianifDlg::Aggiorna()
{
    LabelPianifica.clear();
    LabelStato.clear();
    // Everything is switched off first, so the early returns leave no button enabled. Adding is
    // then allowed when no job exists, deleting and changing when one does.
    aggiungiAbilitato = eliminaAbilitato = modificaAbilitato = false;
    lavoro_.reset();
    if (!pianificatore_) {
        LabelStato = "Il servizio di schedulatore non è installato.";
        return;
    }
    std::string e;
    if (!pianificatore_->Trova(programma_, &lavoro_, &e)) {
        LabelStato = e;
        return;
    }
    if (!lavoro_) {
        LabelTask = "n/d";
        aggiungiAbilitato = true;
        return;
    }
    LabelTask = lavoro_->nome;
    LabelStato = lavoro_->attivo ? "Attivo" : "Disattivato";
    LabelPianifica = "Ogni giorno alle " + dueCifre(lavoro_->ora) + ":" + dueCifre(lavoro_->minuto);
    eliminaAbilitato = modificaAbilitato = true;
}

bool TAuguriPianifDlg::Aggiungi()
{
    // One job at most is managed: with one already found, nothing is added.
    if (!pianificatore_ || lavoro_) return false;
    Lavoro l;
    l.programma = programma_;
    std::string e;
    const bool fatto = pianificatore_->Aggiungi(l, &e);
    if (!fatto) errore("Impossibile creare il job " + std::string(kNomeLavoro) + ": " + e);
    // The state is read again after a failure too, since an attempt may have been carried out in
    // part.
    Aggiorna();
    return fatto;
}

bool TAuguriPianifDlg::Elimina()
{
    if (!pianificatore_ || !lavoro_) return false;
    std::string e;
    // The job as read by `Aggiorna` is passed, because the crontab finds its line by that very
    // name.
    const bool fatto = pianificatore_->Elimina(*lavoro_, &e);
    if (!fatto) errore(e);
    Aggiorna();
    LabelTask = "n/d";
    return fatto;
}

bool TAuguriPianifDlg::Modifica(int ora, int minuto, bool attivo)
{
    if (!pianificatore_ || !lavoro_ || ora < 0 || ora > 23 || minuto < 0 || minuto > 59) return false;
    // Working on a copy keeps the name and program found, and leaves `lavoro_` as it was until
    // `Aggiorna` reads the outcome.
    Lavoro l = *lavoro_;
    l.ora = ora;
    l.minuto = minuto;
    l.attivo = attivo;
    std::string e;
    const bool fatto = pianificatore_->Modifica(l, &e);
    if (!fatto) errore(e);
    Aggiorna();
    return fatto;
}

int TAuguriPianifDlg::IdMessaggio() const
{
    // No choice and a place outside the list both give -1, the value that the settings use for "no
    // message".
    if (messaggioScelto < 0 || messaggioScelto >= static_cast<int>(messaggi.size())) return -1;
    return static_cast<int>(messaggi[messaggioScelto].id);
}

} // namespace clinora::greetings
