// The quote dialog's logic: prices and quadrants, deposit and instalments, the composed text and OK.
#include "accounting/PrevDlg.h"

#include "accounting/Intestazioni.h"
#include "accounting/PrevPrintout.h"
#include "accounting/RigaDocumento.h"
#include "accounting/StampaDocumento.h"
#include "core/Globali.h"
#include "core/Item.h"
#include "core/RateizzazioneCartella.h"
#include "core/TestiPaziente.h"
#include "dbkit/Data.h"
#include "dbkit/FileIni.h"
#include "dbkit/LuoghiStampa.h"
#include "dbkit/Money.h"
#include "platform/log/Log.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/text/Text.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

namespace clinora::accounting {

namespace {

// Gives an empty path when no CFileIni is set up; leggi and scrivi test for that path, so without
// settings each read yields its default and each write is dropped.
std::filesystem::path fileImpostazioni(dbkit::e_sec_type tipo)
{
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    return ini ? path::toNative(ini->GetFileIni(tipo)) : std::filesystem::path();
}

// `mancante` serves twice: as the answer when there is no settings file, and as the default handed
// to the reader for an absent key.
std::string leggi(dbkit::e_sec_type tipo, const char* chiave, const char* mancante)
{
    const std::filesystem::path f = fileImpostazioni(tipo);
    return f.empty() ? mancante : profile::IniFile(f).readString(preventivo::kSezione, chiave, mancante);
}

// The text goes through atol, so "1" is true while "0", an absent key or a text that does not
// begin with a number is false.
bool leggiFlag(dbkit::e_sec_type tipo, const char* chiave)
{
    return std::atol(leggi(tipo, chiave, "0").c_str()) != 0;
}

void scrivi(dbkit::e_sec_type tipo, const char* chiave, std::string_view valore)
{
    const std::filesystem::path f = fileImpostazioni(tipo);
    if (!f.empty())
        (void)profile::IniFile(f).writeString(preventivo::kSezione, chiave, valore); // best effort
}

// Cuts by bytes, not by characters. A text shorter than `n` comes back whole, since a substring
// from position 0 cannot be out of range.
std::string taglia(std::string_view s, std::size_t n)
{
    return std::string(s.substr(0, n));
}

// Walks the treatments and attachments of a chart not deleted, with the tooth number of the treatment.
template <class F> void perOgniVoce(const Prestazioni& denti, F&& f)
{
    for (const auto& dente : denti)
        for (const auto& t : dente->Figli()) {
            // Skipping a deleted treatment here also skips its attachments, because they are
            // walked further down in the same pass.
            if (t->Azione() == core::Item::Cancellato) continue;
            // The tooth number is kept as text. One that is not a number gives 0, which
            // TPrevDlg::Quadrante puts in box 105. Attachments are passed their treatment's
            // number, so they fall in the same quadrant.
            const int numero = static_cast<int>(std::atol(t->Rec.Dente.c_str()));
            f(*t, numero);
            for (const auto& a : t->Figli())
                if (a->Azione() != core::Item::Cancellato) f(*a, numero);
        }
}

} // namespace

// Returns a reference, so callers set the box through it. The position of `id` in kIdQuadranti is
// the position in Quadranti; an id not listed there falls on the entry at index 4.
short& TPrevPg1Rec::Quadrante(int id)
{
    for (std::size_t i = 0; i < kIdQuadranti.size(); ++i)
        if (kIdQuadranti[i] == id) return Quadranti[i];
    return Quadranti[4];
}

// The order of the body matters: the summary is copied first, then the currency is set, because
// CalcolaPrezzi reads prices in PrezziCopia.Valuta; the letterhead list is filled before its
// selection is loaded. The edits of the pages are mostly filled later, by SetupWindow.
TPrevDlg::TPrevDlg(ui::Owner owner, core::ArrayOfItem* cartella, core::DatabaseContab* conto,
                   std::vector<std::string> codici, std::vector<std::string> descrizioni, bool conStampante,
                   short disattiva, std::string_view valuta, core::TPrezziStruct* prezziCartella,
                   dbkit::TData oggi)
    : owner_(owner), cartella_(cartella), conto_(conto), codici_(std::move(codici)),
      descrizioni_(std::move(descrizioni)), conStampante_(conStampante), disattiva_(disattiva),
      prezziCartella_(prezziCartella ? prezziCartella : core::_PrezziStruct.get()), oggi_(oggi)
{
    // The source is the caller's summary or, without one, the program's global one. With neither,
    // PrezziCopia keeps its own initial values and nothing is copied back at the end.
    if (prezziCartella_) PrezziCopia = *prezziCartella_;
    // Only a leading 'E' means euro, held as "E" in the summary; anything else is held as an empty
    // string. The page shows the same choice as "E" or "L", which EvValuta translates back.
    PrezziCopia.Valuta = !valuta.empty() && valuta[0] == 'E' ? "E" : "";
    Pg1.Valuta = PrezziCopia.Valuta.empty() ? "L" : "E";
    // Templates of the letters folder's "Preventivo", the stored default selected.
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    if (ini) {
        const std::filesystem::path cartellaModelli =
            path::toNative(ini->GetDefaultDir(dbkit::e_sec_type::Lettere)) / "Preventivo";
        // With the error code, a templates folder that does not exist gives an empty walk instead
        // of an exception, and the list simply stays empty.
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(cartellaModelli, ec))
            if (e.is_regular_file(ec) && text::equalsNoCase(e.path().extension().string(), ".txt"))
                Pg4.Modelli.push_back(e.path().filename().string());
        const std::string def = leggi(dbkit::e_sec_type::Fatture, preventivo::kTemplate, "");
        // Modello is an index into Modelli. If the stored name matches no file found, it keeps its
        // initial value.
        for (std::size_t i = 0; i < Pg4.Modelli.size(); ++i)
            if (!def.empty() && text::equalsNoCase(Pg4.Modelli[i], def)) Pg4.Modello = static_cast<int>(i);
    }
    RiempiIntestazioni(Intestazioni);
    CaricaIntestazione();
    CalcolaPrezzi();
    // CmStampa and CmAnteprima reach the printer through these members. The functions capture
    // `this`, so they are tied to this object: a copy of the dialog would still call into the
    // original one.
    DialogoStampa = [this] { return stampa::ChiediCopie(Stampante, 1, owner_); };
    StampaCopia = [this](gdi::Printout& p) { return stampa::StampaCopia(p, Stampante); };
    Attendi = [](int ms) { stampa::Attendi(ms); };
    Anteprima = [this](gdi::Printout& p, gdi::Size& m1, gdi::Size& m2) {
        (void)stampa::Anteprima(p, Stampante, m1, m2, owner_); // one not shown leaves the quote as it is
    };
}

