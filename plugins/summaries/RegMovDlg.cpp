/*
 * Adapts the shared entry dialog to general movements, where the stored kind decides which fields
 * have a meaning. ImpostaTipo clears the fields a kind does not use when the user picks it,
 * Abilitati tells the view which lists to enable, and Controlli checks what is left. On an OK
 * close DopoControlli clears the unused accounts once more, and BeforePost can still refuse the
 * row when it is saved.
 */
#include "plugins/summaries/RegMovDlg.h"

namespace clinora::summaries {

const std::array<std::pair<const char*, int>, 4>& TRegMovDlg::VociTipo()
{
    static const std::array<std::pair<const char*, int>, 4> voci{{{"&Entrata", kEntrata},
                                                                  {"&Uscita", kUscita},
                                                                  {"&Versamento o Giroconto", kGiroconto},
                                                                  {"&Non movimenta cassa/banca", kNoCassa}}};
    return voci;
}

// The 2 is the number of decimals amounts are rounded to and shown with.
TRegMovDlg::TRegMovDlg(engine::Session& sessione, Orologio orologio)
    : TRegistrazioneDlg(sessione, std::move(orologio), 2)
{
}

void TRegMovDlg::CaricaFile(const std::vector<Archivio>& archivi, int scelto, bool abilitato)
{
    File = archivi;
    FileScelto = scelto;
    FileAbilitato = abilitato;
}

// FileScelto must be a valid position in File on entry, since it is used to return to the previous
// archive. If that one does not open again either, no new row is started.
void TRegMovDlg::ComboBoxFileChange(int indice)
{
    if (indice < 0 || static_cast<std::size_t>(indice) >= File.size()) return;
    if (Stato() != RigaContab::Stato::Inserimento) return;
    const int prima = FileScelto;
    // The pending row belongs to the archive still open, so it is dropped before another is
    // opened.
    Annulla();
    FileScelto = indice;
    if (!ApriArchivio(File[static_cast<std::size_t>(indice)].percorso())) {
        // The archive chosen does not open: the entry goes on in the one it was in.
        FileScelto = prima;
        if (!ApriArchivio(File[static_cast<std::size_t>(prima)].percorso())) return;
    }
    Nuovo();
}

TRegMovDlg::Abilitazioni TRegMovDlg::Abilitati() const
{
    // A row without a kind falls through to the last case and is treated like money in or out.
    const int tipo = Riga().Tipo.value_or(0);
    if (tipo == kGiroconto) return {true, true, false, false};
    if (tipo == kNoCassa) return {false, false, true, false};
    return {true, false, true, true};
}

// Clears just the fields Abilitati disables for the same kind; the two must change together, or a
// disabled list would keep a value the user cannot reach.
void TRegMovDlg::ImpostaTipo(int tipo)
{
    Movimento& m = Riga();
    m.Tipo = tipo;
    if (tipo == kGiroconto) {
        m.Conto.clear();
        m.Dottore.clear();
        m.Descrizione = kDescrizioneGiroconto;
    } else if (tipo == kNoCassa) {
        m.CassaBanca.reset();
        m.BancaGiro.reset();
        m.Dottore.clear();
    } else
        m.BancaGiro.reset();
}

EsitoControlli TRegMovDlg::Controlli() const
{
    const Movimento& m = Riga();
    if (!m.Data) return {{"Inserire la data del movimento"}, CampoDlg::Data};
    if (!m.Importo) return {{"Inserire l'importo del movimento"}, CampoDlg::Importo};
    const int tipo = m.Tipo.value_or(0);
    if ((tipo == kUscita || tipo == kEntrata) && !m.CassaBanca)
        return {{"Inserire la cassa o la banca"}, CampoDlg::CassaBanca};
    if (tipo == kGiroconto) {
        // A transfer reports both missing accounts at once, with the focus on the first. The
        // comparison runs only when there is no message, which is what guarantees that both
        // accounts have a value.
        EsitoControlli e;
        if (!m.CassaBanca) {
            e.messaggi.push_back("Inserire la Banca o la Cassa");
            e.fuoco = CampoDlg::CassaBanca;
        }
        if (!m.BancaGiro) {
            e.messaggi.push_back("Inserire la Banca o la Cassa di giroconto");
            if (e.fuoco == CampoDlg::Nessuno) e.fuoco = CampoDlg::BancaGiro;
        }
        if (e.messaggi.empty() && *m.CassaBanca == *m.BancaGiro)
            return {{"Il campo Banca/Cassa non deve avere lo stesso valore della Banca/Cassa di giroconto"},
                    CampoDlg::BancaGiro};
        return e;
    }
    return {};
}

void TRegMovDlg::DopoControlli()
{
    Movimento& m = Riga();
    const int tipo = m.Tipo.value_or(0);
    if (tipo == kUscita || tipo == kEntrata)
        m.BancaGiro.reset();
    else if (tipo == kNoCassa &&
             (Stato() == RigaContab::Stato::Inserimento || Stato() == RigaContab::Stato::Modifica)) {
        m.BancaGiro.reset();
        m.CassaBanca.reset();
        m.Dottore.clear();
    }
}

bool TRegMovDlg::BeforePost()
{
    // The base step only tidies the currency and returns true, so its result is not needed.
    // Controlli accepts an amount of 0, such as the default of a new row; here it is stopped.
    TRegistrazioneDlg::BeforePost();
    if (!Riga().Importo || Riga().Importo->isZero()) {
        ui::messageBox("Importo non inserito. Registrazione non salvata", "Attenzione", ui::Icon::None,
                       ui::Buttons::Ok, owner());
        return false;
    }
    return true;
}

} // namespace clinora::summaries
