// The tills and accounts dialogs' logic.
#include "app/folder/Casse.h"

#include "core/AnStruct.h"
#include "core/Casse.h"
#include "platform/text/Text.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace clinora::folder {

namespace {

// Edits the till list and the cost and revenue account lists in memory, and hands them back to the
// core library when a dialog closes with OK. The constructors fill the lists, the button methods
// act on the selected line, and `CanClose` writes the result. A list is two parallel vectors,
// texts and numbers, so a change to one position must reach both. An account line is
// "code-description" with the budget as its number: `DaRiga` splits it for the account dialog and
// `riga` checks and joins the answer.
std::optional<std::string> chiedi(const char* caption, std::string testo, ui::Owner owner)
{
    ui::InputRequest r;
    r.caption = caption;
    r.label = TImpCasseDialog::kPrompt;
    r.text = std::move(testo);
    r.owner = owner;
    std::optional<std::string> risposta = ui::current().inputText(r);
    if (risposta) *risposta = std::string(core::primiCaratteri(*risposta, TImpCasseDialog::kMaxNome));
    return risposta;
}

// A budget text as a whole number: empty is 0; nothing for any other text that is not one.
std::optional<core::ItemData> budget(std::string_view testo)
{
    // Blanks around the number are dropped first, so a text of blanks counts as empty and gives 0.
    testo = text::trim(testo);
    if (testo.empty()) return 0;
    core::ItemData v = 0;
    const auto [fine, errore] = std::from_chars(testo.data(), testo.data() + testo.size(), v);
    // `from_chars` stops at the first character it can't use and still reports success, so the end
    // is compared too: "12a" reads 12, stops at "a" and is refused. A number too large for the
    // type is refused through `errore`.
    if (errore != std::errc{} || fine != testo.data() + testo.size()) return std::nullopt;
    return v;
}

// The callers check both indexes; nothing is tested here.
void scambia(core::TListBoxData& l, int a, int b)
{
    std::swap(l.Strings[std::size_t(a)], l.Strings[std::size_t(b)]);
    std::swap(l.ItemDatas[std::size_t(a)], l.ItemDatas[std::size_t(b)]);
}

// Text and number go together; otherwise the lines below would take on their neighbours' numbers.
// `i` must be a valid index.
void togli(core::TListBoxData& l, int i)
{
    l.Strings.erase(l.Strings.begin() + i);
    l.ItemDatas.erase(l.ItemDatas.begin() + i);
}

} // namespace

// ---- Tills ----

TImpCasseDialog::TImpCasseDialog(ui::Owner owner) : owner_(owner)
{
    core::RiempiCasse(Lista, 0);
}

void TImpCasseDialog::Modifica()
{
    const int i = Lista.GetSelIndex();
    if (i < 0 || i >= Lista.GetCount()) return;
    const std::optional<std::string> nome = chiedi(kCaptionModifica, Lista.Strings[std::size_t(i)], owner_);
    if (!nome || !core::NomeCassaAmmesso(*nome, owner_)) return;
    // Only the text is replaced: a renamed till keeps its number.
    Lista.Strings[std::size_t(i)] = *nome;
}

void TImpCasseDialog::Nuovo()
{
    const std::optional<std::string> nome = chiedi(kCaptionNuova, {}, owner_);
    if (!nome || !core::NomeCassaAmmesso(*nome, owner_)) return;
    // The search starts one above the last line's number and moves on while the number is taken,
    // as the lines need not be in number order. With 0, 2, 1 it starts at 2, finds it used and
    // takes 3. An empty list starts at 0.
    core::ItemData numero = Lista.GetCount() == 0 ? 0 : Lista.ItemDatas.back() + 1;
    while (std::find(Lista.ItemDatas.begin(), Lista.ItemDatas.end(), numero) != Lista.ItemDatas.end())
        ++numero;
    Lista.Select(Lista.AddString(*nome, numero));
}

void TImpCasseDialog::Elimina()
{
    const int i = Lista.GetSelIndex();
    if (i < 0 || i >= Lista.GetCount()) return;
    if (ui::messageBox(kChiediElimina, Lista.Strings[std::size_t(i)], ui::Icon::None, ui::Buttons::OkCancel,
                       owner_) != ui::Answer::Ok)
        return;
    togli(Lista, i);
    Lista.Select(0);
}

bool TImpCasseDialog::CanClose()
{
    return core::SalvaCasse(Lista);
}

// ---- One account ----

bool TModContoDlg::CanClose() const
{
    // This tests whether there is a number, not its value, so 0 or an empty field passes.
    if (budget(Budget)) return true;
    ui::messageBox("Il budget deve essere un numero intero", "Attenzione", ui::Icon::Warning, ui::Buttons::Ok,
                   owner_);
    return false;
}

