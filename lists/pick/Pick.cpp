// The entries the patient folder window calls by name: the recall dialog and the treatment chronology.
// Each builds its dialog for the call and keeps nothing afterwards; nothing thrown inside crosses the C
// boundary.
#include "core/AnStruct.h"
#include "core/DatabaseCartelle.h"
#include "core/ListBoxData.h"
#include "lists/pick/PickEntries.h"
#include "lists/pick/RichDlg.h"
#include "lists/pick/TabDialog.h"
#include "platform/ui/Dialogs.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace clinora::pick {

namespace {

RigheTerapie righe(const ClPickRighe& sorgente)
{
    RigheTerapie lista;
    if (sorgente.righe)
        for (int32_t i = 0; i < sorgente.numero; ++i) {
            const ClPickRiga& r = sorgente.righe[i];
            lista.Aggiungi(r.testo ? r.testo : "", r.item);
        }
    return lista;
}

} // namespace

} // namespace clinora::pick

using namespace clinora;

extern "C" __attribute__((visibility("default"))) int32_t RichiamiDlg(void* parent, ClPickRichiamo* richiamo)
{
    if (!richiamo) return 0;
    return ui::guarded("RichiamiDlg", {parent}, int32_t{0}, [&]() -> int32_t {
        // The dialog edits a copy, so that a failure half-way leaves the caller's record as it was.
        core::TRichiamoRec copia = *richiamo;
        pick::TRichDlg dialogo({parent}, copia);
        dialogo.SetupWindow();
        if (!ui::dialogs().run(dialogo)) return 0;
        *richiamo = copia;
        return 1;
    });
}

extern "C" __attribute__((visibility("default"))) void
ListTerapieDlg(void* parent, const ElencoCronologico* elenco, const ClPickOperatori* operatori,
               const ClPickTesti* tipi, const ClPickCartella* cartella, ClPickStampante* stampante)
{
    if (!elenco) return;
    (void)ui::guarded("ListTerapieDlg", {parent}, false, [&] {
        std::array<pick::RigheTerapie, pick::TTabDialog::kSchede> liste;
        for (std::size_t i = 0; i < liste.size(); ++i)
            liste[i] = pick::righe(elenco->liste[i]);
        std::array<std::string, 4> tempi;
        for (std::size_t i = 0; i < tempi.size(); ++i)
            tempi[i].assign(elenco->tempi[i], strnlen(elenco->tempi[i], sizeof elenco->tempi[i]));
        std::vector<std::string> codici;
        if (tipi && tipi->voci)
            for (int32_t i = 0; i < tipi->numero; ++i)
                if (tipi->voci[i]) codici.emplace_back(tipi->voci[i]);
        pick::TTabDialog dialogo({parent}, std::move(liste), std::move(tempi), operatori, std::move(codici),
                                 cartella ? cartella->Disattiva : std::int16_t{0}, stampante);
        dialogo.SetupWindow();
        return ui::dialogs().run(dialogo);
    });
}

// The callers find the entries by name: each must have the type its caller looks it up with.
static_assert(std::is_same_v<decltype(RichiamiDlg), ClPickRichiamiDlg>);
static_assert(std::is_same_v<decltype(ListTerapieDlg), ClPickListTerapieDlg>);
