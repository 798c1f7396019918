/* The entries of the accounting documents library clacct32 that the core library calls, as plain C
 * so that the library can be built and loaded on its own. The caller loads the library by file name for
 * one call, looks the entry up by name, calls it and releases the library afterwards.
 *
 * Texts are UTF-8 and zero-terminated. Each text member holds the characters its ledger field keeps
 * (the number in CLACCT_TESTO), sized for UTF-8, so a name with accents is never cut short of its
 * stored width. A callee writes at most size - 1 bytes and always terminates; the caller still reads no
 * further than the member's size. */
#ifndef CLINORA_CORE_ACCTENTRIES_H
#define CLINORA_CORE_ACCTENTRIES_H

#include <stdint.h>

/* The chart and the accessors of a folder, and an invoice's posting (core/FatturaCartella.h: what the
 * dialog confirmed, and what was stored or why nothing was), travel as the core's own objects: the
 * library links the core and works on them in place. */
#ifdef __cplusplus
namespace clinora::core {
class ArrayOfItem;
class DatabaseCartelle;
class DatabaseContab;
struct FatturaDaRegistrare;
struct EsitoFattura;
} // namespace clinora::core
typedef clinora::core::ArrayOfItem ClAcctCartella;
typedef clinora::core::DatabaseCartelle ClAcctCartelle;
typedef clinora::core::DatabaseContab ClAcctConto;
typedef clinora::core::FatturaDaRegistrare ClAcctFatturaDaRegistrare;
typedef clinora::core::EsitoFattura ClAcctEsitoFattura;
#else
typedef struct ClAcctCartella ClAcctCartella;
typedef struct ClAcctCartelle ClAcctCartelle;
typedef struct ClAcctConto ClAcctConto;
typedef struct ClAcctFatturaDaRegistrare ClAcctFatturaDaRegistrare;
typedef struct ClAcctEsitoFattura ClAcctEsitoFattura;
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Bytes of a text member that keeps `caratteri` characters, terminator included. */
#define CLACCT_TESTO(caratteri) ((caratteri)*4 + 1)

/* One movement of the ledger, in and out of the payment dialog (the core's TContabRec). Amounts in text
 * are in the movement's currency with a decimal comma ("1234,50" euro, "150000" lire). */
typedef struct ClAcctMovimento
{
    char Data[CLACCT_TESTO(11)];        /* dd/mm/yyyy */
    char Numero[CLACCT_TESTO(15)];      /* document number */
    char Descrizione[CLACCT_TESTO(40)]; /* the description's first 40 characters */
    char Importo[CLACCT_TESTO(14)];
    char ImportoTasse[CLACCT_TESTO(14)];
    int16_t Tipo; /* 0 payment, 1 invoice, 2 due date, 10 operator's fee, ... */
    uint32_t Auto;
    int16_t CassaBanca;  /* till or bank number */
    int16_t BancaDiGiro; /* -1: none */
    char Dottore[CLACCT_TESTO(2)];
    char DataScad[CLACCT_TESTO(11)];
    char Conto[CLACCT_TESTO(4)];
    char DescrMov[CLACCT_TESTO(15)];
    char Suffisso[CLACCT_TESTO(3)]; /* the number's suffix, the field's 3 characters */
    double ImportoIva;
    double ImportoRA;
    int16_t Pagato;
    int16_t InScadenza;
    int16_t ConIva;
    int16_t ConRA;
    int16_t QuoteOperatori; /* the box "Quote d'incasso per operatore" */
    char Intestazione[CLACCT_TESTO(20)];
    char Valuta[CLACCT_TESTO(1)]; /* "E" euro, "" lire */
    char FattConv[CLACCT_TESTO(1)];
} ClAcctMovimento;

/* The operators of the main program, each entry beginning with the operator's two-character code
 * ("00 - Medico 1"). */
typedef struct ClAcctOperatori
{
    const char* const* voci;
    int32_t numero;
} ClAcctOperatori;

/* Pagamento: runs the payment dialog modally on `movimento`.
 *   parent      the owner window (a QWidget* inside the process; null: the active window)
 *   movimento   in and out; on OK it holds the edited movement. Nothing is saved.
 *   operatori   may be null (no operators offered)
 *   nuovo       1 for a new movement, 0 for an existing one
 *   disattiva   the folder's deactivated flag: not 0 allows only cancelling
 * Returns 1 when the dialog was closed with OK, 0 otherwise. */
#define CLACCT_PAGAMENTO "Pagamento"
typedef int32_t ClAcctPagamento(void* parent, ClAcctMovimento* movimento, const ClAcctOperatori* operatori,
                                uint8_t nuovo, int16_t disattiva);

/* One payment of the folder as the account view lists it: its date and the movement's number. */
typedef struct ClAcctVocePagamento
{
    char Data[CLACCT_TESTO(11)]; /* dd/mm/yyyy */
    uint32_t Auto;
} ClAcctVocePagamento;

/* What the operators' fees dialog works on. */
typedef struct ClAcctRichiestaCompetenze
{
    void* parent;                         /* as for Pagamento */
    const ClAcctCartella* cartella;       /* the folder's chart */
    ClAcctConto* conto;                   /* the folder's ledger accessor; the fees are rewritten in it */
    const ClAcctVocePagamento* pagamenti; /* may be null when numero is 0 */
    int32_t numero;
} ClAcctRichiestaCompetenze;

