// The in-memory records of a patient's registry row: the patient's own data (`TAnStruct`), the payer's
// fiscal data (`TAnStructFiscale`) and the recall fields (`TRichiamoRec`). The registry accessor moves
// them between the `anagrafica` table and memory; the folder window, the dialogs and the printouts read
// and fill them.
//
// Texts are UTF-8 strings. Each text field has the width of its table column (characters, not bytes); the
// tables below give that width with the field number, so that whoever loads, saves or edits a record
// walks one list instead of naming every member twice. A text longer than its width is cut by the engine
// when it is stored, and `Limita` cuts it the same way in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace clinora::core {

// How a text member is stored in its table field.
enum class TipoCampo
{
    Testo,  // an Alpha field of the member's width
    Data,   // an engine date, held as its text (FormatDate / FormatPutDate)
    Numero, // a 16-bit number, held as decimal text
};

// The patient's registry row without its code (field 3, held by the accessor), the recall fields (26 to
// 31, see TRichiamoRec) and the photo (44, handled by the imaging library).
struct TAnStruct
{
    std::string Cognome;       // 1
    std::string Nome;          // 2
    std::string Indirizzo;     // 4
    std::string Citta;         // 5
    std::string CAP;           // 6
    std::string Provincia;     // 7
    std::string NatoA;         // 8 "Nato a"
    std::string DataDiNascita; // 9 "Data di nascita", a date as text; empty: no date
    std::string Eta;           // 10, the age as decimal text
    std::string CF;            // 11
    std::string Telefono;      // 12
    std::string InviatoDa;     // 13 "Inviato da"
    std::string Dottore;       // 14, the two-character operator code
    std::string Sesso;         // 15, "M" or "F"
    std::string TelUfficio;    // 32
    std::string TelCell;       // 33
    std::string Fax;           // 34
    std::string Email;         // 35
    std::string Prezziario;    // 36
    std::string Grafico;       // 37
    std::string Coniuge;       // 38
    std::string Professione;   // 39
    std::string TesseraSSN;    // 40
    std::string Convenzionato; // 41
    std::string ColProtesi;    // 42
    std::string Altro;         // 43
    std::string Conto;         // 46
    std::string Badge;         // 47
    std::int16_t SMS = 0;      // 45, a 16-bit boolean

    // Cuts every text to its field's width (see campiAnagrafica).
    void Limita();

    friend bool operator==(const TAnStruct&, const TAnStruct&) = default;
};

// The payer's fiscal data, registry fields 16 to 25. A patient has a payer when `CognomeF` is not empty.
struct TAnStructFiscale
{
    std::string CognomeF;       // 16
    std::string NomeF;          // 17
    std::string IndirizzoF;     // 18
    std::string CittaF;         // 19
    std::string CAPF;           // 20
    std::string ProvinciaF;     // 21
    std::string Parentela;      // 22, the payer's relation to the patient
    std::string NatoAF;         // 23 "Nato aF"
    std::string DataDiNascitaF; // 24 "Data di nascitaF", a date as text
    std::string CFF;            // 25

    bool haPagante() const { return !CognomeF.empty(); }
    // Cuts every text to its field's width (see campiFiscali).
    void Limita();

    friend bool operator==(const TAnStructFiscale&, const TAnStructFiscale&) = default;
};

// The recall fields of a registry row. The table keeps frequency, month and year as 16-bit numbers; they
// are held here in 32-bit slots, which the recall dialog reads as such.
struct TRichiamoRec
{
    std::int16_t InRichiamo = 0; // 26 "In Richiamo"
    std::string MotivoRichiamo;  // 27 "Motivo Richiamo", at most 15 characters
    std::int32_t Frequenza = 0;  // 30
    std::int32_t Mese = 0;       // 28
    std::int32_t Anno = 0;       // 29
    std::string VenutoRichiamo;  // 31 "Venuto Richiamo", one character

    void Limita();

    friend bool operator==(const TRichiamoRec&, const TRichiamoRec&) = default;
};

// One text member of a record and the registry field it belongs to.
template <class Record> struct CampoRecord
{
    short numero;          // field number in the registry table
    std::string_view nome; // field name in the registry table
    std::size_t larghezza; // the most characters the field keeps
    TipoCampo tipo;
    std::string Record::*membro;
};

// The text members of TAnStruct in field order (SMS, a number, is not among them: field 45).
std::span<const CampoRecord<TAnStruct>> campiAnagrafica();
// The members of TAnStructFiscale in field order (16 to 25).
std::span<const CampoRecord<TAnStructFiscale>> campiFiscali();

// Field numbers of the registry table that the records do not carry as texts.
inline constexpr short kCampoCodiceCliente = 3;
inline constexpr short kCampoInRichiamo = 26;
inline constexpr short kCampoMotivoRichiamo = 27;
inline constexpr short kCampoMese = 28;
inline constexpr short kCampoAnno = 29;
inline constexpr short kCampoFrequenza = 30;
inline constexpr short kCampoVenutoRichiamo = 31;
inline constexpr short kCampoFoto = 44;
inline constexpr short kCampoSMS = 45;

inline constexpr std::size_t kLarghezzaMotivoRichiamo = 15;
inline constexpr std::size_t kLarghezzaVenutoRichiamo = 1;

// The first `caratteri` characters (code points) of a UTF-8 text; the whole text when it is shorter.
// A malformed byte counts as one character, so the cut never splits a valid sequence.
std::string_view primiCaratteri(std::string_view testo, std::size_t caratteri);

} // namespace clinora::core
