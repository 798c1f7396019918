// The ledger of a clinical folder: payments received, invoices, due dates of a payment plan,
// operators' fees and the other movements written by the accounting modules, one row per movement of
// the archive's accounting table keyed by patient code, folder number and the engine's number.
// `DatabaseContab` works on the archive's accounting cursor and buffer (it owns neither): it limits the
// cursor to one folder, reads movements with their description memo, positions on one, appends and
// rewrites them, deletes them by number, period, kind, folder or patient, copies a folder's movements
// into another folder and converts a folder's lire movements to euro.
#pragma once

#include "core/FileDB.h"
#include "dbkit/Data.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace clinora::core {

// One movement without its patient code, folder number and payer data. Amounts in text are in the
// movement's currency with a decimal comma ("1234,50" euro, "150000" lire).
struct TContabRec
{
    std::string Data;             // 6, as text
    std::string Numero;           // 5, document number
    std::string Descrizione;      // 8, the memo's first 40 characters (or the text to save)
    std::string Importo;          // 7
    std::string ImportoTasse;     // 11
    std::int16_t Tipo = 0;        // 4, see DatabaseContab::tipo_doc
    std::uint32_t Auto = 0;       // 3, the engine's number
    std::int16_t CassaBanca = 0;  // 9, till or bank
    std::int16_t BancaDiGiro = 0; // 23, -1: none when saving
    std::string Dottore;          // 10
    std::string DataScad;         // 12, as text
    std::string Conto;            // 13
    std::string DescrMov;         // 14
    std::string Suffisso;         // 21, at most 3 characters, the field's width
    double ImportoIva = 0;        // 15
    double ImportoRA = 0;         // 16
    std::int16_t Pagato = 0;      // 17
    std::int16_t InScadenza = 0;  // 18
    std::int16_t ConIva = 0;      // 19
    std::int16_t ConRA = 0;       // 20
    // Not stored: set by the payment dialog's box "Quote d'incasso per operatore"; Leggi and Salva
    // leave it alone.
    std::int16_t QuoteOperatori = 0;
    std::string Intestazione; // 22, letterhead of the document
    std::string Valuta;       // 33, "E" euro, empty lire
    std::string FattConv;     // 34

    // Clears every stored member (QuoteOperatori stays).
    void Pulisci();
    friend bool operator==(const TContabRec&, const TContabRec&) = default;
};

// What a movement amounts to wherever it is shown or summed (the payment dialog, the account view's lines
// and totals, the statement): amount + stamp duty + VAT + withholding, in the movement's currency and
// rounded as that currency keeps amounts.
double TotaleMovimento(const TContabRec& rec);
double TotaleImporti(std::string_view importo, std::string_view tasse, double iva, double ritenuta,
                     std::string_view valuta);

// The payer's registry data held in a movement (fields 24 to 31).
struct TContabRecAn
{
    std::string Cognome, Nome, Indirizzo, Citta, CAP, Provincia, CF, Parentela;
    friend bool operator==(const TContabRecAn&, const TContabRecAn&) = default;
};

namespace campoContab {
inline constexpr int Codice = 1, Cartella = 2, Auto = 3, Tipo = 4, Numero = 5, Data = 6, Importo = 7,
                     Descrizione = 8, CassaBanca = 9, Dottore = 10, ImportoTasse = 11, DataScad = 12,
                     Conto = 13, DescrMov = 14, ImportoIva = 15, ImportoRA = 16, Pagato = 17, InScadenza = 18,
                     ConIva = 19, ConRA = 20, Suffisso = 21, Intestazione = 22, BancaDiGiro = 23,
                     Cognome = 24, Parentela = 31, ScanDoc = 32, Valuta = 33, FattConv = 34;
}

// The characters of the description a record carries.
inline constexpr std::size_t kTestaDescrizione = 40;

class TPrezziStruct;

class DatabaseContab
{
public:
    // The kind of a movement (field 4). Other modules write further kinds; they are carried through.
    enum tipo_doc : std::int16_t
    {
        Pagamento = 0, // payment received
        Fattura = 1,   // invoice
        Scadenza = 2,  // due date of a payment plan
    };

