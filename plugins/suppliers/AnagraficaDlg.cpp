/*
 * Runs the supplier card and the supplier search, without any widgets. The card acts on the main
 * window at once: choosing or adding an archive there switches the window too. The search works on
 * its own copies of the archive list and the choice, and hands them to the window only in Ok, so
 * cancelling leaves the window as it was. The two functions that open the dialogs settle what
 * remains after they close: a pending row is stored or discarded, a found supplier becomes the
 * current one.
 */
#include "plugins/suppliers/AnagraficaDlg.h"

#include "dbkit/ChkRslt.h"
#include "platform/path/Path.h"
#include "platform/text/Text.h"
#include "platform/ui/Dialogs.h"
#include "plugins/common/ElencoArchivi.h"
#include "plugins/common/PagamentoFornitore.h"

#include <algorithm>
#include <utility>

namespace clinora::suppliers {

namespace {

using report::FieldDef;
using report::FieldType;

std::vector<FieldDef> campiRicerca()
{
    std::vector<FieldDef> campi;
    for (const auto& c : TricFornDlg::Colonne())
        campi.emplace_back(c.campo, FieldType::Text);
    // The code is not among the columns of Colonne(), but Ok needs it to reach the chosen
    // supplier.
    campi.emplace_back("Codice Cliente", FieldType::Integer);
    return campi;
}

// Case is ignored, so "ros" finds "Rossi". An empty `inizio` matches every text; a text shorter
// than `inizio` never matches.
bool iniziaCon(const std::string& testo, const std::string& inizio)
{
    const std::string t = text::toUpper(testo), i = text::toUpper(inizio);
    return t.compare(0, i.size(), i) == 0;
}

} // namespace

bool AggiungiFileElenco(std::vector<std::string>& elenco, int& scelto, const std::string& cartella,
                        ui::Owner owner)
{
    ui::FileRequest richiesta;
    richiesta.folder = path::toNative(cartella);
    richiesta.filters = {{"*.db", {"*.db"}}};
    richiesta.owner = owner;
    const auto file = ui::current().openFile(richiesta);
    // A cancelled choice leaves the list and `scelto` untouched.
    if (!file || file->path.empty()) return false;
    // An entry is its position, "=" and the path: added to a list of three, it begins with "3=".
    const std::string riga = std::to_string(elenco.size()) + "=" + file->path.string();
    const auto trovata = std::find(elenco.begin(), elenco.end(), riga);
    // Taken before push_back, which may invalidate the iterator. For a new entry the end position
    // is the index it is about to get.
    scelto = static_cast<int>(trovata - elenco.begin());
    if (trovata == elenco.end()) elenco.push_back(riga);
    return true;
}

// ---- TAnagraficaDlg ----

TAnagraficaDlg::TAnagraficaDlg(TClFornMain& finestra)
    : Finestra(finestra), NavigatoreVisibile(finestra.Anagrafica.Browsing())
{
    FormShow();
}

void TAnagraficaDlg::FormShow()
{
    Archivi = Finestra.Archivi();
    Scelto = Finestra.ArchivioScelto();
}

void TAnagraficaDlg::ScegliArchivio(int indice)
{
    if (indice < 0 || indice >= static_cast<int>(Archivi.size())) return;
    Finestra.ScegliArchivio(indice);
    // Reads the window again, so the dialog shows the archive the window really ended up with.
    FormShow();
}

bool TAnagraficaDlg::AggiungiFile(ui::Owner owner)
{
    int scelto = Scelto;
    if (!AggiungiFileElenco(Archivi, scelto, Finestra.CartellaDialogo(), owner)) return false;
    // The window needs the longer list before it is asked for an index that may be the new last
    // one.
    Finestra.ImpostaArchivi(Archivi);
    ScegliArchivio(scelto);
    return true;
}

bool ApriAnagrafica(TClFornMain& finestra)
{
    TAnagraficaFornitori& an = finestra.Anagrafica;
    TAnagraficaDlg dialogo(finestra);
    const bool ok = ui::dialogs().run(dialogo);
    // The row may have been stored or dropped while the dialog was open; then only the dialog's
    // answer counts.
    if (an.Browsing()) return ok;
    if (ok) return an.Registra();
    an.Annulla();
    return false;
}

bool ApriNuovoFornitore(TClFornMain& finestra)
{
    if (!finestra.Anagrafica.QueryAnNewRecord()) return false;
    return ApriAnagrafica(finestra);
}

// ---- TricFornDlg ----

const std::vector<TricFornDlg::Colonna>& TricFornDlg::Colonne()
{
    static const std::vector<Colonna> colonne{
        {"Cognome", "Cognome"}, {"Nome", "Nome"},   {"CF", "Cod. Fisc/P. Iva"}, {"Indirizzo", "Indirizzo"},
        {"CAP", "CAP"},         {"Citta", "Citta"}, {"Provincia", "Pr."}};
    return colonne;
}

TricFornDlg::TricFornDlg(TClFornMain& finestra) : Righe(campiRicerca()), f_(finestra)
{
    Archivi = f_.Archivi();
    Scelto = f_.ArchivioScelto();
    const auto& colonne = Colonne();
    // The last column, the province, is left out: seven columns give six search fields. The others
    // keep their positions, so one index serves both lists.
    for (std::size_t i = 0; i + 1 < colonne.size(); ++i)
        CampiRicerca.emplace_back(colonne[i].titolo);
}

bool TricFornDlg::FormShow()
{
    Righe.DisableControls();
    Righe.emptyTable();
    // Turns the controls back on at every return, the early ones included.
    struct Riattiva
    {
        report::MemTable& t;
        ~Riattiva() { t.EnableControls(); }
    } riattiva{Righe};
    engine::Session* s = f_.Libro.Sessione();
    if (!s || Scelto < 0 || Scelto >= static_cast<int>(Archivi.size())) return false;
    const std::string percorso = f_.PercorsoDi(Archivi[static_cast<std::size_t>(Scelto)]);
    std::unique_ptr<engine::Cursor> an;
    if (dbkit::ChkRslt(s->openTable(percorso, &an), percorso) != 0) return false;
    // each with its surname, read once for the sort
    std::vector<std::pair<std::string, engine::Record>> fornitori;
    engine::Record r = an->makeRecord();
    // The registry holds patients as well; suppliers are the rows with a code below zero.
    while (an->next(&r) == engine::rc::Ok)
        if (plugins::InteroCampo(r, "Codice Cliente") < 0)
            fornitori.emplace_back(plugins::TestoCampo(r, "Cognome"), r);
    // Suppliers with the same surname stay in table order. The comparison is by bytes, so capitals
    // come before small letters.
    std::stable_sort(fornitori.begin(), fornitori.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [cognome, f] : fornitori) {
        Righe.append();
        for (const auto& c : Colonne())
            Righe.set(c.campo, plugins::TestoCampo(f, c.campo));
        Righe.set("Codice Cliente", plugins::InteroCampo(f, "Codice Cliente"));
        Righe.post();
    }
    Righe.first();
    return true;
}

void TricFornDlg::ScegliArchivio(int indice)
{
    if (indice < 0 || indice >= static_cast<int>(Archivi.size())) return;
    Scelto = indice;
    FormShow();
}

bool TricFornDlg::AggiungiFile(ui::Owner owner)
{
    if (!AggiungiFileElenco(Archivi, Scelto, f_.CartellaDati(), owner)) return false;
    FormShow();
    return true;
}

bool TricFornDlg::Digita(const std::string& testo)
{
    // The column is fixed when a search begins and holds until ScegliCampo ends that search.
    if (!InRicerca) {
        InRicerca = true;
        ColonnaRicerca = CampoRicerca;
    }
    TestoRicerca = testo;
    const int campo = Righe.fieldIndex(Colonne()[static_cast<std::size_t>(ColonnaRicerca)].campo);
    // Each call starts from the top with the whole text, so the first match wins; without one the
    // current row stays.
    for (int i = 0; i < Righe.recordCount(); ++i)
        if (iniziaCon(Righe.textAt(i, campo), TestoRicerca)) {
            Righe.moveTo(i);
            return true;
        }
    return false;
}

void TricFornDlg::ScegliCampo(int indice)
{
    if (indice < 0 || indice >= static_cast<int>(CampiRicerca.size())) return;
    CampoRicerca = indice;
    // Ends the search, so that Digita takes up the new column and looks for the same text there.
    InRicerca = false;
    Digita(TestoRicerca);
}

bool TricFornDlg::Ok()
{
    // Comparing sizes is enough because this dialog only ever appends to its copy. The list goes
    // first, as Scelto may point at an added entry.
    if (Archivi.size() != f_.Archivi().size()) f_.ImpostaArchivi(Archivi);
    if (Scelto != f_.ArchivioScelto()) f_.ScegliArchivio(Scelto);
    // With no supplier listed, the archive choice above still takes effect.
    if (Righe.recNo() < 0) return true;
    const report::Value codice = Righe.value("Codice Cliente");
    // Comes after the archive switch, because the code has to be looked up in the archive that was
    // searched.
    if (const auto* c = std::get_if<std::int64_t>(&codice)) f_.Libro.VaiACodice(static_cast<int>(*c));
    return true;
}

bool ApriRicercaFornitore(TClFornMain& finestra)
{
    TricFornDlg dialogo(finestra);
    if (!ui::dialogs().run(dialogo)) return false;
    return dialogo.Ok();
}

} // namespace clinora::suppliers
