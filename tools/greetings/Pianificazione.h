// The daily run of the greetings program ("Trova Compleanni", the program with "/S" from its folder at
// 12:00), kept by what the machine has: a systemd user timer when the user's service manager answers,
// otherwise a line of the user's crontab; and the logic of the dialog "Pianificazione di avvio"
// (`TAuguriPianifDlg`): the job's name, schedule and state, adding, removing and changing it, the
// automatic-sending switch and the message chosen from "msg.dat".
#pragma once

#include "platform/report/MemTable.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace clinora::greetings {

inline constexpr const char* kNomeLavoro = "Trova Compleanni";

struct Lavoro
{
    std::string nome = kNomeLavoro;
    std::filesystem::path programma;
    bool attivo = true;
    int ora = 12, minuto = 0;
};

class Pianificatore
{
public:
    virtual ~Pianificatore() = default;
    // The job named "Trova Compleanni" (ignoring case), or else one that runs `programma`; nothing
    // when there is none. False with `errore` when the scheduler cannot be asked.
    virtual bool Trova(const std::filesystem::path& programma, std::optional<Lavoro>* trovato,
                       std::string* errore) = 0;
    virtual bool Aggiungi(const Lavoro& lavoro, std::string* errore) = 0;
    virtual bool Elimina(const Lavoro& lavoro, std::string* errore) = 0;
    // Changes the time and the enabled state of the job found.
    virtual bool Modifica(const Lavoro& lavoro, std::string* errore) = 0;
};

// A user crontab through the `crontab` program: the job is one line with the program's folder and path
// quoted and a marker comment; a disabled job is the same line commented out. Every other line stays as
// it was, byte for byte.
std::unique_ptr<Pianificatore> PianificatoreCrontab(std::filesystem::path crontab = "crontab");
// A systemd user timer and its service in `cartellaUnita` (the user's unit folder when empty), through
// `systemctl --user`.
std::unique_ptr<Pianificatore> PianificatoreSystemd(std::filesystem::path systemctl = "systemctl",
                                                    std::filesystem::path cartellaUnita = {});
// The one the machine has: systemd when `systemctl --user` answers, else crontab when it exists; nothing
// when neither does.
std::unique_ptr<Pianificatore> PianificatoreDellaMacchina();

// The crontab line of a job, and whether a line is the job of `programma` (read back into `lavoro`).
std::string RigaCrontab(const Lavoro& lavoro);
bool LeggiRigaCrontab(const std::string& riga, const std::filesystem::path& programma, Lavoro* lavoro);

struct Messaggio
{
    std::int64_t id = 0;
    std::string titolo, testo;
};
// The messages of "msg.dat" (the saved form of a table with `RecId`, `Titolo`, `Messagio`), sorted by
// title; a missing or foreign file gives none.
std::vector<Messaggio> CaricaMessaggi(const std::filesystem::path& file);

class TAuguriPianifDlg
{
public:
    // `pianificatore` may be null: no scheduler on this machine.
    TAuguriPianifDlg(Pianificatore* pianificatore, std::filesystem::path programma, bool invioAutomatico,
                     int idMessaggio);

    std::string LabelTask = "n/d";
    std::string LabelPianifica;
    std::string LabelStato;
    bool aggiungiAbilitato = false, eliminaAbilitato = false, modificaAbilitato = false;
    bool invioAutomatico;
    std::vector<Messaggio> messaggi;
    int messaggioScelto = -1; // index into messaggi

    void Aggiorna();
    bool Aggiungi();
    bool Elimina();
    // "Modifica Pianificazione", with what its small dialog gave.
    bool Modifica(int ora, int minuto, bool attivo);
    const std::optional<Lavoro>& lavoro() const { return lavoro_; }
    // The chosen message's key; -1 with none.
    int IdMessaggio() const;

private:
    void errore(const std::string& testo);

    Pianificatore* pianificatore_;
    std::filesystem::path programma_;
    std::optional<Lavoro> lavoro_;
};

} // namespace clinora::greetings
