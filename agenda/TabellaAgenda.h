// The agenda table: one table per agenda (a chair, a room or an operator), one row per appointment,
// keyed by day and start time. This file states its layout and index, creates it, opens a file as an
// agenda (upgrading the old six-field layout and adding a missing index), and shows the engine-error box
// that every data operation of the book uses.
//
// Fields, in order: DATA (date), ORA (time: the slot where the appointment begins), APPUNT (text of 41
// characters, the patient's name as text), COLORE (32-bit RGB colour, 0 none), TEMPO (16-bit: further
// slots the appointment takes), NOTE (memo; the first 40 bytes travel with the row, the text is stored
// with its closing NUL byte), Badge (15 characters), Stato (1 character: the status icon's digit).
// Primary index "DATA/ORA" on fields 1 and 2: an agenda holds one appointment per day and start time.
//
// The old layout has the first six fields; in the oldest files DATA and ORA are texts ("yy-mm-dd" read
// backwards by GiraData, "hh:mm"). Its upgrade asks the user first, works on a copy and replaces the
// table only when every step succeeded: a failure or a refusal leaves the old table as it was.
#pragma once

#include "agenda/Globali.h"
#include "platform/engine/Cursor.h"
#include "platform/engine/Session.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace clinora::agenda {

// Field numbers of the agenda table.
namespace campoAgenda {
inline constexpr int Data = 1, Ora = 2, Appunt = 3, Colore = 4, Tempo = 5, Note = 6, Badge = 7, Stato = 8;
} // namespace campoAgenda

inline constexpr int kCampiAgenda = 8;
inline constexpr int kCampiAgendaVecchia = 6;
inline constexpr int kLunghezzaAppunt = 41;
inline constexpr int kIntestazioneNote = 40; // bytes of NOTE that travel with the row
inline constexpr int kLunghezzaBadge = 15;
inline constexpr int kLunghezzaStato = 1;
inline constexpr const char* kIndiceAgenda = "DATA/ORA";
// Secondary index on (Badge, DATA, ORA): a patient's appointments are found without reading the others.
inline constexpr const char* kIndiceBadge = "Badge/DATA/ORA";

// The engine's descriptor of an agenda table at `percorso`.
engine::TableDesc DescrittoreAgenda(const std::string& percorso);

// Creates an empty agenda table at `percorso`, replacing a table of that name. False after the engine
// error box (caption: the path).
bool CreaTabellaAgenda(const std::string& percorso, engine::Session* db = DatabaseAgende);

// Opens `percorso` as an agenda table (read/write, shared, primary index) into `cursore`; an old layout
// is upgraded and a missing primary index added first. A missing badge index is added when nobody else
// has the table open; otherwise (or in a read-only folder) the table opens without it. False, with `cursore`
// empty, after the box that says why (engine error, "not an agenda file", conversion refused or failed).
bool ApriTabellaAgenda(const std::string& percorso, std::unique_ptr<engine::Cursor>& cursore,
                       engine::Session* db = DatabaseAgende);

// Upgrades a table of the old layout to the eight fields after asking the user. True when the table has
// eight fields afterwards (also when it had them already, without asking); false when the user declined
// (no further box) or a step failed (its box shown). The table must not be open anywhere.
bool ConvertiTabellaAgenda(const std::string& percorso, engine::Session* db = DatabaseAgende);

// The date text of the oldest files read backwards, on its first 8 characters in place: "AA?BB?CC"
// becomes "CC/BB/AA". Shorter texts are left as they are.
void GiraData(std::string& testo);

// The book's engine-error box: nothing for 0; otherwise the engine's text for the error (with the
// context texts of the last failure when it is this one) in a box with `caption`, a warning icon and
// OK. Returns `risultato` as a plain code, as ChkRslt does: a call made only to report needs no cast.
std::uint16_t ErroreMotore(engine::Result risultato, std::string_view caption);

} // namespace clinora::agenda
