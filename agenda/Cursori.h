// One agenda of the book: its table's cursor, its path, its name, the group it was opened under and
// its seven day masks, with the working buffers through which TFileDBAg reads and writes its rows.
//
// A day mask has one character per time slot of the day: '1' where the agenda works, any other
// character (normally '0') where it does not. Masks are read from the weekday sections "0" (Monday) to
// "6" (Sunday) of the agenda definitions file, under the agenda's name.
#pragma once

#include "platform/engine/Cursor.h"
#include "platform/engine/Session.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace clinora::agenda {

class TFileDBAg;

class TCursori
{
public:
    static constexpr std::size_t kLunghezzaNome = 19;

    // An agenda of the tables opened on the session `*db`, with no table yet.
    explicit TCursori(engine::Session* const* db);
    ~TCursori(); // closes the table
    TCursori(const TCursori&) = delete;
    TCursori& operator=(const TCursori&) = delete;

    // Sets path, name (cut to 19 characters) and group (cut to 29) and forgets the day masks; with
    // `apri` opens the table (ApriTabellaAgenda). False only when the open was asked and failed.
    bool Imposta(std::string_view percorso, std::string_view nome, std::string_view gruppo, bool apri);
    // Closes the table if open and opens it again; true when it is open.
    bool Riapri();
    // Reloads the seven day masks for `n` slots a day: a value of the old form cut or filled with '0'
    // to n characters; a value kept by time of day (OrariNonAttivi.h) laid on the slots of the group's
    // hours; a missing or empty key gives n '1' (every slot works).
    void LeggiGiorni(int n);
    // Closes the table and forgets the masks. Always true.
    bool Chiudi();
    bool Aperta() const { return Cursore != nullptr; }

    std::unique_ptr<engine::Cursor> Cursore; // null while the agenda is closed
    std::string Percorso;
    std::string Nome;
    std::string Gruppo;
    std::array<std::string, 7> Giorni; // 0 Monday .. 6 Sunday; empty until loaded

private:
    friend class TFileDBAg;
    void dimenticaLettura();

    engine::Session* const* db_;
    // Buffer 1: the row the walk of a day stands on, and the key of every look-up; buffer 2: the top
    // of the period's range. Made at the first use.
    std::optional<engine::Record> riga_;
    std::optional<engine::Record> limite_;
    bool rigaValida_ = false; // buffer 1 holds a row the walk has not consumed
    // The appointment last handed out, as it was read, and where it is: a change checks against it
    // that nobody changed the row meanwhile.
    std::optional<engine::Record> letta_;
    engine::Bookmark segnoLetta_;
    // A clone without range, for looking at a whole day whatever period the cursor shows.
    std::unique_ptr<engine::Cursor> controllo_;
    // The search's own clones with their buffers, made at the first search and kept with the table, so
    // that a search costs each agenda one range or one seek, not a cursor built afresh: `cursore` on the
    // badge index, or walking the primary one reading only the compared fields, with `intera` to read a
    // hit whole.
    struct Ricerca
    {
        std::unique_ptr<engine::Cursor> cursore, intera;
        engine::Record riga, chiave, trovata;
    };
    std::unique_ptr<Ricerca> perBadge_, perTesto_;
};

} // namespace clinora::agenda

namespace clinora::agenda {

// Whether slot `riga` of a day mask is a working slot: its character is '1'. A mask shorter than the
// day, or holding any other character, makes the slot non-working.
inline bool PostoAttivo(std::string_view maschera, int riga)
{
    return riga >= 0 && static_cast<std::size_t>(riga) < maschera.size() &&
           maschera[static_cast<std::size_t>(riga)] == '1';
}

} // namespace clinora::agenda
