// The chronology dialog's tabs, the edit of a treatment and the print list with its printout.
#include "lists/pick/TabDialog.h"

#include "core/Item.h"
#include "dbkit/LuoghiStampa.h"
#include "dbkit/Preview.h"
#include "platform/gdi/GdiTypes.h"

#include <new>
#include <utility>

namespace clinora::pick {

namespace {

// The path is empty when there is no settings object, and CmAnteprima passes it on as it is.
std::filesystem::path fileUtente()
{
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    return ini ? dbkit::FileImpostazioni(*ini, dbkit::e_sec_type::Utente) : std::filesystem::path();
}

} // namespace

TTabDialog::TTabDialog(ui::Owner owner, std::array<RigheTerapie, kSchede> liste,
                       std::array<std::string, 4> tempi, const core::TListBoxData* operatori,
                       std::vector<std::string> tipi, std::int16_t disattiva, QPrinter* stampante)
    : owner_(owner), liste_(std::move(liste)), tempi_(std::move(tempi)), operatori_(operatori),
      tipi_(std::move(tipi)), disattiva_(disattiva), stampante_(stampante)
{
    // CmModifica checks its index against Righe alone, so Item must have the same length: 5 rows
    // with 3 treatments get two null entries, which it refuses to edit.
    for (RigheTerapie& lista : liste_)
        lista.Item.resize(lista.Righe.size(), nullptr);
    impostazioni_.chiaveFont = kTitoloStampa;
    impostazioni_.titolo = kTitoloStampa;
    impostazioni_.stampaRighe = true;
    impostazioni_.conIntestazione = false;
    impostazioni_.righeIntestazione = 0;
    // This is the object's own address, so a copied or moved dialog would still carry that of its
    // source.
    impostazioni_.dati = reinterpret_cast<std::intptr_t>(this);
}

void TTabDialog::SetupWindow()
{
    // The key comes before InitTabs because setting the columns is what restores the stored
    // layout.
    stampa_.colonne().setChiave(std::string(kChiaveStampa));
    stampa_.colonne().InitTabs(std::vector<int>(kPosizioni.begin(), kPosizioni.end()), std::nullopt,
                               std::string(kTestata));
    CambiaScheda(0);
}

void TTabDialog::CambiaScheda(int scheda)
{
    scheda_ = scheda >= 0 && scheda < kSchede ? scheda : 0;
}

std::string TTabDialog::RigaTerapia(const core::Item& item)
{
    const core::TClinicaRec& r = item.Rec;
    std::string riga;
    for (const std::string* campo :
         {&r.Data, &r.DataFatto, &r.Dente, &r.Terapia, &r.Descrizione, &r.Note, &r.Dottore, &r.Tempo}) {
        // The order must match kTestata. An empty field still gets its tab, or the later texts
        // would slide one column left.
        riga += *campo;
        riga += '\t';
    }
    return riga;
}

int TTabDialog::CmModifica()
{
    RigheTerapie& lista = Lista(scheda_);
    const int indice = lista.Selezione;
    if (indice < 0 || indice >= lista.Conta()) return -1;
    core::Item* item = lista.Item[static_cast<std::size_t>(indice)];
    // Modifica works on the caller's own treatment, while the row is a separate text that has to
    // be rebuilt from it.
    if (!item || !item->Modifica(owner_, operatori_, tipi_, disattiva_)) return -1;
    lista.Righe[static_cast<std::size_t>(indice)] = RigaTerapia(*item);
    lista.Selezione = indice;
    return indice;
}

void TTabDialog::RiempiStampa()
{
    // The list outlives each print, so without clearing, a second one would repeat the rows. Tabs
    // of 2, 0 and 1 rows give 6 lines, three of them titles.
    stampa_.Svuota();
    for (int scheda = 0; scheda < kSchede; ++scheda) {
        stampa_.Aggiungi(kTitoli[static_cast<std::size_t>(scheda)]);
        for (const std::string& riga : Lista(scheda).Righe)
            stampa_.Aggiungi(riga);
    }
}

// The list is refilled on each call, which picks up rows changed by CmModifica. The printout and
// margins are locals, so `verso` must be done with them when it returns. Exceptions other than the
// two caught here reach the caller.
template <class F> void TTabDialog::stampa(F&& verso)
{
    if (!stampante_) return;
    try {
        RiempiStampa();
        gdi::Size m1, m2;
        dbkit::GetPrintMargin(m1, m2);
        grid::TElencoPrintout printout(kTitoloStampa, m1, m2, stampa_, impostazioni_);
        verso(printout, m1, m2);
    } catch (const std::bad_alloc&) {
        ui::messageBox("Memoria insufficiente", "Errore", ui::Icon::Error, ui::Buttons::Ok, owner_);
    } catch (const gdi::GdiError& e) {
        ui::messageBox(e.what(), "Errore", ui::Icon::Error, ui::Buttons::Ok, owner_);
    }
}

void TTabDialog::CmStampa()
{
    // The dereference is valid because stampa returns before calling this when stampante_ is null.
    // The margins go unused: the printout already has them.
    stampa([this](grid::TElencoPrintout& printout, gdi::Size&, gdi::Size&) {
        (void)dbkit::StampaConDialogo(printout, *stampante_, owner_); // failures are told by the call
    });
}

void TTabDialog::CmAnteprima()
{
    stampa([this](grid::TElencoPrintout& printout, gdi::Size& m1, gdi::Size& m2) {
        dbkit::RichiestaAnteprima richiesta;
        // The printout and both margins are locals of stampa, so these pointers hold only while
        // this lambda runs.
        richiesta.printout = &printout;
        richiesta.stampante = stampante_;
        richiesta.margine1 = &m1;
        richiesta.margine2 = &m2;
        richiesta.titolo = kCaptionAnteprima;
        richiesta.fileUtente = fileUtente();
        richiesta.owner = owner_;
        (void)dbkit::MostraAnteprima(richiesta); // nothing to do after the preview closes
    });
}

} // namespace clinora::pick