/* Competenze: runs the operators' fees dialog. On OK the folder's fee movements (kind 10) are replaced by
 * the computed ones in one transaction; a failed save leaves the old fees and keeps the dialog open.
 * Returns 1 when the dialog was closed with OK (the fees were then stored), 0 otherwise. */
#define CLACCT_COMPETENZE "Competenze"
typedef int32_t ClAcctCompetenze(const ClAcctRichiestaCompetenze* richiesta);

/* DataCompetenze: runs the dialog of the date the fee movements carry; OK stores the choice. */
#define CLACCT_DATA_COMPETENZE "DataCompetenze"
typedef void ClAcctDataCompetenze(void* parent);

/* Told by the quote dialog, with `contesto`, after it wrote changed exclusions back into the chart: the
 * folder window repaints its chart and its trees of treatments. */
typedef void ClAcctEsclusioniCambiate(void* contesto);

/* What the quote dialog works on. Everything is the caller's and outlives the call. */
typedef struct ClAcctRichiestaPreventivo
{
    void* parent;              /* as for Pagamento */
    ClAcctCartella* cartella;  /* the folder's chart; on OK its exclusions may change */
    ClAcctConto* conto;        /* the folder's ledger accessor; only the instalment plan is posted in it */
    const char* const* codici; /* the treatment-kind codes, `tipi` of them (may be null when 0) */
    const char* const* descrizioni; /* their descriptions, parallel to `codici` (may be null) */
    int32_t tipi;
    void* stampante;                              /* the program's QPrinter, or null: no print nor preview */
    int16_t disattiva;                            /* the folder's deactivated flag: not 0 disables OK */
    const char* valuta;                           /* the folder's currency: "E" euro, "" lire */
    ClAcctEsclusioniCambiate* esclusioniCambiate; /* may be null */
    void* contesto;
    ClAcctCartelle* cartelle; /* the folders' accessor on the patient, where the summary of a posted plan is
                                 written with it; null: the summary reaches the row with the folder's save */
    int16_t numeroCartella;   /* the folder's number in `cartelle` */
} ClAcctRichiestaPreventivo;

/* Preventivo: runs the quote dialog over a copy of the chart and of the folder's money summary. On OK
 * the exclusions go back into the chart, the discount, matured-amount mode and currency into the
 * summary, and a plan asked for into the ledger, in one transaction with the replaced plan and the
 * folder's row holding the summary. Returns 1 when the dialog was closed with OK, 0 otherwise. */
#define CLACCT_PREVENTIVO "Preventivo"
typedef int32_t ClAcctPreventivo(const ClAcctRichiestaPreventivo* richiesta);

/* The holder of an invoice: the person it is made out to (the core's TContabRecAn). */
typedef struct ClAcctIntestatario
{
    char Cognome[CLACCT_TESTO(25)];
    char Nome[CLACCT_TESTO(25)];
    char Indirizzo[CLACCT_TESTO(40)];
    char Citta[CLACCT_TESTO(30)];
    char CAP[CLACCT_TESTO(5)];
    char Provincia[CLACCT_TESTO(2)];
    char CF[CLACCT_TESTO(16)];        /* tax code or VAT number */
    char Parentela[CLACCT_TESTO(15)]; /* the holder's relation to the patient */
} ClAcctIntestatario;

/* Posts the invoice the dialog confirmed, with `contesto`: the caller's use case stores the invoice, its
 * payment, the folder's advances and the payment's fees in one transaction and writes the outcome into
 * `esito`, which the dialog tells (it stays open when nothing was stored). */
typedef void ClAcctRegistraFattura(void* contesto, const ClAcctFatturaDaRegistrare* fattura,
                                   ClAcctEsitoFattura* esito);

/* What the invoice dialog works on. */
typedef struct ClAcctRichiestaFattura
{
    void* parent;                   /* as for Pagamento */
    ClAcctConto* conto;             /* the folder's ledger accessor; on the movement for a change */
    ClAcctMovimento* movimento;     /* in and out: new, cleared but for Valuta (the folder's) */
    uint8_t nuovo;                  /* 1 new invoice, 0 change of the movement */
    double* fatturato;              /* the folder's invoiced total, folder's currency; written on OK */
    const ClAcctCartella* cartella; /* the folder's chart */
    const char* const* codiciTipi;  /* the treatment kinds' codes, parallel to descrizioniTipi */
    const char* const* descrizioniTipi;
    int32_t numeroTipi;
    void* stampante;                        /* a QPrinter* inside the process; null: no preview, no print */
    int32_t* incassoRegistrato;             /* may be null; set to 1 when the payment was registered too */
    int16_t cartellaChiusa;                 /* not 0: view, preview and print only */
    const ClAcctIntestatario* intestatario; /* may be null: no holder */
    ClAcctRegistraFattura* registra;        /* may be null: the dialog stores the ledger's rows alone */
    void* contesto;                         /* handed to registra */
} ClAcctRichiestaFattura;

/* Fattura: runs the invoice dialog. On OK the invoice (and, when asked, its payment, in the same
 * transaction) is stored, through `registra` when given, and movimento holds the invoice as saved.
 * Returns 1 when the dialog was closed with OK, 0 otherwise. */
#define CLACCT_FATTURA "Fattura"
typedef int32_t ClAcctFattura(const ClAcctRichiestaFattura* richiesta);

#ifdef __cplusplus
}
#endif

#endif