// ---- Accounts ----

TImpContiDialog::TImpContiDialog(ui::Owner owner) : owner_(owner)
{
    core::RiempiContiCosto(costi_);
    core::RiempiContiRicavo(ricavi_);
}

void TImpContiDialog::CambiaTipo(int tipo)
{
    // Values other than 1 select the cost list, so `tipo_` stays 0 or 1.
    tipo_ = tipo == 1 ? 1 : 0;
}

void TImpContiDialog::DaRiga(const std::string& riga, core::ItemData budget, TModContoDlg& d)
{
    // Only the first "-" separates: "A1-Rent-shop" gives the code "A1" and the description
    // "Rent-shop".
    const std::size_t trattino = riga.find('-');
    d.Sigla = trattino == std::string::npos ? std::string() : riga.substr(0, trattino);
    d.Descrizione = trattino == std::string::npos ? std::string() : riga.substr(trattino + 1);
    d.Budget = std::to_string(budget);
}

bool TImpContiDialog::riga(const TModContoDlg& d, std::string& testo, core::ItemData& valore) const
{
    // Trimmed before it is cut, so leading blanks don't use up the characters of the code.
    const std::string sigla(core::primiCaratteri(text::trim(d.Sigla), TModContoDlg::kMaxSigla));
    const std::string descrizione(core::primiCaratteri(d.Descrizione, TModContoDlg::kMaxDescrizione));
    if (sigla.empty() || descrizione.empty()) return false;
    if (descrizione.find(',') != std::string::npos) {
        ui::messageBox(kVirgola, "Attenzione", ui::Icon::Warning, ui::Buttons::Ok, owner_);
        return false;
    }
    // The code is what stands before the first "-" of the line: one inside it would cut it short.
    if (sigla.find('-') != std::string::npos) {
        ui::messageBox(kTrattino, "Attenzione", ui::Icon::Warning, ui::Buttons::Ok, owner_);
        return false;
    }
    if (!core::SiglaContoAmmessa(sigla, owner_)) return false;
    testo = sigla + "-" + descrizione;
    // The fallback to 0 only matters for a text that `TModContoDlg::CanClose` would have refused.
    valore = budget(d.Budget).value_or(0);
    return true;
}

void TImpContiDialog::Modifica()
{
    core::TListBoxData& l = Lista();
    const int i = l.GetSelIndex();
    if (i < 0 || i >= l.GetCount()) return;
    // The dialog works on a copy; the line changes only after `riga` has accepted the answer, text
    // and budget together.
    TModContoDlg d(owner_);
    DaRiga(l.Strings[std::size_t(i)], l.GetItemData(i), d);
    if (!ui::dialogs().run(d)) return;
    std::string testo;
    core::ItemData valore = 0;
    if (!riga(d, testo, valore)) return;
    l.Strings[std::size_t(i)] = testo;
    l.ItemDatas[std::size_t(i)] = valore;
}

void TImpContiDialog::Nuovo()
{
    TModContoDlg d(owner_);
    if (!ui::dialogs().run(d)) return;
    std::string testo;
    core::ItemData valore = 0;
    if (!riga(d, testo, valore)) return;
    Lista().Select(Lista().AddString(testo, valore));
}

void TImpContiDialog::Elimina()
{
    core::TListBoxData& l = Lista();
    const int i = l.GetSelIndex();
    if (i < 0 || i >= l.GetCount()) return;
    if (ui::messageBox(kChiediElimina, l.Strings[std::size_t(i)], ui::Icon::None, ui::Buttons::OkCancel,
                       owner_) != ui::Answer::Ok)
        return;
    togli(l, i);
    l.Select(std::max(i - 1, 0));
}

void TImpContiDialog::Su()
{
    core::TListBoxData& l = Lista();
    const int i = l.GetSelIndex();
    if (i <= 0 || i >= l.GetCount()) return;
    scambia(l, i, i - 1);
    // The selection follows the moved line, so pressing the button again moves the same account
    // further.
    l.Select(i - 1);
}

void TImpContiDialog::Giu()
{
    core::TListBoxData& l = Lista();
    const int i = l.GetSelIndex();
    if (i < 0 || i + 1 >= l.GetCount()) return;
    scambia(l, i, i + 1);
    l.Select(i + 1);
}

bool TImpContiDialog::CanClose()
{
    // The costs are written only once the revenue accounts have been accepted.
    return core::SalvaContiRicavo(ricavi_) && core::SalvaContiCosto(costi_);
}

} // namespace clinora::folder