    DatabaseContab() = default;

    // Binds the accessor to the archive's ledger cursor and buffer, a patient and a folder. `db` is the
    // session of the cursor, for the operations that run in a transaction; null: the process's
    // (GetphDb).
    void SetDB(Cursore* cursore, engine::Record* buffer, short codice, short cartella,
               engine::Session* db = nullptr);
    // The session of the bound cursor (null when there is none).
    engine::Session* Sessione() const;
    // The bound cursor (null when there is none).
    engine::Cursor* CursoreLegato() const { return legato() ? cursore_->get() : nullptr; }
    short Codice() const { return codice_; }
    short Cartella() const { return cartella_; }

    // Limits the cursor to the movements of the accessor's patient and folder.
    bool Cerca();
    // Reads the next movement of the range; the payer's data only when `an` is given. False at the end
    // of the range and when the read failed (a damaged ledger), which is reported.
    bool IsCliente(TContabRec* rec, TContabRecAn* an = nullptr);
    // Whether the last Cerca or walk of IsCliente stopped on a failure rather than at the end: what
    // was read is then not the whole account.
    bool Interrotta() const { return interrotta_; }
    // Positions on movement `numero` of the accessor's folder; reads it when `rec` is given, the whole
    // description into `descrizione` when that is given.
    bool Posiziona(std::uint32_t numero, TContabRec* rec, std::string* descrizione = nullptr,
                   TContabRecAn* an = nullptr);
    // Reads the movement in the buffer (the cursor stands on it).
    void Leggi(TContabRec* rec, std::string* descrizione = nullptr, TContabRecAn* an = nullptr);
    // Appends (`nuovo`, the new number comes back in rec->Auto) or rewrites the movement in the
    // buffer; the description memo is `descrizione` when given, else rec->Descrizione.
    [[nodiscard]] bool Salva(TContabRec* rec, bool nuovo, const std::string* descrizione = nullptr,
                             const TContabRecAn* an = nullptr);
    [[nodiscard]] bool CancellaProgressivo(std::uint32_t numero, TContabRec* rec = nullptr);
    // Deletes the folder's movements dated from `dal` to `al` (both included); blank dates stay.
    [[nodiscard]] bool CancellaPeriodo(const dbkit::TData& dal, const dbkit::TData& al);
    // Deletes the movements of kind `tipo` in the range set by Cerca.
    [[nodiscard]] bool CancellaTipoMov(tipo_doc tipo);
    // Saves one movement as new; the default is Salva. Tests put their own.
    using SalvaMovimento = std::function<bool(DatabaseContab&, TContabRec&)>;
    // Appends the payment plan of `prezzi` as due-date movements (kind 2) in its currency: "Acconto" of
    // Acconto dated `dataAcconto` when Acconto is not 0, then NumRate movements "Rata n. i" of
    // ImportoRata, the first dated `dataRata` and each next MesiRata months later (a day the month
    // lacks becomes its last). Stops at the first movement that cannot be saved and answers false.
    [[nodiscard]] bool ContabilizzaRatei(std::string_view dataAcconto, std::string_view dataRata,
                                         const TPrezziStruct& prezzi, const SalvaMovimento& salva = {});
    // Delete a patient's or a folder's movements; false, with the failure reported, when they cannot be
    // singled out or one could not be deleted. Cancella takes `codice` as the accessor's patient and
    // keeps its folder.
    [[nodiscard]] bool Cancella(short codice);
    [[nodiscard]] bool CancellaCartella(short codice, short cartella);
    // Copies the accessor's folder's movements, with their descriptions, into folder `nuova`.
    [[nodiscard]] bool DuplicaCartella(short cartella, short nuova);
    // Converts the folder's lire movements to euro at the process's rate; euro ones stay.
    [[nodiscard]] bool Conv2Euro();

private:
    bool legato() const { return cursore_ && *cursore_ && buffer_; }
    bool cancellaTutto();

    short codice_ = -1;
    short cartella_ = -1;
    Cursore* cursore_ = nullptr;
    engine::Record* buffer_ = nullptr;
    engine::Session* db_ = nullptr;
    bool interrotta_ = false;
};

} // namespace clinora::core
