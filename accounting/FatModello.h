// The logic of the invoice dialog without its windows: what the dialog holds (the invoiced total in the
// invoice's currency, a copy of the folder's money summary, the proposed number, the composed lines), the
// records of its pages, and the rules of its amounts, numbering and text. The dialog's view and its pages
// show these records and call the handlers on user edits only; tests set the model up directly.
//
// Amounts travel as text in the invoice's currency (ltoaE / atolE, no thousands points); lines follow
// RigaDocumento.h, their amounts with Punteggia. The settings are those of the invoices' file (kind 1).
//
// Numbering: section = the fiscal header, key = the document description (each cut to 19 characters),
// value = the last number used. The ledger has the last word: the proposal follows the highest number
// of the sequence in the invoice's year when the settings file stands lower (a workstation stopped
// between storing an invoice and writing its number), and puts the file right. The number is checked
// against the progressive and the ledger just before the invoice is saved (VerificaNumero) and again
// inside the transaction that stores it (NumeroLibero), so a number taken meanwhile is told and the next
// one proposed; a lower number the user typed on purpose stays allowed unless the ledger has it.
#pragma once

#include "accounting/ElenchiPrestazioni.h"
#include "core/DatabaseContab.h"
#include "core/ListBoxData.h"
#include "core/PrezziStruct.h"
#include "platform/ui/Ui.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::accounting {

class TFat_Pg1;
class TFat_Pg2;
class TFat_Pg3;

// Texts and keys of the invoice.
namespace fattura {
inline constexpr const char* kSezione = "Fattura";
inline constexpr const char* kSezioneAcconto = "Fattura Acconto";
inline constexpr const char* kSezioneDescrizioni = "Descr Fatture";
inline constexpr const char* kSezioneQuote = "Quote operatori";
inline constexpr const char* kAccontoPredefinito = "ACCONTO PER PRESTAZIONE ODONTOIATRICA";
inline constexpr const char* kFattura = "Fattura";
inline constexpr const char* kNotaCredito = "Nota di credito";
inline constexpr std::size_t kNomeProgressivo = 19; // characters of a header or description in a key
inline constexpr std::size_t kTestoAcconto = 255;   // characters of a composed deposit text
inline constexpr std::size_t kDizioneAcconto = 99;  // characters of a deposit description in the text
inline constexpr std::size_t kRigaStampata = 99;    // characters of a printed line of the text
inline constexpr std::size_t kSuffisso = 3;         // characters of the number's suffix
} // namespace fattura

// Page 1 "Importo": the control ids are those of the page's resource.
struct TFat_Pg1Rec
{
    std::string Data;                   // 102
    std::string Numero;                 // 104
    std::string Importo;                // 101, taxable amount
    std::string Bollo;                  // 800, stamp duty
    std::string RA;                     // 107, withholding, shown negative
    std::string Iva;                    // 111
    std::string Totale;                 // 108
    std::string Valuta;                 // 21324, as typed ("L" or "E")
    std::string Suffisso;               // 154
    bool ConIva = false;                // 965
    bool Automatica = true;             // 200
    bool Manuale = false;               // 114
    bool Saldo = false;                 // 120
    bool Acconto = false;               // 202
    bool UltimePrest = false;           // 103
    bool RegIncasso = false;            // 109
    bool IncassoOperatore = false;      // 900
    bool ConRA = false;                 // 170
    bool Incassata = false;             // 115
    core::TComboBoxData DizioniAcconto; // 121: SelectionText is the combo's text
    core::TComboBoxData Descrizioni;    // 112
};

