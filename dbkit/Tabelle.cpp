// The field lists and indexes of the suite's tables, written out as data.
#include "dbkit/Tabelle.h"

#include <array>
#include <stdexcept>

namespace clinora::dbkit {

namespace {

using T = TipoCampo;

// Holds the field lists of six tables as constant arrays and joins them with their keys, secondary
// indexes and default values into layouts that callers get by reference. A caller asks for an
// archive table or price list by its kind, while the lock table, which has no kind, has its own
// accessor. The layouts are function-local statics built on first use, so the references stay
// valid until the program ends. They view the arrays through spans instead of copying them, which
// works because the arrays have static storage. Indexes and defaults refer to fields by their
// 1-based number, so renumbering a field means changing those lists too.
constexpr std::array<Campo, 5> kLock{{
    {1, "File", T::Alpha, 255},
    {2, "Cognome", T::Alpha, 31},
    {3, "Nome", T::Alpha, 31},
    {4, "Codice Cliente", T::Short},
    {5, "User", T::Alpha, 14},
}};

// Terapia and Progressivo together form the key, so one treatment code may appear in several rows
// with different Progressivo values.
constexpr std::array<Campo, 8> kCodici{{
    {1, "Terapia", T::Alpha, 5},
    {2, "Progressivo", T::Short},
    {3, "Descrizione", T::Alpha, 60},
    {4, "Prezzo", T::Number},
    {5, "Tempo", T::Alpha, 3},
    {6, "Tipo", T::Alpha, 2},
    {7, "Convenzione", T::Logical},
    {8, "Valuta", T::Alpha, 1},
}};

// The declared size must follow the list: a 48th row without raising 47 does not compile, while a
// size left too large adds blank fields numbered 0 at the end.
constexpr std::array<Campo, 47> kAnagrafica{{
    {1, "Cognome", T::Alpha, 25},
    {2, "Nome", T::Alpha, 25},
    {3, "Codice Cliente", T::Short},
    {4, "Indirizzo", T::Alpha, 40},
    {5, "Citta", T::Alpha, 30},
    {6, "CAP", T::Alpha, 5},
    {7, "Provincia", T::Alpha, 2},
    {8, "Nato a", T::Alpha, 30},
    {9, "Data di nascita", T::Date},
    {10, "Eta", T::Short},
    {11, "CF", T::Alpha, 16},
    {12, "Telefono", T::Alpha, 30},
    {13, "Inviato da", T::Alpha, 30},
    {14, "Dottore", T::Alpha, 2},
    {15, "Sesso", T::Alpha, 1},
    {16, "CognomeF", T::Alpha, 25},
    {17, "NomeF", T::Alpha, 25},
    {18, "IndirizzoF", T::Alpha, 40},
    {19, "CittaF", T::Alpha, 30},
    {20, "CAPF", T::Alpha, 5},
    {21, "ProvinciaF", T::Alpha, 2},
    {22, "Parentela", T::Alpha, 15},
    {23, "Nato aF", T::Alpha, 30},
    {24, "Data di nascitaF", T::Date},
    {25, "CFF", T::Alpha, 16},
    {26, "In Richiamo", T::Short},
    {27, "Motivo Richiamo", T::Alpha, 15},
    {28, "Mese", T::Short},
    {29, "Anno", T::Short},
    {30, "Frequenza", T::Short},
    {31, "Venuto Richiamo", T::Alpha, 1},
    {32, "TelUfficio", T::Alpha, 30},
    {33, "TelCell", T::Alpha, 30},
    {34, "Fax", T::Alpha, 30},
    {35, "Email", T::Alpha, 30},
    {36, "Prezziario", T::Alpha, 30},
    {37, "Grafico", T::Alpha, 30},
    {38, "Coniuge", T::Alpha, 30},
    {39, "Professione", T::Alpha, 30},
    {40, "TesseraSSN", T::Alpha, 30},
    {41, "Convenzionato", T::Alpha, 30},
    {42, "ColProtesi", T::Alpha, 30},
    {43, "Altro", T::Alpha, 60},
    {44, "Foto", T::Graphic},
    {45, "SMS", T::Logical},
    {46, "Conto", T::Alpha, 4},
    {47, "Badge", T::Alpha, 15},
}};

// Rows read left to right, three fields to a line. The amounts here are Number, whereas the
// accounting movements declare theirs as Money.
constexpr std::array<Campo, 23> kCartelle{{
    {1, "Codice Cliente", T::Short},  {2, "Numero Cartella", T::Short}, {3, "Tipo", T::Alpha, 20},
    {4, "Data apertura", T::Date},    {5, "Data chiusura", T::Date},    {6, "Preventivo", T::Number},
    {7, "Acconti", T::Number},        {8, "CureFatte", T::Number},      {9, "Sconto", T::Short},
    {10, "ScontoImporto", T::Number}, {11, "Anam 1", T::Short},         {12, "Anam 2", T::Short},
    {13, "Anam 3", T::Short},         {14, "Anam 4", T::Short},         {15, "Note Anamnesi", T::Alpha, 100},
    {16, "Mancanti", T::Alpha, 52},   {17, "Clin_Scad", T::Short},      {18, "Note Cliniche", T::Memo, 40},
    {19, "Disattiva", T::Short},      {20, "Prezziario", T::Alpha, 30}, {21, "Grafico", T::Alpha, 30},
    {22, "PrevConv", T::Number},      {23, "Valuta", T::Alpha, 1},
}};

// Auto, assigned on insertion, is the last part of the primary key and tells apart the movements
// of one patient's folder. Data, field 6, also carries the secondary index.
constexpr std::array<Campo, 34> kContabilita{{
    {1, "Codice Cliente", T::Short}, {2, "Numero Cartella", T::Short},
    {3, "Auto", T::Autoinc},         {4, "Tipo", T::Short},
    {5, "Numero", T::Alpha, 15},     {6, "Data", T::Date},
    {7, "Importo", T::Money},        {8, "Descrizione", T::Memo, 40},
    {9, "Cassa Banca", T::Short},    {10, "Dottore", T::Alpha, 2},
    {11, "Importo Tasse", T::Money}, {12, "DataScad", T::Date},
    {13, "Conto", T::Alpha, 4},      {14, "DescrMov", T::Alpha, 15},
    {15, "ImportoIva", T::Money},    {16, "ImportoRA", T::Money},
    {17, "Pagato", T::Logical},      {18, "InScadenza", T::Logical},
    {19, "ConIva", T::Logical},      {20, "ConRA", T::Logical},
    {21, "Suffisso", T::Alpha, 3},   {22, "Intestazione", T::Alpha, 20},
    {23, "Banca di giro", T::Short}, {24, "Cognome", T::Alpha, 25},
    {25, "Nome", T::Alpha, 25},      {26, "Indirizzo", T::Alpha, 40},
    {27, "Citta", T::Alpha, 30},     {28, "CAP", T::Alpha, 5},
    {29, "Provincia", T::Alpha, 2},  {30, "CF", T::Alpha, 16},
    {31, "Parentela", T::Alpha, 15}, {32, "ScanDoc", T::Graphic},
    {33, "Valuta", T::Alpha, 1},     {34, "FattConv", T::Alpha, 1},
}};

// The first five fields are the primary key in this order, so Dente and Terapia come before Auto
// in it; moving a field among them changes the key.
constexpr std::array<Campo, 22> kClinica{{
    {1, "Codice Cliente", T::Short},
    {2, "Numero Cartella", T::Short},
    {3, "Dente", T::Alpha, 23},
    {4, "Terapia", T::Alpha, 5},
    {5, "Auto", T::Autoinc},
    {6, "Progressivo", T::Short},
    {7, "Descrizione", T::Alpha, 60},
    {8, "Fatto", T::Short},
    {9, "Prezzo", T::Number},
    {10, "Data", T::Date},
    {11, "Dottore", T::Alpha, 2},
    {12, "Tempo", T::Alpha, 3},
    {13, "Eta", T::Short},
    {14, "Sesso", T::Alpha, 1},
    {15, "Colore", T::Long},
    {16, "Link", T::Short},
    {17, "Tipo", T::Alpha, 2},
    {18, "Stato", T::Short},
    {19, "DataFatto", T::Date},
    {20, "Convenzione", T::Logical},
    {21, "Valuta", T::Alpha, 1},
    {22, "Note", T::Alpha, 30},
}};

// Pairs of field number and default for Colore (15), Link (16) and Stato (18). The defaults are
// text even though the fields are numeric, because Controllo stores a string view.
constexpr std::array<Controllo, 3> kControlliClinica{{{15, "0"}, {16, "0"}, {18, "0"}}};

// The two flags mark the index as primary and unique. The order of `campi` is the key order, and
// `nome` is kept as a view, so it must be a literal or other text that outlives the layout.
Indice primario(std::string_view nome, std::vector<int> campi)
{
    return Indice{nome, std::move(campi), true, true};
}

} // namespace

// Not unique, since the primary key also holds surname and name and does not by itself stop a code
// from recurring. The list {3} is one key field, number 3, which is also the number cursors use
// for this index.
const Indice& indiceCodiceCliente()
{
    static const Indice indice{"Codice Cliente", {3}, false, false};
    return indice;
}

// Movements of the same day share a key value, hence not unique. Its field, 6, matches
// kIndiceDataContabilita.
const Indice& indiceDataContabilita()
{
    static const Indice indice{"Data", {6}, false, false};
    return indice;
}

const Tracciato& tracciato(TblType tipo)
{
    // The first call builds all five layouts, whichever kind is asked for; later calls just select
    // one. The shared secondary index is copied into this layout's list.
    static const Tracciato anagrafica{
        kAnagrafica, {primario("Cog/Nom/Cod", {1, 2, 3}), indiceCodiceCliente()}, {}};
    // The key fields are Codice Cliente and Numero Cartella, so a folder number is unique within
    // one patient.
    static const Tracciato cartelle{kCartelle, {primario("Cog/Num", {1, 2})}, {}};
    // The ledger's date order (index 6) is part of the layout, so every archive can switch to it.
    static const Tracciato contabilita{
        kContabilita, {primario("Cod/Cart/Prog", {1, 2, 3}), indiceDataContabilita()}, {}};
    // The one layout here with default values; the others pass an empty list.
    static const Tracciato clinica{kClinica, {primario("auto", {1, 2, 3, 4, 5})}, kControlliClinica};
    static const Tracciato codici{kCodici, {primario("Ter/Prog", {1, 2})}, {}};
    // There is no default branch, so a compiler that checks enum switches can point out a kind
    // added without a layout.
    switch (tipo) {
    case TblType::Anagrafica:
        return anagrafica;
    case TblType::Cartelle:
        return cartelle;
    case TblType::Contabilita:
        return contabilita;
    case TblType::Clinica:
        return clinica;
    case TblType::Codici:
        return codici;
    }
    // Reached when an integer outside the enum was cast to TblType: a value of 7 throws with "tipo
    // di tabella sconosciuto: 7".
    throw std::invalid_argument("tipo di tabella sconosciuto: " + std::to_string(static_cast<int>(tipo)));
}

const Tracciato& tracciatoLock()
{
    // User is left out of the unique key, so the same file, name and patient code can have one
    // lock row at most, whoever holds it.
    static const Tracciato lock{kLock, {primario("Primary", {1, 2, 3, 4})}, {}};
    return lock;
}

} // namespace clinora::dbkit
