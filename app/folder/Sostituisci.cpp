// The replace-treatments dialog's logic (see Sostituisci.h).
#include "app/folder/Sostituisci.h"

#include "core/AnStruct.h"
#include "core/Item.h"
#include "core/ItemCod.h"
#include "dbkit/Money.h"

#include <algorithm>

namespace clinora::folder {

namespace {

// While the copy is worked on, every money move of the chart goes to the copy's summary.
class RiepilogoCopia final : public core::RiepilogoPrezzi
{
public:
    // Installing returns the summary in force until now, kept so that the destructor can put it
    // back. Instances must therefore end in the reverse order of their creation.
    explicit RiepilogoCopia(core::TPrezziStruct& prezzi)
        : prezzi_(prezzi), prima_(core::InstallaRiepilogo(this))
    {
    }
    ~RiepilogoCopia() override { core::InstallaRiepilogo(prima_); }
    // A copy would reinstall the previous summary a second time when destroyed.
    RiepilogoCopia(const RiepilogoCopia&) = delete;
    RiepilogoCopia& operator=(const RiepilogoCopia&) = delete;
    core::TPrezziStruct* Prezzi() override { return &prezzi_; }

private:
    core::TPrezziStruct& prezzi_;
    core::RiepilogoPrezzi* prima_;
};

// Only treatments directly under a tooth and still to do qualify; done (1) and partly done (2)
// ones are left as they are.
bool daSostituire(const core::Item& t, std::string_view codice)
{
    return t.Livello() == 1 && t.Azione() != core::Item::Cancellato && t.Rec.Fatto == 0 &&
           t.Rec.Terapia == codice;
}

// The price of a code in `valuta`, cents kept.
double prezzoIn(const core::TCodiciRec& rec, std::string_view valuta)
{
    double p = rec.prezzo();
    return dbkit::ConvertiPrezzo(p, valuta, rec.Valuta);
}

// The code's price and those of its attachments, in the code's currency.
double totale(const core::ItemCod& codice)
{
    return codice.Rec.prezzo() + codice.SommaAllegati();
}

} // namespace

// Replacements are tried on copies of the teeth and of the summary, so the real chart stays
// untouched until CanClose repeats them there.
TSostDialog::TSostDialog(ui::Owner owner, core::ArrayOfItem& prestazioni, const core::TFileDBCod& codici,
                         core::TPrezziStruct& prezzi, core::FinestraCartella* finestra)
    : owner_(owner), prestazioni_(prestazioni), codici_(codici), prezzi_(prezzi), finestra_(finestra),
      copia_(std::make_unique<core::ArrayOfItem>()), prezziCopia_(prezzi)
{
    copia_->NomiDenti = prestazioni.NomiDenti;
    for (const auto& dente : prestazioni.Denti())
        (void)copia_->NuovoItem(nullptr, std::make_unique<core::Item>(dente.get(), nullptr),
                                false); // always taken
    riempiTrova(*copia_);
    const auto& elenco = codici_.Codici.Codici();
    for (std::size_t i = 0; i < elenco.size(); ++i) {
        const core::ItemCod& c = *elenco[i];
        if (c.Azione() == core::ItemCod::Cancellato) continue;
        // The row carries the code's index in the full list, because skipped codes shift the rows:
        // with the second of three deleted, row 1 carries 2.
        Codici.AddString(c.Rec.Terapia + " - " + c.Rec.Descrizione, static_cast<core::ItemData>(i));
    }
    PrezzoOriginale = NuovoPrezzo = dbkit::Punteggia(prezzi_.PrezzoFinale(), prezzi_.Valuta);
}

TSostDialog::~TSostDialog() = default;

void TSostDialog::riempiTrova(const core::ArrayOfItem& da)
{
    Trova.Clear();
    trovaRec_.clear();
    for (const auto& dente : da.Denti())
        for (const auto& t : dente->Figli()) {
            // Comparing the code with itself always matches, so only the level, deletion and state
            // tests decide here.
            if (!daSostituire(*t, t->Rec.Terapia)) continue;
            // Each code is listed once, and its first treatment supplies the description and price
            // shown for it.
            if (std::find(Trova.Strings.begin(), Trova.Strings.end(), t->Rec.Terapia) != Trova.Strings.end())
                continue;
            // The size before the push is the index the record is about to take, so this line must
            // stay ahead of push_back.
            Trova.AddString(t->Rec.Terapia, static_cast<core::ItemData>(trovaRec_.size()));
            trovaRec_.push_back(t->Rec);
        }
    DescrizioneTrova.clear();
}

void TSostDialog::TrovaCambiato(int indice)
{
    Trova.Select(indice);
    if (Trova.Selection < 0) {
        DescrizioneTrova.clear();
        return;
    }
    const core::TClinicaRec& r = trovaRec_[static_cast<std::size_t>(Trova.Selection)];
    DescrizioneTrova = r.Descrizione + " " + dbkit::Punteggia(r.Prezzo, r.Valuta);
}

const core::ItemCod* TSostDialog::codiceScelto() const
{
    const int i = Codici.GetSelIndex();
    if (i < 0) return nullptr;
    // The row's data, not its position, leads back to the code.
    const auto n = static_cast<std::size_t>(Codici.GetItemData(i));
    const auto& elenco = codici_.Codici.Codici();
    return n < elenco.size() ? elenco[n].get() : nullptr;
}

void TSostDialog::CodiceCambiato(int indice)
{
    Codici.Select(indice);
    const core::ItemCod* c = codiceScelto();
    if (!c) {
        DescrizioneCodice.clear();
        totaleCodice_ = 0;
        return;
    }
    totaleCodice_ = totale(*c);
    DescrizioneCodice = c->Rec.Descrizione + " " + dbkit::Punteggia(totaleCodice_, c->Rec.Valuta);
}

void TSostDialog::sostituisci(core::ArrayOfItem& bersaglio, core::TPrezziStruct& prezzi,
                              const std::string& codice, const core::ItemCod& scelto,
                              core::FinestraCartella* finestra)
{
    // The matches are taken first: what the replacement adds is never met again.
    std::vector<core::Item*> trovati;
    for (const auto& dente : bersaglio.Denti())
        for (const auto& t : dente->Figli())
            if (daSostituire(*t, codice)) trovati.push_back(t.get());
    for (core::Item* t : trovati) {
        // Copied by value because Cancella may destroy the item, and the new records are built
        // from this one.
        const core::TClinicaRec vecchio = t->Rec;
        bersaglio.Cancella(t, 0, finestra, &prezzi); // `t` may be gone now
        // Starting from the old record keeps every field not assigned below, its currency among
        // them; that is why the prices are converted to that currency.
        core::TClinicaRec nuovo = vecchio;
        nuovo.Terapia = scelto.Rec.Terapia;
        nuovo.Descrizione = scelto.Rec.Descrizione;
        nuovo.Tempo = scelto.Rec.Tempo;
        nuovo.Tipo = scelto.Rec.Tipo;
        nuovo.Prezzo = prezzoIn(scelto.Rec, vecchio.Valuta);
        nuovo.Auto = 0;
        nuovo.Progressivo = 0;
        // A temporary tooth carries the new treatment and its attachments, all added before
        // ownership passes to NuovoItem.
        auto dente = std::make_unique<core::Item>(vecchio, nullptr);
        core::Item* terapia = dente->AggiungiDato(nuovo);
        std::int16_t progressivo = 0;
        for (const auto& a : scelto.Allegati()) {
            if (a->Azione() == core::ItemCod::Cancellato) continue;
            core::TClinicaRec dato = nuovo;
            dato.Descrizione = a->Rec.Descrizione;
            dato.Tempo = a->Rec.Tempo;
            dato.Tipo = a->Rec.Tipo;
            dato.Prezzo = prezzoIn(a->Rec, vecchio.Valuta);
            // Deleted attachments use up no number: with the second of three deleted, the others
            // get 1 and 2.
            dato.Progressivo = ++progressivo;
            terapia->AggiungiDato(dato);
        }
        (void)bersaglio.NuovoItem(finestra, std::move(dente), false); // without the question: always taken
        // The whole total enters the estimate in one step: a code at 50 with attachments summing
        // to 30 adds 80, passed with the code's own currency.
        dbkit::SommaPrezzo(prezzi.Preventivo, prezzi.Valuta, totale(scelto), scelto.Rec.Valuta);
        prezzi.Cambiato = true;
    }
}

bool TSostDialog::Sostituisci()
{
    const core::ItemCod* scelto = codiceScelto();
    if (Trova.Selection < 0 || !scelto) return false;
    const std::string codice(core::primiCaratteri(Trova.SelectionText, kMaxCodice));
    if (codice == scelto->Rec.Terapia) {
        ui::messageBox("Il codice " + codice + " non può sostituire se stesso", "Attenzione",
                       ui::Icon::Warning, ui::Buttons::Ok, owner_);
        return false;
    }
    // Order matters when this is repeated: after A to B and then B to C, the second step finds its
    // treatments only once the first has run.
    storia_.emplace_back(codice, Codici.GetSelIndex());
    {
        // The inner block restores the previous summary as soon as the copy is done. The null
        // window means no folder window is handed the trial changes.
        const RiepilogoCopia riepilogo(prezziCopia_);
        sostituisci(*copia_, prezziCopia_, codice, *scelto, nullptr);
    }
    NuovoPrezzo = dbkit::Punteggia(prezziCopia_.PrezzoFinale(), prezziCopia_.Valuta);
    riempiTrova(*copia_);
    OkAbilitato = true;
    return true;
}

bool TSostDialog::CanClose()
{
    for (const auto& [codice, riga] : storia_) {
        // Listed again at each step, so codes brought in by an earlier replacement are found; a
        // step whose code is not there is skipped.
        riempiTrova(prestazioni_);
        if (std::find(Trova.Strings.begin(), Trova.Strings.end(), codice) == Trova.Strings.end()) continue;
        Codici.Select(riga);
        if (const core::ItemCod* scelto = codiceScelto())
            sostituisci(prestazioni_, prezzi_, codice, *scelto, finestra_);
    }
    riempiTrova(prestazioni_);
    return true;
}

} // namespace clinora::folder
