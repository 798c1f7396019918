// The payment dialog's defaults, lists, per-kind controls, total and closing checks.
#include "accounting/PagDialog.h"

#include "core/AnStruct.h"
#include "core/Casse.h"
#include "core/CodiciRec.h"
#include "core/Globali.h"
#include "core/TestiPaziente.h"
#include "dbkit/Data.h"
#include "dbkit/Money.h"
#include "platform/text/Text.h"

#include <cctype>
#include <utility>

namespace clinora::accounting {

namespace {

using core::DatabaseContab;

constexpr std::int16_t kFornitore = 8, kCompetenza = 10;

// The entry whose text begins with `inizio`; -1 for an empty `inizio` or when none does.
int voceCheInizia(const core::TComboBoxData& lista, std::string_view inizio)
{
    // Every text begins with an empty string, so without this test a missing code would pick the
    // first entry.
    if (inizio.empty()) return -1;
    for (int i = 0; i < lista.GetCount(); ++i)
        if (std::string_view(lista.Strings[static_cast<std::size_t>(i)]).starts_with(inizio)) return i;
    return -1;
}

// The account whose code is `sigla`; else the first that begins with it (-1 when none does).
int contoDi(const core::TComboBoxData& lista, std::string_view sigla)
{
    // Exact codes are tried over the whole list before any prefix. Otherwise code "A" could land
    // on an earlier "AB" entry.
    for (int i = 0; i < lista.GetCount(); ++i)
        if (core::SiglaConto(lista.Strings[static_cast<std::size_t>(i)]) == sigla) return i;
    return voceCheInizia(lista, sigla);
}

// A date in the full form of the date edit's picture, dd/mm/yyyy.
bool formaCompleta(std::string_view data)
{
    // The length is tested before positions 2 and 5 are read. Only the shape is judged:
    // "1/02/2024" fails with nine characters, while "99/99/2024" passes and is left to
    // ControllaData.
    if (data.size() != 10 || data[2] != '/' || data[5] != '/') return false;
    for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u})
        if (!std::isdigit(static_cast<unsigned char>(data[i]))) return false;
    return true;
}

} // namespace

TPagDialog::TPagDialog(ui::Owner owner, const core::TContabRec& movimento, std::vector<std::string> operatori,
                       bool nuovo, short disattiva)
    : owner_(owner), rec_(movimento), operatori_(std::move(operatori)), nuovo_(nuovo), disattiva_(disattiva)
{
    switch (rec_.Tipo) {
    case DatabaseContab::Scadenza:
        Caption = kCaptionScadenzario;
        break;
    case kCompetenza:
        Caption = kCaptionCompetenze;
        break;
    default:
        Caption = kCaptionPagamento;
        break;
    }
    // These defaults touch only the dialog's own copy of the movement. The patient's account
    // replaces the one passed in only when it is present and not empty.
    if (nuovo_ && rec_.Tipo == DatabaseContab::Pagamento) {
        rec_.Descrizione = "Incasso";
        rec_.Dottore = core::GetSiglaOp();
        if (core::_AnStruct && !core::_AnStruct->Conto.empty()) rec_.Conto = core::_AnStruct->Conto;
    }
    if (nuovo_ && rec_.Tipo == kCompetenza) rec_.Descrizione = "% Incasso";
}

void TPagDialog::nascondi(std::initializer_list<int> ids)
{
    for (int id : ids)
        stati_[id].visibile = false;
}

void TPagDialog::disabilita(std::initializer_list<int> ids)
{
    for (int id : ids)
        stati_[id].abilitato = false;
}

TPagDialog::Stato TPagDialog::StatoDi(int id) const
{
    // A control that was never hidden or disabled has no entry and gets the default state; looking
    // it up adds none.
    const auto s = stati_.find(id);
    return s == stati_.end() ? Stato{} : s->second;
}

