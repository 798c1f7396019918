// The operators dialog's logic and the operators' settings.
#include "core/OperatorDialog.h"

#include "core/ModTerapieDialog.h"
#include "dbkit/FileIni.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Dialogs.h"

#include <charconv>
#include <optional>

namespace clinora::core {

namespace {

// Loads the operators from numbered settings keys into a list, lets the user edit a working copy
// of it and writes that copy back on OK. SetupWindow joins each of the program's lines with its
// percentage into one text, and DividiRiga and CanClose cut that text apart again at the
// separator, so the separator's place carries the structure. SetupWindow has to run before the
// edits because it fills the working list. CanClose builds the file and the new program list in
// the same pass, and the program's list changes once the file is written.
constexpr std::string_view kOperatori = "Operatori", kColori = "Colore Operatori", kPerc = "Perc Operatori",
                           kEsclusi = "Terapie escluse", kSep = " - ";

std::string nomeApplicazione()
{
    return "Clinora";
}

// Reads the leading digits and ignores what follows them: "50%" gives 50. An empty text, a leading
// space or a number too large for the type gives no value, and the callers then fall back on their
// default.
std::optional<long long> numero(std::string_view testo)
{
    long long v = 0;
    const char* fine = testo.data() + testo.size();
    auto [p, ec] = std::from_chars(testo.data(), fine, v);
    if (ec != std::errc{} || p == testo.data()) return std::nullopt;
    return v;
}

} // namespace

std::filesystem::path FileOperatori()
{
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    if (!ini) return {};
    return path::toNative(ini->GetFileIni(dbkit::e_sec_type::Operatori));
}

bool LeggiOperatori(TListBoxData& operatori, const std::filesystem::path& file)
{
    operatori.Clear();
    if (file.empty()) return false;
    const profile::IniFile f(file);
    const std::optional<profile::IniDocument> doc = f.load();
    if (!doc) return false;
    for (int i = 0;; ++i) {
        const std::string chiave = std::to_string(i);
        const std::optional<std::string> riga = doc->get(kOperatori, chiave);
        // The keys must run from 0 without a gap: with "0", "1" and "3" in the section, two
        // operators are read.
        if (!riga || riga->empty()) break;
        const auto colore = numero(doc->get(kColori, chiave).value_or("0"));
        operatori.AddString(*riga, static_cast<std::int32_t>(colore.value_or(0)));
    }
    return true;
}

// "RB - De - Rossi - 40" has its first separator at 2 and its last at 15, which gives code "RB",
// surname "De - Rossi" (10 characters from position 5) and percentage "40".
TOperatore DividiRiga(std::string_view riga)
{
    TOperatore op;
    const std::size_t primo = riga.find(kSep);
    if (primo == std::string_view::npos) {
        op.Sigla = std::string(riga);
        return op;
    }
    op.Sigla = std::string(riga.substr(0, primo));
    const std::size_t ultimo = riga.rfind(kSep);
    // With a single separator the rest is the surname and the percentage is left unset.
    if (ultimo == primo) {
        op.Nome = std::string(riga.substr(primo + kSep.size()));
        return op;
    }
    op.Nome = std::string(riga.substr(primo + kSep.size(), ultimo - primo - kSep.size()));
    op.Percentuale = std::string(riga.substr(ultimo + kSep.size()));
    return op;
}

std::string ComponiRiga(const TOperatore& op)
{
    const long long perc = numero(op.Percentuale).value_or(0);
    return op.Sigla + std::string(kSep) + op.Nome + std::string(kSep) + std::to_string(perc);
}

TOperatorDialog::TOperatorDialog(ui::Owner owner, TListBoxData* operatori, std::filesystem::path file)
    : owner_(owner), operatori_(operatori), file_(std::move(file))
{
}

void TOperatorDialog::SetupWindow()
{
    Lista.Clear();
    ColoreEsclusi = kGrigio;
    std::optional<profile::IniDocument> doc;
    if (!file_.empty()) doc = profile::IniFile(file_).load();
    if (doc) {
        const std::string esclusi = doc->get(kColori, kEsclusi).value_or("");
        // CanClose writes this colour unsigned, so it is read in 64 bits and then narrowed:
        // 4294967295 comes back as -1.
        if (const auto v = numero(esclusi.substr(0, 14))) ColoreEsclusi = static_cast<std::int32_t>(*v);
    }
    if (operatori_)
        for (int i = 0; i < operatori_->GetCount(); ++i) {
            const std::string& testo = operatori_->Strings[static_cast<std::size_t>(i)];
            std::string perc = "0";
            // Percentages are keyed by the operator's code, while colours are keyed by the line's
            // number.
            if (doc)
                if (const auto p = doc->get(kPerc, SiglaOperatore(testo)))
                    if (!p->empty()) perc = *p;
            Lista.AddString(testo + std::string(kSep) + perc, operatori_->GetItemData(i));
        }
    Lista.Select(0);
}

// Callers pass a local operator and write to the list after a true result, so a cancelled or
// incomplete entry leaves the list unchanged.
bool TOperatorDialog::chiedi(TOperatore& op)
{
    TDatiOperatorDialog dialogo(owner_, op);
    if (!ui::dialogs().run(dialogo)) return false;
    if (op.Sigla.empty() || op.Nome.empty()) {
        ui::messageBox("Dati non validi", nomeApplicazione(), ui::Icon::None, ui::Buttons::Ok, owner_);
        return false;
    }
    return true;
}

bool TOperatorDialog::Aggiungi()
{
    TOperatore op;
    op.Percentuale = "0";
    if (!chiedi(op)) return false;
    const int i = Lista.AddString(ComponiRiga(op), op.Colore);
    Lista.Select(i);
    return true;
}

bool TOperatorDialog::Modifica()
{
    const int sel = Lista.GetSelIndex();
    if (sel < 0) return false;
    TOperatore op = DividiRiga(Lista.Strings[static_cast<std::size_t>(sel)]);
    // The line's text holds no colour, so it is fetched from the item data before the dialog
    // opens.
    op.Colore = static_cast<std::int32_t>(Lista.GetItemData(sel));
    if (!chiedi(op)) return false;
    Lista.Strings[static_cast<std::size_t>(sel)] = ComponiRiga(op);
    Lista.ItemDatas[static_cast<std::size_t>(sel)] = op.Colore;
    Lista.Select(sel);
    return true;
}

bool TOperatorDialog::Elimina()
{
    const int sel = Lista.GetSelIndex();
    if (sel < 0) return false;
    const auto i = static_cast<std::size_t>(sel);
    if (ui::messageBox("Elimina Operatore", Lista.Strings[i], ui::Icon::None, ui::Buttons::OkCancel,
                       owner_) != ui::Answer::Ok)
        return false;
    // Texts and item data are parallel: erasing from one alone would give the following operators
    // their neighbour's colour.
    Lista.Strings.erase(Lista.Strings.begin() + sel);
    Lista.ItemDatas.erase(Lista.ItemDatas.begin() + sel);
    // The line that moved up is selected, or the new last one: deleting index 2 of 3 lines selects
    // 1, and deleting the sole line passes -1.
    Lista.Select(sel < Lista.GetCount() ? sel : Lista.GetCount() - 1);
    return true;
}

void TOperatorDialog::ClickEsclusi()
{
    if (const auto c = ScegliColore(ColoreEsclusi, owner_)) ColoreEsclusi = *c;
}

bool TOperatorDialog::CanClose()
{
    TListBoxData nuovi;
    profile::IniFile f(file_);
    const bool scritto = !file_.empty() && f.update([&](profile::IniDocument& d) -> profile::Error {
        // The sections are emptied first so that the keys of deleted operators do not survive
        // beyond the new, shorter numbering.
        d.removeSection(kOperatori);
        d.removeSection(kColori);
        d.removeSection(kPerc);
        for (int i = 0; i < Lista.GetCount(); ++i) {
            const std::string& riga = Lista.Strings[static_cast<std::size_t>(i)];
            const std::string chiave = std::to_string(i);
            const auto colore = static_cast<std::int32_t>(Lista.GetItemData(i));
            // Cut at the last separator: what stands before it, code and surname, is the form
            // LeggiOperatori reads back, and what follows is the percentage.
            const std::size_t taglio = riga.rfind(kSep);
            const std::string prima = taglio == std::string::npos ? riga : riga.substr(0, taglio);
            const std::string dopo = taglio == std::string::npos ? "0" : riga.substr(taglio + kSep.size());
            if (auto e = d.set(kOperatori, chiave, prima)) return e;
            if (auto e = d.set(kColori, chiave, std::to_string(colore))) return e;
            nuovi.AddString(prima, colore);
            const std::string sigla = DividiRiga(riga).Sigla;
            // A code refused here stops the whole update, so neither the file nor the program's
            // list takes the edits.
            if (auto e = TDatiOperatorDialog::ErroreSigla(sigla)) return e;
            if (!sigla.empty())
                if (auto e = d.set(kPerc, sigla, dopo)) return e;
        }
        // This colour shares the section removed above, so it has to be written again even when
        // the user did not change it.
        return d.set(kColori, kEsclusi, std::to_string(static_cast<std::uint32_t>(ColoreEsclusi)));
    });
    if (!scritto) {
        ui::messageBox("Impossibile salvare gli operatori: " +
                           (file_.empty() ? std::string("nessun file") : f.error()),
                       nomeApplicazione(), ui::Icon::Error, ui::Buttons::Ok, owner_);
        return false;
    }
    if (operatori_) *operatori_ = std::move(nuovi);
    return true;
}

} // namespace clinora::core