// Fills the pages from the summary and the stored settings. AggiornaTesto must stay last, since
// the composed text reads the fields of all the pages.
void TPrevDlg::SetupWindow()
{
    Pg1.Sconto = std::to_string(PrezziCopia.Sconto);
    Pg1.ScontoImporto = dbkit::ltoaE(PrezziCopia.ScontoImporto, PrezziCopia.Valuta);
    // The box is the reverse of Clin_Scad: 1 there means that the matured amount follows the due
    // dates. prendiRiepilogo does the opposite conversion.
    Pg1.RispettoCure = PrezziCopia.Clin_Scad != 1;
    using dbkit::e_sec_type;
    Pg3.Suffisso = taglia(leggi(e_sec_type::Fatture, "Suffisso", ""), preventivo::kSuffisso);
    {
        // Three flags and the days of validity, in the order CmSalvaImpostazioni writes them. "1 0
        // 1 60" prints attachments, hides prices, leaves out zero prices and gives 60 days. A text
        // that ends early leaves the flags not reached at 1 and the days empty, and then no
        // validity line is composed.
        std::istringstream in(leggi(e_sec_type::Fatture, "Impostazioni Testo", "1 1 1 30"));
        int a = 1, p = 1, z = 1;
        std::string giorni;
        in >> a >> p >> z >> giorni;
        Pg3.StampaAllegati = a != 0;
        Pg3.StampaPrezzi = p != 0;
        Pg3.EscludiZero = z != 0;
        Pg3.Giorni = giorni;
    }
    const long tipo = std::atol(leggi(e_sec_type::Fatture, "Tipo Stampa", "2").c_str());
    // Only 0 and 1 are kept; any other number becomes 2, the grouped list, which is also the
    // choice when the key is absent.
    Pg3.TipoStampa = tipo == 0 || tipo == 1 ? static_cast<int>(tipo) : 2;
    Pg3.MostraSconto = leggi(e_sec_type::Fatture, "Mostra Sconto", "1") != "0";
    // The deposit and instalments start from nothing at each opening, whatever the summary held.
    // Cadenza is a list index, so 0 stands for one month.
    Pg2.Cadenza = 0;
    PrezziCopia.Acconto = 0;
    PrezziCopia.NumRate = 0;
    PrezziCopia.MesiRata = 0;
    PrezziCopia.ImportoRata = 0;
    Pg2.Acconto.clear();
    Pg2.NumRate.clear();
    Pg2.Scadenziario = false;
    Pg2.DataAcconto = Pg2.DataRata = oggi_.text();
    Pg2.Descrizione = taglia(leggi(e_sec_type::Fatture, "Descr rateizzazione", ""), preventivo::kDescrizione);
    Pg1.Data = oggi_.text();
    Pg1.Avanzamento = PrezziCopia.CureMaturate() != 0;
    Pg4.Note = taglia(leggi(e_sec_type::Fatture, "Note", ""), preventivo::kNote);
    Pg4.NoteAttive = leggiFlag(e_sec_type::Fatture, "Note Attive");
    Pg4.Password = leggiFlag(e_sec_type::Password, "Password");
    Pg4.InserisciSempre = leggiFlag(e_sec_type::Fatture, "Insert Txt");
    Pg4.SenzaFirma = leggiFlag(e_sec_type::Fatture, "Firma accettazione");
    // The number of instalments was just cleared, so this only empties the instalment amount.
    // CmRateizza then makes Scadenziario agree with its box.
    CalcolaRata();
    CmRateizza();
    AggiornaTesto();
}

// ---- Prices, discount, quadrants, currency ----

