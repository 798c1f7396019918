/*
 * Adds up the value of treatments done, by kind, treatment or operator, into one table in the
 * display currency. Avvia checks the year, lays down the rows of the known kinds or operators,
 * then has sommaArchivio query each ticked archive and aggiungi merge its amounts by code. List
 * prices are summed by the query, while discounted ones are worked out treatment by treatment with
 * PrezzoScontato. An archive that fails part way contributes nothing and is named in Saltati.
 */
#include "plugins/summaries/StatTipologieFrm.h"

#include "platform/text/Text.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Ui.h"
#include "plugins/summaries/CambiaTipolgiaDlg.h"
#include "plugins/summaries/TabelleArchivio.h"

#include <chrono>
#include <memory>

namespace clinora::summaries {

using report::Money;

namespace {

// Two 64-bit amounts are multiplied before dividing, and their product may not fit in 64 bits.
__extension__ typedef __int128 Int128;

// num / den rounded half-even; den > 0.
std::int64_t dividiPari(Int128 num, Int128 den)
{
    // Division truncates towards zero, so a negative remainder is moved into 0 to den - 1 and the
    // quotient lowered by one, giving the floor. The rounding step can then treat both signs
    // alike: 5/2 gives 2, 7/2 gives 4, and -5/2 goes to -3 with remainder 1, a tie on an odd
    // quotient, and ends at -2.
    Int128 q = num / den;
    Int128 r = num % den;
    if (r < 0) {
        r += den;
        --q;
    }
    const Int128 doppio = 2 * r;
    if (doppio > den || (doppio == den && (q & 1) != 0)) ++q;
    return static_cast<std::int64_t>(q);
}

} // namespace

Money PrezzoScontato(Money prezzo, Money preventivo, int sconto, Money scontoImporto)
{
    // Tested first, so a full discount gives zero even when the folder has no quote. The next test
    // also keeps the divisor below positive.
    if (sconto >= 100) return {};
    if (preventivo.units() <= 0) return prezzo;
    if (sconto == 0 && scontoImporto.isZero()) return prezzo;
    // The folder's discounts are spread over its treatments in proportion to price. With a quote
    // of 1000, 10 per cent and a further 50 off, the net is 1000 - 100 - 50 = 850, and a treatment
    // of 100 becomes 100 * 850 / 1000 = 85.
    const Money sconto_ = Money::fromUnits(dividiPari(Int128{preventivo.units()} * sconto, 100));
    const Money netto = preventivo - sconto_ - scontoImporto;
    return Money::fromUnits(dividiPari(Int128{prezzo.units()} * netto.units(), preventivo.units()));
}

// The length is counted in bytes and plain digits alone are accepted, so signs, blanks and
// accented letters are refused. "0999" passes as the year 999.
std::optional<int> LeggiAnno(std::string_view testo)
{
    if (testo.size() != 4) return std::nullopt;
    int anno = 0;
    for (const char c : testo) {
        if (c < '0' || c > '9') return std::nullopt;
        anno = anno * 10 + (c - '0');
    }
    if (anno == 0) return std::nullopt;
    return anno;
}

bool AnnoScritto(std::string_view testo, std::string_view esempio)
{
    // Something must follow the third character and nothing the fourth. "202" is therefore turned
    // down silently, "2024" is accepted and "20x4" brings up the box.
    if (Caratteri(testo, 3).empty() || !Caratteri(testo, 4).empty()) return false; // still being typed
    if (LeggiAnno(testo)) return true;
    ui::messageBox("\"" + std::string(testo) +
                       "\" non è un anno: scrivere l'anno con quattro cifre, ad esempio " +
                       std::string(esempio),
                   "Attenzione", ui::Icon::Warning);
    return false;
}

// The order must follow the Tipo enum, because Avvia takes the title's wording with ComboBoxTipo
// as the index.
const std::vector<std::string>& TStatTipologieFrm::VociTipo()
{
    static const std::vector<std::string> voci{"Tipologie di prestazione", "Prestazione", "Operatore"};
    return voci;
}

// The result is spliced into the SQL as a column name, so it has to come from these fixed words.
// An unknown choice groups by kind.
std::string TStatTipologieFrm::CampoGruppo(int tipo)
{
    switch (tipo) {
    case Prestazione:
        return "Terapia";
    case Operatore:
        return "Dottore";
    default:
        return "Tipo";
    }
}

TStatTipologieFrm::TStatTipologieFrm(int annoCorrente)
    : dxMemData1({{"Sigla", report::FieldType::Text, 6},
                  {"Tipologia", report::FieldType::Text, 20},
                  {"Importo", report::FieldType::Money},
                  {"Valuta", report::FieldType::Text, 1}})
{
    // Nome is computed from the other two columns and cut to its width of 25 characters; a column
    // holding no text counts as empty.
    dxMemData1.addCalculated({"Nome", report::FieldType::Text, 25}, [](const report::RowView& r) {
        const auto parte = [&](const char* campo) {
            const report::Value v = r[campo];
            const auto* s = std::get_if<std::string>(&v);
            return s ? *s : std::string();
        };
        return report::Value{Caratteri(parte("Sigla") + " " + parte("Tipologia"), 0, 25)};
    });
    dxMemData1.sortBy("Importo", true);
    // The no-filter entry must stay first and the current year second: the initial choice and the
    // example year in the warning both use VociAnno[1]. For 2024 the years run from 2024 down to
    // 2019.
    VociAnno.emplace_back(kEscludiFiltroAnno);
    for (int i = 0; i < 6; ++i)
        VociAnno.push_back(std::to_string(annoCorrente - i));
    TestoAnno = VociAnno[1];
}

bool TStatTipologieFrm::CambiaAnno(const std::string& testo)
{
    // The text is stored before it is checked, so TestoAnno can hold a half-typed year; Avvia
    // checks it again for that reason.
    TestoAnno = testo;
    return testo == kEscludiFiltroAnno || AnnoScritto(testo, VociAnno[1]);
}

// Gives every configured kind or operator a row before any amount is read, so those without
// treatments appear too. Grouping by treatment starts with no rows, and aggiungi creates them as
// codes turn up.
void TStatTipologieFrm::righePredefinite(const plugins::TClIniSetup& ini, char valuta)
{
    const auto riga = [&](const std::string& sigla, const std::string& tipologia) {
        dxMemData1.append();
        dxMemData1.set("Sigla", sigla);
        dxMemData1.set("Tipologia", tipologia);
        dxMemData1.set("Valuta", std::string(1, valuta));
        dxMemData1.post();
    };
    if (ComboBoxTipo == Tipologie)
        for (const auto& [chiave, valore] : ini.FilePer("Prestazioni").entries("Tipologie"))
            riga(chiave, valore);
    else if (ComboBoxTipo == Operatore)
        // "00 - Medico 1": the code, a separator of three characters, the name
        for (const auto& [chiave, valore] : ini.FilePer("Operatori").entries("Operatori"))
            riga(Caratteri(valore, 0, 2), Caratteri(valore, 5));
}

void TStatTipologieFrm::aggiungi(const std::string& sigla, Money importo, char valuta)
{
    // The Sigla column is six characters wide, so the search key is cut to the same width. A code
    // not yet present gets a row of its own, without a Tipologia.
    if (!dxMemData1.locate("Sigla", {report::Value{Caratteri(sigla, 0, 6)}})) {
        dxMemData1.append();
        dxMemData1.set("Sigla", sigla);
        dxMemData1.set("Valuta", std::string(1, valuta));
        dxMemData1.set("Importo", importo);
        dxMemData1.post();
        return;
    }
    const Money prima = dxMemData1.money("Importo");
    dxMemData1.edit();
    dxMemData1.set("Importo", prima + importo);
    dxMemData1.post();
}

bool TStatTipologieFrm::sommaArchivio(engine::Session& sessione, const std::string& percorso,
                                      std::optional<int> anno, const report::TEuroFieldCvt& convertitore)
{
    const std::string clinica = NomeSql(TabellaCompagna(percorso, "clinica"));
    const std::string gruppo = CampoGruppo(ComboBoxTipo);
    // Treatments marked done count unless Stato is 1; a blank Stato is taken as 0, since a
    // comparison with null would drop the row.
    std::string filtro = "D.Fatto = 1 AND COALESCE(D.Stato, 0) <> 1";
    std::vector<engine::Value> parametri;
    if (anno) {
        using namespace std::chrono;
        filtro += " AND D.DataFatto BETWEEN ? AND ?";
        parametri.emplace_back(GiornoMotore(year(*anno) / January / 1));
        parametri.emplace_back(GiornoMotore(year(*anno) / December / 31));
    }
    // The list-price query returns one sum for each group and currency. Discounts depend on the
    // folder, so the other query joins each treatment to its folder by patient code and folder
    // number and returns single rows; a treatment with no matching folder drops out.
    const bool listino = RGPrezzi == 0;
    const std::string sql =
        listino ? "SELECT SUM(D.Prezzo) AS Importo, D." + gruppo + " AS Gruppo, D.Valuta AS Valuta FROM " +
                      clinica + " D WHERE " + filtro + " GROUP BY D." + gruppo +
                      ", D.Valuta ORDER BY Importo DESC"
                : "SELECT D.Terapia, D.DataFatto, D.Dottore, D.Fatto, D.Prezzo, D.Tipo, D.Stato, D.Valuta, "
                  "D2.Preventivo, D2.Sconto, D2.ScontoImporto FROM " +
                      clinica + " D, " + NomeSql(TabellaCompagna(percorso, "cartelle")) +
                      " D2 WHERE D.\"Codice Cliente\" = D2.\"Codice Cliente\" AND D.\"Numero Cartella\" = "
                      "D2.\"Numero Cartella\" AND " +
                      filtro;
    std::unique_ptr<engine::Cursor> righe;
    if (sessione.executeDirect(sql, parametri, &righe) != engine::rc::Ok || !righe) return false;

    // the archive counts whole or not at all
    std::vector<std::pair<std::string, Money>> somme;
    engine::Record r = righe->makeRecord();
    const auto campo = [&](const char* nome) { return r.fieldNumber(nome); };
    const int cGruppo = campo(listino ? "Gruppo" : gruppo.c_str()), cValuta = campo("Valuta");
    const int cImporto = campo("Importo"), cPrezzo = campo("Prezzo"), cPreventivo = campo("Preventivo"),
              cSconto = campo("Sconto"), cScontoImporto = campo("ScontoImporto");
    engine::Result esito;
    while ((esito = righe->next(&r)) == engine::rc::Ok) {
        // The discount is a ratio within the folder's own figures, so the result is still in the
        // treatment's currency and is converted afterwards. The same code in two currencies gives
        // two entries, which aggiungi adds together.
        const Money importo = listino ? DenaroDi(r, cImporto)
                                      : PrezzoScontato(DenaroDi(r, cPrezzo), DenaroDi(r, cPreventivo),
                                                       InteroDi(r, cSconto), DenaroDi(r, cScontoImporto));
        somme.emplace_back(TestoDi(r, cGruppo),
                           convertitore.ConvertiSingolPrezzo(importo, TestoDi(r, cValuta)));
    }
    // Any ending other than the end of the rows is a failed read, and the sums gathered so far are
    // discarded.
    if (esito != engine::rc::EndOfTable) return false;
    for (const auto& [sigla, importo] : somme)
        aggiungi(sigla, importo, convertitore.GetSiglaCurFormat());
    return true;
}

void TStatTipologieFrm::Avvia(engine::Session& sessione, const std::vector<Archivio>& archivi,
                              const plugins::TClIniSetup& ini, const report::TEuroFieldCvt& convertitore)
{
    ui::WaitCursor attesa;
    ControlliSospesi sospesi(dxMemData1);
    Titolo1 = "Statistiche economiche per " + VociTipo()[static_cast<std::size_t>(ComboBoxTipo)];
    Titolo2 = "Anno " + TestoAnno;
    // Emptied before the year is checked, so that figures of an earlier computation do not remain
    // under the new title.
    dxMemData1.emptyTable();
    Saltati.clear();
    TestoStato.clear();

    std::optional<int> anno;
    if (TestoAnno != kEscludiFiltroAnno) {
        anno = LeggiAnno(TestoAnno);
        if (!anno) {
            // said, never an empty chart that looks like a year without treatments
            Titolo2 = "Anno non valido: \"" + TestoAnno + "\"";
            TestoStato = "Statistiche non calcolate: \"" + TestoAnno + "\" non è un anno";
            return;
        }
    }
    righePredefinite(ini, convertitore.GetSiglaCurFormat());
    for (const Archivio& a : archivi)
        if (a.spuntato && !sommaArchivio(sessione, a.percorso(), anno, convertitore))
            Saltati.push_back(a.percorso());
    // Amounts have been changing while the archives were added, so the order by Importo is set
    // again once they are final.
    dxMemData1.sortBy("Importo", true);
    dxMemData1.first();
    TestoStato = TestoArchiviSaltati(Saltati);
}

bool TStatTipologieFrm::CambiaTipologia(engine::Session& sessione, const std::vector<Archivio>& archivi,
                                        const plugins::TClIniSetup& ini, report::Date oggi, ui::Owner owner)
{
    TCambiaTipolgiaDlg dialogo(sessione, archivi, ini, oggi);
    dialogo.ImpostaOwner(owner);
    ui::dialogs().run(dialogo);
    // The flag decides, not how the dialog was closed.
    return dialogo.Modificato;
}

} // namespace clinora::summaries
