// Tills, accounts and opening balances in the accounts settings file.
#include "core/Casse.h"

#include "dbkit/FileIni.h"
#include "dbkit/Money.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/text/Text.h"
#include "platform/ui/Ui.h"

#include <charconv>
#include <limits>
#include <optional>

namespace clinora::core {

namespace {

using Voci = std::vector<std::pair<std::string, std::string>>;

// The accounts settings file, or nothing before the settings object exists.
std::optional<profile::IniFile> fileConti()
{
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    if (!ini) return std::nullopt;
    return profile::IniFile(path::toNative(ini->GetFileIni(dbkit::e_sec_type::Fatture)));
}

void erroreSalvataggio(std::string_view sezione, const std::string& motivo)
{
    ui::messageBox("Impossibile salvare l'elenco \"" + std::string(sezione) + "\".\n" + motivo, "Errore",
                   ui::Icon::Error);
}

// The first `n` characters (not bytes) of a UTF-8 text.
std::string primiCaratteri(std::string_view testo, std::size_t n)
{
    std::size_t i = 0, caratteri = 0;
    while (i < testo.size() && caratteri < n) {
        ++i;
        while (i < testo.size() && (static_cast<unsigned char>(testo[i]) & 0xC0) == 0x80)
            ++i;
        ++caratteri;
    }
    return std::string(testo.substr(0, i));
}

// Why `chiave` cannot be a key of `sezione` in the accounts settings file, or nothing.
std::optional<std::string> erroreChiave(std::string_view sezione, std::string_view chiave)
{
    if (profile::Error e = profile::IniDocument::checkKey(chiave)) return e;
    // What the file's encoding can hold: tried on a copy of the file, which is not written.
    std::optional<profile::IniFile> file = fileConti();
    if (!file) return std::nullopt;
    std::optional<profile::IniDocument> doc = file->load();
    if (!doc) return std::nullopt; // an unreadable file is told when it is written
    return doc->set(sezione, chiave, "0");
}

bool ammesso(const std::optional<std::string>& errore, ui::Owner owner)
{
    if (!errore) return true;
    ui::messageBox(*errore, "Attenzione", ui::Icon::Warning, ui::Buttons::Ok, owner);
    return false;
}

// The entries of a section; a section found empty gets `predefinite` written (when there is a file)
// and they are the entries. When the defaults cannot be written they are still what the list shows,
// and the next read tries again.
Voci leggiSezione(std::string_view sezione, const Voci& predefinite)
{
    std::optional<profile::IniFile> file = fileConti();
    if (!file) return predefinite;
    Voci voci = file->entries(sezione);
    if (!voci.empty()) return voci;
    file->update([&](profile::IniDocument& doc) -> profile::Error {
        for (const auto& [chiave, valore] : predefinite)
            if (profile::Error e = doc.set(sezione, chiave, valore)) return e;
        return std::nullopt;
    });
    file->flush();
    voci = file->entries(sezione);
    return voci.empty() ? predefinite : voci;
}

struct Cassa
{
    int numero;
    std::string nome;
};

std::vector<Cassa> leggiCasse()
{
    std::vector<Cassa> casse;
    for (const auto& [chiave, valore] : leggiSezione(kSezioneCasse, CassePredefinite()))
        casse.push_back({profile::parseProfileInt(chiave, 0), valore});
    return casse;
}

// "code-name" lines and budgets of an accounts section.
std::vector<std::pair<std::string, ItemData>> leggiConti(std::string_view sezione, const Voci& predefinite)
{
    std::vector<std::pair<std::string, ItemData>> conti;
    for (const auto& [chiave, valore] : leggiSezione(sezione, predefinite)) {
        auto [nome, budget] = DividiConto(valore);
        conti.emplace_back(chiave + "-" + nome, budget);
    }
    return conti;
}

void riempiConti(TListBoxData& lista, std::string_view sezione, const Voci& predefinite)
{
    lista.Clear();
    for (const auto& [testo, budget] : leggiConti(sezione, predefinite))
        lista.AddString(testo, budget);
}

void riempiConti(TListBox* lista, std::string_view sezione, const Voci& predefinite)
{
    if (!lista) return;
    lista->ClearList();
    for (const auto& [testo, budget] : leggiConti(sezione, predefinite))
        lista->AddString(testo);
}

// Replaces a whole section in one locked step: the file changes only when every entry could be set.
bool riscriviSezione(std::string_view sezione, const Voci& voci)
{
    std::optional<profile::IniFile> file = fileConti();
    if (!file) {
        erroreSalvataggio(sezione, "Le impostazioni non sono disponibili.");
        return false;
    }
    const bool ok = file->update([&](profile::IniDocument& doc) -> profile::Error {
        doc.removeSection(sezione);
        for (const auto& [chiave, valore] : voci)
            if (profile::Error e = doc.set(sezione, chiave, valore)) return "\"" + chiave + "\": " + *e;
        return std::nullopt;
    });
    if (!ok) erroreSalvataggio(sezione, file->error());
    file->flush();
    return ok;
}

bool salvaConti(std::string_view sezione, const TListBoxData& lista)
{
    Voci voci;
    for (std::size_t i = 0; i < lista.Strings.size(); ++i) {
        const std::string& riga = lista.Strings[i];
        const std::size_t trattino = riga.find('-');
        if (trattino == std::string::npos) continue;
        const std::string sigla = text::trimmed(std::string_view(riga).substr(0, trattino));
        if (sigla.empty()) continue; // no code, no account
        if (auto e = ErroreSiglaConto(sigla)) {
            erroreSalvataggio(sezione, *e);
            return false;
        }
        for (const auto& [altra, valore] : voci)
            if (text::equalsNoCase(altra, sigla)) {
                erroreSalvataggio(sezione, "Il conto " + sigla + " è presente più volte.");
                return false;
            }
        voci.emplace_back(sigla, ComponiConto(std::string_view(riga).substr(trattino + 1),
                                              lista.GetItemData(static_cast<int>(i))));
    }
    return riscriviSezione(sezione, voci);
}

} // namespace

std::optional<std::string> ErroreNomeCassa(std::string_view nome)
{
    if (auto e = erroreChiave(kSezioneSaldi, nome))
        return "Il nome \"" + std::string(nome) + "\" non può essere il nome di una cassa.\n" + *e;
    return std::nullopt;
}

std::optional<std::string> ErroreSiglaConto(std::string_view sigla)
{
    if (auto e = erroreChiave(kSezioneContiRicavo, sigla))
        return "La sigla \"" + std::string(sigla) + "\" non può essere la sigla di un conto.\n" + *e;
    return std::nullopt;
}

bool NomeCassaAmmesso(std::string_view nome, ui::Owner owner)
{
    return ammesso(ErroreNomeCassa(nome), owner);
}

bool SiglaContoAmmessa(std::string_view sigla, ui::Owner owner)
{
    return ammesso(ErroreSiglaConto(sigla), owner);
}

const std::vector<std::pair<std::string, std::string>>& CassePredefinite()
{
    static const Voci voci{{"0", "Cassa"}, {"1", "Banca"}};
    return voci;
}

const std::vector<std::pair<std::string, std::string>>& ContiRicavoPredefiniti()
{
    static const Voci voci{{"R1", "Prest. Profess. non soggette a R.A."},
                           {"R2", "Prest. Profess. soggette a R.A"},
                           {"R3", "Fatture assoggettate ad Iva"},
                           {"RC", "Prest. di Conservativa"},
                           {"RE", "Prest. di Endodonzia"},
                           {"RP", "Prest. di Protesi"},
                           {"RH", "Prest. di Chirurgia"},
                           {"RI", "Prest. di Implantologia"},
                           {"RG", "Prest. di Igiene"},
                           {"RD", "Prest. di Ortodonzia"}};
    return voci;
}

const std::vector<std::pair<std::string, std::string>>& ContiCostoPredefiniti()
{
    static const Voci voci{{"C1", "Salari e stipendi"},
                           {"C2", "Contributi assist. e prev."},
                           {"C3", "Compensi a terzi"},
                           {"C4", "Prestazioni di collab. occas."},
                           {"C5", "Locazioni e leasing"},
                           {"C6", "Affitti"},
                           {"C7", "Premi assicurativi"},
                           {"C8", "Spese alberghiere"},
                           {"C9", "Spese di rappresentanza"},
                           {"C10", "Partecipazioni a corsi e convegni"},
                           {"C11", "Utenze"},
                           {"C12", "Altre spese"},
                           {"CLB", "Spese di laboratorio"}};
    return voci;
}

// ---- Tills ----

void RiempiCasse(TListBoxData& lista, int cassa)
{
    for (const Cassa& c : leggiCasse())
        lista.AddString(c.nome, c.numero, c.numero == cassa);
}

void RiempiCasse(TListBox* lista, int cassa)
{
    if (!lista) return;
    lista->ClearList();
    int scelta = -1;
    for (const Cassa& c : leggiCasse()) {
        const int i = lista->AddString(c.nome);
        lista->SetItemData(i, c.numero);
        if (scelta < 0 && c.numero == cassa) scelta = i;
    }
    if (cassa >= 0 && scelta >= 0) lista->SetSelIndex(scelta);
}

void RiempiCasse(TComboBoxData& combo, int cassa)
{
    combo.Clear();
    int scelta = -1;
    for (const Cassa& c : leggiCasse()) {
        const int i = combo.AddString(c.nome, c.numero);
        if (scelta < 0 && c.numero == cassa) scelta = i;
    }
    if (cassa >= 0 && scelta >= 0) combo.Select(scelta);
}

bool SalvaCasse(const TListBoxData& lista)
{
    Voci voci;
    for (std::size_t i = 0; i < lista.Strings.size(); ++i) {
        const std::string chiave = std::to_string(lista.GetItemData(static_cast<int>(i)));
        for (const auto& [altra, valore] : voci)
            if (altra == chiave) {
                erroreSalvataggio(kSezioneCasse, "La cassa numero " + chiave + " è presente più volte.");
                return false;
            }
        // Its opening balance is kept under its name: a name that cannot be a key is refused now.
        if (auto e = ErroreNomeCassa(lista.Strings[i])) {
            erroreSalvataggio(kSezioneCasse, *e);
            return false;
        }
        voci.emplace_back(chiave, lista.Strings[i]);
    }
    return riscriviSezione(kSezioneCasse, voci);
}

void SelectCassa(TListBox* lista, int cassa)
{
    if (!lista) return;
    for (int i = 0; i < lista->GetCount(); ++i)
        if (lista->GetItemData(i) == cassa) {
            lista->SetSelIndex(i);
            return;
        }
    lista->SetSelIndex(-1);
}

// ---- Accounts ----

void RiempiContiRicavo(TListBoxData& lista)
{
    riempiConti(lista, kSezioneContiRicavo, ContiRicavoPredefiniti());
}

void RiempiContiCosto(TListBoxData& lista)
{
    riempiConti(lista, kSezioneContiCosto, ContiCostoPredefiniti());
}

void RiempiContiRicavo(TListBox* lista)
{
    riempiConti(lista, kSezioneContiRicavo, ContiRicavoPredefiniti());
}

void RiempiContiCosto(TListBox* lista)
{
    riempiConti(lista, kSezioneContiCosto, ContiCostoPredefiniti());
}

void RiempiContiCosto(TComboBoxData& combo, int indice)
{
    combo.Clear();
    for (const auto& [testo, budget] : leggiConti(kSezioneContiCosto, ContiCostoPredefiniti()))
        combo.AddString(testo, budget);
    combo.Select(indice);
}

bool SalvaContiRicavo(const TListBoxData& lista)
{
    return salvaConti(kSezioneContiRicavo, lista);
}

bool SalvaContiCosto(const TListBoxData& lista)
{
    return salvaConti(kSezioneContiCosto, lista);
}

std::string SiglaConto(std::string_view riga)
{
    const std::size_t trattino = riga.find('-');
    if (trattino == std::string_view::npos) return {};
    return primiCaratteri(riga.substr(0, trattino), kLunghezzaSiglaConto);
}

std::string GetSiglaConto(const TListBox* lista)
{
    if (!lista) return {};
    const int i = lista->GetSelIndex();
    if (i < 0 || i >= lista->GetCount()) return {};
    return SiglaConto(lista->GetString(i));
}

std::string GetSiglaConto(const TListBoxData& lista)
{
    const int i = lista.GetSelIndex();
    if (i < 0 || i >= lista.GetCount()) return {};
    return SiglaConto(lista.Strings[static_cast<std::size_t>(i)]);
}

std::string GetSiglaConto(const TComboBoxData& combo)
{
    if (combo.Selection < 0 || combo.Selection >= combo.GetCount()) return {};
    return SiglaConto(combo.Strings[static_cast<std::size_t>(combo.Selection)]);
}

std::pair<std::string, ItemData> DividiConto(std::string_view valore)
{
    const std::size_t virgola = valore.rfind(',');
    if (virgola == std::string_view::npos) return {std::string(valore), 0};
    std::string_view coda = text::trim(valore.substr(virgola + 1));
    const bool segno = !coda.empty() && (coda.front() == '-' || coda.front() == '+');
    const std::string_view cifre = segno ? coda.substr(1) : coda;
    if (cifre.empty() || cifre.find_first_not_of("0123456789") != std::string_view::npos)
        return {std::string(valore), 0};
    ItemData budget = 0;
    const auto [fine, errore] = std::from_chars(cifre.data(), cifre.data() + cifre.size(), budget);
    (void)fine;
    if (errore == std::errc::result_out_of_range) budget = std::numeric_limits<ItemData>::max();
    if (segno && coda.front() == '-') budget = -budget;
    return {std::string(valore.substr(0, virgola)), budget};
}

std::string ComponiConto(std::string_view nome, ItemData budget)
{
    std::string valore(nome);
    if (budget != 0 || nome.find(',') != std::string_view::npos) valore += "," + std::to_string(budget);
    return valore;
}

// ---- Opening balances ----

std::string TestoSaldo(double saldo)
{
    const double centesimi = dbkit::RoundTo(saldo);
    if (centesimi == dbkit::RoundToWhole(centesimi)) return dbkit::ltoaE(centesimi, "");
    return dbkit::ltoaE(centesimi, "E");
}

std::vector<TSaldoCassa> RiempiSaldiCasse()
{
    std::vector<TSaldoCassa> saldi;
    TListBoxData casse;
    RiempiCasse(casse, -1);
    std::optional<profile::IniFile> file = fileConti();
    Voci daRiscrivere;
    for (const std::string& nome : casse.Strings) {
        TSaldoCassa s{nome, 0};
        const std::optional<std::string> valore =
            file && !nome.empty() ? file->find(kSezioneSaldi, nome) : std::nullopt;
        if (valore) {
            if (valore->size() >= 3 && ((*valore)[2] == '/' || (*valore)[2] == '-')) {
                // The older form: a date, a blank, the balance.
                const std::size_t spazio = valore->find(' ');
                s.Saldo =
                    spazio == std::string::npos ? 0 : dbkit::atolE(std::string_view(*valore).substr(spazio));
                daRiscrivere.emplace_back(nome, TestoSaldo(s.Saldo));
            } else {
                s.Saldo = dbkit::atolE(*valore);
            }
        }
        saldi.push_back(std::move(s));
    }
    if (file && !daRiscrivere.empty()) {
        file->update([&](profile::IniDocument& doc) -> profile::Error {
            for (const auto& [chiave, valore] : daRiscrivere)
                doc.set(kSezioneSaldi, chiave, valore);
            return std::nullopt;
        });
        file->flush();
    }
    return saldi;
}

bool SalvaSaldiCasse(const std::vector<TSaldoCassa>& saldi)
{
    std::optional<profile::IniFile> file = fileConti();
    if (!file) {
        erroreSalvataggio(kSezioneSaldi, "Le impostazioni non sono disponibili.");
        return false;
    }
    const bool ok = file->update([&](profile::IniDocument& doc) -> profile::Error {
        for (const TSaldoCassa& s : saldi)
            if (profile::Error e = doc.set(kSezioneSaldi, s.Cassa, TestoSaldo(s.Saldo)))
                return "\"" + s.Cassa + "\": " + *e;
        return std::nullopt;
    });
    if (!ok) erroreSalvataggio(kSezioneSaldi, file->error());
    file->flush();
    return ok;
}

} // namespace clinora::core
