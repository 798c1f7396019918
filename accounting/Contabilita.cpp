// The entries the core and the account view call by name: the payment dialog, the operators' fees and
// the date of the fees. Each builds its dialog for the call and keeps nothing afterwards; nothing thrown
// inside crosses the C boundary.
#include "accounting/CompDialog.h"
#include "accounting/PagDialog.h"
#include "core/AcctEntries.h"
#include "core/Pagamenti.h"
#include "platform/ui/Dialogs.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

using namespace clinora;

extern "C" __attribute__((visibility("default"))) int32_t Pagamento(void* parent, ClAcctMovimento* movimento,
                                                                    const ClAcctOperatori* operatori,
                                                                    uint8_t nuovo, int16_t disattiva)
{
    if (!movimento) return 0;
    return ui::guarded("Pagamento", {parent}, int32_t{0}, [&]() -> int32_t {
        core::TContabRec rec;
        core::MovimentoDaLibreria(*movimento, rec);
        std::vector<std::string> voci;
        if (operatori && operatori->voci)
            for (int32_t i = 0; i < operatori->numero; ++i)
                if (operatori->voci[i]) voci.emplace_back(operatori->voci[i]);
        accounting::TPagDialog dialogo({parent}, rec, std::move(voci), nuovo != 0, disattiva);
        if (!ui::dialogs().run(dialogo)) return 0;
        *movimento = core::MovimentoPerLibreria(dialogo.Record());
        return 1;
    });
}

extern "C" __attribute__((visibility("default"))) int32_t
Competenze(const ClAcctRichiestaCompetenze* richiesta)
{
    if (!richiesta) return 0;
    return ui::guarded("Competenze", {richiesta->parent}, int32_t{0}, [&]() -> int32_t {
        std::vector<accounting::VocePagamento> pagamenti;
        if (richiesta->pagamenti)
            for (int32_t i = 0; i < richiesta->numero; ++i) {
                const ClAcctVocePagamento& p = richiesta->pagamenti[i];
                pagamenti.push_back({std::string(p.Data, strnlen(p.Data, sizeof p.Data)), p.Auto});
            }
        accounting::TCompDialog dialogo({richiesta->parent}, richiesta->cartella, std::move(pagamenti),
                                        richiesta->conto);
        return ui::dialogs().run(dialogo) ? 1 : 0;
    });
}

// The callers find the entries by name: each must have the type its caller looks it up with.
static_assert(std::is_same_v<decltype(Pagamento), ClAcctPagamento>);
static_assert(std::is_same_v<decltype(Competenze), ClAcctCompetenze>);

extern "C" __attribute__((visibility("default"))) void DataCompetenze(void* parent)
{
    (void)ui::guarded("DataCompetenze", {parent}, false, [&] {
        accounting::TDataCompDial dialogo({parent});
        return ui::dialogs().run(dialogo);
    });
}

static_assert(std::is_same_v<decltype(DataCompetenze), ClAcctDataCompetenze>);
