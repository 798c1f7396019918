/* The entries of the patient list dialogs library clpick32 that the patient folder window calls, as
 * plain C so that the library can be built and loaded on its own. The caller loads the library by file
 * name for one call, looks the entry up by name, calls it and releases the library afterwards.
 *
 * Texts are UTF-8 and zero-terminated. The recall record, the treatments, the operators and the folder
 * record travel as the core's own objects: the library links the core and works on them in place. */
#ifndef CLINORA_LISTS_PICK_PICKENTRIES_H
#define CLINORA_LISTS_PICK_PICKENTRIES_H

#include <stdint.h>

#ifdef __cplusplus
class QPrinter;
namespace clinora::core {
struct TRichiamoRec;
class Item;
struct TListBoxData;
struct TPrincipaleRec;
} // namespace clinora::core
typedef clinora::core::TRichiamoRec ClPickRichiamo;
typedef clinora::core::Item ClPickItem;
typedef clinora::core::TListBoxData ClPickOperatori;
typedef clinora::core::TPrincipaleRec ClPickCartella;
typedef QPrinter ClPickStampante;
#else
typedef struct ClPickRichiamo ClPickRichiamo;
typedef struct ClPickItem ClPickItem;
typedef struct ClPickOperatori ClPickOperatori;
typedef struct ClPickCartella ClPickCartella;
typedef struct ClPickStampante ClPickStampante;
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Bytes of a text member that keeps `caratteri` characters, terminator included. */
#define CLPICK_TESTO(caratteri) ((caratteri)*4 + 1)

/* RichiamiDlg: runs the dialog "Dati richiamo paziente" modally on the patient's recall record.
 *   parent     the owner window (a QWidget* inside the process; null: the active window)
 *   richiamo   in and out; changed only when the dialog is closed with OK
 * Returns 1 when the dialog was closed with OK (the caller then saves the record), 0 otherwise. */
#define CLPICK_RICHIAMI "RichiamiDlg"
typedef int32_t ClPickRichiamiDlg(void* parent, ClPickRichiamo* richiamo);
ClPickRichiamiDlg RichiamiDlg;

/* One row of the chronology: the treatment's text, eight columns each ended by a tab (date, date done,
 * teeth, code, description, notes, operator, time), and the folder's own treatment it stands for (may
 * be null: the row cannot be edited). */
typedef struct ClPickRiga
{
    const char* testo;
    ClPickItem* item;
} ClPickRiga;

typedef struct ClPickRighe
{
    const ClPickRiga* righe; /* may be null when numero is 0 */
    int32_t numero;
} ClPickRighe;

/* A list of texts, such as the codes of the treatment kinds. */
typedef struct ClPickTesti
{
    const char* const* voci;
    int32_t numero;
} ClPickTesti;

/* The chronology of a folder's treatments, built by the caller for one call. */
enum
{
    CLPICK_FATTE = 0,
    CLPICK_DA_FARE = 1,
    CLPICK_ESCLUSE = 2
};
typedef struct ElencoCronologico
{
    ClPickRighe liste[3]; /* done, to do, excluded */
    /* Minutes as text: total and mean of the done treatments, total and mean of those to do. */
    char tempi[4][CLPICK_TESTO(5)];
} ElencoCronologico;

/* ListTerapieDlg: runs the dialog "Cronologico prestazioni" modally. A treatment edited there is changed
 * in place in the caller's chart (and the folder's money totals move); the rows of `elenco` are not.
 *   parent      as for RichiamiDlg
 *   operatori   the operators' list data; may be null (no operators offered)
 *   tipi        the codes of the treatment kinds; may be null
 *   cartella    the folder's record; its deactivated flag makes the treatment dialog read-only.
 *               May be null (an active folder)
 *   stampante   the program's printer; null: printing and preview are disabled */
#define CLPICK_LISTA_TERAPIE "ListTerapieDlg"
typedef void ClPickListTerapieDlg(void* parent, const ElencoCronologico* elenco,
                                  const ClPickOperatori* operatori, const ClPickTesti* tipi,
                                  const ClPickCartella* cartella, ClPickStampante* stampante);
ClPickListTerapieDlg ListTerapieDlg;

#ifdef __cplusplus
}
#endif

#endif