void TPagDialog::SetupWindow()
{
    const std::int16_t tipo = rec_.Tipo;
    // States left by an earlier set-up would otherwise stay, since the helpers below only switch
    // things off.
    stati_.clear();
    Etichette = {{IdEtichettaImporto, "Importo netto prestazioni"},
                 {IdEtichettaTasse, "Bollo"},
                 {IdEtichettaRitenuta, "Ritenura d'acconto"},
                 {IdEtichettaIva, "Iva"},
                 {IdEtichettaOperatori, "Dottore"},
                 {IdEtichettaConti, "Conto"}};
    Data = rec_.Data;
    Numero = rec_.Numero;
    Descrizione = rec_.Descrizione;
    Importo = rec_.Importo;
    ImportoTasse = rec_.ImportoTasse;
    // Kept apart from the editable currency: Totale goes on calculating and formatting in this one
    // while the user types another.
    valutaIniziale_ = rec_.Valuta;

    OkAbilitato = disattiva_ == 0;
    core::RiempiCasse(Casse, rec_.CassaBanca);

    // Revenue accounts for a payment, cost accounts for kind 8; for the other kinds the list stays
    // empty.
    core::TListBoxData conti;
    if (tipo == DatabaseContab::Pagamento) core::RiempiContiRicavo(conti);
    if (tipo == kFornitore) core::RiempiContiCosto(conti);
    Conti.Clear();
    for (int i = 0; i < conti.GetCount(); ++i)
        Conti.AddString(conti.Strings[static_cast<std::size_t>(i)], conti.GetItemData(i));
    // A movement without an account starts on the first entry. A code that is not found gives -1,
    // and CanClose then keeps the stored account.
    Conti.Select(rec_.Conto.empty() ? 0 : contoDi(Conti, rec_.Conto));

    // The pairing is crossed: ImportoIva holds the withholding shown here and ImportoRA the VAT.
    // CanClose writes them back the same way, so both places must change together.
    Ritenuta = dbkit::ltoaE(rec_.ImportoIva, rec_.Valuta);
    Iva = dbkit::ltoaE(rec_.ImportoRA, rec_.Valuta);

    if (tipo == DatabaseContab::Pagamento) {
        Quote = rec_.QuoteOperatori != 0;
        // With an amount of zero there is nothing to divide into shares.
        if (dbkit::atolE(rec_.Importo) == 0) disabilita({IdQuote});
    }
    if (tipo == kCompetenza) {
        disabilita({IdCasse});
        Etichette[IdEtichettaImporto] = "Importo";
    }
    Operatori.Clear();
    if (tipo == DatabaseContab::Scadenza) {
        disabilita({IdCasse, IdOperatori, IdCodiceOperatore});
        Etichette[IdEtichettaImporto] = "Importo";
        nascondi({IdEtichettaOperatori, IdEtichettaTasse, IdImportoTasse, IdQuote, IdRitenuta,
                  IdEtichettaRitenuta, IdIva, IdEtichettaIva, IdTotale, IdConti, IdEtichettaConti});
    } else {
        for (const std::string& o : operatori_)
            Operatori.AddString(o);
    }
    // Every kind keeps its operator through the hidden code, so that OK never loses it.
    CodiceOperatore = rec_.Dottore;
    // This must follow the filling of the list. The stored code is matched against the beginning
    // of each entry; if none fits, nothing is selected but CodiceOperatore still holds it.
    if (tipo == DatabaseContab::Pagamento || tipo == kFornitore || tipo == kCompetenza)
        Operatori.Select(voceCheInizia(Operatori, rec_.Dottore));
    if (tipo == kCompetenza)
        nascondi({IdEtichettaTasse, IdImportoTasse, IdQuote, IdRitenuta, IdIva, IdEtichettaRitenuta,
                  IdEtichettaIva, IdTotale});
    if (tipo == kFornitore) {
        Etichette[IdEtichettaImporto] = "Imponibile";
        Etichette[IdEtichettaTasse] = "Importi esenti Iva";
        nascondi({IdQuote});
    }
    if (tipo != DatabaseContab::Pagamento) nascondi({IdQuote});
    Valuta = rec_.Valuta;
}

std::string TPagDialog::Totale() const
{
    // The figure the account view and the statement show for the movement.
    return dbkit::Punteggia(core::TotaleImporti(Importo, ImportoTasse, dbkit::atolE(Iva),
                                                dbkit::atolE(Ritenuta), valutaIniziale_),
                            valutaIniziale_);
}

void TPagDialog::CmCambioOperatore(int indice)
{
    Operatori.Select(indice);
    // The code is the first two characters of the entry's text, so operator entries must begin
    // with it. If the index selects nothing, the previous code stays.
    if (Operatori.Selection >= 0) CodiceOperatore = core::TagliaCaratteri(Operatori.SelectionText, 2);
}

bool TPagDialog::CanClose()
{
    // The checks run from the operator to the form of the date and then its validity; the first
    // failure keeps the dialog open, and the movement is not touched until all have passed.
    if (disattiva_ != 0) return false;
    if (rec_.Tipo == kCompetenza && Operatori.Selection < 0) {
        ui::messageBox(kSelezionareOperatore, Caption, ui::Icon::Warning, ui::Buttons::Ok, owner_);
        return false;
    }
    const std::string data(text::trim(Data));
    if (data.empty() || !formaCompleta(data)) {
        ui::messageBox("La data va scritta per intero, gg/mm/aaaa", "Data non valida", ui::Icon::Warning,
                       ui::Buttons::Ok, owner_);
        return false;
    }
    if (!dbkit::ControllaData(data, owner_)) return false;

    // The new values are gathered in a copy that starts from the old movement, so fields the
    // dialog does not edit survive.
    core::TContabRec r = rec_;
    // Other kinds have the share box hidden, so their stored value is left alone.
    if (r.Tipo == DatabaseContab::Pagamento) r.QuoteOperatori = Quote ? 1 : 0;
    // An account that is not listed any more stays as it was: nothing chosen is no reason to lose it.
    if (Conti.Selection >= 0) r.Conto = core::GetSiglaConto(Conti);
    r.ImportoIva = dbkit::atolE(Ritenuta);
    r.ImportoRA = dbkit::atolE(Iva);
    // Without a chosen cash desk the movement gets 0, not its former value.
    r.CassaBanca = Casse.Selection >= 0 ? static_cast<std::int16_t>(Casse.ItemDatas[Casse.Selection]) : 0;
    r.BancaDiGiro = -1;
    // Taken from the code and not from the list, which is empty for a due date and may not contain
    // the stored operator.
    r.Dottore = CodiceOperatore;
    // Spaces and case are evened out before the comparison: " l " becomes "L" and is stored as an
    // empty currency, the form used for it elsewhere in the movement.
    const std::string valuta = text::toUpper(core::TagliaCaratteri(text::trim(Valuta), kMaxValuta));
    r.Valuta = valuta == "L" ? std::string() : valuta;
    r.Data = data;
    // Each text is cut to its own limit before it enters the record, so longer input is shortened
    // without a message.
    r.Numero = core::TagliaCaratteri(Numero, kMaxNumero);
    r.Descrizione = core::TagliaCaratteri(Descrizione, kMaxDescrizione);
    r.Importo = core::TagliaCaratteri(Importo, kMaxImporto);
    r.ImportoTasse = core::TagliaCaratteri(ImportoTasse, kMaxImporto);
    rec_ = std::move(r);
    return true;
}

} // namespace clinora::accounting
