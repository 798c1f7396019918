// The layouts of the suite's shared tables: a patient archive's four tables (registry, clinical entries,
// clinical folders, accounting movements), the price lists of treatment codes and the record-lock table
// of hard locking. Every library that reads or writes these tables goes by the field numbers, names,
// types and widths kept here, so this file is the one place that states them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::dbkit {

// The kind of an archive table or price list (argument of openCursor and CreaIndiceSecondario).
// The numbers are those the callers pass; lock tables have no kind.
enum class TblType : int
{
    Anagrafica = 0,  // patients' registry
    Cartelle = 1,    // clinical folders
    Contabilita = 2, // accounting movements
    Clinica = 3,     // clinical entries
    Codici = 4,      // treatment codes (a price list)
};

// A field's type as the tables declare it.
enum class TipoCampo
{
    Alpha,   // text of at most `larghezza` characters
    Short,   // 16-bit signed
    Long,    // 32-bit signed
    Autoinc, // 32-bit, assigned on insertion
    Number,  // double
    Money,   // double, an amount
    Date,
    Logical,
    Memo,    // text BLOB; `larghezza` bytes are kept in the record by the old engine
    Graphic, // picture BLOB
};

struct Campo
{
    int numero; // 1-based: the number every reader and writer uses
    std::string_view nome;
    TipoCampo tipo;
    int larghezza = 0; // Alpha and Memo only
};

struct Indice
{
    std::string_view nome;
    std::vector<int> campi; // field numbers, in key order
    bool primario = false;
    bool unico = false;
};

// A default value declared on a field (the clinical entries' Colore, Link and Stato default to 0).
struct Controllo
{
    int campo;
    std::string_view predefinito;
};

struct Tracciato
{
    std::span<const Campo> campi;
    std::vector<Indice> indici;
    std::span<const Controllo> controlli;
};

// The current layout of a kind.
const Tracciato& tracciato(TblType tipo);
// The layout of the record-lock table "ct_lock.db".
const Tracciato& tracciatoLock();

// The secondary indexes the archive's cursors switch to: number 3 of the registry ("Codice Cliente",
// field 3) and number 6 of the accounting movements ("Data", field 6). A secondary index on one field
// is numbered by that field, as the old tables numbered them.
const Indice& indiceCodiceCliente();
const Indice& indiceDataContabilita();
inline constexpr int kIndiceCodiceCliente = 3;
inline constexpr int kIndiceDataContabilita = 6;

// Field numbers the converters and their callers use by name.
namespace campo {
inline constexpr int AnagCognome = 1, AnagNome = 2, AnagCodice = 3, AnagCognomeF = 16, AnagParentela = 22,
                     AnagCFF = 25, AnagTelCell = 33, AnagPrezziario = 36, AnagSMS = 45, AnagConto = 46;
inline constexpr int CartValuta = 23;
inline constexpr int ContTipo = 4, ContNumero = 5, ContImporto = 7, ContCassaBanca = 9, ContImportoTasse = 11,
                     ContConto = 13, ContImportoRA = 16, ContPagato = 17, ContBancaGiro = 23,
                     ContCognome = 24, ContParentela = 31, ContValuta = 33;
inline constexpr int CliFatto = 8, CliData = 10, CliDataFatto = 19, CliValuta = 21;
inline constexpr int CodValuta = 8;
} // namespace campo

} // namespace clinora::dbkit