int TPrevDlg::Quadrante(int dente)
{
    // Adult and milk teeth of the same quadrant share one box: 16 and 54 both give 101.
    if ((dente >= 11 && dente <= 18) || (dente >= 51 && dente <= 55)) return 101;
    if ((dente >= 21 && dente <= 28) || (dente >= 61 && dente <= 65)) return 102;
    // The ids do not follow the tooth numbers here: 36 gives 104 while 46 gives 103. Changing one
    // without the other would move treatments to the wrong box.
    if ((dente >= 31 && dente <= 38) || (dente >= 71 && dente <= 75)) return 104;
    if ((dente >= 41 && dente <= 48) || (dente >= 81 && dente <= 85)) return 103;
    // 0 is a treatment tied to no tooth and has a box of its own. Numbers outside all the ranges
    // give 0, which means no box.
    if (dente == 0) return 105;
    return 0;
}

// Builds the working chart anew and sums it: `e` is the whole quote, `c` the part with Convenzione
// set, `d` the part already done. Exclusions made in an earlier working chart are lost, so
// EvValuta does its own sums instead of calling this.
void TPrevDlg::CalcolaPrezzi()
{
    // One working item for each tooth, in the chart's order. CanClose matches copies with
    // originals by position, so this order must not change.
    Prestazioni_.clear();
    if (cartella_)
        for (const auto& dente : cartella_->Denti())
            Prestazioni_.push_back(std::make_unique<core::Item>(dente.get(), nullptr));
    double e = 0, c = 0, d = 0;
    perOgniVoce(Prestazioni_, [&](const core::Item& v, int dente) {
        // Stato 0 is an entry that counts in the quote. One excluded earlier adds nothing and sets
        // its quadrant's box to 2, the state of a quadrant with excluded entries.
        if (v.Rec.Stato == 0) {
            const double p = core::GetPrezzo(&v, PrezziCopia.Valuta);
            e += p;
            if (v.Rec.Convenzione != 0) c += p;
            if (v.Rec.Fatto == 1) d += p;
        } else if (const int id = Quadrante(dente)) {
            Pg1.Quadrante(id) = 2;
        }
    });
    // Cambiato is raised only by a real difference, so opening the dialog on unchanged prices does
    // not by itself make CanClose write the summary back.
    if (e != PrezziCopia.Preventivo || c != PrezziCopia.PrevConv) {
        PrezziCopia.Preventivo = e;
        PrezziCopia.PrevConv = c;
        PrezziCopia.Cambiato = true;
    }
    // The amount of work done is taken from the chart only while Clin_Scad is 0; with 1 the stored
    // figure is left alone.
    if (d != PrezziCopia.CureFatte && PrezziCopia.Clin_Scad == 0) {
        PrezziCopia.CureFatte = d;
        PrezziCopia.Cambiato = true;
    }
    totali();
}

// Refreshes the list price and the final price from the summary, so Preventivo and the discounts
// in PrezziCopia must be up to date before the call.
void TPrevDlg::totali()
{
    Listino = punteggia(PrezziCopia.Preventivo);
    PrezzoApplicato = PrezziCopia.PrezzoFinale();
    Applicato = punteggia(PrezzoApplicato);
}

std::string TPrevDlg::punteggia(double importo) const
{
    return dbkit::Punteggia(importo, PrezziCopia.Valuta);
}

// Sums again from zero in the same walk that changes the states. With entries of 100 in box 101
// and 50 in box 105, excluding 101 leaves a total of 50. ModificheEsclusioni is what later makes
// CanClose carry the states to the folder's chart.
void TPrevDlg::EscludiQuadrante(int id, short valore)
{
    ModificheEsclusioni = true;
    PrezziCopia.Cambiato = true;
    PrezziCopia.Preventivo = 0;
    PrezziCopia.PrevConv = 0;
    perOgniVoce(Prestazioni_, [&](const core::Item& c, int dente) {
        core::Item& v = const_cast<core::Item&>(c); // the working copy is the dialog's own
        // The state is set before it is tested, so an entry just excluded or restored is already
        // counted correctly in this pass.
        if (Quadrante(dente) == id) v.Rec.Stato = valore;
        if (v.Rec.Stato == 0) {
            const double p = core::GetPrezzo(&v, PrezziCopia.Valuta);
            PrezziCopia.Preventivo += p;
            if (v.Rec.Convenzione != 0) PrezziCopia.PrevConv += p;
        }
    });
    totali();
}

// A box at 0 becomes 1 and restores the whole quadrant. One at 1 or 2 becomes 0 and excludes it,
// so a partly excluded quadrant is first excluded entirely and comes back whole at the next click.
void TPrevDlg::CmQuadrante(int id)
{
    short& box = Pg1.Quadrante(id);
    if (box == 0) {
        box = 1;
        EscludiQuadrante(id, 0);
    } else {
        box = 0;
        EscludiQuadrante(id, 1);
    }
    AggiornaTesto();
}

// Shows the discounted price straight from the edits. The text refresh at the end stores the two
// discounts in the summary, through CompilaTesto and prendiSconti. On 1000 with 10 percent and a
// fixed 50, the discount is 100 + 50 and the price 850.
void TPrevDlg::EvSconto()
{
    // Whole percentages only: atol stops at the first character that is not a digit, so "7,5"
    // counts as 7.
    const double perc = static_cast<double>(std::atol(taglia(Pg1.Sconto, 14).c_str()));
    const double fisso = dbkit::atolE(Pg1.ScontoImporto);
    PrezzoApplicato = PrezziCopia.Preventivo - (0.01 * perc * PrezziCopia.Preventivo + fisso);
    Applicato = punteggia(PrezzoApplicato);
    AggiornaTesto();
}

