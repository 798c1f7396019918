// The greetings program's search: the patients of the chosen registry tables whose birthday falls in a
// period, the settings it keeps under "Software\Morvane Software\Celebro", and the window's logic
// (`TForm1`): the period, the tables with their ticks, the result table, the hand-off to the SMS
// program and the unattended run ("/S").
#pragma once

#include "platform/engine/Session.h"
#include "platform/report/MemTable.h"
#include "plugins/common/Sms.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace clinora::greetings {

using report::Date;

inline constexpr std::string_view kChiave = "Software\\Morvane Software\\Celebro";
inline constexpr const char* kTitolo = "Gestione compleanni";
// The message that tells the SMS program which text to send with the list.
inline constexpr unsigned kMessaggioTesto = 1034; // WM_USER + 10

// Whether a person born on `nascita` has a birthday between `dal` and `al`, both included: that month
// and day in the year of `dal` and, when the period spans two years, in the year of `al`. The 29th of
// February exists only in leap years.
bool Anniversario(Date nascita, Date dal, Date al);

// What the program keeps between runs.
struct Impostazioni
{
    std::vector<std::string> file; // "n=path", n the count of lines when it was added
    std::optional<Date> data1, data2;
    // The last day an unattended run went through; the next one starts the day after.
    std::optional<Date> ultimoAutomatico;
    bool invioAutomatico = false;
    int idMessaggio = -1;

    // Nothing when the key does not exist (the first run). Values that cannot be read stay at defaults.
    static std::optional<Impostazioni> Leggi();
    bool Scrivi() const;
};

// The fields of the result table.
std::vector<report::FieldDef> CampiRisultato();

struct Tabella
{
    std::string riga; // "n=path"
    bool spuntata = true;
    std::string percorso() const;
};

// The patients (code above 0) of the ticked tables with a birthday in the period, appended to
// `risultato` in surname and name order per table, `nFile` the table's place in the list. A table that
// is missing or cannot be read is skipped. The number of rows found.
int CercaCompleanni(engine::Session& sessione, const std::vector<Tabella>& tabelle, Date dal, Date al,
                    report::MemTable& risultato);

class TForm1
{
public:
    struct Ambiente
    {
        engine::Session* sessione = nullptr;
        std::function<Date()> oggi;                  // the clock's date when empty
        plugins::OpzioniAvvio sms;                   // how the SMS program is started
        std::function<void(const std::string&)> log; // what an unattended run tells
    };

    TForm1(Ambiente ambiente, bool automatico);
    // Keeps the settings.
    ~TForm1();

    // What showing the window does: the settings read, the period set, and (when the settings exist)
    // the search, with the unattended run's end. False when an unattended run is over and the program
    // ends.
    bool FormShow();

    void Avvia();
    // "Sms": the list to the SMS program.
    bool Sms();
    // The unattended run's sending: only with automatic sending on, rows found and a message chosen;
    // then the SMS program is told the message (1034, id, 1). True when sent.
    bool InvioAutomatico();

    Date dal, al;
    std::string UltimoPeriodo = "Nessun periodo precedentemente verificato";
    std::vector<Tabella> tabelle;
    report::MemTable risultato;
    bool smsAbilitato = false;
    bool invioAutomatico = false;
    int idMessaggio = -1;

    void AggiungiTabella(const std::string& percorso);
    void RimuoviTabella(int indice);
    void Spunta(int indice, bool spuntata);
    void ImpostaPeriodo(Date dal, Date al);

    bool automatico() const { return automatico_; }

private:
    Date oggi() const;
    void avvisa(const std::string& testo);

    Ambiente ambiente_;
    bool automatico_;
    bool impostazioni_ = false; // the settings key was there
};

} // namespace clinora::greetings
