// The clinical folders of an archive: a patient's treatments are grouped in folders numbered from 0.
// `DatabaseCartelle` works on the archive's folders cursor and buffer (it owns neither): it lists a
// patient's folders, positions on one, loads a folder into the folder window's records (main data,
// clinical notes, money summary), saves them back, creates, copies and deletes folders, and reads and
// writes the folder's chart picture and price list.
//
// The clinical notes are rich text kept in the memo "Note Cliniche": they are read into and written
// from a QTextDocument through the suite's RTF reader and writer, or moved as stored bytes.
#pragma once

#include "core/FileDB.h"
#include "core/PrezziStruct.h"

#include <cstdint>
#include <string>
#include <string_view>

class QTextDocument;

namespace clinora::core {

// The list data of a folder.
struct TCartellaRec
{
    std::string Tipo;                // 3, for example "Conservativa"
    std::string DataApertura;        // 4 "Data apertura", as text
    std::string DataChiusura;        // 5 "Data chiusura", as text
    std::int16_t Disattiva = 0;      // 19, 1: the folder is closed
    std::string Prezziario;          // 20
    std::string Grafico;             // 21
    std::string Valuta;              // 23, "E" euro, empty lire
    std::int16_t NumeroCartella = 0; // 2

    void Pulisci() { *this = TCartellaRec{}; }
    friend bool operator==(const TCartellaRec&, const TCartellaRec&) = default;
};

// The main data of the folder shown in the folder window.
struct TPrincipaleRec
{
    std::string RigaPaziente; // the patient's heading line, written elsewhere and not touched here
    std::string Tipo;         // 3
    std::string NoteAnamnesi; // 15 "Note Anamnesi"
    std::int16_t Anam1 = 0, Anam2 = 0, Anam3 = 0, Anam4 = 0; // 11 to 14
    std::string Mancanti;                                    // 16, the missing teeth
    std::int16_t Disattiva = 0;                              // 19

    friend bool operator==(const TPrincipaleRec&, const TPrincipaleRec&) = default;
};

// Field numbers of the folders table.
namespace campoCartella {
inline constexpr int Codice = 1, Numero = 2, Tipo = 3, DataApertura = 4, DataChiusura = 5, Preventivo = 6,
                     Acconti = 7, CureFatte = 8, Sconto = 9, ScontoImporto = 10, Anam1 = 11,
                     NoteAnamnesi = 15, Mancanti = 16, ClinScad = 17, NoteCliniche = 18, Disattiva = 19,
                     Prezziario = 20, Grafico = 21, PrevConv = 22, Valuta = 23;
}

// The chart picture when neither the folder nor the settings name one.
inline constexpr const char* kGraficoPredefinito = "sc1.bmp";

class DatabaseCartelle
{
public:
    DatabaseCartelle() = default;

    // `db` is the session the cursor was opened in (null: the process session).
    void SetDB(Cursore* cursore, engine::Record* buffer, engine::Session* db = nullptr);
    // The bound cursor (null when there is none), for the transactions that write the folder's row.
    engine::Cursor* CursoreLegato() const { return legato() ? cursore_->get() : nullptr; }
    // The session the transactions over the folder's row open in (null when nothing is bound).
    engine::Session* Sessione() const;
    short Codice() const { return codice_; }
    short Cartella() const { return cartella_; }

    // Limits the cursor to the folders of `codice`; the folder number becomes -1.
    bool Cerca(short codice);
    // Steps to the next folder of the range; with `leggi` reads it into `rec` and takes its number.
    bool IsCliente(TCartellaRec* rec, bool leggi);
    // Positions on folder `cartella` of the accessor's patient and reads it into the buffer; a
    // missing folder is reported ("Set Cartella").
    bool PosizionaCartella(short cartella);
    void LeggiRecord(TCartellaRec* rec) const;
    bool Leggi(TCartellaRec* rec);
    // Writes the list data into the row in the buffer (the caller positions first). An empty or
    // unreadable date text leaves the stored date.
    [[nodiscard]] bool Salva(TCartellaRec* rec);
    // Appends the folder after the accessor's folder number for the accessor's patient: zero amounts,
    // open, the registry's price list and chart picture, the current summary's discount; anamnesis
    // and missing teeth come from the accessor's folder when it exists.
    [[nodiscard]] bool Nuova(TCartellaRec* rec);

    // Loads folder `cartella` into the records; any of them may be null.
    bool Carica(TPrincipaleRec* principale, QTextDocument* note, TPrezziStruct* prezzi, short cartella);
    // Writes the money summary into folder `cartella`; its changed flag is cleared once the row is
    // written. Failures are reported and leave the flag set.
    [[nodiscard]] bool SalvaPrezzi(TPrezziStruct& prezzi, short cartella);
    // Writes only what the ledger moves into folder `cartella`: the advances, and the treatments done
    // when the summary's matured amount follows the due dates (Clin_Scad 1). The rest of the row stays
    // as stored, and so does the summary's changed flag.
    [[nodiscard]] bool SalvaAcconti(const TPrezziStruct& prezzi, short cartella);
    [[nodiscard]] bool SalvaNoteCliniche(const QTextDocument& note, short cartella);
    [[nodiscard]] bool SalvaAnamnesi(const TPrincipaleRec* principale, short cartella);
    // The clinical notes of folder `cartella` as stored bytes (RTF or plain text).
    bool LeggiNoteCliniche(std::string& note, short cartella);
    [[nodiscard]] bool ScriviNoteCliniche(std::string_view note, short cartella);

    // Writes the chart picture into the row in the buffer; a failed write is reported.
    [[nodiscard]] bool SetGrafico(const std::string& nome);
    // The chart picture of the row in the buffer; never empty ("sc1.bmp" at last).
    void GetGrafico(std::string& nome) const;
    void GetPrezziairo(std::string& nome) const;

    // Copies the row and notes of folder `cartella` onto the existing folder `nuova`.
    [[nodiscard]] bool DuplicaCartella(short cartella, short nuova);
    // Delete the patient's or one folder's rows; false, with the failure reported, when the rows cannot
    // be singled out or a row could not be deleted.
    [[nodiscard]] bool Cancella(short codice);
    [[nodiscard]] bool CancellaCartella(short codice, short cartella);

private:
    bool legato() const { return cursore_ && *cursore_ && buffer_; }
    bool cancellaRange(int campi);
    // After a walk of the patient's folders to its end, the last one is the row before the cursor: it
    // is taken from there, without a new search, when it is `cartella`.
    bool ultimaDelGiro(short cartella);

    short codice_ = 0;
    short cartella_ = -1;
    Cursore* cursore_ = nullptr;
    engine::Record* buffer_ = nullptr;
    engine::Session* db_ = nullptr;
    bool allaFine_ = false; // the last IsCliente walked past the patient's last folder
};

// Copies memo `campo` of the current row of `origine` onto the current row of `destinazione`; an
// empty memo empties the target's. False, with the failure reported, when either cannot be used.
bool CopiaBlob(engine::Cursor& origine, engine::Cursor& destinazione, int campo);

} // namespace clinora::core