void TPrevDlg::EvValuta()
{
    const std::string testo = taglia(Pg1.Valuta, 5);
    // An empty edit or another letter is ignored, so a value half typed does not change the
    // currency.
    if (testo.empty() || (testo[0] != 'L' && testo[0] != 'E')) return;
    const std::string nuova = testo[0] == 'E' ? "E" : "";
    if (nuova == PrezziCopia.Valuta) return;
    PrezziCopia.CambiaValuta(nuova);
    // The edit must be rewritten after the conversion. AggiornaTesto reads the discount back from
    // it, and an amount left in the old currency would replace the converted one.
    Pg1.ScontoImporto = dbkit::ltoaE(PrezziCopia.ScontoImporto, PrezziCopia.Valuta);
    // The totals again in the new currency over the working chart as it stands, so that the exclusions
    // made so far stay (the chart's prices convert on reading).
    double d = 0;
    PrezziCopia.Preventivo = PrezziCopia.PrevConv = 0;
    perOgniVoce(Prestazioni_, [&](const core::Item& v, int) {
        if (v.Rec.Stato != 0) return;
        const double p = core::GetPrezzo(&v, PrezziCopia.Valuta);
        PrezziCopia.Preventivo += p;
        if (v.Rec.Convenzione != 0) PrezziCopia.PrevConv += p;
        if (v.Rec.Fatto == 1) d += p;
    });
    // Same rule as in CalcolaPrezzi: with Clin_Scad not 0 the figure does not come from the chart.
    if (PrezziCopia.Clin_Scad == 0) PrezziCopia.CureFatte = d;
    totali();
    AggiornaTesto();
}

// ---- Deposit and instalments ----

void TPrevDlg::CalcolaRata()
{
    const long n = std::atol(taglia(Pg2.NumRate, 14).c_str());
    // Without a number of instalments there is nothing to divide: the amount is emptied, the
    // division by zero avoided and Scadenziario left as it was.
    if (n == 0) {
        Pg2.Rata.clear();
        return;
    }
    const double acconto = dbkit::atolE(taglia(Pg2.Acconto, 14));
    // What remains after the deposit, in equal parts. With a price of 1300, a deposit of 100 and
    // 12 instalments, each is 100. The price is PrezzoApplicato as last computed by totali or
    // EvSconto.
    Pg2.Rata = dbkit::ltoaE((PrezzoApplicato - acconto) / static_cast<double>(n), PrezziCopia.Valuta);
    // A plan with a number of instalments turns on posting to the account, which CanClose carries
    // out.
    Pg2.Scadenziario = true;
}

void TPrevDlg::EvImportiRata()
{
    CalcolaRata();
}

// The box decides alone, overriding what CalcolaRata set before it.
void TPrevDlg::CmRateizza()
{
    Pg2.Scadenziario = Pg2.Rateizza;
}

// Checks the plan and stores it in the account. It fills PrezziCopia before the checks are over,
// so after a false the caller must restore the summary, as CanClose does.
bool TPrevDlg::ContabilizzaRateizzazione()
{
    // From list index to months: 0 gives 1, 2 gives 3, and no selection gives 1.
    PrezziCopia.MesiRata = static_cast<std::int16_t>(Pg2.Cadenza >= 0 ? Pg2.Cadenza + 1 : 1);
    if (!dbkit::ControllaData(Pg2.DataAcconto, owner_) || !dbkit::ControllaData(Pg2.DataRata, owner_))
        return false;
    PrezziCopia.Acconto = dbkit::atolE(Pg2.Acconto);
    PrezziCopia.NumRate = static_cast<std::int16_t>(std::atol(Pg2.NumRate.c_str()));
    PrezziCopia.ImportoRata = dbkit::atolE(Pg2.Rata);
    // The deposit may equal the final price but not exceed it.
    if (PrezziCopia.PrezzoFinale() < PrezziCopia.Acconto) {
        ui::messageBox("Importo acconto non valido", preventivo::kCaption, ui::Icon::None, ui::Buttons::Ok,
                       owner_);
        return false;
    }
    // A deposit needs at least one instalment with it: 200 down and no instalments is refused.
    if (PrezziCopia.Acconto != 0 && PrezziCopia.NumRate == 0) {
        ui::messageBox("Importi della rateizzazione non validi", preventivo::kCaption, ui::Icon::None,
                       ui::Buttons::Ok, owner_);
        return false;
    }
    const auto fallito = [&](const std::string& messaggio) {
        ui::messageBox(messaggio, preventivo::kCaption, ui::Icon::Error, ui::Buttons::Ok, owner_);
        return false;
    };
    if (!conto_) return fallito(core::kErroreRateizzazione);
    std::string errore;
    const std::optional<bool> precedente = core::RateizzazionePrecedente(*conto_, errore);
    // Three outcomes: no value means the account could not be consulted and `errore` says why;
    // otherwise the value tells whether a plan already exists.
    if (!precedente) return fallito(errore);
    bool sostituisci = false;
    if (*precedente) {
        const ui::Answer r =
            ui::messageBox("Esiste una precedente rateizzazione\n\nSostituire con l'attuale", "Attenzione",
                           ui::Icon::Question, ui::Buttons::YesNoCancel, owner_);
        // Cancel keeps the dialog open. No goes on and stores the new plan without replacing the
        // previous one.
        if (r == ui::Answer::Cancel) return false;
        sostituisci = r == ui::Answer::Yes;
    }
    core::Rateizzazione piano;
    piano.dataAcconto = Pg2.DataAcconto;
    piano.dataRata = Pg2.DataRata;
    // Copied only now, when the months, deposit, number and amount of the instalments are all in
    // the summary.
    piano.prezzi = PrezziCopia;
    piano.sostituisci = sostituisci;
    piano.salva = salva_;
    // Without the folder's summary the dialog's copy stands for it.
    core::TPrezziStruct senzaCartella = PrezziCopia;
    // A reference, so that the registration works directly on the folder's summary when there is
    // one.
    core::TPrezziStruct& memoria = prezziCartella_ ? *prezziCartella_ : senzaCartella;
    // The folders are passed only with a folder number that is not negative.
    core::ContoCartella conto{*conto_, numeroCartella_ >= 0 ? cartelle_ : nullptr, memoria, numeroCartella_};
    const core::EsitoConto esito = core::RegistraRateizzazione(conto, piano);
    if (!esito.salvato) return fallito(esito.errore);
    // Takes back the summary as the registration left it. CanClose goes on from this copy, and an
    // older one would overwrite what was just stored.
    PrezziCopia = memoria;
    return true;
}

