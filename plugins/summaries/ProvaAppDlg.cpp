/*
 * Matches the people of a list against the appointments in the agenda tables. The constructor
 * reads the agendas from the settings into the check list and proposes a period;
 * VerificaAppuntamenti then builds one search key per person, queries the ticked agendas in order
 * and filters the list by the outcome. Searching is finished before the list is touched, so an
 * agenda that cannot be read leaves it as it was.
 */
#include "plugins/summaries/ProvaAppDlg.h"

#include "agenda/AgendaIni.h"
#include "platform/engine/Statement.h"
#include "platform/path/Path.h"
#include "plugins/common/Contab.h"
#include "plugins/summaries/DatiGenForm.h"
#include "plugins/summaries/TabelleArchivio.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

namespace clinora::summaries {

namespace {

// The group read when [Gruppi] lists none.
constexpr const char* kGruppoUnico = "Agenda";

// True for a leading slash or backslash and for a colon in second place, as in "C:\dati\agenda".
bool assoluto(std::string_view v)
{
    return (!v.empty() && (v[0] == '\\' || v[0] == '/')) || (v.size() >= 2 && v[1] == ':');
}

// The line of one agenda: a table given with its folder stands as it is, a bare name is in the
// program's "agenda" folder; any other relative name would reach outside it and is refused.
VoceAgenda voce(const std::string& nome, const std::string& valore, const std::filesystem::path& programma)
{
    VoceAgenda v{nome, {}, false, false};
    if (valore.empty()) return v;
    if (assoluto(valore))
        v.valore = valore;
    else if (path::isPlainName(valore))
        v.valore = (programma / agenda::kSottocartellaTabelle / valore).string();
    else
        v.rifiutata = true;
    // Ticked from the start when there is a table to read; blank and refused entries stay
    // unticked, and only the latter are marked as refused.
    v.spuntata = !v.valore.empty();
    return v;
}

std::string testoOra(std::int32_t ms)
{
    // The time is in milliseconds from midnight: 34200000 / 60000 is 570 minutes, shown as 09:30.
    // The remainder by 100 keeps the hours to two digits, so the text fits the buffer.
    const int minuti = ms / 60000;
    char testo[8];
    std::snprintf(testo, sizeof testo, "%02d:%02d", (minuti / 60) % 100, minuti % 60);
    return testo;
}

// The first appointment of each list row in one agenda, as App would show it; false when the agenda
// cannot be read.
bool cercaInAgenda(engine::Session& sessione, const VoceAgenda& agenda,
                   const std::vector<std::string>& chiavi, const TProvaAppDlg& dlg,
                   std::vector<std::optional<std::string>>& trovati, std::string& errore)
{
    std::unique_ptr<engine::Statement> query;
    // Prepared once for all the people: the dates are bound a single time and only the third
    // parameter, the name, changes in the loop.
    engine::Result r = sessione.prepare("SELECT DATA, ORA, APPUNT FROM " + NomeSql(agenda.valore) +
                                            " WHERE (DATA BETWEEN ? AND ?) AND APPUNT LIKE ? ESCAPE '\\' "
                                            "ORDER BY DATA, ORA",
                                        &query);
    if (r == engine::rc::Ok) r = query->bindInt(1, GiornoMotore(dlg.Dal));
    if (r == engine::rc::Ok) r = query->bindInt(2, GiornoMotore(dlg.Al));
    for (std::size_t i = 0; r == engine::rc::Ok && i < chiavi.size(); ++i) {
        if (trovati[i]) continue; // an earlier agenda has it
        // Declared inside the loop so that each cursor is gone before the statement is bound and
        // run again for the next person.
        std::unique_ptr<engine::Cursor> righe;
        r = query->bindText(3, chiavi[i] + "%");
        if (r == engine::rc::Ok) r = query->execute(&righe);
        if (r != engine::rc::Ok) break;
        engine::Record riga = righe->makeRecord();
        // One row is enough, since the query orders by day and time and the first is the earliest
        // match. End of table only means that this person has no appointment here.
        const engine::Result letta = righe->next(&riga);
        if (letta == engine::rc::EndOfTable) continue;
        if (letta != engine::rc::Ok) {
            r = letta;
            break;
        }
        std::int32_t giorno = 0, ora = 0;
        bool senzaGiorno = false, senzaOra = false;
        (void)riga.getDate(1, &giorno, &senzaGiorno); // a blank shows as nothing
        (void)riga.getInt(2, &ora, &senzaOra);
        trovati[i] = "Ag. " + agenda.nome + " " +
                     (senzaGiorno ? std::string() : TestoData(plugins::DataMotore(giorno))) + " " +
                     (senzaOra ? std::string() : testoOra(ora)) + " " + TestoDi(riga, 3);
    }
    if (r == engine::rc::Ok) return true;
    errore = ErroreMotore(r);
    return false;
}

} // namespace

TProvaAppDlg::TProvaAppDlg(const plugins::TClIniSetup& ini, report::Date oggi)
    : Dal(oggi), Al(std::chrono::sys_days(oggi) + std::chrono::days(30))
{
    const profile::IniFile& ordiva = ini.FilePer("Agende");
    // The agenda list lies beside the settings file chosen for "Agende", or beside the local one
    // when that has no path. Bare table names are resolved against the local file's folder in
    // either case.
    const std::filesystem::path& cartella =
        ordiva.path().empty() ? ini.IniLocale.path().parent_path() : ordiva.path().parent_path();
    fileAgende_ = cartella / agenda::kAgendaIni;
    const std::filesystem::path programma = ini.IniLocale.path().parent_path();
    const std::optional<profile::IniDocument> doc = profile::IniFile(fileAgende_).load();
    if (!doc) return;
    std::vector<std::string> gruppi = doc->keys(agenda::kSezioneGruppi);
    if (gruppi.empty()) gruppi.push_back(kGruppoUnico);
    for (const std::string& gruppo : gruppi) {
        // With several groups each gets a heading row, which has no table and is therefore passed
        // over by the search.
        if (gruppi.size() > 1) RxCheckListBox1.push_back({"Gruppo " + gruppo, {}, false, false});
        for (const std::string& nome : doc->keys(gruppo))
            RxCheckListBox1.push_back(voce(nome, doc->get(gruppo, nome).value_or(""), programma));
    }
}

std::string ChiaveAgenda(std::string_view cognome, std::string_view nome)
{
    const auto parte = [](std::string_view s) {
        // Escaping has to come before the spaces become "_", or the wildcards would be escaped
        // too. "De Rosa" and "Anna" give "De_Rosa Anna", where "_" accepts any one character;
        // cercaInAgenda appends "%", so an appointment matches when its text begins with the key.
        std::string t = engine::escapeLike(s);
        for (char& c : t)
            if (c == ' ') c = '_';
        return t;
    };
    std::string chiave = parte(cognome);
    if (!nome.empty()) chiave += " " + parte(nome);
    return chiave;
}

bool VerificaAppuntamenti(engine::Session& sessione, report::MemTable& lista, const TProvaAppDlg& dlg,
                          ui::Owner owner)
{
    ui::WaitCursor attesa;
    std::vector<std::string> chiavi;
    chiavi.reserve(static_cast<std::size_t>(lista.recordCount()));
    for (int pos = 0; pos < lista.recordCount(); ++pos)
        chiavi.push_back(ChiaveAgenda(lista.textAt(pos, lista.fieldIndex("Cognome")),
                                      lista.textAt(pos, lista.fieldIndex("Nome"))));
    // Keys and results share the row's position in the list, so rows may not move or be removed
    // until the search is over.
    std::vector<std::optional<std::string>> trovati(chiavi.size());
    for (const VoceAgenda& agenda : dlg.RxCheckListBox1) {
        if (!agenda.spuntata || agenda.valore.empty()) continue;
        std::string errore;
        if (!cercaInAgenda(sessione, agenda, chiavi, dlg, trovati, errore)) {
            ui::messageBox("Impossibile leggere l'agenda " + agenda.nome + " (" + agenda.valore +
                               "): l'elenco non è stato cambiato.\n" + errore,
                           "Errore", ui::Icon::Error, ui::Buttons::Ok, owner);
            return false;
        }
    }
    ControlliSospesi sospesi(lista);
    // Choice 1 keeps the people with an appointment and writes it into App; any other choice keeps
    // those without one, unchanged. With no agenda ticked nobody is found, so choice 1 empties the
    // list.
    const bool conAppuntamenti = dlg.RadioGroup1 == 1;
    // from the last row back, so that a removal leaves the positions still to visit as they were
    for (int pos = lista.recordCount() - 1; pos >= 0; --pos) {
        const auto& trovato = trovati[static_cast<std::size_t>(pos)];
        lista.moveTo(pos);
        if (trovato.has_value() != conAppuntamenti) {
            lista.remove();
        } else if (conAppuntamenti) {
            lista.edit();
            lista.set("App", *trovato);
            lista.post();
        }
    }
    lista.first();
    return true;
}

} // namespace clinora::summaries