// Page 2 "Impostazioni".
struct TFat_Pg2Rec
{
    std::string Bollo = "2500";           // 112
    std::string ImportoMinimo = "150000"; // 113
    std::string BolloE = "1,29";          // 1112
    std::string ImportoMinimoE = "77,47"; // 1113
    std::string Copie = "2";              // 106
    std::string Decreto;                  // 122
    std::string Note;                     // 125
    std::string RA = "20";                // 126
    std::string IVA = "20";               // 103
    std::string SufPredef;                // 105
    bool FineCura = false;                // 123
    bool EscludiBollo = false;            // 101, not stored
    bool EscludiDecreto = false;          // 102, not stored
    bool ValutaClinica = true;            // 107 (108 is its opposite)
    std::string UltimaValuta = "L";       // 109
};

// Page 3 "Testo".
struct TFat_Pg3Rec
{
    bool StampaAllegati = false;  // 115
    bool StampaPrezzi = true;     // 116
    bool EscludiZero = true;      // 144
    int TipoStampa = 1;           // 151 (0), 150 (1), 152 (2)
    bool MostraSconto = false;    // 155
    std::string Suffisso;         // 154, title above the holder's block
    bool StampaEuro = true;       // 101
    bool CodiceOperatore = false; // 102
};

// Dialog 540 "Informazioni sulla fatturazione": bill the treatments done or the whole chart.
struct TSceltaFatDial
{
    static constexpr const char* kCaption = "Informazioni sulla fatturazione";
    static constexpr const char* kTesto =
        "E' stata selezionata una fattura a saldo ed il paziente non ha terminato il ciclo di cure.\n\n"
        "Desideri emettere una fattura per tutte le cure segnate in cartella clinica od una fattura per le "
        "prestazioni realmente effettuate?";
    bool PrestazioniFatte = true; // 103 "Fattura le &prestazioni fatte"
    bool FatturaTutto = false;    // 102 "&Fattura tutto"
    ui::Owner Finestra;           // the invoice dialog
    ui::Owner owner() const { return Finestra; }
};

class TFatModello
{
public:
    // `rec` is the caller's movement (new: cleared but for Valuta; modification: as read, the
    // accessor on it); `fatturato` the folder's invoiced total in the folder's currency. `db` may be
    // null (no ledger: no earlier invoices). The chart and the kind lists must outlive the model.
    // Reads [Descr Fatture] (writing the two defaults when empty) and, for a new invoice, proposes the
    // number of the default fiscal header.
    TFatModello(core::DatabaseContab* db, core::TContabRec& rec, bool nuovo, double fatturato,
                const Prestazioni* prestazioni, std::vector<std::string> codiciTipi,
                std::vector<std::string> descrizioniTipi, core::TContabRecAn intestatario);
    ~TFatModello();
    TFatModello(const TFatModello&) = delete;
    TFatModello& operator=(const TFatModello&) = delete;

    // The dialog's set-up: pages 2 and 3 and the deposit descriptions from the settings, the initial
    // kind and amount of a new invoice, the initial stamp-duty exclusion of a modification, then the
    // composition of a new invoice.
    void SetupWindow();

    // Numbering.
    // The fiscal header shown and loaded as letterhead; for a new invoice the number proposed again.
    void AggiornaIntestazione();
    // The selected fiscal header and description, each cut to 19 characters.
    std::string Intestazione() const;
    std::string Descrizione() const;
    // The last number of [header] description as the invoices' file holds it now (0 when missing).
    long Progressivo() const;
    // True when header and description can be a section and a key; otherwise a box tells which and
    // false. Nothing is written either way.
    bool NomiValidi() const;
    // The highest number of the selected header and description in the year of page 1's date, as the
    // ledger holds it (0 with none, or without a ledger).
    long UltimoNelLibro() const;
    // Just before a new invoice is saved: false, with a box, when the names cannot be stored, or the
    // number is in the ledger for its year, or (not lower than the proposal) another workstation took
    // it meanwhile; then the next free number is proposed. A modification always passes.
    bool VerificaNumero();
    // The check of the number of `rec` (the invoice as it is to be stored: its header, description,
    // date, number and, when modified, its row) against the ledger, also inside the transaction that
    // stores it: VerificaNumero's rule for a new invoice (the next free number proposed); a
    // modification is refused only when another invoice of its year and sequence has the number. The
    // refusal's text, for the caller to show (after its transaction ended); none with `errore` when the
    // ledger cannot be read (reported).
    std::optional<std::string> NumeroOccupato(const core::TContabRec& rec, bool& errore);
    // After a new invoice was saved: the saved number becomes the progressive (a number other than the
    // proposal only after a Yes). False when nothing was written.
    bool SalvaProgressivo();

