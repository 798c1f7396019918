// The new-treatment dialog's logic: teeth, codes, search, details and the insertion into the chart.
#include "core/TerapieDialog.h"

#include "core/AnStruct.h"
#include "core/ArrayOfItem.h"
#include "core/FileDBCod.h"
#include "core/ItemCod.h"
#include "core/SchemaDentiDialog.h"
#include "dbkit/Data.h"
#include "dbkit/FileIni.h"
#include "dbkit/Money.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/text/Text.h"

#include <sstream>
#include <utility>

namespace clinora::core {

namespace {

namespace cd = caselleDenti;
using T = TTrasferimentoTerapia;

// Builds new treatments from a chosen code and the ticked teeth and inserts them into the chart.
// The constructor loads Dati from a template entry, and SetupWindow then fills the code list and
// restores the last chosen row. Clicks on teeth, codes, operators and types write into Dati, which
// aggiungi checks and aggiungiUno turns into a small tree of items. Code rows are addressed by
// their index in righe_, which runs parallel to RigheCodici. The last chosen row lives outside the
// object, so later dialogs in the same run find it.
int& ultimoCodice()
{
    static int i = -1;
    return i;
}

constexpr std::string_view kSezioneExpert = "EXPERT", kChiaveExpert = "Nuova Terapie";

std::optional<profile::IniFile> fileUtente()
{
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    // Without a settings file the callers carry on: the constructor keeps the default of
    // StatoIniziale and Expert toggles without saving.
    if (!ini) return std::nullopt;
    return profile::IniFile(path::toNative(ini->GetFileIni(dbkit::e_sec_type::Utente)));
}

std::vector<std::string> parole(std::string_view testo)
{
    std::vector<std::string> out;
    std::istringstream in{std::string(testo)};
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

} // namespace

int TTerapieDialog::UltimoCodice()
{
    return ultimoCodice();
}
void TTerapieDialog::ImpostaUltimoCodice(int indice)
{
    ultimoCodice() = indice;
}

TTerapieDialog::TTerapieDialog(FinestraCartella* finestra, TFileDBCod* codici, const TListBoxData* operatori,
                               const std::vector<std::string>& tipi, ArrayOfItem* cartella,
                               const std::vector<std::string>* nomi, const Item& modello)
    : finestra_(finestra), owner_(finestra ? finestra->owner() : ui::Owner{}), codici_(codici),
      operatori_(operatori), tipi_(tipi), cartella_(cartella), nomi_(nomi)
{
    if (const auto f = fileUtente()) StatoIniziale = f->readInt(kSezioneExpert, kChiaveExpert, 1);
    // Only 1 (compact) and 2 are meaningful; a stray value in the settings falls back to compact.
    if (StatoIniziale != 1 && StatoIniziale != 2) StatoIniziale = 1;
    const TClinicaRec& r = modello.Rec;
    Dati.Data = r.Data;
    Dati.DataFatto = r.DataFatto;
    Dati.Dottore = r.Dottore;
    Dati.Dente = r.Dente;
    Dati.Tipo = r.Tipo;
    Dati.Colore = r.Colore;
    Dati.Stato = r.Stato != 0;
    Dati.Convenzione = r.Convenzione != 0;
    Dati.Valuta = dbkit::isEuro(r.Valuta) ? "E" : "";
    Dati.Note = r.Note;
}

void TTerapieDialog::SetupWindow()
{
    Compatto = StatoIniziale == 1;
    riempiCodici();
    // The remembered index may come from a longer list, hence the upper check. This runs before
    // the type lookup below because choosing a code replaces Dati.Tipo.
    if (ultimoCodice() >= 0 && ultimoCodice() < static_cast<int>(righe_.size())) {
        SelezionaCodice(ultimoCodice());
    }
    OperatoreScelto = TrovaOperatore(operatori_, Dati.Dottore);
    // A known operator's own colour replaces the one copied from the template.
    if (OperatoreScelto >= 0)
        Dati.Colore = static_cast<std::int32_t>(operatori_->GetItemData(OperatoreScelto));
    TipoScelto = -1;
    for (std::size_t i = 0; i < tipi_.size(); ++i)
        if (tipi_[i] == Dati.Tipo) TipoScelto = static_cast<int>(i);
    if (!Dati.Dente.empty() && nomi_) {
        // The whole text is compared with each name, so "11 12" ticks no box unless a name reads
        // exactly that; Dati.Dente keeps the text either way.
        for (std::size_t p = 0; p < nomi_->size(); ++p)
            if ((*nomi_)[p] == Dati.Dente) {
                const int id = cd::IdDaPosizioneNome(static_cast<int>(p));
                if (id > 0) caselle_[id] = true;
                break;
            }
    }
    Cumula = true;
}

// ---- Teeth ----

bool TTerapieDialog::CasellaVisibile(int id) const
{
    const int p = cd::PosizioneNome(id);
    return p >= 0 && nomi_ && static_cast<std::size_t>(p) < nomi_->size();
}

bool TTerapieDialog::Spuntata(int id) const
{
    auto it = caselle_.find(id);
    return it != caselle_.end() && it->second;
}

std::string TTerapieDialog::Etichetta(int id) const
{
    if (!CasellaVisibile(id)) return {};
    return (*nomi_)[static_cast<std::size_t>(cd::PosizioneNome(id))];
}

void TTerapieDialog::aggiornaTestoDenti()
{
    std::string testo;
    // The text follows the order of the boxes, not of the clicks: ticking 12 and then 11 still
    // lists them by box id.
    for (int id : cd::Denti())
        if (Spuntata(id)) {
            if (!testo.empty()) testo += ' ';
            testo += Etichetta(id);
        }
    Dati.Dente = testo;
}

void TTerapieDialog::ClickDente(int id)
{
    if (!CasellaVisibile(id)) return;
    if (cd::IsGruppo(id)) {
        // A group excludes the single teeth and the other groups, so every tick is dropped before
        // this one is set.
        caselle_.clear();
        caselle_[id] = true;
        Dati.Dente = Etichetta(id);
        return;
    }
    if (!cd::IsDente(id)) return;
    for (int g = cd::Globale; g <= cd::ArcInf; ++g)
        caselle_[g] = false;
    const bool ora = !Spuntata(id);
    caselle_[id] = ora;
    if (ora) {
        std::size_t n = 0;
        for (int d : cd::Denti())
            if (Spuntata(d)) ++n;
        // The new tick is already in the count, so the tooth that goes one over the limit is the
        // one taken back. Unticking skips this check.
        if (n > kMaxDenti) {
            caselle_[id] = false;
            if (Beep) Beep();
        }
    }
    aggiornaTestoDenti();
}

// ---- Codes ----

void TTerapieDialog::riempiCodici()
{
    // The rows hold plain pointers into codici_, so this has to run again whenever its codes are
    // reloaded. Deleted codes are skipped, which means a row index is not a position in the code
    // list.
    righe_.clear();
    RigheCodici.clear();
    CodiceScelto = -1;
    if (!codici_ || !codici_->Aperto()) return;
    for (const auto& c : codici_->Codici.Codici()) {
        if (c->Azione() == ItemCod::Cancellato) continue;
        righe_.push_back(c.get());
        RigheCodici.push_back(c->Rec.Terapia + " - " + c->Rec.Descrizione);
    }
}

const ItemCod* TTerapieDialog::Codice(int indice) const
{
    if (indice < 0 || indice >= static_cast<int>(righe_.size())) return nullptr;
    return righe_[static_cast<std::size_t>(indice)];
}

void TTerapieDialog::mostraDettagli()
{
    // With no code chosen the lists and the total are emptied, but Dati keeps what it held.
    const ItemCod* c = Codice(CodiceScelto);
    RigheAllegati.clear();
    Allegati.clear();
    Totale.clear();
    if (!c) return;
    const TCodiciRec& r = c->Rec;
    Dati.Terapia = r.Terapia;
    Dati.Descrizione = r.Descrizione;
    Dati.Tempo = r.Tempo;
    Dati.Prezzo = r.Prezzo;
    Dati.Tipo = r.Tipo;
    Dati.Valuta = r.isEuro() ? "E" : "";
    Dati.Convenzione = r.Convenzione != 0;
    for (std::size_t i = 0; i < tipi_.size(); ++i)
        if (tipi_[i] == Dati.Tipo) TipoScelto = static_cast<int>(i);
    // The total is the code's price plus its attached codes that are not deleted: 100 with
    // attachments of 20 and 5 shows 125. A zero total stays blank.
    double totale = r.prezzo();
    for (const auto& a : c->Allegati()) {
        if (a->Azione() == ItemCod::Cancellato) continue;
        RigheAllegati.push_back(a->Rec.Descrizione + " - " + a->Rec.Prezzo);
        Allegati.push_back(a->Rec);
        totale += a->Rec.prezzo();
    }
    if (totale != 0)
        Totale = std::string(dbkit::currencyMark(Dati.Valuta, dbkit::MarkStyle::Total)) +
                 dbkit::Punteggia(totale, Dati.Valuta);
}

void TTerapieDialog::SelezionaCodice(int indice)
{
    if (!Codice(indice)) return;
    CodiceScelto = indice;
    mostraDettagli();
    // When the choice comes from typing, CambiaCerca has set occupato_, and the text being typed
    // must not be replaced by the full code found.
    if (!occupato_) {
        occupato_ = true;
        Cerca = Dati.Terapia;
        occupato_ = false;
    }
}

void TTerapieDialog::CambiaCerca(std::string_view testo)
{
    Cerca = std::string(testo);
    if (occupato_) return;
    // Both sides are upper-cased and only the first kCaratteriCerca characters count; the first
    // row starting with them wins. Rows begin with the treatment code, so "ab" can pick "ABL -
    // ...". Empty text or no match leaves the current choice alone.
    const std::string chiave = text::toUpper(core::primiCaratteri(testo, kCaratteriCerca));
    if (chiave.empty()) return;
    for (std::size_t i = 0; i < RigheCodici.size(); ++i)
        if (text::toUpper(RigheCodici[i]).starts_with(chiave)) {
            occupato_ = true;
            SelezionaCodice(static_cast<int>(i));
            occupato_ = false;
            return;
        }
}

bool TTerapieDialog::AltriCodici()
{
    if (!codici_ || !codici_->Apri(owner_)) return false;
    // Refilling also resets CodiceScelto to -1, so Ok refuses until a row of the new list is
    // chosen.
    riempiCodici();
    RigheAllegati.clear();
    Allegati.clear();
    Totale.clear();
    return true;
}

void TTerapieDialog::CambiaOperatore(int indice)
{
    if (!operatori_ || indice < 0 || indice >= operatori_->GetCount()) return;
    OperatoreScelto = indice;
    Dati.Dottore = SiglaOperatore(operatori_->Strings[static_cast<std::size_t>(indice)]);
    Dati.Colore = static_cast<std::int32_t>(operatori_->GetItemData(indice));
}

void TTerapieDialog::CambiaTipo(int indice)
{
    if (indice < 0 || indice >= static_cast<int>(tipi_.size())) return;
    TipoScelto = indice;
    Dati.Tipo = tipi_[static_cast<std::size_t>(indice)];
}

void TTerapieDialog::Expert()
{
    Compatto = !Compatto;
    // The values mirror the test in SetupWindow, where 1 opens the dialog compact.
    if (auto f = fileUtente()) f->writeString(kSezioneExpert, kChiaveExpert, Compatto ? "1" : "2");
}

// ---- Adding ----

bool TTerapieDialog::aggiungiUno(const std::string& denti)
{
    // Three levels are built: an item carrying only the teeth, the treatment below it, and the
    // attached codes below the treatment.
    TClinicaRec perDente;
    perDente.Dente = denti;
    auto dente = std::make_unique<Item>(perDente, nullptr);
    TClinicaRec t;
    t.Dente = denti;
    t.Terapia = Dati.Terapia;
    t.Descrizione = Dati.Descrizione;
    t.Data = Dati.Data;
    t.DataFatto = Dati.DataFatto;
    t.Tempo = Dati.Tempo;
    t.Dottore = Dati.Dottore;
    t.Tipo = Dati.Tipo;
    t.Valuta = Dati.Valuta == "E" ? "E" : "";
    t.Stato = Dati.Stato ? 1 : 0;
    t.Convenzione = Dati.Convenzione ? 1 : 0;
    t.Note = Dati.Note;
    t.Colore = Dati.Colore;
    t.Prezzo = Dati.PrezzoNumero();
    t.Fatto = 0;
    t.Progressivo = 0;
    Item* terapia = dente->AggiungiDato(t);
    std::int16_t progressivo = 0;
    for (const TCodiciRec& a : Allegati) {
        // Each attached code starts as a copy of the treatment, so it shares its teeth, dates,
        // operator, notes and colour; only the fields set below differ. Progressivo numbers them
        // from 1, the treatment itself having 0.
        TClinicaRec s = t;
        s.Descrizione = a.Descrizione;
        s.Tempo = a.Tempo;
        s.Tipo = a.Tipo;
        s.Prezzo = a.prezzo();
        s.Valuta = a.isEuro() ? "E" : "";
        s.Progressivo = ++progressivo;
        terapia->AggiungiDato(s);
    }
    // The tree is handed over last, because the move leaves dente empty.
    return cartella_ ? cartella_->NuovoItem(finestra_, std::move(dente), true) : false;
}

bool TTerapieDialog::aggiungi()
{
    if (!dbkit::ControllaData(Dati.Data, owner_) || !dbkit::ControllaData(Dati.DataFatto, owner_))
        return false;
    if (Dati.Dente.empty() || Dati.Terapia.empty() || Dati.Descrizione.empty()) {
        ui::messageBox(kIncompleti, "", ui::Icon::None, ui::Buttons::Ok, owner_);
        return false;
    }
    if (!T::Ammesso(T::IdPrezzo, Dati.Prezzo) || !T::Ammesso(T::IdDescrizione, Dati.Descrizione) ||
        !T::Ammesso(T::IdTempo, Dati.Tempo) || !T::Ammesso(T::IdNote, Dati.Note)) {
        ui::messageBox("Dati introdotti non validi", "", ui::Icon::None, ui::Buttons::Ok, owner_);
        return false;
    }
    const std::vector<std::string> denti = parole(Dati.Dente);
    // A treatment's teeth are stored in a field of fixed width: a longer text would be cut and no
    // longer match its tooth.
    auto troppoLungo = [](const std::string& s) { return !T::Ammesso(T::IdDente, s); };
    // One word, or Cumula off, gives a single treatment with the whole text; otherwise each word
    // gets its own. "11 12" thus makes two treatments with Cumula on and one with it off.
    if (denti.size() <= 1 || !Cumula) {
        if (troppoLungo(Dati.Dente)) {
            ui::messageBox("Il testo dei denti è troppo lungo", "", ui::Icon::None, ui::Buttons::Ok, owner_);
            return false;
        }
        return aggiungiUno(Dati.Dente);
    }
    // All teeth are measured before the first insertion, so one that is too long stops the
    // operation with nothing added.
    for (const std::string& d : denti)
        if (troppoLungo(d)) {
            ui::messageBox("Il testo dei denti è troppo lungo", "", ui::Icon::None, ui::Buttons::Ok, owner_);
            return false;
        }
    for (const std::string& d : denti)
        if (!aggiungiUno(d)) return false;
    return true;
}

bool TTerapieDialog::Ok()
{
    if (CodiceScelto < 0) {
        ui::messageBox(kNonSelezionata, "", ui::Icon::None, ui::Buttons::Ok, owner_);
        return false;
    }
    // Stored before the checks in aggiungi, so the row is remembered even when the insertion is
    // refused.
    ultimoCodice() = CodiceScelto;
    return aggiungi();
}

bool TTerapieDialog::Aggiungi()
{
    if (!aggiungi()) return false;
    OkAbilitato = false;
    return true;
}

} // namespace clinora::core
