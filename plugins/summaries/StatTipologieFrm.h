// "Statististiche economiche cliniche": the value of the treatments done, from the prices entered in
// the clinical charts, grouped by treatment kind, treatment code or operator, for one year or for all,
// at list prices or at the prices each folder's discounts leave, over the ticked archives. This is the
// window's logic: its choices, the statistics table the chart is drawn from, and the chart's texts.
#pragma once

#include "platform/engine/Session.h"
#include "platform/report/EuroFieldCvt.h"
#include "platform/report/MemTable.h"
#include "platform/ui/Ui.h"
#include "plugins/common/IniSetup.h"
#include "plugins/summaries/DatiGenForm.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::summaries {

inline constexpr std::string_view kEscludiFiltroAnno = "Escludi filtro anno";

// A treatment's price once its folder's discounts are taken off, in four-decimal fixed point with
// every step rounded half-even: `sconto` is the folder's discount in whole per cent of `preventivo`
// (100 or more: nothing is left), `scontoImporto` a further amount off the quote; a folder with no quote
// (0 or less) or no discount leaves the price as it is.
report::Money PrezzoScontato(report::Money prezzo, report::Money preventivo, int sconto,
                             report::Money scontoImporto);

// A year as typed in a year combo: four digits, not 0000. nullopt for anything else.
std::optional<int> LeggiAnno(std::string_view testo);
// A year box's text as the user types it: true once it is a whole year (four characters); four
// characters that are no year are refused with a box (`esempio` the year it suggests), false.
bool AnnoScritto(std::string_view testo, std::string_view esempio);

class TStatTipologieFrm
{
public:
    // The choices of "Statistiche economiche per", in order.
    static const std::vector<std::string>& VociTipo();
    enum Tipo
    {
        Tipologie,
        Prestazione,
        Operatore
    };
    // The clinical field each choice groups on: "Tipo", "Terapia", "Dottore".
    static std::string CampoGruppo(int tipo);

    // The year combo holds "Escludi filtro anno", then `annoCorrente` and the five years before it;
    // the current year is chosen.
    explicit TStatTipologieFrm(int annoCorrente);
    TStatTipologieFrm(const TStatTipologieFrm&) = delete;
    TStatTipologieFrm& operator=(const TStatTipologieFrm&) = delete;

    int ComboBoxTipo = Tipologie;
    std::vector<std::string> VociAnno;
    std::string TestoAnno; // the year combo's text
    int RGPrezzi = 0;      // 0 "Prezzi di listino", 1 "Prezzi scontati"

    // The year combo's text changed (a choice or a key): true when the statistics are to be computed
    // again, which is for "Escludi filtro anno" and for a text of four characters. Four characters that
    // are no year are refused with a box, and nothing is computed.
    bool CambiaAnno(const std::string& testo);

    // Sigla, Tipologia, Importo (in the display currency), Valuta, and Nome (Sigla and Tipologia),
    // ordered by Importo, largest first.
    report::MemTable dxMemData1;
    // The chart's two title lines, set by each computation.
    std::string Titolo1, Titolo2;
    // The archives skipped by the last computation (their tables missing, their query failed).
    std::vector<std::string> Saltati;
    // The status line's word on the last computation: the archives skipped, or a year that is no year.
    std::string TestoStato;

    // The computation over the ticked archives of `archivi`, through `sessione`, with the kinds and
    // operators of `ini`, every amount converted by `convertitore` into its display currency.
    void Avvia(engine::Session& sessione, const std::vector<Archivio>& archivi,
               const plugins::TClIniSetup& ini, const report::TEuroFieldCvt& convertitore);

    // "Cambia tipologia": the kind change dialog over the archives of `archivi`; true (and the
    // statistics computed again by the caller) when it changed something.
    static bool CambiaTipologia(engine::Session& sessione, const std::vector<Archivio>& archivi,
                                const plugins::TClIniSetup& ini, report::Date oggi, ui::Owner owner = {});

private:
    void righePredefinite(const plugins::TClIniSetup& ini, char valuta);
    // The archive's rows added to the table; false when its tables cannot be read (nothing added).
    bool sommaArchivio(engine::Session& sessione, const std::string& percorso, std::optional<int> anno,
                       const report::TEuroFieldCvt& convertitore);
    void aggiungi(const std::string& sigla, report::Money importo, char valuta);
};

} // namespace clinora::summaries