// ---- Text ----

void TPrevDlg::righePrezzi(double p, double q)
{
    // `p` is the price before the discount and `q` the one after. With 1000 and 900 and
    // MostraSconto on, three lines come out: 1000, 100 and 900. With it off, only the final 900 is
    // shown, and if the two are equal there is no price line at all.
    if (Pg3.MostraSconto) RigheCorpo.push_back(Riga("Prezzo", punteggia(p)));
    if (Pg3.MostraSconto && (PrezziCopia.Sconto != 0 || PrezziCopia.ScontoImporto != 0) && p - q > 0)
        RigheCorpo.push_back(Riga("Sconto effettuato", punteggia(p - q)));
    if (q != p) RigheCorpo.push_back(Riga("Prezzo finale della cura", punteggia(q)));
}

// Moves the two discount edits into the summary, raising Cambiato only when a value differs. Both
// the text and the closing of the dialog pass through here, so they use the same discounts.
void TPrevDlg::prendiSconti()
{
    const auto sconto = static_cast<std::int16_t>(std::atol(taglia(Pg1.Sconto, 14).c_str()));
    if (sconto != PrezziCopia.Sconto) {
        PrezziCopia.Sconto = sconto;
        PrezziCopia.Cambiato = true;
    }
    const double scontoImporto = dbkit::atolE(Pg1.ScontoImporto);
    if (scontoImporto != PrezziCopia.ScontoImporto) {
        PrezziCopia.ScontoImporto = scontoImporto;
        PrezziCopia.Cambiato = true;
    }
}

