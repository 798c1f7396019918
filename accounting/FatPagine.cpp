// The invoice's pages 1 to 3: amounts and currencies, the kinds and compositions, the deposit text, and
// the settings the pages save.
#include "accounting/FatPagine.h"

#include "accounting/RigaDocumento.h"
#include "core/CodiciRec.h"
#include "dbkit/Money.h"
#include "platform/profile/IniDocument.h"
#include "platform/profile/IniFile.h"

#include <utility>

namespace clinora::accounting {

namespace {

using dbkit::atolE;
using dbkit::isEuro;
using dbkit::ltoaE;
using dbkit::Punteggia;

// Control ids of page 1.
enum : int
{
    kImporto = 101,
    kTotale = 108,
    kBollo = 800,
    kSaldo = 120,
    kAcconto = 202,
    kUltimePrest = 103,
    kAutomatica = 200,
    kManuale = 114,
    kIncassoOperatore = 900,
    kDizioneAcconto = 121,
    kVariaPreventivo = 119,
    kValuta = 21324,
    kStatoPagamento = 105,
    kIncassata = 115,
};

// Writes `valori` into [Fattura] in one step; a refused or failed write is told and nothing lands.
bool scriviFattura(ui::Owner finestra, const std::filesystem::path& file,
                   const std::vector<std::pair<std::string, std::string>>& valori)
{
    profile::IniFile ini(file);
    // The empty-path test comes first, so without a settings file `update` is not called and the
    // function answers false. Inside, the first key that `set` refuses ends the loop and its error
    // becomes the result of the update.
    const bool fatto = !file.empty() && ini.update([&](profile::IniDocument& doc) -> profile::Error {
        for (const auto& [chiave, valore] : valori)
            if (auto errore = doc.set(fattura::kSezione, chiave, valore)) return errore;
        return std::nullopt;
    });
    if (!fatto)
        ui::messageBox("Impossibile salvare le impostazioni della fattura:\n" + ini.error(), "Errore",
                       ui::Icon::Error, ui::Buttons::Ok, finestra);
    return fatto;
}

std::string unoZero(bool si)
{
    return si ? "1" : "0";
}

} // namespace

// ---- Page 1 ----

void TFat_Pg1::SetupWindow()
{
    // A modification keeps its kind, composition and currency, so these seven controls are locked.
    // A new invoice gets the deposit description only if it already starts as a deposit.
    if (!f_.Nuovo) {
        for (int id : {kManuale, kSaldo, kAutomatica, kAcconto, kUltimePrest, kVariaPreventivo, kValuta})
            f_.Abilita(1, id, false);
    } else {
        f_.Abilita(1, kDizioneAcconto, f_.Pg1.Acconto);
        f_.Mostra(1, kStatoPagamento, false);
        f_.Mostra(1, kIncassata, false);
    }
}

double TFat_Pg1::ImportoSaldo() const
{
    // Both figures have to be in the invoice's currency, which CambiaValutaFattura sees to by
    // converting them together. With 500 matured and 200 invoiced the balance is 300; it turns
    // negative when more was invoiced than has matured.
    return f_.PrezziCopia.CureMaturate() - f_.Fatturato;
}

void TFat_Pg1::CalcolaImporti(double& imponibile, double& bollo, double& ritenuta, double& iva, bool abilita)
{
    TFat_Pg1Rec& r = f_.Pg1;
    const TFat_Pg2Rec& p2 = f_.Pg2;
    // The base is read from the record's text, so whatever the caller passed in `imponibile` is
    // overwritten.
    imponibile = atolE(r.Importo);
    if (abilita) {
        for (int id : {kSaldo, kAcconto, kUltimePrest})
            f_.Abilita(1, id, true);
        for (int id : {kImporto, kTotale, kBollo})
            f_.Abilita(1, id, r.Acconto);
    }
    // Without its box a figure keeps the caller's value and still enters the total, hence the
    // zeros asked of the caller. Both percentages apply to the same base: 1000 with RA 20 and IVA
    // 22 gives 200 withheld and 220 of VAT, so a total of 1000 - 200 + 0 + 220 = 1020.
    if (r.ConRA) ritenuta = atolE(p2.RA) * imponibile * 0.01;
    if (r.ConIva) iva = atolE(p2.IVA) * imponibile * 0.01;
    bollo = 0;
    // Stamp duty and VAT exclude each other. The minimum must be exceeded, not just reached: with
    // a minimum of 100, an amount of 100 bears no duty and 101 does. Minimum and duty are both
    // taken from the pair that matches the invoice's currency.
    if (!p2.EscludiBollo && !r.ConIva) {
        const bool euro = isEuro(f_.Valuta);
        if (atolE(euro ? p2.ImportoMinimoE : p2.ImportoMinimo) < imponibile)
            bollo = atolE(euro ? p2.BolloE : p2.Bollo);
    }
    r.Bollo = ltoaE(bollo, f_.Valuta);
    r.RA = ltoaE(-ritenuta, f_.Valuta);
    r.Iva = ltoaE(iva, f_.Valuta);
    r.Totale = ltoaE(imponibile - ritenuta + bollo + iva, f_.Valuta);
}

std::string TFat_Pg1::dizioneAcconto() const
{
    const core::TComboBoxData& c = f_.Pg1.DizioniAcconto;
    // A chosen entry wins over the edit's text; the text counts only when nothing in the list is
    // selected.
    std::string d = c.Selection >= 0 ? c.Strings[static_cast<std::size_t>(c.Selection)] : c.SelectionText;
    d = core::TagliaCaratteri(d, fattura::kDizioneAcconto);
    // The default is applied after the cut, so a deposit's first line has a description even when
    // the edit is empty.
    return d.empty() ? fattura::kAccontoPredefinito : d;
}

void TFat_Pg1::Ricomponi()
{
    if (!f_.Nuovo) return;
    TFat_Pg1Rec& r = f_.Pg1;
    // Manual composition empties the text, locks the kinds and opens the amounts, but calculates
    // nothing here. The figures follow through EvImporto when the amount is edited.
    if (!r.Automatica) {
        f_.Testo.clear();
        for (int id : {kSaldo, kAcconto, kUltimePrest})
            f_.Abilita(1, id, false);
        for (int id : {kImporto, kTotale, kBollo})
            f_.Abilita(1, id, true);
    } else {
        // The zeros matter: CalcolaImporti writes withholding and VAT only when their boxes are
        // set.
        double imponibile = 0, bollo = 0, ritenuta = 0, iva = 0;
        CalcolaImporti(imponibile, bollo, ritenuta, iva, true);
        // Balance and latest treatments leave the text to ComponiTesto. A deposit is composed
        // here: description, tab and amount, then one paragraph each for VAT and withholding if
        // set.
        if (!r.Acconto) {
            f_.ComponiTesto();
        } else {
            std::string testo = dizioneAcconto() + "\t" + Punteggia(imponibile, f_.Valuta);
            if (r.ConIva) testo += "\r\n\r\nIva " + f_.Pg2.IVA + "%\t" + Punteggia(iva, f_.Valuta);
            if (r.ConRA)
                testo += "\r\n\r\nRitenta d'acconto " + f_.Pg2.RA + "%\t" + Punteggia(-ritenuta, f_.Valuta);
            // The limit is applied to the finished text, so an overlong one loses its end, not its
            // description.
            f_.Testo = core::TagliaCaratteri(testo, fattura::kTestoAcconto);
        }
    }
    f_.TestoModificato = true;
}

void TFat_Pg1::CambiaValutaFattura()
{
    TFat_Pg1Rec& r = f_.Pg1;
    const char prima = r.Valuta.empty() ? '\0' : r.Valuta.front();
    // This return comes before any change, so an unaccepted letter, a lower-case one included,
    // leaves amounts and currency as they were.
    if (prima != 'L' && prima != 'E') return;
    // The record shows "L", but the model holds that currency as an empty string.
    const std::string nuova = prima == 'E' ? "E" : "";
    double importo = atolE(r.Importo);
    // The old currency is still needed as the source of this conversion, so `f_.Valuta` may be
    // replaced only afterwards.
    dbkit::ConvertiPrezzo(importo, nuova, f_.Valuta);
    r.Importo = ltoaE(importo, nuova);
    f_.Valuta = nuova;
    // The invoiced total and the prices start again from the folder's own figures instead of from
    // the last converted ones, so switching back and forth does not pile up rounding in them.
    const core::TPrezziStruct cartella = PrezziCartella();
    f_.Fatturato = f_.FatturatoCartella;
    dbkit::ConvertiPrezzo(f_.Fatturato, nuova, cartella.Valuta);
    f_.PrezziCopia = cartella;
    f_.PrezziCopia.CambiaValuta(nuova);
    // Comes last because it reads the converted amount and the new currency.
    Ricomponi();
}

void TFat_Pg1::allineaValuta()
{
    // Only the euro or non-euro side is compared, so two different spellings of the same side
    // cause no conversion.
    if (isEuro(f_.Valuta) == isEuro(f_.PrezziCopia.Valuta)) return;
    // CambiaValutaFattura takes its target from this field and ignores an empty one, so the empty
    // currency has to be written as "L".
    f_.Pg1.Valuta = f_.PrezziCopia.Valuta.empty() ? "L" : f_.PrezziCopia.Valuta;
    CambiaValutaFattura();
}

void TFat_Pg1::CmSaldo()
{
    TFat_Pg1Rec& r = f_.Pg1;
    f_.Abilita(1, kDizioneAcconto, false);
    r.UltimePrest = false;
    // The currency is aligned before the early return and before the amount is taken: a repeated
    // click still realigns it, and ImportoSaldo then yields a figure in the currency it is
    // formatted with.
    allineaValuta();
    // A click on the kind already chosen stops here, so the amount in the record is not replaced.
    if (r.Saldo) return;
    r.Saldo = true;
    r.Acconto = false;
    r.Importo = ltoaE(ImportoSaldo(), f_.Valuta);
    Ricomponi();
}

void TFat_Pg1::CmUltimePrestazioni()
{
    TFat_Pg1Rec& r = f_.Pg1;
    f_.Abilita(1, kDizioneAcconto, false);
    r.Saldo = false;
    r.Acconto = false;
    allineaValuta();
    if (r.UltimePrest) return;
    r.UltimePrest = true;
    // The amount is the same balance that CmSaldo takes; the two kinds differ here only in the
    // flag that is set.
    r.Importo = ltoaE(ImportoSaldo(), f_.Valuta);
    Ricomponi();
}

void TFat_Pg1::CmAcconto()
{
    TFat_Pg1Rec& r = f_.Pg1;
    r.UltimePrest = false;
    allineaValuta();
    f_.Abilita(1, kDizioneAcconto, true);
    if (r.Acconto) return;
    // Unlike the other two kinds, a deposit keeps the amount already in the record as its starting
    // point. Ricomponi reads this flag to open the amount, total and stamp duty, so it must be set
    // first.
    r.Acconto = true;
    r.Saldo = false;
    Ricomponi();
}

void TFat_Pg1::CmAutomatica()
{
    TFat_Pg1Rec& r = f_.Pg1;
    // Automatica and Manuale are kept as opposites by this handler and CmManuale. The return on a
    // repeated click avoids composing the text again.
    if (r.Automatica) return;
    r.Automatica = true;
    r.Manuale = false;
    r.IncassoOperatore = true;
    f_.Abilita(1, kIncassoOperatore, true);
    Ricomponi();
}

void TFat_Pg1::CmManuale()
{
    TFat_Pg1Rec& r = f_.Pg1;
    if (r.Manuale) return;
    r.Automatica = false;
    r.Manuale = true;
    r.IncassoOperatore = false;
    f_.Abilita(1, kIncassoOperatore, false);
    Ricomponi();
}

void TFat_Pg1::CmRegIncasso(bool attivo)
{
    TFat_Pg1Rec& r = f_.Pg1;
    r.RegIncasso = attivo;
    // The settings file is read only when the option is switched on. A missing key counts as 0 and
    // leaves the operator's share off.
    r.IncassoOperatore =
        attivo && profile::IniFile(f_.FileFatture()).readInt(fattura::kSezioneQuote, "Fattura", 0) != 0;
    f_.Abilita(1, kIncassoOperatore, attivo);
}

void TFat_Pg1::EvImporto(bool modificato)
{
    if (!modificato) return;
    // A deposit's text quotes the amount, so it is composed again. Manual mode only refreshes the
    // figures, with `false` so that no control changes state. In the remaining case the amount is
    // not the user's to edit.
    if (f_.Pg1.Acconto) {
        Ricomponi();
    } else if (f_.Pg1.Manuale) {
        double imponibile = 0, bollo = 0, ritenuta = 0, iva = 0;
        CalcolaImporti(imponibile, bollo, ritenuta, iva, false);
    }
}

void TFat_Pg1::EvValuta(bool modificato)
{
    if (modificato) CambiaValutaFattura();
}

void TFat_Pg1::EvDizioneAcconto()
{
    if (!f_.Pg1.Acconto) return;
    // SalvaDizioniAcconto writes nothing unless this mark is set.
    dizioneModificata_ = true;
    Ricomponi();
}

void TFat_Pg1::EvDescrizione()
{
    f_.AggiornaIntestazione();
}

bool TFat_Pg1::SalvaDizioniAcconto()
{
    if (!f_.Nuovo || !dizioneModificata_) return true;
    core::TComboBoxData& c = f_.Pg1.DizioniAcconto;
    const std::string testo = core::TagliaCaratteri(c.SelectionText, fattura::kTestoAcconto);
    if (testo.empty()) return true;
    // The description in use moves to the front and its old occurrence is skipped: "B" used with
    // the list A, B, C is stored as 0=B, 1=A, 2=C.
    std::vector<std::string> dizioni{testo};
    for (const std::string& d : c.Strings)
        if (d != testo) dizioni.push_back(d);
    profile::IniFile ini(f_.FileFatture());
    const bool fatto =
        !f_.FileFatture().empty() && ini.update([&](profile::IniDocument& doc) -> profile::Error {
            // The old section goes first, otherwise a shorter list would leave its higher-numbered
            // keys behind. Removal and writing share one update.
            doc.removeSection(fattura::kSezioneAcconto);
            for (std::size_t i = 0; i < dizioni.size(); ++i)
                if (auto errore = doc.set(fattura::kSezioneAcconto, std::to_string(i), dizioni[i]))
                    return errore;
            return std::nullopt;
        });
    if (!fatto) {
        ui::messageBox("Impossibile salvare le dizioni delle fatture d'acconto:\n" + ini.error(), "Errore",
                       ui::Icon::Error, ui::Buttons::Ok, f_.Finestra);
        return false;
    }
    // The list on screen is reordered only after the file was written, so a failure leaves it as
    // the user had it.
    c.Clear();
    for (const std::string& d : dizioni)
        c.AddString(d);
    c.Select(0);
    return true;
}

// ---- Page 2 ----

void TFat_Pg2::CmEscludiBollo(bool escludi)
{
    f_.Pg2.EscludiBollo = escludi;
    // The exclusion changes the duty and the total, which page 1 calculates.
    f_.Pagina1().Ricomponi();
}

void TFat_Pg2::CmValutaFatturazione(bool clinica)
{
    f_.Pg2.ValutaClinica = clinica;
    if (f_.Nuovo)
        ui::messageBox(
            "E' stata variata la valuta di fatturazione.\n\nDopo aver salvato le impostazione scegliere "
            "Annulla\ned emettere nuovamente la fattura",
            "Fatturazione", ui::Icon::Information, ui::Buttons::Ok, f_.Finestra);
}

void TFat_Pg2::EvValutaFissa(bool modificato)
{
    // The fixed currency has no effect while the folder's currency is in use, so editing it then
    // gives no notice.
    if (modificato && !f_.Pg2.ValutaClinica) CmValutaFatturazione(false);
}

bool TFat_Pg2::CmSalvaImpostazioni()
{
    const TFat_Pg2Rec& r = f_.Pg2;
    // The cut suffix is used for both the file and page 1, so the two cannot differ in length.
    const std::string suffisso = core::TagliaCaratteri(r.SufPredef, fattura::kSuffisso);
    if (!scriviFattura(f_.Finestra, f_.FileFatture(),
                       {{"Copie", r.Copie},
                        {"Bollo", r.Bollo},
                        {"Importo minino", r.ImportoMinimo},
                        {"BolloE", r.BolloE},
                        {"Importo mininoE", r.ImportoMinimoE},
                        {"Fine cura", unoZero(r.FineCura)},
                        {"Decreto", r.Decreto},
                        {"Note", r.Note},
                        {"RA", r.RA},
                        {"IVA", r.IVA},
                        {"SufPredef", suffisso},
                        {"Valuta clinica", unoZero(r.ValutaClinica)},
                        {"Ultima Valuta", r.UltimaValuta}}))
        return false;
    if (f_.Pg1.Suffisso != suffisso) f_.Pg1.Suffisso = suffisso;
    return true;
}

// ---- Page 3 ----

void TFat_Pg3::SetupWindow()
{
    if (f_.Nuovo) return;
    for (int id : {115, 116, 144, 151, 150, 152, 155})
        f_.Abilita(3, id, false);
}

void TFat_Pg3::Transfer()
{
    if (f_.Nuovo) f_.Abilita(3, 155, !f_.Pg3.StampaPrezzi);
}

void TFat_Pg3::ricomponi()
{
    // Only an automatic text that is not a deposit depends on this page's options. A manual text
    // must not be overwritten, and a deposit's is composed by page 1.
    if (f_.Nuovo && f_.Pg1.Automatica && !f_.Pg1.Acconto) f_.ComponiTesto();
}

void TFat_Pg3::CmStampaPrezzi()
{
    f_.Abilita(3, 155, !f_.Pg3.StampaPrezzi);
    // Printing prices forces the discount on while its box is locked. It is set before the text is
    // composed, so that the text sees the new value.
    if (f_.Pg3.StampaPrezzi) f_.Pg3.MostraSconto = true;
    ricomponi();
}

void TFat_Pg3::CmOpzioneTesto()
{
    ricomponi();
}

bool TFat_Pg3::CmSalvaImpostazioni()
{
    const TFat_Pg3Rec& r = f_.Pg3;
    // Four flags in fixed positions, the last one from page 1: attachments on, prices off, zero
    // exclusion on and automatic on give "1 0 1 1". Changing the order would change the meaning of
    // settings already saved.
    const std::string testo = unoZero(r.StampaAllegati) + " " + unoZero(r.StampaPrezzi) + " " +
                              unoZero(r.EscludiZero) + " " + unoZero(f_.Pg1.Automatica);
    return scriviFattura(f_.Finestra, f_.FileFatture(),
                         {{"Impostazioni Testo", testo},
                          {"Tipo Stampa", std::to_string(r.TipoStampa)},
                          {"Mostra Sconto", unoZero(r.MostraSconto)},
                          {"Suffisso", r.Suffisso},
                          {"Stampa Euro", unoZero(r.StampaEuro)},
                          {"Codice Operatore", unoZero(r.CodiceOperatore)}});
}

} // namespace clinora::accounting
