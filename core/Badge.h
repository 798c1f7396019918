// Badges: the short card text that identifies a patient at the reception desk. A new registry row
// without one gets a badge made of the first letters of the surname (reversed) and of the name and a
// number, chosen so that no other row of the same archive carries it.
#pragma once

#include "core/AnStruct.h"
#include "platform/engine/Cursor.h"
#include "platform/engine/Session.h"

#include <functional>
#include <string>
#include <string_view>

namespace clinora::core {

// The badge numbers are below this bound (they were drawn from the run-time random generator).
inline constexpr unsigned kNumeriBadge = 32767;

// The letters of a badge: the first three characters of the surname reversed, then the first three of
// the name when the surname has at least three; one trailing blank dropped; ".", " " and "," become "_".
// ("Rossi", "Mario" gives "soRMar"; "De Rossi", "Anna" gives "_eDAnn"; "Lo", "Anna" gives "oL".)
std::string RadiceBadge(std::string_view cognome, std::string_view nome);

// A source of numbers for the badge; each call gives one (taken modulo kNumeriBadge).
using CasoBadge = std::function<unsigned()>;

// A badge for a new row of the registry whose table is open in `registro` on `db`: the root of
// `an`'s surname and name and a random number below kNumeriBadge that no row of that table carries
// with the same root. Empty, with the failure reported, when the table cannot be read or every number
// of the root is taken. `caso` null: a random generator seeded once per process.
std::string CreaBadge(const TAnStruct& an, engine::Session& db, engine::Cursor& registro,
                      const CasoBadge& caso = {});

// What a badge lookup tells of the row it found.
struct TRigaBadge
{
    std::string Badge, Cognome, Nome, CF;
    short Codice = 0; // `Codice Cliente`
};

// True when a row of the registry of `registro` carries exactly `badge` (letter case counts); `riga`
// (may be null) then receives the first such row. A seek on the registry's badge index (FileDB.h), a
// query over the table without it. An empty badge is never found; a table that cannot be read finds
// nothing (the failure reported).
bool RicercaBadge(engine::Session& db, engine::Cursor& registro, std::string_view badge, TRigaBadge* riga);
// The same, giving only the patient code (may be null).
bool RicercaBadge(engine::Session& db, engine::Cursor& registro, std::string_view badge,
                  short* codice = nullptr);

} // namespace clinora::core
