// Texts of the current patient for screens, printouts and the clipboard: the age from a birth date, age
// and sex packed for the clinical entries, the operator code, the addressee block of invoices and quotes,
// the payer's heading of billed services, one-line and abbreviated names, and the name form with which
// the appointment book and other programs find the patient again on the clipboard.
//
// The functions without a record argument read the shared records _AnStruct and _AnStructF; while those
// do not exist they behave as for cleared records. Each has a twin that takes the records, for callers
// that hold their own (the patient dialogs, the copy of patients).
#pragma once

#include "core/AnStruct.h"
#include "dbkit/Data.h"
#include "platform/gdi/Canvas.h"
#include "platform/ui/Ui.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::core {

// The age in whole years on `oggi` of someone born on the date `data` (d/m/y, as TData reads it; an
// empty text is today). -1 for a text that makes no date, after TData's box "Data non valida".
// The birthday counts on its month and day; one born on 29 February turns a year older on 1 March in a
// common year. A birth date after `oggi` gives -1 as well (no age yet; TData shows no box for it).
int CalcolaEta(std::string_view data, const dbkit::TData& oggi, ui::Owner owner = {});
// The same on today's date.
int CalcolaEta(std::string_view data, ui::Owner owner = {});
// Whole years from `nascita` to `giorno` by calendar date (the same birthday rule); negative when
// `giorno` comes first. Both dates must be valid.
int AnniCompiuti(const dbkit::TData& nascita, const dbkit::TData& giorno);

// Age and sex packed into one number: the low 16 bits the number of the `Eta` text, the high 16 bits 0
// when `Sesso` is exactly "M", else 1.
std::uint32_t GetEtaSesso(const TAnStruct& paziente);
std::uint32_t GetEtaSesso();

// The current patient's two-character operator code (`Dottore`).
std::string GetSiglaOp();

// Prints the addressee block at the right edge of the page: the title when not empty, then the payer's
// name, address, post code with town and province, and tax code when the patient has a payer, else the
// patient's. The block's top is at `y`; `y` moves to its bottom. `pagina` is the page size in the
// canvas's logical units.
void StampaIntesPaz1(gdi::Canvas& dc, const gdi::Size& pagina, int& y, std::string_view titolo,
                     const TAnStruct& paziente, const TAnStructFiscale& pagante);
void StampaIntesPaz1(gdi::Canvas& dc, const gdi::Size& pagina, int& y, std::string_view titolo);
// The text that StampaIntesPaz1 prints (at most 511 characters, lines ended by line feeds).
std::string TestoIntesPaz1(std::string_view titolo, const TAnStruct& paziente,
                           const TAnStructFiscale& pagante);

// With a payer, appends "PRESTAZIONI PER " + relation + the patient's name and surname, then an empty
// line; without one, leaves `righe` as it was.
void VerificaPrestPaziente(std::vector<std::string>& righe, const TAnStruct& paziente,
                           const TAnStructFiscale& pagante);
void VerificaPrestPaziente(std::vector<std::string>& righe);

// The surgery's letterhead on one line at `punto` (see TIntestazione::Stampa1linea); `pagina` and `numero`
// may be null. Returns the line height, or 0 without printing while there is no letterhead.
int StampaIntesStudio1linea(gdi::Canvas& dc, gdi::Point& punto, int altezza, const gdi::Size* pagina,
                            const int* numero);
// The whole letterhead with its top-left at `origine`, advancing `y` (see TIntestazione::StampaCompleta);
// `font` (may be null) is selected at the end. Nothing while there is no letterhead.
void StampaIntesStudio(gdi::Canvas& dc, const gdi::Size& origine, int& y, const gdi::LogFont* font);

// Surname, spouse (when given) and name; with `completo`, then " - " and each of phone, address and
// town that is not empty. At most 118 characters.
std::string DatiAnagPaziente(const TAnStruct& paziente, bool completo);
std::string DatiAnagPaziente(bool completo);

// Surname and, when there is a name, a blank, its initial and a full stop: "ROSSI M.".
std::string NomeAbbrevPaziente(const TAnStruct& paziente);
std::string NomeAbbrevPaziente();

// The clipboard name form: the surname with blanks as underscores; a blank and the name with blanks as
// underscores when there is a name; "," and the badge when there is a badge. "DE_LUCA ANNA_MARIA,123".
std::string NomePerClipboard(const TAnStruct& paziente);

// Puts the current patient's clipboard name form on the clipboard as plain text. Nothing when there is
// no patient (empty surname). False when nothing was put (no patient, or the clipboard refused).
bool NomeToClipboard(ui::Owner owner = {});

} // namespace clinora::core