// Composes the title lines and the body lines separately. Only the body goes into the text shown
// by AggiornaTesto; the title reaches the paper directly from RigheTitolo.
void TPrevDlg::CompilaTesto()
{
    RigheCorpo.clear();
    RigheTitolo.clear();
    // Must come before any use of PrezzoFinale, which would otherwise be computed on the previous
    // discounts.
    prendiSconti();
    PrezziCopia.Acconto = dbkit::atolE(Pg2.Acconto);
    PrezziCopia.NumRate = static_cast<std::int16_t>(std::atol(Pg2.NumRate.c_str()));
    PrezziCopia.ImportoRata = dbkit::atolE(Pg2.Rata);
    const bool euro = PrezziCopia.isEuro();
    const std::string segno = euro ? "€" : "L.";

    RigheTitolo.push_back(
        (Pg1.Avanzamento ? "Stato di avanzamento delle cure al " : "Preventivo/Accettazione del ") +
        Pg1.Data);
    RigheTitolo.emplace_back();
    core::VerificaPrestPaziente(RigheTitolo);
    // This line and the rule after it must remain the last two of the title: the list by state
    // removes exactly two.
    RigheTitolo.push_back("Descrizione\tPrezzo " + segno);
    RigheTitolo.emplace_back(kRegola);

    const double f = PrezziCopia.PrezzoFinale(), m = PrezziCopia.CureMaturate();
    OpzioniElenco o;
    o.Valuta = PrezziCopia.Valuta;
    o.StampaAllegati = Pg3.StampaAllegati;
    o.EscludiZero = Pg3.EscludiZero;
    o.StampaPrezzi = Pg3.StampaPrezzi;
    o.Filtro = Pg1.Filtro;
    o.owner = owner_;
    if (Pg3.TipoStampa == 1) {
        // The division by state is used only when the matured amount differs from the final price;
        // when they are equal, the plain detailed list is enough.
        if (Pg1.Avanzamento && f != m) {
            RigheTitolo.resize(RigheTitolo.size() - 2);
            for (short stato : {1, 0, 2})
                ElencoPerStato(RigheCorpo, Prestazioni_, stato, o);
        } else {
            ElencoDettagliato(RigheCorpo, Prestazioni_, o);
        }
    } else if (Pg3.TipoStampa == 0) {
        ElencoPerTipologia(RigheCorpo, Prestazioni_, codici_, descrizioni_, o);
    } else {
        ElencoRaggruppato(RigheCorpo, Prestazioni_, o);
    }
    RigheCorpo.emplace_back(kRegola);

    const double e = PrezziCopia.Preventivo, ec = PrezziCopia.PrevConv, fc = PrezziCopia.PrezzoFinaleConv();
    switch (Pg1.Filtro) {
    case FiltroConvenzione::Tutte:
        righePrezzi(e, f);
        break;
    case FiltroConvenzione::Convenzionate:
        righePrezzi(ec, fc);
        break;
    case FiltroConvenzione::NonConvenzionate:
        // The part without Convenzione is found by difference. With 1000 in all, 300 of it with
        // Convenzione, and final prices of 900 and 270, the lines show 700 and 630.
        righePrezzi(e - ec, f - fc);
        break;
    }

    if (PrezziCopia.NumRate != 0 || PrezziCopia.Acconto != 0) {
        RigheCorpo.emplace_back();
        RigheCorpo.emplace_back("Condizioni di pagamento:");
        if (PrezziCopia.Acconto != 0)
            RigheCorpo.push_back("Acconto di " + segno + " " + punteggia(PrezziCopia.Acconto));
        // The months are the list index plus one, as in ContabilizzaRateizzazione, so the text and
        // the stored plan agree.
        if (Pg2.Cadenza >= 0 && PrezziCopia.NumRate != 0)
            RigheCorpo.push_back("N. " + std::to_string(PrezziCopia.NumRate) + " rate ogni " +
                                 std::to_string(Pg2.Cadenza + 1) + " mese/i di " + segno + " " +
                                 punteggia(PrezziCopia.ImportoRata));
        if (!Pg2.Descrizione.empty()) RigheCorpo.push_back(Pg2.Descrizione);
        RigheCorpo.emplace_back();
    }
    // A validity period belongs to a quote; a progress statement never shows it.
    if (!Pg3.Giorni.empty() && !Pg1.Avanzamento) {
        RigheCorpo.emplace_back();
        RigheCorpo.emplace_back();
        RigheCorpo.push_back("Validita' preventivo " + Pg3.Giorni + " gg.");
    }
    if (Pg1.Avanzamento) {
        RigheCorpo.emplace_back();
        RigheCorpo.emplace_back();
        // With a final price of 1000, 600 matured and 400 paid, the lines give 600 done, 400
        // remaining, 400 paid, a partial balance of 200 and a balance of 600. Lines that would
        // show a zero difference are left out, except the last balance.
        RigheCorpo.push_back(Riga("Importo cure effettuate", punteggia(m)));
        if (m != f) RigheCorpo.push_back(Riga("Importo rimanente a saldo", punteggia(f - m)));
        const double acconti = PrezziCopia.Acconti;
        if (acconti != 0) {
            RigheCorpo.emplace_back();
            RigheCorpo.emplace_back(kRegola);
            RigheCorpo.push_back(Riga("Acconti versati", punteggia(acconti)));
            if (m != acconti) RigheCorpo.push_back(Riga("Saldo parziale", punteggia(m - acconti)));
            RigheCorpo.push_back(Riga("Saldo", punteggia(f - acconti)));
            RigheCorpo.emplace_back(kRegola);
        }
    }
    if (Pg4.InserisciSempre) InserisciTestoTipo();
    RigheCorpo.emplace_back();
    RigheCorpo.emplace_back();
}

void TPrevDlg::InserisciTestoTipo()
{
    // Read in binary and decoded as a whole before being split, so the decoding sees the file's
    // bytes unaltered. The carriage returns are then removed by hand, line by line.
    const std::string file = FileModello();
    std::ifstream in(file, std::ios::binary);
    if (file.empty() || !in) return; // a missing or unreadable template adds nothing
    std::ostringstream tutto;
    tutto << in.rdbuf();
    if (!in.good() && !in.eof()) return;
    RigheCorpo.emplace_back();
    std::istringstream righe(text::decode(tutto.str()));
    for (std::string r; std::getline(righe, r);) {
        if (!r.empty() && r.back() == '\r') r.pop_back();
        RigheCorpo.push_back(taglia(r, preventivo::kRigaLetta));
    }
}

void TPrevDlg::CmTipoTesto(bool avanzamento)
{
    Pg1.Avanzamento = avanzamento;
    AggiornaTesto();
}

// Rebuilds the body from the pages and replaces Testo, including anything typed into it since the
// last time. Line breaks go between lines, not after the last.
void TPrevDlg::AggiornaTesto()
{
    CompilaTesto();
    Testo.clear();
    for (std::size_t i = 0; i < RigheCorpo.size(); ++i) {
        if (i) Testo += "\r\n";
        Testo += RigheCorpo[i];
    }
}

void TPrevDlg::CmStampaPrezzi()
{
    // Showing the single prices also turns on the discount lines; hiding them leaves that choice
    // as it is.
    if (Pg3.StampaPrezzi) Pg3.MostraSconto = true;
    AggiornaTesto();
}

// The reverse of AggiornaTesto: brings Testo, with the user's changes, back into the body lines
// before printing. Empty lines inside the text are kept, but a line break at its very end adds
// none.
void TPrevDlg::LeggiTesto()
{
    RigheCorpo.clear();
    std::istringstream in(Testo);
    for (std::string r; std::getline(in, r);) {
        if (!r.empty() && r.back() == '\r') r.pop_back();
        RigheCorpo.push_back(taglia(r, preventivo::kRigaLetta));
    }
}

