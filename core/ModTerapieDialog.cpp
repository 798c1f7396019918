// The treatment dialog's logic: the transfer record, the operator and kind choices and the OK checks.
#include "core/ModTerapieDialog.h"

#include "dbkit/Data.h"
#include "dbkit/Money.h"

#include <utility>

namespace clinora::core {

namespace {

using T = TTrasferimentoTerapia;

// Backs the treatment dialog with a working copy of one record. The constructor copies the record
// into Dati, SetupWindow looks up the operator and kind lines that match it, and the two Cambia
// methods keep Dati in step with the combos. CanClose checks Dati and copies it back through the
// held reference as its last step. The helpers count and cut text by UTF-8 characters, not by
// bytes.
std::size_t caratteri(std::string_view testo)
{
    std::size_t n = 0;
    // A UTF-8 continuation byte has the form 10xxxxxx and is skipped. "è" is C3 A8: C3 counts, A8
    // masks to 0x80 and does not, so the result is 1.
    for (char c : testo)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

} // namespace

std::size_t TTrasferimentoTerapia::Larghezza(int id)
{
    switch (id) {
    case IdDente:
        return 23;
    case IdTerapia:
        return 5;
    case IdDescrizione:
        return 60;
    case IdData:
    case IdDataFatto:
        return 10;
    case IdDottore:
    case IdTipo:
        return 2;
    case IdTempo:
        return 3;
    case IdPrezzo:
        return 12;
    case IdValuta:
        return 1;
    case IdNote:
        return 30;
    default:
        return 0;
    }
}

std::string_view TTrasferimentoTerapia::Caratteri(int id)
{
    switch (id) {
    case IdTempo:
        return "0123456789";
    case IdPrezzo:
        return "0123456789+,-";
    case IdValuta:
        return " -E";
    case IdData:
    case IdDataFatto:
        return "0123456789/";
    default:
        return {};
    }
}

// Width 0 and an empty character set both mean no limit, so an id that neither table lists accepts
// any text. For IdPrezzo "12,50" passes, while "12.50" fails because the point is not in its set.
// Empty text passes for every id.
bool TTrasferimentoTerapia::Ammesso(int id, std::string_view testo)
{
    const std::size_t w = Larghezza(id);
    if (w != 0 && caratteri(testo) > w) return false;
    const std::string_view ammessi = Caratteri(id);
    if (ammessi.empty()) return true;
    for (char c : testo)
        if (ammessi.find(c) == std::string_view::npos) return false;
    return true;
}

void TTrasferimentoTerapia::DaRecord(const TClinicaRec& rec)
{
    Dente = rec.Dente;
    Terapia = rec.Terapia;
    Descrizione = rec.Descrizione;
    Data = rec.Data;
    DataFatto = rec.DataFatto;
    Tempo = rec.Tempo;
    Dottore = rec.Dottore;
    Prezzo = dbkit::ltoaE(rec.Prezzo, rec.Valuta);
    Tipo = rec.Tipo;
    Colore = rec.Colore;
    Stato = rec.Stato != 0;
    Convenzione = rec.Convenzione != 0;
    Valuta = dbkit::isEuro(rec.Valuta) ? "E" : "";
    Note = rec.Note;
}

double TTrasferimentoTerapia::PrezzoNumero() const
{
    return dbkit::atolE(Prezzo);
}

std::string SiglaOperatore(std::string_view riga)
{
    // Two characters, never cutting one in half.
    std::size_t i = 0, n = 0;
    while (i < riga.size() && n < 2) {
        // The first step takes a character's lead byte and the inner loop takes its continuation
        // bytes. With "àB Rossi" i goes to 2, then 3, and "àB" is returned. A line shorter than
        // two characters comes back whole.
        ++i;
        while (i < riga.size() && (static_cast<unsigned char>(riga[i]) & 0xC0) == 0x80)
            ++i;
        ++n;
    }
    return std::string(riga.substr(0, i));
}

int TrovaOperatore(const TListBoxData* operatori, std::string_view sigla)
{
    if (!operatori || sigla.empty()) return -1;
    // This is a prefix match, so list order decides: the code "A" selects the first line starting
    // with "A", even one whose own code is "AB".
    for (int i = 0; i < operatori->GetCount(); ++i)
        if (operatori->Strings[static_cast<std::size_t>(i)].starts_with(sigla)) return i;
    return -1;
}

TModTerapieDialog::TModTerapieDialog(ui::Owner owner, const TListBoxData* operatori,
                                     const std::vector<std::string>& tipi, TClinicaRec& rec, int livello,
                                     short readOnly, double totale)
    : owner_(owner), operatori_(operatori), tipi_(tipi), rec_(rec), livello_(livello), readOnly_(readOnly),
      totale_(totale)
{
    // Only Dati is a copy. rec_ is a reference and operatori_ a plain pointer, so both objects
    // must outlive the dialog; the kinds are copied into tipi_.
    Dati.DaRecord(rec);
}

void TModTerapieDialog::SetupWindow()
{
    operatore_ = TrovaOperatore(operatori_, Dati.Dottore);
    // A kind missing from the list leaves the selection at -1, but Dati.Tipo keeps its text and
    // CanClose writes it back unchanged.
    tipo_ = -1;
    for (std::size_t i = 0; i < tipi_.size(); ++i)
        if (tipi_[i] == Dati.Tipo) {
            tipo_ = static_cast<int>(i);
            break;
        }
}

std::string TModTerapieDialog::TestoTotale() const
{
    if (totale_ == 0) return {};
    return "(" + dbkit::Punteggia(totale_, rec_.Valuta) + ")";
}

void TModTerapieDialog::CambiaOperatore(int indice)
{
    // An index outside the list, such as -1 for no selection, keeps the previous code and colour.
    if (!operatori_ || indice < 0 || indice >= operatori_->GetCount()) return;
    operatore_ = indice;
    Dati.Dottore = SiglaOperatore(operatori_->Strings[static_cast<std::size_t>(indice)]);
    Dati.Colore = static_cast<std::int32_t>(operatori_->GetItemData(indice));
}

void TModTerapieDialog::CambiaTipo(int indice)
{
    if (indice < 0 || indice >= static_cast<int>(tipi_.size())) return;
    tipo_ = indice;
    Dati.Tipo = tipi_[static_cast<std::size_t>(indice)];
}

bool TModTerapieDialog::CanClose()
{
    if (readOnly_ != 0) return false;
    if (!dbkit::ControllaData(Dati.Data, owner_) || !dbkit::ControllaData(Dati.DataFatto, owner_))
        return false;
    // The dates are left out here because ControllaData has already judged them.
    const bool testiAmmessi = T::Ammesso(T::IdDescrizione, Dati.Descrizione) &&
                              T::Ammesso(T::IdPrezzo, Dati.Prezzo) && T::Ammesso(T::IdTempo, Dati.Tempo) &&
                              T::Ammesso(T::IdNote, Dati.Note) && T::Ammesso(T::IdValuta, Dati.Valuta);
    if (Dati.Descrizione.empty() || Dati.Terapia.empty() || !testiAmmessi) {
        ui::messageBox(kDatiNonValidi, "", ui::Icon::None, ui::Buttons::Ok, owner_);
        return false;
    }
    rec_.Terapia = Dati.Terapia;
    rec_.Descrizione = Dati.Descrizione;
    rec_.Data = Dati.Data;
    rec_.DataFatto = Dati.DataFatto;
    rec_.Tempo = Dati.Tempo;
    rec_.Dottore = Dati.Dottore;
    // Ammesso also lets a blank or "-" through as currency; everything but "E" is stored as the
    // empty text.
    rec_.Valuta = Dati.Valuta == "E" ? "E" : "";
    rec_.Prezzo = Dati.PrezzoNumero();
    rec_.Tipo = Dati.Tipo;
    rec_.Colore = Dati.Colore;
    rec_.Stato = Dati.Stato ? 1 : 0;
    rec_.Convenzione = Dati.Convenzione ? 1 : 0;
    rec_.Note = Dati.Note;
    return true;
}

} // namespace clinora::core
