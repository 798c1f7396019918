// A stand-in for the accounting documents library in tests: its `Pagamento` answers as a user would
// without showing anything, so that the payment entry can be driven end to end.
//   - the folder is deactivated (only cancelling is possible), or the description reads "Annulla": 0;
//   - otherwise OK (1), with what the user would have entered: a new payment gets the description
//     "Incasso" when it has none and the first operator's code; the transfer bank becomes -1 (none).
//     So that tests can see what was passed, `Numero` gets the number of operators and `DescrMov` the
//     text "nuovo" when the movement was new.
// Built twice: as the library, and (CLACCT_SENZA_PAGAMENTO) as a library that lacks the entry.
#include "core/AcctEntries.h"

#include <stdio.h>
#include <string.h>

#ifndef CLACCT_SENZA_PAGAMENTO

namespace {

template <size_t N> void scrivi(char (&campo)[N], const char* testo)
{
    snprintf(campo, N, "%s", testo);
}

} // namespace

extern "C" __attribute__((visibility("default"))) int32_t Pagamento(void* parent, ClAcctMovimento* movimento,
                                                                    const ClAcctOperatori* operatori,
                                                                    uint8_t nuovo, int16_t disattiva)
{
    (void)parent;
    if (!movimento || disattiva != 0) return 0;
    if (strcmp(movimento->Descrizione, "Annulla") == 0) return 0;
    const int32_t quanti = operatori ? operatori->numero : 0;
    if (nuovo && movimento->Tipo == 0) {
        if (movimento->Descrizione[0] == '\0') scrivi(movimento->Descrizione, "Incasso");
        if (quanti > 0 && operatori->voci[0])
            snprintf(movimento->Dottore, sizeof movimento->Dottore, "%.2s", operatori->voci[0]);
    }
    movimento->BancaDiGiro = -1;
    snprintf(movimento->Numero, sizeof movimento->Numero, "%d", static_cast<int>(quanti));
    scrivi(movimento->DescrMov, nuovo ? "nuovo" : "");
    return 1;
}

#else

extern "C" __attribute__((visibility("default"))) int32_t Fattura()
{
    return 0;
}

#endif