void TPrevDlg::CmSalvaImpostazioni()
{
    using dbkit::e_sec_type;
    // The order of the four values is the one SetupWindow reads. The days are last and read back
    // as a single word.
    scrivi(e_sec_type::Fatture, "Impostazioni Testo",
           std::to_string(Pg3.StampaAllegati ? 1 : 0) + " " + std::to_string(Pg3.StampaPrezzi ? 1 : 0) + " " +
               std::to_string(Pg3.EscludiZero ? 1 : 0) + " " + Pg3.Giorni);
    scrivi(e_sec_type::Fatture, "Tipo Stampa", std::to_string(Pg3.TipoStampa));
    scrivi(e_sec_type::Fatture, "Suffisso", taglia(Pg3.Suffisso, preventivo::kSuffisso));
    scrivi(e_sec_type::Fatture, "Mostra Sconto", Pg3.MostraSconto ? "1" : "0");
}

void TPrevDlg::CambiaPagina(int lasciata)
{
    // The notes page is stored as soon as it is left, so its settings remain even if the dialog is
    // then cancelled.
    if (lasciata == kPaginaNote) SalvaPagina4();
}

void TPrevDlg::SalvaPagina4()
{
    using dbkit::e_sec_type;
    scrivi(e_sec_type::Fatture, "Note", taglia(Pg4.Note, preventivo::kNote));
    scrivi(e_sec_type::Fatture, "Note Attive", Pg4.NoteAttive ? "1" : "0");
    // Where the folder window reads it before it opens the quote.
    scrivi(e_sec_type::Password, "Password", Pg4.Password ? "1" : "0");
    scrivi(e_sec_type::Fatture, "Insert Txt", Pg4.InserisciSempre ? "1" : "0");
    scrivi(e_sec_type::Fatture, "Firma accettazione", Pg4.SenzaFirma ? "1" : "0");
    // removeKey below opens the file directly, without the empty path test that scrivi has.
    const std::filesystem::path f = fileImpostazioni(e_sec_type::Fatture);
    if (f.empty()) return;
    if (Pg4.Modello >= 0 && Pg4.Modello < static_cast<int>(Pg4.Modelli.size()))
        scrivi(e_sec_type::Fatture, preventivo::kTemplate,
               Pg4.Modelli[static_cast<std::size_t>(Pg4.Modello)]);
    else
        (void)profile::IniFile(f).removeKey(preventivo::kSezione, preventivo::kTemplate); // none chosen
}

// An empty result means no template: no settings, no selection or an index outside the list.
// InserisciTestoTipo then adds nothing.
std::string TPrevDlg::FileModello() const
{
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    if (!ini || Pg4.Modello < 0 || Pg4.Modello >= static_cast<int>(Pg4.Modelli.size())) return {};
    return (path::toNative(ini->GetDefaultDir(dbkit::e_sec_type::Lettere)) / "Preventivo" /
            Pg4.Modelli[static_cast<std::size_t>(Pg4.Modello)])
        .string();
}

// Goes from what can be refused to what cannot: the currency question, the plan, then the chart's
// exclusions and the summary. A false comes only from the plan, and a No about the currency still
// closes the dialog.
bool TPrevDlg::CanClose()
{
    // The currency check: a refused change writes nothing of the summary back.
    const bool predefinitaEuro = [] {
        const std::filesystem::path f = fileImpostazioni(dbkit::e_sec_type::Fatture);
        return !f.empty() && profile::IniFile(f).readInt("Valuta", "Euro", 0) != 0;
    }();
    const bool copiaEuro = PrezziCopia.isEuro();
    const bool cartellaEuro = prezziCartella_ && prezziCartella_->isEuro();
    bool scriviPrezzi = true;
    // Asks only when the currency of the copy differs from both the folder's and the default. With
    // a lire folder and a euro copy, it asks if the default is lire and stays silent if it is
    // euro. A missing summary counts as not euro.
    if (copiaEuro != cartellaEuro && copiaEuro != predefinitaEuro)
        scriviPrezzi =
            ui::messageBox("E' stato effettuato il cambio di valuta.\n\nVuoi rendere la modifica "
                           "definitiva?\n\n\nAttenzione: se si risponde No non verrà salvato "
                           "l'eventuale sconto, e dovrà essere reintrodotto\n rientrando nuovamente "
                           "nel preventivo",
                           "Conferma", ui::Icon::Question, ui::Buttons::YesNo, owner_) == ui::Answer::Yes;

    // The plan before anything is written back: a refused plan keeps the dialog open with nothing changed.
    // It is stored with the summary as OK leaves it, so the summary's pages are taken first.
    if (scriviPrezzi && Pg2.Scadenziario) {
        // The whole summary is kept because both calls below write into it before a refusal is
        // known.
        const core::TPrezziStruct prima = PrezziCopia;
        prendiRiepilogo();
        if (!ContabilizzaRateizzazione()) {
            PrezziCopia = prima;
            return false;
        }
    }
    if (!Pg2.Descrizione.empty())
        scrivi(dbkit::e_sec_type::Fatture, "Descr rateizzazione",
               taglia(Pg2.Descrizione, preventivo::kDescrizione));

    // The exclusions are carried over even when the currency change was refused, since they are
    // states of the chart and not amounts.
    if (ModificheEsclusioni && cartella_) {
        bool cambiata = false;
        auto riporta = [&](core::Item& orig, const core::Item& copia) {
            // Equal states are skipped, so only entries really changed are marked as modified.
            if (orig.Rec.Stato == copia.Rec.Stato) return;
            orig.Rec.Stato = copia.Rec.Stato;
            orig.SetAzione(core::Item::Modificato);
            cambiata = true;
        };
        const auto& denti = cartella_->Denti();
        // Copies and originals are paired by position at all three levels: tooth, treatment and
        // attachment. The double bound stops at the shorter list if their lengths differ.
        for (std::size_t i = 0; i < denti.size() && i < Prestazioni_.size(); ++i) {
            const auto& orig = denti[i]->Figli();
            const auto& copia = Prestazioni_[i]->Figli();
            for (std::size_t j = 0; j < orig.size() && j < copia.size(); ++j) {
                riporta(*orig[j], *copia[j]);
                const auto& oa = orig[j]->Figli();
                const auto& ca = copia[j]->Figli();
                for (std::size_t k = 0; k < oa.size() && k < ca.size(); ++k)
                    riporta(*oa[k], *ca[k]);
            }
        }
        // One notice for the whole chart, after all the states are in place.
        if (cambiata && avviso_) avviso_();
    }
    if (!scriviPrezzi) return true;

    // After a posted plan this changes nothing: the folder's summary already holds what was stored.
    prendiRiepilogo();
    PrezziCopia.SetMessageBar();
    // Without changes the folder's summary is not touched.
    if (PrezziCopia.Cambiato && prezziCartella_) *prezziCartella_ = PrezziCopia;
    return true;
}

