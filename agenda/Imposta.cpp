// Dialog 152, the groups, agendas and doctors of the book (see Imposta.h).
#include "agenda/Imposta.h"

#include "agenda/AgendaIni.h"
#include "agenda/TabellaAgenda.h"
#include "core/AnStruct.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace clinora::agenda {

namespace {

// Edits the groups of agendas, their tables and their doctors in memory and carries them to and
// from the definitions file. SetupWindow fills the groups and caricaGruppo the rows of one; the
// commands change those rows, and salvaGruppo writes them back when the group is switched or the
// dialog is accepted. Rinomina and EliminaGruppo also write to the file at once. A section goes
// through annota before it is changed, since Annulla restores from those copies; "[Gruppi]" needs
// none, as Ok alone writes it and then drops the copies.
constexpr const char* kSezioneMedico = "Medico";
// These have a meaning in the INI syntax itself: brackets delimit a section, "=" ends a key and
// ";" starts a comment.
constexpr const char* kCaratteriVietati = "[]=;";

// Sections of "agenda.ini" that are not groups, and the prefixes of the sections named after a group.
constexpr const char* kSezioniFisse[] = {"Gruppi",
                                         "Medico",
                                         "Barra Colori",
                                         "Barra Agende",
                                         "Orari",
                                         "Giorni",
                                         "Stampe",
                                         "Setup",
                                         "Stampante",
                                         "Font",
                                         "Celle",
                                         "Stampa",
                                         "0",
                                         "1",
                                         "2",
                                         "3",
                                         "4",
                                         "5",
                                         "6"};
// The closing blank is part of each prefix, so "Orari Nord" is caught while "Orario" is not.
constexpr const char* kPrefissiGruppo[] = {"Orari ", "Giorni ", "Barra Agende "};

profile::IniFile ini(const std::string& file)
{
    return profile::IniFile(path::toNative(file));
}

// The section of a group's agendas.
std::string sezioneAgende(const std::string& gruppo)
{
    return gruppo.empty() ? std::string(kGruppoAgenda) : gruppo;
}

// Blank names are tested first, so a name of spaces alone is reported as empty rather than as
// badly spaced.
std::optional<std::string> erroreCaratteri(std::string_view nome, std::string_view cosa)
{
    if (text::trim(nome).empty()) return "Il nome " + std::string(cosa) + " non può essere vuoto";
    if (text::trim(nome).size() != nome.size())
        return "Il nome " + std::string(cosa) + " non può iniziare o finire con uno spazio";
    // The cast matters where char is signed: without it the bytes of accented letters would be
    // negative and count as control characters.
    const bool controllo =
        std::any_of(nome.begin(), nome.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (controllo || nome.find_first_of(kCaratteriVietati) != std::string_view::npos)
        return "Il nome " + std::string(cosa) + " non può contenere i caratteri [ ] = ;";
    return std::nullopt;
}

// Inserts before the first name that sorts after `nome`, ignoring case, so the list stays sorted
// if it was. Equal names are not dropped; the new one goes after them.
void sommaUnica(std::vector<std::string>& gruppi, const std::string& nome)
{
    const auto dove = std::find_if(gruppi.begin(), gruppi.end(),
                                   [&](const std::string& g) { return text::compareNoCase(nome, g) < 0; });
    gruppi.insert(dove, nome);
}

// A function-local static is built on first use, so a handler can be installed even before this
// unit's own globals are initialised.
TImposta::FunzioneOrari& orariAgenda()
{
    static TImposta::FunzioneOrari f;
    return f;
}

} // namespace

std::string RigaAgenda(std::string_view nome, std::string_view sigla, std::string_view percorso)
{
    std::string r(nome);
    r += '\t';
    r += sigla.empty() ? std::string("  ") : std::string(sigla);
    r += '\t';
    r += percorso;
    return r;
}

// Checks in order the characters, the fixed sections, the prefixes and the existing groups, and
// returns the first complaint. "Agenda" is not among the fixed sections, so it is refused only
// when `esistenti` already has it.
std::optional<std::string> ErroreNomeGruppo(std::string_view nome, const std::vector<std::string>& esistenti)
{
    if (auto e = erroreCaratteri(nome, "del gruppo")) return e;
    for (const char* s : kSezioniFisse)
        if (text::compareNoCase(nome, s) == 0)
            return "\"" + std::string(nome) + "\" è un nome riservato delle impostazioni";
    // Compares only as many characters as the prefix has. A group "Orari Nord" would otherwise
    // share its section with the working hours of group "Nord".
    for (const char* p : kPrefissiGruppo)
        if (text::compareNoCase(nome.substr(0, std::min(nome.size(), std::string_view(p).size())), p) == 0)
            return "Il nome del gruppo non può iniziare con \"" + std::string(p) + "\"";
    for (const std::string& g : esistenti)
        if (text::compareNoCase(nome, g) == 0) return "Il gruppo " + std::string(nome) + " esiste già";
    return std::nullopt;
}

std::optional<std::string> ErroreNomeAgenda(std::string_view nome)
{
    return erroreCaratteri(nome, "dell'agenda");
}

// `nuova` only chooses between the save and the open dialog; the table itself is made by NuovoFile
// once a path is known.
std::optional<std::string> ScegliTabellaAgenda(const std::string& titolo, bool nuova, ui::Owner owner)
{
    const std::string cartella = CartellaTabelleAgende();
    std::error_code ec;
    std::filesystem::create_directories(path::toNative(cartella), ec); // a failure shows in the dialog
    ui::FileRequest r;
    r.caption = titolo;
    r.folder = path::toNative(cartella);
    r.filters = {{"File agenda", {"*.db"}}};
    r.defaultSuffix = "db";
    r.owner = owner;
    const std::optional<ui::FileChoice> scelta =
        nuova ? ui::current().saveFile(r) : ui::current().openFile(r);
    if (!scelta) return std::nullopt;
    return scelta->path.string();
}

// Returns the handler that was in place so that the caller can put it back; installing an empty
// function turns the command off again.
TImposta::FunzioneOrari TImposta::InstallaOrariAgenda(FunzioneOrari f)
{
    FunzioneOrari precedente = std::move(orariAgenda());
    orariAgenda() = std::move(f);
    return precedente;
}

bool TImposta::OrariDisponibili()
{
    return static_cast<bool>(orariAgenda());
}

// file_ is computed from centralizza_, which works because the class declares centralizza_ first:
// members are initialised in declaration order. db_ points at the caller's session pointer, which
// is read only when a table is made.
TImposta::TImposta(ui::Owner owner, engine::Session* const* db)
    : owner_(owner), db_(db), centralizza_(CentralizzaAgende()), file_(FileAgendaIni(centralizza_))
{
}

void TImposta::avviso(const std::string& testo) const
{
    ui::messageBox(testo, "Attenzione", ui::Icon::Warning, ui::Buttons::Ok, owner_);
}

void TImposta::SetupWindow()
{
    Gruppi.clear();
    for (const std::string& g : ini(file_).keys(kSezioneGruppi))
        sommaUnica(Gruppi, g);
    // There is always at least one group here, so front() below has an element to return.
    if (Gruppi.empty()) Gruppi.push_back(kGruppoAgenda);
    GruppoSelezionato = 0;
    Gruppo = std::string(core::primiCaratteri(Gruppi.front(), kLunghezzaGruppo));
    caricaGruppo();
}

// Rebuilds Righe from the file and discards whatever was in memory, so unsaved rows must have gone
// through salvaGruppo first.
void TImposta::caricaGruppo()
{
    Righe.clear();
    Selezione = -1;
    const profile::IniFile f = ini(file_);
    const auto medici = f.entries(kSezioneMedico);
    for (const auto& [nome, percorso] : f.entries(sezioneAgende(Gruppo))) {
        // A key without a path is not listed, and as salvaGruppo rewrites the section from Righe,
        // it is gone after the next save.
        if (percorso.empty()) continue;
        RigaImposta r;
        r.Nome = std::string(core::primiCaratteri(nome, kNomeLetto));
        r.NomeLetto = r.Nome;
        r.Percorso = percorso;
        // "[Medico]" is keyed by code, so the doctor of an agenda is found by searching the
        // values; the first match wins.
        for (const auto& [sigla, agenda] : medici)
            if (text::compareNoCase(agenda, nome) == 0) {
                r.Sigla = sigla;
                break;
            }
        Righe.push_back(std::move(r));
    }
    if (!Righe.empty()) Selezione = 0;
}

// Rewrites the group's section from Righe, so removed rows vanish and the order of the list is
// kept, then brings "[Medico]" into line row by row. Both sections are noted before the update
// because Annulla needs their former content.
void TImposta::salvaGruppo()
{
    const std::string sezione = sezioneAgende(Gruppo);
    annota(sezione);
    annota(kSezioneMedico);
    (void)ini(file_).update([&](profile::IniDocument& doc) -> profile::Error { // not reported
        doc.removeSection(sezione);
        for (const RigaImposta& r : Righe) {
            if (profile::Error e = doc.set(sezione, r.Nome, r.Percorso)) return e;
            // A code that is empty or starts with a blank counts as no doctor, and then every code
            // pointing at the agenda is removed.
            const bool senzaMedico = r.Sigla.empty() || r.Sigla.front() == ' ';
            // A doctor points at one agenda and an agenda has one doctor: every other code that points
            // at this agenda (under its name now or as it was loaded) goes.
            for (const std::string& sigla : doc.keys(kSezioneMedico)) {
                const std::string agenda = doc.get(kSezioneMedico, sigla).value_or("");
                const bool suQuesta = text::compareNoCase(agenda, r.Nome) == 0 ||
                                      (!r.NomeLetto.empty() && text::compareNoCase(agenda, r.NomeLetto) == 0);
                // With CD=rossi in the file and AB on the row for "rossi", CD is removed here and
                // AB=rossi is set below; an AB already there is kept.
                if (suQuesta && (senzaMedico || sigla != r.Sigla)) doc.remove(kSezioneMedico, sigla);
            }
            if (!senzaMedico)
                if (profile::Error e = doc.set(kSezioneMedico, r.Sigla, r.Nome)) return e;
        }
        return std::nullopt;
    });
    // From here on the saved names are the loaded ones, so the next save no longer looks for
    // doctors under a name that has been replaced.
    for (RigaImposta& r : Righe)
        r.NomeLetto = r.Nome;
}

// The save comes before the range check, so an index outside the list still writes the group shown
// but leaves the selection and rows as they are. It must also come before Gruppo changes, since
// salvaGruppo takes its section from there.
void TImposta::CambiaGruppo(int indice)
{
    salvaGruppo();
    if (indice < 0 || indice >= static_cast<int>(Gruppi.size())) return;
    GruppoSelezionato = indice;
    Gruppo = std::string(core::primiCaratteri(Gruppi[static_cast<std::size_t>(indice)], kLunghezzaGruppo));
    caricaGruppo();
}

void TImposta::NuovoGruppo()
{
    ui::InputRequest r;
    r.caption = "Nuovo Gruppo di agende";
    r.label = "Inserire il nome";
    r.owner = owner_;
    const std::optional<std::string> testo = ui::current().inputText(r);
    if (!testo) return;
    // The name is cut before it is checked, so the check sees exactly the text that will become a
    // section.
    const std::string nome(core::primiCaratteri(*testo, kLunghezzaGruppo));
    if (const auto e = ErroreNomeGruppo(nome, Gruppi)) {
        avviso(*e);
        return;
    }
    sommaUnica(Gruppi, nome);
    const auto dove = std::find(Gruppi.begin(), Gruppi.end(), nome);
    // The insertion may have shifted the selected index, but the save inside CambiaGruppo goes by
    // the name in Gruppo and still reaches the right section.
    CambiaGruppo(static_cast<int>(dove - Gruppi.begin()));
}

// Does not go through CambiaGruppo: that would save the rows still in memory and bring the deleted
// section back.
void TImposta::EliminaGruppo()
{
    if (GruppoSelezionato < 0) return;
    if (ui::messageBox("Eliminare il gruppo di agende corrente?", "Conferma", ui::Icon::None,
                       ui::Buttons::OkCancel, owner_) != ui::Answer::Ok)
        return;
    const std::string sezione = sezioneAgende(Gruppi[static_cast<std::size_t>(GruppoSelezionato)]);
    Gruppi.erase(Gruppi.begin() + GruppoSelezionato);
    annota(sezione);
    (void)ini(file_).removeSection(sezione); // not reported
    // With the last group gone the index is -1 and Gruppo is empty, which sezioneAgende maps to
    // the "Agenda" section, so caricaGruppo lists that one.
    GruppoSelezionato = Gruppi.empty() ? -1 : 0;
    Gruppo =
        Gruppi.empty() ? std::string() : std::string(core::primiCaratteri(Gruppi.front(), kLunghezzaGruppo));
    caricaGruppo();
}

void TImposta::aggiungiTabella(bool inserisci, const std::string& percorso)
{
    if (Righe.size() >= kMassimoAgende) {
        ui::messageBox("Sono impostabili un massimo di 12 agende", percorso, ui::Icon::Information,
                       ui::Buttons::Ok, owner_);
        return;
    }
    // The name is the file's base name, as the old short names were: lower case, at most 8 characters.
    const std::string base = std::filesystem::path(path::toNative(percorso)).stem().string();
    // For example "Studio_Rossi.db" becomes "studio_r".
    const std::string nome(core::primiCaratteri(text::toLower(base), kLunghezzaNome));
    if (const auto e = ErroreNomeAgenda(nome)) {
        avviso(*e);
        return;
    }
    RigaImposta r;
    r.Nome = nome;
    r.Percorso = percorso;
    // Appends by default. With `inserisci` and row 2 selected, the new row takes index 2 and the
    // old one moves to 3; either way the new row ends up selected.
    std::size_t dove = Righe.size();
    if (inserisci && Selezione >= 0 && Selezione < static_cast<int>(Righe.size()))
        dove = static_cast<std::size_t>(Selezione);
    Righe.insert(Righe.begin() + static_cast<std::ptrdiff_t>(dove), std::move(r));
    Selezione = static_cast<int>(dove);
}

void TImposta::Aggiungi()
{
    if (const auto p = ScegliTabellaAgenda("Apri File agenda", false, owner_)) aggiungiTabella(false, *p);
}

void TImposta::Inserisci()
{
    if (const auto p = ScegliTabellaAgenda("Apri File agenda", false, owner_)) aggiungiTabella(true, *p);
}

void TImposta::NuovoFile()
{
    const auto p = ScegliTabellaAgenda("Nuovo file agenda", true, owner_);
    if (!p) return;
    // The limit is tested before CreaTabellaAgenda runs, because aggiungiTabella would refuse the
    // row only after the file had been made.
    if (Righe.size() >= kMassimoAgende) {
        aggiungiTabella(false, *p); // tells, adds nothing; no table is made for nothing
        return;
    }
    if (CreaTabellaAgenda(*p, *db_)) aggiungiTabella(false, *p);
}

// Takes the row off the list only; the table file is not touched here, and the settings change
// with the next salvaGruppo.
void TImposta::Elimina()
{
    if (Selezione < 0 || Selezione >= static_cast<int>(Righe.size())) return;
    const std::string& nome = Righe[static_cast<std::size_t>(Selezione)].Nome;
    if (ui::messageBox("Eliminare l'agenda di " + nome, "Elimina agenda", ui::Icon::Question,
                       ui::Buttons::OkCancel, owner_) != ui::Answer::Ok)
        return;
    Righe.erase(Righe.begin() + Selezione);
    // The index stays put, so the row after the deleted one becomes selected; deleting the last of
    // three rows leaves index 2 out of range and selects row 0.
    if (Righe.empty())
        Selezione = -1;
    else if (Selezione >= static_cast<int>(Righe.size()))
        Selezione = 0;
}

// The row keeps NomeLetto, by which salvaGruppo later finds the doctor still filed under the
// loaded name. The inactive hours have no such link and are moved at once.
void TImposta::Rinomina()
{
    if (Selezione < 0 || Selezione >= static_cast<int>(Righe.size())) return;
    RigaImposta& riga = Righe[static_cast<std::size_t>(Selezione)];
    ui::InputRequest r;
    r.caption = "Assegna un utente al file";
    r.label = "Introdurre il nome utente";
    r.text = riga.Nome;
    r.owner = owner_;
    const std::optional<std::string> testo = ui::current().inputText(r);
    if (!testo) return;
    const std::string nuovo(core::primiCaratteri(*testo, kLunghezzaNome));
    if (nuovo == riga.Nome) return;
    if (const auto e = ErroreNomeAgenda(nuovo)) {
        avviso(*e);
        return;
    }
    // Rows are told apart by address, so the row being renamed does not clash with itself.
    for (const RigaImposta& altra : Righe)
        if (&altra != &riga && text::compareNoCase(altra.Nome, nuovo) == 0) {
            avviso("Il gruppo ha già un'agenda " + nuovo);
            return;
        }
    const std::string vecchio = riga.Nome;
    riga.Nome = nuovo;
    // The agenda's inactive hours follow its name.
    for (int giorno = 0; giorno < 7; ++giorno)
        annota(std::to_string(giorno));
    (void)ini(file_).update([&](profile::IniDocument& doc) -> profile::Error { // not reported
        // Sections "0" to "6" hold one key per agenda for each day. A day without a value is
        // skipped, and the old key is removed only after the new one has been set.
        for (int giorno = 0; giorno < 7; ++giorno) {
            const std::string sezione = std::to_string(giorno);
            const std::optional<std::string> valore = doc.get(sezione, vecchio);
            if (!valore) continue;
            if (profile::Error e = doc.set(sezione, nuovo, *valore)) return e;
            doc.remove(sezione, vecchio);
        }
        return std::nullopt;
    });
}

// Changes the row only; salvaGruppo writes the code. An empty answer takes the doctor away.
void TImposta::Medico()
{
    if (Selezione < 0 || Selezione >= static_cast<int>(Righe.size())) return;
    RigaImposta& riga = Righe[static_cast<std::size_t>(Selezione)];
    ui::InputRequest r;
    r.caption = "Assegna un medico al file";
    r.label = "Introdurre la sigla del medico";
    r.text = riga.Sigla.empty() || riga.Sigla.front() == ' ' ? std::string() : riga.Sigla;
    r.owner = owner_;
    const std::optional<std::string> testo = ui::current().inputText(r);
    if (!testo) return;
    const std::string sigla = text::toUpper(core::primiCaratteri(*testo, kLunghezzaSigla));
    // The text is already cut to two characters, so this leaves out just the one-character case.
    // Comparing with the first character rather than with a size of 1 also catches a single letter
    // stored in several bytes.
    if (!sigla.empty() && core::primiCaratteri(sigla, 1).size() == sigla.size()) {
        avviso("La sigla del medico deve essere di due caratteri");
        return;
    }
    if (!sigla.empty() && (sigla.find_first_of(kCaratteriVietati) != std::string::npos ||
                           sigla.find(' ') != std::string::npos)) {
        avviso("La sigla del medico non può contenere spazi né i caratteri [ ] = ;");
        return;
    }
    riga.Sigla = sigla;
}

void TImposta::OrariAgenda()
{
    if (Selezione < 0 || Selezione >= static_cast<int>(Righe.size()) || !orariAgenda()) return;
    // The handler may write any of the seven day sections, so all are noted before it runs,
    // whatever it returns.
    for (int giorno = 0; giorno < 7; ++giorno)
        annota(std::to_string(giorno));
    (void)orariAgenda()(Righe[static_cast<std::size_t>(Selezione)].Nome, Gruppo, centralizza_);
}

bool TImposta::Ok()
{
    // The rows shown exist only in memory until this save.
    salvaGruppo();
    (void)ini(file_).update([&](profile::IniDocument& doc) -> profile::Error { // not reported
        doc.removeSection(kSezioneGruppi);
        for (const std::string& g : Gruppi)
            if (profile::Error e = doc.set(kSezioneGruppi, g, "")) return e;
        return std::nullopt;
    });
    // Dropping the copies must come last: after it Annulla has nothing left to put back.
    copia_.Dimentica();
    return true;
}

void TImposta::Annulla()
{
    (void)copia_.Ripristina(); // a settings write that fails is not reported
}

} // namespace clinora::agenda
