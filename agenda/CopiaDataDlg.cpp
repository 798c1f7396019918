// The copy-of-a-day dialog (see CopiaDataDlg.h).
#include "agenda/CopiaDataDlg.h"

#include "agenda/FileDBAg.h"
#include "agenda/Globali.h"
#include "dbkit/Data.h"

namespace clinora::agenda {

TCopiaDataDlg::TCopiaDataDlg(TFileDBAg& agende, ui::Owner owner) : agende_(agende), owner_(owner) {}

void TCopiaDataDlg::SetupWindow()
{
    Sostituisci = true;
    Agende.clear();
    for (const auto& a : agende_.Aperte)
        Agende.push_back(a->Nome);
    AgendaOrigine = AgendaDestinazione = 0;
}

namespace {

// The date of a field, or the null date after the boxes: the date reader's for a text that makes no
// date, then `messaggio`.
dbkit::TData dataCampo(const std::string& testo, const char* messaggio, ui::Owner owner)
{
    const dbkit::TData data = testo.empty() ? dbkit::TData() : dbkit::TData(testo, owner);
    if (!data.isValid()) ui::messageBox(messaggio, kCaptionAgenda, ui::Icon::None, ui::Buttons::Ok, owner);
    return data;
}

} // namespace

bool TCopiaDataDlg::CmCopia()
{
    const dbkit::TData da = dataCampo(DataOrigine, kData1, owner_);
    if (!da.isValid()) return false;
    const dbkit::TData a = dataCampo(DataDestinazione, kData2, owner_);
    if (!a.isValid()) return false;
    const TFileDBAg::EsitoCopia esito =
        agende_.CopiaGiorno(dbkit::FormatDate(da.toEngineDate()), dbkit::FormatDate(a.toEngineDate()),
                            AgendaOrigine, AgendaDestinazione, Sostituisci, owner_);
    if (esito.Eseguita && DopoCopia) DopoCopia();
    return esito.Eseguita;
}

} // namespace clinora::agenda