// Brings the discounts and the way of maturing from the pages into the summary. A second call with
// the same pages changes nothing, which lets CanClose call it both before the plan and at the end.
void TPrevDlg::prendiRiepilogo()
{
    prendiSconti();
    // A posted plan makes the matured amount follow the due dates from now on.
    const std::int16_t clinScad = Pg2.Scadenziario || !Pg1.RispettoCure ? 1 : 0;
    if (clinScad != PrezziCopia.Clin_Scad) {
        PrezziCopia.Clin_Scad = clinScad;
        PrezziCopia.Cambiato = true;
    }
}

// ---- Letterhead, preview and print ----

void TPrevDlg::CaricaIntestazione()
{
    if (!core::_intestazione) return;
    // With no selection the index is negative and an empty name is passed on, so Strings is not
    // read out of range.
    const int i = Intestazioni.GetSelIndex();
    const std::string nome = i < 0 ? std::string()
                                   : taglia(Intestazioni.Strings[static_cast<std::size_t>(i)],
                                            dbkit::TIntestazione::kLunghezzaNome);
    (void)core::_intestazione->Leggi(nome); // a name that cannot be a letterhead is told there
}

// This date is part of the title, so preview and print both check it before building anything.
bool TPrevDlg::DataTestoValida()
{
    return dbkit::ControllaData(Pg1.Data, owner_);
}

std::unique_ptr<gdi::Printout> TPrevDlg::printout(gdi::Size& m1, gdi::Size& m2)
{
    // First of all, so that the paper carries the text as the user left it and not as it was
    // composed.
    LeggiTesto();
    // Fills both margins, which the printout needs at once and CmAnteprima passes on to the
    // preview.
    dbkit::GetPrintMargin(m1, m2);
    return std::make_unique<TPrevPrintout>("Preventivo", RigheCorpo, RigheTitolo, m1, m2, owner_,
                                           TPrevPrintout::kPreventivo, Pg3.Suffisso, false, nullptr);
}

// A failure while the printout or the preview is built reaches the user as the program's error box,
// and the dialog stays open with its data: nothing may leave a button's handler.
void TPrevDlg::FunzioneFallita(std::string_view dove) const
{
    // Called from the catch blocks of CmAnteprima and CmStampa, with the name of the method that
    // failed for the log.
    log::caught(dove);
    ui::Box box;
    box.text = preventivo::kFunzioneFallita;
    box.caption = "Gestione Errori";
    box.icon = ui::Icon::Error;
    box.toFront = true;
    box.owner = owner_;
    (void)ui::current().messageBox(box); // the only answer is OK
}

void TPrevDlg::CmAnteprima()
{
    // Without a printer the command does nothing and shows no box.
    if (!conStampante_ || !DataTestoValida()) return;
    try {
        gdi::Size m1, m2;
        std::unique_ptr<gdi::Printout> p = printout(m1, m2);
        Anteprima(*p, m1, m2);
    } catch (...) {
        FunzioneFallita("TPrevDlg::CmAnteprima");
    }
}

bool TPrevDlg::CmStampa()
{
    if (!conStampante_ || !DataTestoValida()) return false;
    const std::optional<int> copie = DialogoStampa();
    // No value means the print dialog was not confirmed: nothing is printed and the quote stays
    // open.
    if (!copie) return false;
    bool stampato = false;
    try {
        gdi::Size m1, m2;
        std::unique_ptr<gdi::Printout> p = printout(m1, m2);
        stampato = stampa::StampaCopie(*p, *copie, StampaCopia, Attendi, preventivo::kCaption, owner_);
    } catch (...) {
        FunzioneFallita("TPrevDlg::CmStampa");
        return false;
    }
    // Printing counts as OK, but only once the copies are out. CanClose can still refuse the plan,
    // and then the dialog stays open with the quote already printed.
    return stampato && CanClose();
}

} // namespace clinora::accounting
