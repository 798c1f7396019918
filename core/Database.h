// The clinical entries of an archive: the treatments planned and done on the teeth of one folder of one
// patient. `Database` works on the archive's clinical cursor and buffer (it owns neither): it reads a
// folder's rows into `TClinicaRec`, appends, rewrites and deletes single rows, deletes a patient's or a
// folder's rows, copies a folder's rows into another folder, and updates the age and sex of a row.
#pragma once

#include "core/FileDB.h"
#include "dbkit/Data.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace clinora::core {

// One row without its patient code, folder number, age and sex.
struct TClinicaRec
{
    std::string Dente;            // 3, the tooth or teeth
    std::string Terapia;          // 4, code of the price list
    std::string Descrizione;      // 7
    std::string Data;             // 10, as text
    std::string DataFatto;        // 19, as text; empty when not done
    std::string Dottore;          // 11, operator code
    std::string Tempo;            // 12
    double Prezzo = 0;            // 9, in the row's currency
    std::int16_t Fatto = 0;       // 8
    std::int16_t Progressivo = 0; // 6: 0 a main entry, above 0 the entries that belong to it
    std::int32_t Colore = 0;      // 15
    std::uint32_t Auto = 0;       // 5, the engine's number of the row
    std::int16_t Link = 0;        // 16
    std::string Tipo;             // 17, treatment kind
    std::int16_t Stato = 0;       // 18
    std::int16_t Convenzione = 0; // 20, a boolean
    std::string Valuta;           // 21, "E" euro, empty lire
    std::string Note;             // 22

    void Pulisci() { *this = TClinicaRec{}; }
    friend bool operator==(const TClinicaRec&, const TClinicaRec&) = default;
};

namespace campoClinica {
inline constexpr int Codice = 1, Cartella = 2, Dente = 3, Terapia = 4, Auto = 5, Progressivo = 6,
                     Descrizione = 7, Fatto = 8, Prezzo = 9, Data = 10, Dottore = 11, Tempo = 12, Eta = 13,
                     Sesso = 14, Colore = 15, Link = 16, Tipo = 17, Stato = 18, DataFatto = 19,
                     Convenzione = 20, Valuta = 21, Note = 22;
}

// The age on `data` of someone born on `nascita`, in whole years by calendar date (a birthday on 29
// February counts on 1 March in common years; AnniCompiuti). 0 when either date is not valid.
std::int16_t EtaAllaData(const dbkit::TData& data, const dbkit::TData& nascita);
// The same for date texts in the session's order.
std::int16_t EtaAllaData(std::string_view data, std::string_view nascita);

// The age and sex argument of NuovoRecord: the age in the low 16 bits, non-zero high bits for "F".
constexpr std::uint32_t EtaSesso(std::uint16_t eta, bool femmina)
{
    return std::uint32_t{eta} | (femmina ? 0x10000u : 0u);
}

class Database
{
public:
    Database() = default;

    void SetDB(Cursore* cursore, engine::Record* buffer);
    short Codice() const { return codice_; }
    short Cartella() const { return cartella_; }

    // Limits the cursor to the rows of `codice`, and of folder `cartella` when it is 0 or more.
    bool Cerca(short codice, short cartella);
    // Reads the next row of the range; a row with a blank kind takes `tipo`.
    bool IsCliente(TClinicaRec* rec, std::string_view tipo = {});
    // Appends a row for the accessor's patient and folder, starting from a cleared record; the new
    // row's number goes into `rec->Auto`. `etaSesso` as EtaSesso makes it.
    [[nodiscard]] bool NuovoRecord(TClinicaRec* rec, std::uint32_t etaSesso);
    // Positions on the record's row (code, folder, teeth, treatment code, number).
    bool CercaRecord(const TClinicaRec* rec);
    // Rewrites the record's row; a row that is not there is reported ("Impossibile individuare
    // record clinico") and nothing is written.
    [[nodiscard]] bool ModificaRecord(const TClinicaRec* rec);
    [[nodiscard]] bool CancellaRecord(const TClinicaRec* rec);
    // Recomputes the row's age from `nascita` (when the row has a date) and writes `sesso`.
    [[nodiscard]] bool ModificaEtaSesso(const TClinicaRec* rec, std::string_view sesso,
                                        std::string_view nascita);
    // Delete every row of a patient or of one folder; false, with the failure reported, when the rows
    // cannot be singled out or a row could not be deleted.
    [[nodiscard]] bool Cancella(short codice);
    [[nodiscard]] bool CancellaCartella(short codice, short cartella);
    // Copies the rows of folder `cartella` into folder `nuova` of the same patient (new numbers).
    [[nodiscard]] bool DuplicaCartella(short codice, short cartella, short nuova);

private:
    bool legato() const { return cursore_ && *cursore_ && buffer_; }
    // The fields a new and a rewritten row share.
    engine::Result scriviCampi(const TClinicaRec& rec); // the first put that failed
    bool cancellaTutto();

    short codice_ = 0;
    short cartella_ = 0;
    Cursore* cursore_ = nullptr;
    engine::Record* buffer_ = nullptr;
};

} // namespace clinora::core
