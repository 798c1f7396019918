// The first three pages of the invoice dialog as logic: page 1 "Importo" (amounts, currency, kind of
// invoice, automatic or manual text, numbering), page 2 "Impostazioni" (stamp duty, percentages, copies,
// footers, invoicing currency) and page 3 "Testo" (options of the composed text and of the printout).
// Each works on its record in the model; the views set the record's fields from the controls and call a
// handler on each user edit, then show the records again.
#pragma once

#include "accounting/FatModello.h"

namespace clinora::accounting {

class TFat_Pg1
{
public:
    explicit TFat_Pg1(TFatModello& fattura) : f_(fattura) {}

    // Page set-up: what a modification may not change, and what a new invoice hides.
    void SetupWindow();

    // The amounts from the amount text (101). The caller passes zeros for stamp duty, withholding and
    // VAT; each box that is set fills its figure. With `abilita` the kinds are enabled, and the amount,
    // total and stamp duty only for a deposit. The four texts go into the record in the invoice's
    // currency; the withholding negated.
    void CalcolaImporti(double& imponibile, double& bollo, double& ritenuta, double& iva, bool abilita);
    // Amounts and text of a new invoice again, after any change of kind, composition, currency, VAT,
    // withholding, stamp-duty exclusion or deposit description. Nothing for a modification.
    void Ricomponi();
    // Applies the currency typed in 21324: only "L" or "E" as first letter; anything else is ignored.
    void CambiaValutaFattura();

    // Clicks on the kinds and compositions.
    void CmSaldo();
    void CmAcconto();
    void CmUltimePrestazioni();
    void CmAutomatica();
    void CmManuale();
    // "&Reg. incasso" was set to `attivo` by the user.
    void CmRegIncasso(bool attivo);
    // "Ft. con R.&A." and "Ft. con Iva" changed.
    void CmOpzioneImporti() { Ricomponi(); }
    // Notifications of the amount and currency edits; `modificato` is the edit's modified flag.
    void EvImporto(bool modificato);
    void EvValuta(bool modificato);
    // The deposit description changed (selection or typing).
    void EvDizioneAcconto();
    // The document description changed: the number follows its sequence.
    void EvDescrizione();
    // On OK of a new invoice whose deposit description was edited: the description first in
    // [Fattura Acconto], the others after it in order. False when the file could not be written (told).
    bool SalvaDizioniAcconto();

    // The balance amount of a new invoice: the matured value less the invoiced total.
    double ImportoSaldo() const;
    bool DizioneModificata() const { return dizioneModificata_; }

private:
    // The invoice's currency made that of PrezziCopia when they differ.
    void allineaValuta();
    // The deposit description of the text.
    std::string dizioneAcconto() const;

    TFatModello& f_;
    bool dizioneModificata_ = false;
};

class TFat_Pg2
{
public:
    explicit TFat_Pg2(TFatModello& fattura) : f_(fattura) {}

    // "&Escludi bollo" set to `escludi`.
    void CmEscludiBollo(bool escludi);
    // The folder's currency (`clinica`) or the fixed one was chosen; a new invoice is told that the
    // choice acts from the next invoice.
    void CmValutaFatturazione(bool clinica);
    // The fixed currency edit (109) notified; `modificato` is its modified flag.
    void EvValutaFissa(bool modificato);
    // Writes the 13 keys of the page into [Fattura]; page 1's suffix follows "SufPredef". False when
    // the file could not be written (told, nothing of it written).
    bool CmSalvaImpostazioni();

private:
    TFatModello& f_;
};

class TFat_Pg3
{
public:
    explicit TFat_Pg3(TFatModello& fattura) : f_(fattura) {}

    // A modification's text is not recomposed: its options are disabled.
    void SetupWindow();
    // After the record was put into the controls: "Mostra sconto" only without prices.
    void Transfer();
    // "Stampa i Prezzi" changed (prices set "Mostra sconto" too), then the text again.
    void CmStampaPrezzi();
    // Any other option changed: the text again.
    void CmOpzioneTesto();
    // Writes the six keys of the page into [Fattura]. False when the file could not be written (told).
    bool CmSalvaImpostazioni();

private:
    void ricomponi();
    TFatModello& f_;
};

} // namespace clinora::accounting
