// The operations of the code tree: editing through the code dialogs, the price questions that keep a
// main code's price and its attachments' prices exclusive, copy and paste of blocks, the percentage
// change, the texts of the tree and of the printout, and the save.
#include "core/ItemCod.h"

#include "core/CodicDialog.h"
#include "core/FileDBCod.h"
#include "core/IncollaDial.h"
#include "core/PercentualeDial.h"
#include "core/PrezziStruct.h"
#include "dbkit/ChkRslt.h"
#include "dbkit/FileIni.h"
#include "dbkit/Money.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <limits>
#include <sstream>

namespace clinora::core {

namespace {

constexpr const char* kAvvertenza = "Avvertenza";
constexpr const char* kDomandaAllegato =
    "Inserendo il prezzo verra' annullato\nil prezzo principale.\nContinuare";
constexpr const char* kDomandaPrincipale =
    "Inserendo un prezzo verranno annullati\ntutti i prezzi dipendenti.\nContinuare";
constexpr const char* kDomandaIncolla =
    "Inserendo un allegato con prezzo verra' annullato\nil prezzo principale.\nContinuare";

// Anything but Ok counts as a refusal. The callers ask before they clear a price, so a refusal
// leaves the stored prices as they were.
bool chiedi(const char* testo, ui::Owner owner)
{
    return ui::messageBox(testo, kAvvertenza, ui::Icon::Question, ui::Buttons::OkCancel, owner) ==
           ui::Answer::Ok;
}

// `testo` padded with blanks to `colonne` characters, on the right or (allineaDestra) on the left.
std::string colonna(const std::string& testo, std::size_t colonne, bool allineaDestra = false)
{
    // The width is counted in characters, not bytes, so accented letters do not shift the columns.
    // Text already at or over the width comes back whole, never cut: "AB" in 6 columns gets four
    // blanks, while a seven-character text pushes the rest of the line along.
    const std::size_t n = Caratteri(testo);
    if (n >= colonne) return testo;
    const std::string blank(colonne - n, ' ');
    return allineaDestra ? blank + testo : testo + blank;
}

std::string prezzoTesto(const TCodiciRec& r)
{
    return dbkit::Punteggia(std::string_view(r.Prezzo), r.Valuta);
}

// Whether the euro setting of the accounts settings asks new codes in euro.
bool nuoviInEuro()
{
    // Without a settings object, or without the key, the answer is no and a new code keeps the
    // record's default currency.
    dbkit::CFileIni* ini = dbkit::cFileIni();
    if (!ini) return false;
    profile::IniFile f(path::toNative(ini->GetFileIni(dbkit::e_sec_type::Fatture)));
    return f.readInt("Valuta", "Euro", 0) != 0;
}

// Every caller passes a local record rather than a node's own, so a cancelled dialog leaves the
// tree untouched.
bool dialogoCodice(ui::Owner owner, int risorsa, const char* caption, const std::vector<std::string>& codici,
                   const std::vector<std::string>& nomi, TCodiciRec& rec)
{
    TCodicDialog d(owner, risorsa, codici, nomi, rec);
    d.caption = caption;
    d.SetupWindow();
    return ui::dialogs().run(d);
}

// A code needs both its letters and a description. The callers treat an incomplete record like a
// cancelled dialog and show no box for it.
bool completo(const TCodiciRec& r)
{
    return !r.Terapia.empty() && !r.Descrizione.empty();
}

// Visits each main code before its attachments, deleted nodes included. `f` must not add or remove
// nodes, since the loops run directly over the owning vectors.
template <typename F> void perOgniNodo(const std::vector<std::unique_ptr<ItemCod>>& codici, F&& f)
{
    for (const auto& p : codici) {
        f(*p);
        for (const auto& a : p->Allegati())
            f(*a);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// ItemCod

ItemCod::ItemCod(const TCodiciRec& rec, ItemCod* padre) : Rec(rec), padre_(padre), memorizzato_(rec) {}

// The key of the row as last read or written, which differs from the key in `Rec` once the code
// has been renamed. Nothing for a node that has no row in the table, and the save then inserts it.
std::optional<ChiaveCodice> ItemCod::Memorizzato() const
{
    if (!memorizzato_) return std::nullopt;
    return ChiaveCodice{memorizzato_->Terapia, memorizzato_->Progressivo};
}

// The constructor treats `rec` as a row already stored. Code that adds a truly new attachment must
// therefore set its state to Nuovo and clear the stored record afterwards, as Aggiungi and the
// paste do.
ItemCod* ItemCod::AggiungiDato(const TCodiciRec& rec)
{
    allegati_.push_back(std::make_unique<ItemCod>(rec, this));
    return allegati_.back().get();
}

// Counts the steps up to the root: 0 for a main code and also for null, 1 for an attachment.
int ItemCod::CalcolaLivello(const ItemCod* nodo)
{
    int n = 0;
    for (const ItemCod* p = nodo ? nodo->padre_ : nullptr; p; p = p->padre_)
        ++n;
    return n;
}

// Matches by address and destroys the node, so pointers to it are dead after a true result. A node
// that is not a direct attachment gives false and nothing changes.
bool ItemCod::Distruggi(const ItemCod* allegato)
{
    auto it =
        std::find_if(allegati_.begin(), allegati_.end(), [&](const auto& a) { return a.get() == allegato; });
    if (it == allegati_.end()) return false;
    allegati_.erase(it);
    return true;
}

bool ItemCod::HasItem() const
{
    return std::any_of(allegati_.begin(), allegati_.end(),
                       [](const auto& a) { return a->azione_ != Cancellato; });
}

void ItemCod::SetAzione(azione a)
{
    // Deleted and new are sticky: a new node must still be inserted and a deleted one still
    // removed, whatever edits follow. The early return also stops the cascade, so the attachments
    // of such a node keep their own states.
    if (azione_ == Cancellato || azione_ == Nuovo) return;
    azione_ = a;
    for (auto& al : allegati_)
        al->SetAzione(a);
}

// Drops the attachments that were never stored. SetAzione would leave them in state Nuovo, and the
// save would then insert them under a code being deleted. It has to run before the node is marked
// Cancellato.
void ItemCod::Cancella()
{
    // Runs backwards because each erase shifts the elements after it.
    for (std::size_t i = allegati_.size(); i-- > 0;)
        if (allegati_[i]->azione_ == Nuovo)
            allegati_.erase(allegati_.begin() + static_cast<std::ptrdiff_t>(i));
}

ItemCod* ItemCod::Principale()
{
    ItemCod* p = this;
    while (p->padre_)
        p = p->padre_;
    return p;
}

std::optional<std::int16_t> ItemCod::prossimoProgressivo(ui::Owner owner) const
{
    // Deleted attachments count too, because their rows hold their numbers until the save. Gaps
    // are not filled: numbers 1 and 3 give 4, and a code without attachments gives 1. The maximum
    // is held in 32 bits so that adding one cannot overflow before the limit test.
    std::int32_t massimo = 0;
    for (const auto& a : allegati_)
        massimo = std::max<std::int32_t>(massimo, a->Rec.Progressivo);
    // At 32767 the next number would not fit the 16-bit field, so the request is refused with a
    // box and nothing is returned.
    if (massimo >= std::numeric_limits<std::int16_t>::max()) {
        ui::messageBox("Non è possibile aggiungere altri allegati alla sigla " + Rec.Terapia, "Errore",
                       ui::Icon::Error, ui::Buttons::Ok, owner);
        return std::nullopt;
    }
    return static_cast<std::int16_t>(massimo + 1);
}

bool ItemCod::Modifica(ui::Owner owner, bool& cambiato, const TFileDBCod& file,
                       const std::vector<std::string>& codici, const std::vector<std::string>& nomi)
{
    const bool allegato = padre_ != nullptr;
    // The dialog works on a copy. `Rec` takes it over only after every check and question has
    // passed.
    TCodiciRec buffer = Rec;
    // A main code that has attachments is edited with the attachment form of the dialog, as an
    // attachment itself is.
    const int risorsa =
        allegato || !allegati_.empty() ? TCodicDialog::RisorsaAllegato : TCodicDialog::RisorsaCodice;
    if (!dialogoCodice(owner, risorsa,
                       allegato ? TCodicDialog::kCaptionModificaAllegato : TCodicDialog::kCaptionModifica,
                       codici, nomi, buffer))
        return false;
    if (!completo(buffer)) return false;

    // A new code must be free: refused before any price question, so a refusal changes nothing.
    if (buffer.Terapia != Rec.Terapia && file.Codici.IsTerapiaEsistente(buffer.Terapia, owner, this))
        return false;

    // Only a new price other than zero can clash with the other level. Going from "50" to "0" asks
    // nothing; going from "0" to "50" asks when the other level already carries a price.
    const bool prezzoCambiato = buffer.prezzo() != 0 && buffer.Prezzo != Rec.Prezzo;
    if (prezzoCambiato && allegato) {
        if (padre_->Rec.prezzo() != 0) {
            if (!chiedi(kDomandaAllegato, owner)) return false;
            // The parent's price is cleared only after the user agrees. Marking the parent also
            // marks its stored attachments as modified, so the save writes them again too.
            padre_->Rec.Prezzo = "0";
            padre_->SetAzione(Modificato);
        }
    } else if (prezzoCambiato) {
        // One priced attachment is enough to ask. After Ok the prices of the attachments go to
        // "0", so the main code's price is the only one left.
        const bool prezziDipendenti = std::any_of(allegati_.begin(), allegati_.end(),
                                                  [](const auto& a) { return a->Rec.prezzo() != 0; });
        if (prezziDipendenti) {
            if (!chiedi(kDomandaPrincipale, owner)) return false;
            for (auto& a : allegati_)
                if (a->Rec.prezzo() != 0) {
                    a->Rec.Prezzo = "0";
                    a->SetAzione(Modificato);
                }
        }
    }

    // The number is part of the row's key and is not the dialog's to change: a main code has 0 and
    // an attachment keeps the one it had.
    if (!allegato)
        buffer.Progressivo = 0;
    else
        buffer.Progressivo = Rec.Progressivo;
    Rec = buffer;
    // On a main code this marks its stored attachments as well. A node still in state Nuovo stays
    // so and is inserted with the new data.
    SetAzione(Modificato);
    cambiato = true;
    return true;
}

bool ItemCod::Aggiungi(ui::Owner owner, const std::vector<std::string>& codici,
                       const std::vector<std::string>& nomi)
{
    // The tree has two levels only, so an attachment cannot take attachments of its own.
    if (padre_) return false;
    TCodiciRec r;
    r.Prezzo = "0";
    r.Terapia = Rec.Terapia;
    r.Tipo = Rec.Tipo;
    r.Convenzione = Rec.Convenzione;
    r.Valuta = Rec.Valuta;
    if (!dialogoCodice(owner, TCodicDialog::RisorsaAllegato, TCodicDialog::kCaptionAggiungiAllegato, codici,
                       nomi, r))
        return false;
    if (!completo(r)) return false;
    // The number is obtained before the price question, so a code with no numbers left is refused
    // while its own price is still intact.
    const auto progressivo = prossimoProgressivo(owner);
    if (!progressivo) return false;
    // With 50 on the main code and 20 on the attachment, the user is asked, and on Ok the main
    // price becomes "0". If either price is zero there is no clash and no question.
    if (Rec.prezzo() != 0 && r.prezzo() != 0) {
        if (!chiedi(kDomandaAllegato, owner)) return false;
        Rec.Prezzo = "0";
        SetAzione(Modificato);
    }
    // The code is set again after the dialog, whatever was entered there, because attachments are
    // tied to their main code only by sharing its letters when the table is loaded.
    r.Terapia = Rec.Terapia;
    r.Progressivo = *progressivo;
    ItemCod* nuovo = AggiungiDato(r);
    nuovo->azione_ = Nuovo;
    // Without a stored record the node has no key, so nothing takes it for an existing row.
    nuovo->memorizzato_.reset();
    return true;
}

std::vector<std::uint8_t> ItemCod::Blocco() const
{
    // Slot 0 holds the node itself and slot i + 1 its attachment i. A deleted attachment leaves
    // its slot zeroed instead of closing the gap: with three attachments and the second deleted,
    // the block still has four slots and the third is blank.
    std::vector<std::uint8_t> b((allegati_.size() + 1) * kDimensioneSlot, 0);
    ScriviSlot(Rec, std::span<std::uint8_t>(b).subspan(0, kDimensioneSlot));
    for (std::size_t i = 0; i < allegati_.size(); ++i)
        if (allegati_[i]->azione_ != Cancellato)
            ScriviSlot(allegati_[i]->Rec,
                       std::span<std::uint8_t>(b).subspan((i + 1) * kDimensioneSlot, kDimensioneSlot));
    return b;
}

bool ItemCod::ToClipboard() const
{
    ui::ClipboardContent c;
    // The block does not say which level was copied. The text beside it does, and FromClipboard
    // reads it to choose between adding an attachment and creating a main code.
    c.text = std::string(padre_ ? kTestoLivello1 : kTestoLivello0);
    c.items.push_back(ui::ClipboardItem{std::string(kFormatoCodici), Blocco()});
    return ui::current().setClipboard(c);
}

// Deleted attachments are left out, so the sum follows a deletion at once, before the save.
double ItemCod::SommaAllegati() const
{
    double somma = 0;
    for (const auto& a : allegati_)
        if (a->azione_ != Cancellato) somma += a->Rec.prezzo();
    return somma;
}

// Fields are separated by tabs. A main code without a price shows the sum of its attachments in
// brackets, such as (70) for 50 and 20, narrowed to single precision after adding. An attachment
// without a price prints its description alone.
std::string ItemCod::ComponiLineaStampa() const
{
    const double p = Rec.prezzo();
    if (padre_)
        return p != 0 ? Rec.Descrizione + "\t" + prezzoTesto(Rec) + "\t" + Rec.Valuta : Rec.Descrizione;
    const std::string importo =
        p != 0
            ? prezzoTesto(Rec)
            : "(" + dbkit::Punteggia(static_cast<double>(static_cast<float>(SommaAllegati())), Rec.Valuta) +
                  ")";
    return Rec.Terapia + "\t" + Rec.Descrizione + "\t" + importo + "\t" + Rec.Valuta;
}

// Lays the node out in fixed columns: 6 for the code, 57 for the description and 10 for the price
// of a main code; 61 and 10 for an attachment, which shows no code.
std::string ItemCod::TestoVisualizzato() const
{
    const double p = Rec.prezzo();
    if (padre_) {
        std::string t = colonna(Rec.Descrizione, 61);
        if (p != 0) t += colonna(prezzoTesto(Rec), 10, true) + colonna(Rec.Valuta, 3, true);
        return t;
    }
    std::string t = colonna(Rec.Terapia, 6) + colonna(Rec.Descrizione, 57);
    if (p != 0) {
        t += colonna(prezzoTesto(Rec), 10, true);
    } else {
        // Summed in single precision, as the tree always showed it.
        float somma = 0;
        for (const auto& a : allegati_)
            if (a->azione_ != Cancellato) somma += static_cast<float>(a->Rec.prezzo());
        // One column wider than a plain price, so the closing bracket falls outside and the last
        // digit stands in line with the prices that have no brackets.
        t += colonna("(" + dbkit::Punteggia(static_cast<double>(somma), Rec.Valuta) + ")", 11, true);
    }
    return t + colonna(Rec.Valuta, 3, true);
}

std::ostream& operator<<(std::ostream& os, const ItemCod& nodo)
{
    return os << nodo.TestoVisualizzato();
}

// ---------------------------------------------------------------------------------------------------
// ArrayOfItemCod

std::size_t ArrayOfItemCod::ContaAttivi() const
{
    return static_cast<std::size_t>(std::count_if(
        codici_.begin(), codici_.end(), [](const auto& p) { return p->Azione() != ItemCod::Cancellato; }));
}

// Attachments are examined as well as main codes, so one changed attachment is enough to make the
// list need a save.
bool ArrayOfItemCod::Modificato() const
{
    bool m = false;
    perOgniNodo(codici_, [&](const ItemCod& n) { m = m || n.Azione() != ItemCod::Salvato; });
    return m;
}

void ArrayOfItemCod::Flush()
{
    while (!codici_.empty())
        codici_.pop_back();
}

bool ArrayOfItemCod::Elimina(const ItemCod* principale)
{
    auto it =
        std::find_if(codici_.begin(), codici_.end(), [&](const auto& p) { return p.get() == principale; });
    if (it == codici_.end()) return false;
    codici_.erase(it);
    return true;
}

// Takes ownership. The returned pointer stays valid while the list grows, because the vector moves
// the owning pointers and not the nodes.
ItemCod* ArrayOfItemCod::Aggiungi(std::unique_ptr<ItemCod> principale)
{
    codici_.push_back(std::move(principale));
    return codici_.back().get();
}

bool ArrayOfItemCod::CaricaItem(TFileDBCod& file, const std::string& tipoPredefinito)
{
    // The old tree goes first, so a file that is not open leaves the list empty as well as giving
    // false.
    Flush();
    if (!file.Aperto()) return false;
    file.gotoBegin();
    TCodiciRec r;
    ItemCod* ultimo = nullptr;
    while (file.IsRecord(r, tipoPredefinito)) {
        // Rows are grouped by runs of the same code, and the first row of a run becomes the main
        // code. Rows (A,0), (A,1), (B,0) give A with one attachment, then B. This relies on the
        // file delivering the rows of a code next to each other.
        if (!ultimo || r.Terapia != ultimo->Rec.Terapia)
            ultimo = Aggiungi(std::make_unique<ItemCod>(r));
        else
            ultimo->AggiungiDato(r);
    }
    return true;
}

namespace {

// The writes of one save, gathered before anything is written.
struct Piano
{
    // Keys are copied here, while the other two lists point into the tree. No node may be removed
    // between the planning and the end of the writes.
    std::vector<ChiaveCodice> cancellazioni;
    // Stored nodes written again: in place, or under a new key (renamed).
    std::vector<ItemCod*> riscritture;
    // Points at the nodes' own records, so they are written with the contents they have when the
    // plan runs.
    std::vector<const TCodiciRec*> aggiunte;
};

// A stored row that another workstation changed or deleted since its node read it.
struct Conflitto
{
    ItemCod* nodo;
    std::optional<TCodiciRec> ora; // the row as it is now; nothing: deleted
};

// False for a renamed node, and also for one without a stored row.
bool stessaChiave(const ItemCod& n)
{
    const auto chiave = n.Memorizzato();
    return chiave && *chiave == ChiaveCodice{n.Rec.Terapia, n.Rec.Progressivo};
}

// Sorts one node into at most one list. The stored key decides together with the state: a deleted
// node without a key has no row to remove, and a modified node without one, such as a row found
// deleted elsewhere, becomes an insertion.
void pianifica(ItemCod& n, Piano& piano)
{
    const auto chiave = n.Memorizzato();
    switch (n.Azione()) {
    case ItemCod::Cancellato:
        if (chiave) piano.cancellazioni.push_back(*chiave);
        break;
    case ItemCod::Nuovo:
        piano.aggiunte.push_back(&n.Rec);
        break;
    case ItemCod::Modificato:
    case ItemCod::Salvato:
        // A node in state Salvato is written too when its key no longer matches its row; otherwise
        // it needs nothing.
        if (!chiave)
            piano.aggiunte.push_back(&n.Rec);
        else if (!stessaChiave(n) || n.Azione() == ItemCod::Modificato)
            piano.riscritture.push_back(&n);
        break;
    }
}

// The same record as far as the table tells: prices by value, the currency by its euro mark.
bool stessoRecord(const TCodiciRec& a, const TCodiciRec& b)
{
    return a.Terapia == b.Terapia && a.Progressivo == b.Progressivo && a.Descrizione == b.Descrizione &&
           a.prezzo() == b.prezzo() && a.Tempo == b.Tempo && a.Convenzione == b.Convenzione &&
           a.isEuro() == b.isEuro() && a.Tipo == b.Tipo;
}

// The node's record over the row as it is now: a field this user changed and the other workstation
// left alone keeps this user's value; every other field takes the row's.
TCodiciRec unisci(const TCodiciRec& letto, const TCodiciRec& mio, const TCodiciRec& ora)
{
    // Starts from the current row, so when both sides changed the same field the other workstation
    // wins. If this user raised a price from 50 to 60 while the other changed the description, the
    // result has both; if the other set the price to 55, it is 55.
    TCodiciRec r = ora;
    auto campo = [&](auto TCodiciRec::*m, bool mioUguale, bool loroUguale) {
        if (!mioUguale && loroUguale) r.*m = mio.*m;
    };
    // The key is where the row was found: only this user can have changed it.
    campo(&TCodiciRec::Terapia, mio.Terapia == letto.Terapia, true);
    campo(&TCodiciRec::Progressivo, mio.Progressivo == letto.Progressivo, true);
    campo(&TCodiciRec::Descrizione, mio.Descrizione == letto.Descrizione,
          ora.Descrizione == letto.Descrizione);
    // Price and currency go together: the price text is written in its currency.
    const bool prezzoMio = mio.prezzo() == letto.prezzo() && mio.isEuro() == letto.isEuro();
    const bool prezzoLoro = ora.prezzo() == letto.prezzo() && ora.isEuro() == letto.isEuro();
    campo(&TCodiciRec::Prezzo, prezzoMio, prezzoLoro);
    campo(&TCodiciRec::Valuta, prezzoMio, prezzoLoro);
    campo(&TCodiciRec::Tempo, mio.Tempo == letto.Tempo, ora.Tempo == letto.Tempo);
    campo(&TCodiciRec::Convenzione, mio.Convenzione == letto.Convenzione,
          ora.Convenzione == letto.Convenzione);
    campo(&TCodiciRec::Tipo, mio.Tipo == letto.Tipo, ora.Tipo == letto.Tipo);
    return r;
}

// The stored rows that the save writes over or moves, compared with what their nodes read; false on
// an engine failure (told).
bool verifica(const Piano& piano, TFileDBCod& file, std::vector<Conflitto>& conflitti)
{
    // Nodes in this list have a stored record, as pianifica puts them here only when they have a
    // key. The search uses that key because the row of a renamed code still stands under the old
    // one.
    for (ItemCod* n : piano.riscritture) {
        const TCodiciRec& letto = *n->RecordMemorizzato();
        switch (file.Trova(*n->Memorizzato())) {
        case engine::rc::Ok: {
            TCodiciRec ora;
            file.LeggiCorrente(ora, letto.Tipo); // a blank kind reads as the node read it
            if (!stessoRecord(ora, letto)) conflitti.push_back({n, ora});
            break;
        }
        case engine::rc::RecordNotFound:
            conflitti.push_back({n, std::nullopt});
            break;
        default:
            return false;
        }
    }
    return true;
}

// The order frees keys before they are taken. Deletions go first, so a deleted code's letters can
// serve a new one. All renamed rows are then removed before any is inserted again, so two codes
// that swap letters do not collide. The first failure stops the run, and the caller's transaction
// undoes what was written.
bool esegui(const Piano& piano, TFileDBCod& file)
{
    for (const auto& k : piano.cancellazioni)
        if (!file.CancellaRecord(k)) return false;
    for (const ItemCod* n : piano.riscritture)
        if (!stessaChiave(*n) && !file.CancellaRecord(*n->Memorizzato())) return false;
    for (const ItemCod* n : piano.riscritture)
        if (stessaChiave(*n) && !(file.Posiziona(*n->Memorizzato()) && file.Salva(n->Rec))) return false;
    for (const ItemCod* n : piano.riscritture)
        if (!stessaChiave(*n) && !file.NuovoRecord(n->Rec)) return false;
    for (const TCodiciRec* rec : piano.aggiunte)
        if (!file.NuovoRecord(*rec)) return false;
    return true;
}

// "La sigla X" or "La sigla X, allegato n", by the key the node was stored under.
std::string nomeNodo(const ItemCod& n)
{
    const ChiaveCodice k = n.Memorizzato().value_or(ChiaveCodice{n.Rec.Terapia, n.Rec.Progressivo});
    return "La sigla " + k.Terapia + (k.Progressivo ? ", allegato " + std::to_string(k.Progressivo) : "");
}

} // namespace

bool ArrayOfItemCod::SalvaItem(TFileDBCod& file, ui::Owner owner)
{
    if (!file.Aperto() || !file.Cursore() || !file.Db()) return false;
    // With nothing pending no transaction is opened, and the save counts as successful.
    if (!Modificato()) return true;
    ui::WaitCursor attesa;

    Piano piano;
    perOgniNodo(codici_, [&](ItemCod& n) { pianifica(n, piano); });
    bool scritto = false;
    std::vector<Conflitto> conflitti;
    {
        // The transaction keeps other writers off the table from the check to the commit.
        engine::Transaction t(*file.Db(), {file.Cursore()});
        // The steps run left to right and stop at the first that fails, so nothing is written
        // while a conflict stands and the commit comes only after every write succeeded.
        if (dbkit::ChkRslt(t.result(), "Transaction") == 0)
            scritto = verifica(piano, file, conflitti) && conflitti.empty() && esegui(piano, file) &&
                      dbkit::ChkRslt(t.commit(), "Commit") == 0;
    } // an uncommitted transaction rolls back here
    // The boxes come after the transaction's block, so the table is not held while the user reads
    // them.
    if (!conflitti.empty()) {
        std::string testo = "Il listino non è stato salvato: nessuna modifica è stata scritta.\n";
        for (const Conflitto& c : conflitti) {
            ItemCod& n = *c.nodo;
            testo += "\n" + nomeNodo(n);
            if (!c.ora) {
                testo += " è stata eliminata da un'altra postazione: salvando di nuovo verrà reinserita.";
                n.memorizzato_.reset(); // a new record at the next save
            } else {
                testo += " è stata modificata da un'altra postazione: ora ne mostra anche le modifiche.";
                // The merge needs the record as first read, so it must run before the stored
                // record is replaced. With the current row as the new base, the next save finds no
                // conflict unless the row has changed again.
                n.Rec = unisci(*n.memorizzato_, n.Rec, *c.ora);
                n.memorizzato_ = *c.ora;
            }
        }
        ui::messageBox(testo + "\n\nLe modifiche restano da salvare.", "Attenzione", ui::Icon::Warning,
                       ui::Buttons::Ok, owner);
        return false;
    }
    if (!scritto) {
        ui::messageBox("Il listino non è stato salvato: nessuna modifica è stata scritta.\n"
                       "Le modifiche restano da salvare.",
                       "Errore", ui::Icon::Error, ui::Buttons::Ok, owner);
        return false;
    }

    // Only after the commit does the tree follow the table: deleted nodes go and the rest count as
    // stored. Before this point a failed save would have lost the pending changes.
    for (std::size_t i = codici_.size(); i-- > 0;) {
        ItemCod& p = *codici_[i];
        if (p.azione_ == ItemCod::Cancellato) {
            codici_.erase(codici_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        for (std::size_t j = p.allegati_.size(); j-- > 0;) {
            ItemCod& a = *p.allegati_[j];
            if (a.azione_ == ItemCod::Cancellato) {
                p.allegati_.erase(p.allegati_.begin() + static_cast<std::ptrdiff_t>(j));
                continue;
            }
            // Set directly, because SetAzione would leave a new node in state Nuovo and the next
            // save would insert it a second time.
            a.azione_ = ItemCod::Salvato;
            a.memorizzato_ = a.Rec;
        }
        p.azione_ = ItemCod::Salvato;
        p.memorizzato_ = p.Rec;
    }
    return true;
}

// Removes the new nodes at or below `nodo` and keeps the others. When `nodo` itself is new it is
// destroyed with its attachments, so the caller must not use the pointer again.
void ArrayOfItemCod::EliminaNuovi(ItemCod* nodo)
{
    if (!nodo) return;
    if (nodo->azione_ == ItemCod::Nuovo) {
        if (nodo->padre_)
            nodo->padre_->Distruggi(nodo);
        else
            Elimina(nodo);
        return;
    }
    // Backwards, because the recursive call may erase the attachment from this same vector.
    for (std::size_t i = nodo->allegati_.size(); i-- > 0;)
        EliminaNuovi(nodo->allegati_[i].get());
}

bool ArrayOfItemCod::Cancella(ItemCod* nodo)
{
    if (!nodo) return false;
    ItemCod* p = nodo->Principale();
    // A node whose root is not in this list is refused, so a node of another tree is never marked
    // here.
    if (std::none_of(codici_.begin(), codici_.end(), [&](const auto& c) { return c.get() == p; }))
        return false;
    // A new node has no row to delete, so it is destroyed at once and `nodo` is dead afterwards. A
    // stored one stays in the tree, marked, until the save removes its row.
    if (nodo->azione_ == ItemCod::Nuovo) {
        return nodo->padre_ ? nodo->padre_->Distruggi(nodo) : Elimina(nodo);
    }
    nodo->Cancella();
    nodo->SetAzione(ItemCod::Cancellato);
    return true;
}

// Looks at main codes only. Deleted ones are passed over, so their letters can be used again
// before the save; `escluso` keeps a code being edited from matching itself.
const ItemCod* ArrayOfItemCod::TrovaTerapia(const std::string& terapia, const ItemCod* escluso) const
{
    for (const auto& p : codici_)
        if (p.get() != escluso && p->Azione() != ItemCod::Cancellato && p->Rec.Terapia == terapia)
            return p.get();
    return nullptr;
}

bool ArrayOfItemCod::IsTerapiaEsistente(const std::string& terapia, ui::Owner owner,
                                        const ItemCod* escluso) const
{
    if (!TrovaTerapia(terapia, escluso)) return false;
    ui::messageBox("La sigla e' esistente", "Errore", ui::Icon::Error, ui::Buttons::Ok, owner);
    return true;
}

ItemCod* ArrayOfItemCod::NuovoCodice(ui::Owner owner, const std::vector<std::string>& codici,
                                     const std::vector<std::string>& nomi)
{
    TCodiciRec r;
    r.Prezzo = "0";
    if (!codici.empty()) r.Tipo = TagliaCaratteri(codici.front(), TCodiciRec::kMaxTipo);
    if (nuoviInEuro()) r.Valuta = "E";
    if (!dialogoCodice(owner, TCodicDialog::RisorsaCodice, TCodicDialog::kCaptionNuovo, codici, nomi, r))
        return nullptr;
    // Completeness is tested first, so the box about an existing code appears only for a record
    // that could otherwise be added.
    if (!completo(r) || IsTerapiaEsistente(r.Terapia, owner)) return nullptr;
    r.Progressivo = 0;
    auto nodo = std::make_unique<ItemCod>(r);
    nodo->azione_ = ItemCod::Nuovo;
    nodo->memorizzato_.reset();
    return Aggiungi(std::move(nodo));
}

ItemCod* ArrayOfItemCod::FromClipboard(ui::Owner owner, ItemCod* selezionato)
{
    ui::Ui& u = ui::current();
    const auto dati = u.clipboardData(kFormatoCodici);
    if (!dati) return nullptr;
    std::string perche;
    auto blocco = LeggiBlocco(*dati, &perche);
    if (!blocco) {
        ui::messageBox("Il contenuto degli appunti non è un blocco di codici valido (" + perche + ").",
                       "Errore", ui::Icon::Error, ui::Buttons::Ok, owner);
        return nullptr;
    }
    const auto testo = u.clipboardText();
    TCodiciRec rec = blocco->principale;

    if (testo && *testo == kTestoLivello1) {
        if (!selezionato) return nullptr;
        ItemCod* p = selezionato->Principale();
        rec.Terapia = p->Rec.Terapia;
        // As in Aggiungi, the number comes before the price question, so a refusal for lack of
        // numbers leaves the main code's price alone.
        const auto progressivo = p->prossimoProgressivo(owner);
        if (!progressivo) return nullptr;
        if (p->Rec.prezzo() != 0 && rec.prezzo() != 0) {
            if (!chiedi(kDomandaIncolla, owner)) return nullptr;
            p->Rec.Prezzo = "0";
            p->SetAzione(ItemCod::Modificato);
        }
        rec.Progressivo = *progressivo;
        ItemCod* nuovo = p->AggiungiDato(rec);
        nuovo->azione_ = ItemCod::Nuovo;
        nuovo->memorizzato_.reset();
        return nuovo;
    }

    // Text other than the attachment mark, or none, leads here: the block becomes a new main code
    // under letters the user confirms, which must be free.
    TIncollaDial d(owner, TagliaCaratteri(rec.Terapia, TCodiciRec::kMaxTerapia));
    if (!ui::dialogs().run(d) || IsTerapiaEsistente(d.Sigla, owner)) return nullptr;
    rec.Terapia = d.Sigla;
    rec.Progressivo = 0;
    auto nodo = std::make_unique<ItemCod>(rec);
    nodo->azione_ = ItemCod::Nuovo;
    nodo->memorizzato_.reset();
    for (const auto& altro : blocco->altri) {
        // Slots that gave no record, as well as incomplete ones, are skipped. The copied
        // attachments keep their numbers and take only the new code.
        if (!altro || !completo(*altro)) continue;
        TCodiciRec a = *altro;
        a.Terapia = d.Sigla;
        ItemCod* al = nodo->AggiungiDato(a);
        al->azione_ = ItemCod::Nuovo;
        al->memorizzato_.reset();
    }
    return Aggiungi(std::move(nodo));
}

void ArrayOfItemCod::ApplicaPercentuale(int percentuale, int codicePasso)
{
    for (const auto& p : codici_) {
        // The main code and its attachments are treated alike, each from its own price.
        std::vector<ItemCod*> nodi{p.get()};
        for (const auto& a : p->Allegati())
            nodi.push_back(a.get());
        for (ItemCod* n : nodi) {
            double v = n->Rec.prezzo();
            // A zero price means the amount sits on the other level or is not set, so it stays
            // zero and the node is not marked on its own account.
            if (v == 0) continue;
            // A price of 50 with 10 percent gives 50 + 50 * 10 * 0.01 = 55; a negative percentage
            // lowers it.
            v = v + v * percentuale * 0.01;
            if (n->Rec.isEuro()) {
                v = dbkit::RoundTo(v);
                // The step applies to euro prices only. Code 0 or one outside the table leaves the
                // price with just the plain rounding above.
                if (codicePasso > 0 &&
                    codicePasso < static_cast<int>(TPercentualeDial::kArrotondamenti.size()))
                    v = ArrotondaEuro(v, codicePasso);
            }
            n->Rec.Prezzo = dbkit::ltoaE(v, n->Rec.Valuta);
            n->SetAzione(ItemCod::Modificato);
        }
    }
}

bool ArrayOfItemCod::Percentuale(ui::Owner owner)
{
    TPercentualeDial d(owner);
    if (!ui::dialogs().run(d)) return false;
    const int percentuale = d.ValorePercentuale();
    // Zero percent would change no price but mark the codes as modified, so it is treated like a
    // cancelled dialog.
    if (percentuale == 0) return false;
    ApplicaPercentuale(percentuale, d.Arrotondamento);
    return true;
}

void ArrayOfItemCod::Componi(std::vector<std::string>& righe) const
{
    for (const auto& p : codici_) {
        righe.push_back(p->ComponiLineaStampa());
        // The blank first field stands where a main code prints its letters, so the attachment's
        // description, price and currency fall under those of the main code.
        for (const auto& a : p->Allegati())
            righe.push_back(" \t" + a->ComponiLineaStampa());
    }
}

} // namespace clinora::core
