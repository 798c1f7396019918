// The opening balances of the cash and bank accounts: one amount per account (keyed by its
// description), one date and one currency for all, in `[Saldo Iniziale]` of the accounts settings file
// (the local or the common one, by the `Fatture` flag). The dialog "Saldi Iniziali" edits them, the
// yearly reminder "RIcorda!" offers it when the stored date lies in an earlier year, and
// DataSaldiIniziali gives the date the journal's and the statement's carried-forward start from.
//
// Amounts are written with a decimal comma and the date as dd/mm/yyyy; the old texts (a point, two-digit
// years) still read. The dialog shows the amounts as stored, in the stored currency, and converts them
// when the user switches it, so that an amount is never written under the other currency's letter.
#pragma once

#include "plugins/summaries/DatiGenForm.h"

#include "platform/report/MemTable.h"
#include "platform/report/Money.h"
#include "platform/ui/Ui.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::summaries {

inline constexpr const char* kSezioneSaldi = "Saldo Iniziale";

// The stored date; nullopt when it is empty or cannot be read.
std::optional<Date> DataSaldiMemorizzata(const TDatiGenForm& dati);
// The stored currency and amounts, the file read once for every account: the currency letter ("L" when
// none is stored) and the amount stored under an account's description (0 when missing or not a number),
// in that currency.
class SaldiMemorizzati
{
public:
    explicit SaldiMemorizzati(const TDatiGenForm& dati);
    std::string Valuta() const;
    report::Money Saldo(std::string_view descrizione) const;

private:
    profile::IniDocument file_;
};

class TSaldiInizialiDlg
{
public:
    struct Riga
    {
        std::string descrizione;
        report::Money importo; // in the dialog's currency
    };

    // The rows are those of `saldi` (its `Descrizione` fields), each with its stored amount.
    TSaldiInizialiDlg(TDatiGenForm& dati, const report::MemTable& saldi, ui::Owner proprietario = {});

    Date Data;
    int Valuta() const { return valuta_; } // 0 "Lire", 1 "Euro"
    // The currency chosen: the amounts are converted at the period window's rate.
    void ScegliValuta(int valuta);
    bool Ricorda = true; // "Ricorda ad ogni inizio anno di introdurre i saldi"
    std::vector<Riga> Righe;

    // OK: writes the date, the currency and each row's amount under its description (a later row of one
    // description wins) and the reminder choice; writes nothing when nothing changed. True.
    bool Ok();
    ui::Owner Proprietario() const { return proprietario_; }

private:
    static bool uguali(const std::vector<Riga>& a, const std::vector<Riga>& b);

    TDatiGenForm& dati_;
    ui::Owner proprietario_;
    int valuta_ = 0;
    // the rows before the last switch of currency and right after it
    std::vector<Riga> righePrima_;
    int valutaPrima_ = 0;
    std::optional<std::vector<Riga>> cambiate_;
    // what the dialog opened with, to tell a change
    Date dataIniziale_;
    int valutaIniziale_ = 0;
    std::vector<Riga> righeIniziali_;
    bool ricordaIniziale_ = true;
};

// "RIcorda!": the texts of the reminder for a stored date text and the current year.
class TMsgSaldiDlg1
{
public:
    TMsgSaldiDlg1(std::string data, int anno);
    std::string Titolo() const { return "Promemoria per l'impostazioni dei saldi iniziali."; }
    std::string Testo() const;
    bool Ricorda = true; // "Ricordami ancora di impostare i saldi iniziali"

private:
    std::string data_;
    int anno_;
};

// Shows "Saldi Iniziali" over `saldi`; true when the user confirmed. The rows of `saldi` then hold the
// new amounts in `valutaSaldi` ('E' or 'L', the currency the caller's table is in).
bool ImpostaSaldiIniziali(TDatiGenForm& dati, report::MemTable& saldi, char valutaSaldi,
                          ui::Owner proprietario = {});
// The reminder, unless the user asked for no more; true when it was confirmed.
bool RicordaSaldi(TDatiGenForm& dati, ui::Owner proprietario = {});
// The date the balances start from (1 January of this year when none can be read); a date of an earlier
// year brings the reminder and, on OK, the dialog. A computation asks it once, before its archives.
Date DataSaldiIniziali(TDatiGenForm& dati, report::MemTable& saldi, char valutaSaldi,
                       ui::Owner proprietario = {});

} // namespace clinora::summaries