    // Text.
    // The automatic text of a balance or last-treatments invoice into RigheCorpo and Testo.
    void ComponiTesto();
    // The heading and body of the printout, before a preview or a print.
    void ComponiStampa();
    // "PRESTAZIONI PER ..." and an empty line into RigheTitolo when the holder is not the patient.
    void TitoloPrestazioni();
    // The text's lines, each cut to 99 characters, appended to RigheCorpo.
    void RigheDaTesto();

    // The four estimate figures of page 1 (203, 204, 206, 205), in the currency of PrezziCopia.
    struct Figure
    {
        std::string Preventivo, Maturato, Fatturato, DaFatturare;
    };
    Figure FigureStima() const;

    // What a control of page `pagina` (1 to 3) shows: enabled (default true), visible (default true).
    bool Abilitato(int pagina, int id) const;
    bool Visibile(int pagina, int id) const;
    void Abilita(int pagina, int id, bool si) { abilitati_[{pagina, id}] = si; }
    void Mostra(int pagina, int id, bool si) { visibili_[{pagina, id}] = si; }

    TFat_Pg1& Pagina1() { return *pg1_; }
    TFat_Pg2& Pagina2() { return *pg2_; }
    TFat_Pg3& Pagina3() { return *pg3_; }

    // The invoices' settings file (kind 1) on disk; empty without a settings object.
    const std::filesystem::path& FileFatture() const { return fileFatture_; }

    // Context.
    core::DatabaseContab* Db;
    core::TContabRec& Rec;
    const bool Nuovo;
    const double FatturatoCartella; // the caller's invoiced total, in the folder's currency
    const Prestazioni* Cartella;
    std::vector<std::string> CodiciTipi, DescrizioniTipi;

    // What the dialog holds.
    double Fatturato = 0;            // invoiced total in the invoice's currency
    core::TPrezziStruct PrezziCopia; // copy of the folder's summary, in the invoice's currency
    long NumeroProposto = 0;
    std::vector<std::string> RigheCorpo;
    std::vector<std::string> RigheTitolo;
    std::string Valuta; // the invoice's currency: "E" or "" (lire)
    std::string Testo;  // control 105, lines joined with CR LF
    bool TestoModificato = false;
    std::string IntestazioneCorrente; // static 502
    ui::Owner Finestra;               // the dialog's window, owner of its boxes and of dialog 540

    TFat_Pg1Rec Pg1;
    TFat_Pg2Rec Pg2;
    TFat_Pg3Rec Pg3;
    core::TListBoxData Intestazioni; // page 4
    core::TContabRecAn Intestatario; // page 5

private:
    // The movements of the folder, in ledger order (none without a ledger).
    std::vector<core::TContabRec> movimenti() const;
    // The sequence of the invoice as the pages hold it: header, description (as a row stores them),
    // date, number and the row of a modification.
    core::TContabRec Sequenza() const;
    // Raises the progressive of the selected sequence to `libro` when it stands lower.
    void correggiProgressivo(long libro);

    std::filesystem::path fileFatture_;
    std::unique_ptr<TFat_Pg1> pg1_;
    std::unique_ptr<TFat_Pg2> pg2_;
    std::unique_ptr<TFat_Pg3> pg3_;
    std::map<std::pair<int, int>, bool> abilitati_;
    std::map<std::pair<int, int>, bool> visibili_;
};

// The folder's money summary as the dialog copies it: the process's, or an empty one.
core::TPrezziStruct PrezziCartella();

} // namespace clinora::accounting
