// Appointment records: text forms of dates and times, the clipboard block.
#include "agenda/AppuntamentoRec.h"

#include "agenda/TabellaAgenda.h"
#include "core/AnStruct.h"
#include "platform/text/Text.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace clinora::agenda {

namespace {

namespace rc = engine::rc;

// The slots of the block's 128-byte record, in order.
constexpr std::size_t kSlotData = 12, kSlotOra = 7, kSlotTesto = kLunghezzaAppunt + 1, kSlotColore = 4,
                      kSlotTempo = 2, kSlotNota = kIntestazioneNote + 1, kSlotCoperto = 1, kSlotAttivo = 1,
                      kSlotStato = kLunghezzaStato + 1, kSlotBadge = kLunghezzaBadge + 1;

// The longest prefix of `s` of at most `n` bytes that ends on a character boundary.
std::string_view tagliaByte(std::string_view s, std::size_t n)
{
    if (s.size() <= n) return s;
    // s[n] is the first byte left out. While it is a UTF-8 continuation byte (10xxxxxx) the cut
    // would split a character, so the cut moves back. With n = 40 and a two-byte character at
    // bytes 39 and 40, n becomes 39 and that character is dropped whole.
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    return s.substr(0, n);
}

// The number written by the decimal digits of `s` (nothing else).
bool cifre(std::string_view s, int* valore)
{
    // No overflow check here: TestoInOra passes at most two digits.
    int v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    *valore = v;
    // An empty text has written 0 into *valore but still counts as no number.
    return !s.empty();
}

// Appends fixed-width slots to a block it does not own. It writes no offsets or names, so the
// order of the calls is the layout, and Lettore must be called in the same order with the same
// widths.
class Scrittore
{
public:
    explicit Scrittore(BloccoAppuntamento& b) : b_(b) {}
    void testo(std::string_view s, std::size_t larghezza)
    {
        // The width counts Windows-1252 bytes, so the text is converted before it is cut. Keeping
        // at most larghezza - 1 bytes leaves room for at least one zero, which Lettore::testo
        // requires in each text slot.
        const std::string cp = text::toWindows1252(s);
        const std::string_view t = std::string_view(cp).substr(0, larghezza - 1);
        b_.insert(b_.end(), t.begin(), t.end());
        b_.insert(b_.end(), larghezza - t.size(), 0);
    }
    void intero(std::uint32_t v, std::size_t byte)
    {
        // Lowest byte first, whatever the machine's own order: 0x1234 in two bytes is written as
        // 34 12.
        for (std::size_t i = 0; i < byte; ++i)
            b_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }

private:
    BloccoAppuntamento& b_;
};

// Reads the slots back in the order Scrittore wrote them. It checks no bounds, so the caller must
// first make sure that the bytes hold the whole record, and they must outlive the reader.
class Lettore
{
public:
    explicit Lettore(std::span<const std::uint8_t> b) : b_(b) {}
    bool testo(std::string* out, std::size_t larghezza)
    {
        const auto* inizio = reinterpret_cast<const char*>(b_.data() + pos_);
        // The search stays inside the slot, so a text without its NUL is refused instead of
        // running into the next slot.
        const void* nul = std::memchr(inizio, 0, larghezza);
        pos_ += larghezza;
        if (nul == nullptr) return false;
        *out = text::fromWindows1252(
            std::string_view(inizio, static_cast<std::size_t>(static_cast<const char*>(nul) - inizio)));
        return true;
    }
    std::uint32_t intero(std::size_t byte)
    {
        std::uint32_t v = 0;
        // Each byte is widened before the shift, so that the top byte of a four-byte value does
        // not overflow a signed int.
        for (std::size_t i = 0; i < byte; ++i)
            v |= std::uint32_t{b_[pos_ + i]} << (8 * i);
        pos_ += byte;
        return v;
    }
    std::size_t posizione() const { return pos_; }

private:
    std::span<const std::uint8_t> b_;
    std::size_t pos_ = 0;
};

} // namespace

// The sum is 12 + 7 + 42 + 4 + 2 + 41 + 1 + 1 + 2 + 16 = 128. A changed slot width changes the
// format, and blocks written with the other widths no longer read correctly.
const std::size_t kDimensioneRecordBlocco = kSlotData + kSlotOra + kSlotTesto + kSlotColore + kSlotTempo +
                                            kSlotNota + kSlotCoperto + kSlotAttivo + kSlotStato + kSlotBadge;

engine::Result TestoInData(dbkit::EngineDate* data, std::string_view testo)
{
    // Converted into a local first, so that a refused text leaves *data alone.
    dbkit::EngineDate d = 0;
    if (dbkit::FormatPutDate(d, testo) != 0) return rc::InvalidParameter;
    *data = d;
    return rc::Ok;
}

engine::Result DataInTesto(dbkit::EngineDate data, std::string* testo)
{
    std::string t;
    if (dbkit::FormatDate(data, t) != 0)
        return ErroreMotore(engine::fail(rc::InvalidParameter, "data non valida", std::to_string(data)),
                            "DateDecode");
    *testo = std::move(t);
    return rc::Ok;
}

engine::Result TestoInOra(OraMotore* ora, std::string_view testo)
{
    const std::size_t due = testo.find(':');
    // One or two characters before the colon and exactly two after it: "9:05" has the colon at 1
    // and a length of 4, while "9:5" is refused.
    if (due == std::string_view::npos || due < 1 || due > 2 || testo.size() != due + 3)
        return rc::InvalidParameter;
    // "9:05" gives (9 * 60 + 5) * 60000 = 32,700,000 milliseconds.
    int h = 0, m = 0;
    if (!cifre(testo.substr(0, due), &h) || !cifre(testo.substr(due + 1), &m) || h > 23 || m > 59)
        return rc::InvalidParameter;
    *ora = (h * 60 + m) * 60000;
    return rc::Ok;
}

engine::Result OraInTesto(OraMotore ora, std::string* testo)
{
    // Midnight at the end of the day (86,400,000) is refused too: "24:00" is no time that
    // TestoInOra would read back.
    if (ora < 0 || ora >= 24 * 3600000) return rc::InvalidParameter;
    *testo = OraInTesto(ora);
    return rc::Ok;
}

std::string OraInTesto(OraMotore ora)
{
    // Seconds and milliseconds are dropped, not rounded. This form refuses nothing, so the hour is
    // reduced modulo 100 to keep it at two digits.
    const int minuti = ora / 60000;
    const unsigned h = unsigned(minuti / 60) % 100u, m = unsigned(minuti % 60);
    if (minuti < 0) {
        // A negative minute turns into a large unsigned number of up to ten digits: -60000 gives
        // "00:4294967295". With the NUL that is 14 of the 16 bytes.
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%02u:%02u", h, m);
        return buffer;
    }
    // By hand: the grid and the search write one for every row they show.
    const char testo[5] = {char('0' + h / 10), char('0' + h % 10), ':', char('0' + m / 10),
                           char('0' + m % 10)};
    return std::string(testo, sizeof testo);
}

std::string IntestazioneNota(std::string_view nota)
{
    const std::size_t nul = nota.find('\0');
    if (nul != std::string_view::npos) nota = nota.substr(0, nul);
    return std::string(tagliaByte(nota, kIntestazioneNote));
}

namespace {

// The mark of the block's tail that carries the record's texts in UTF-8 when Windows-1252 lacks some of
// their characters; the NUL is part of it.
constexpr std::string_view kCodaUtf8{"UTF-8", 6};

bool inWindows1252(std::string_view s)
{
    // The converted text is thrown away; only the flag that says whether each character had a
    // place matters.
    bool esatto = true;
    (void)text::toWindows1252(s, '?', &esatto);
    return esatto;
}

// The NUL-terminated string at `pos` (moved past its NUL); nothing when no NUL ends it.
std::optional<std::string> stringa(std::span<const std::uint8_t> b, std::size_t& pos)
{
    if (pos >= b.size()) return std::nullopt;
    const auto* inizio = reinterpret_cast<const char*>(b.data() + pos);
    const void* fine = std::memchr(inizio, 0, b.size() - pos);
    if (fine == nullptr) return std::nullopt;
    const std::size_t n = static_cast<std::size_t>(static_cast<const char*>(fine) - inizio);
    // The position moves only on success, past the NUL, so that the next call starts at the
    // following string.
    pos += n + 1;
    return std::string(inizio, n);
}

} // namespace

// The calls below follow the slot order that LeggiBlocco reads. The heading comes from `nota`, not
// from rec.Nota, so the two cannot disagree in the block.
BloccoAppuntamento ScriviBlocco(const TAppuntamentoRec& rec, std::string_view nota)
{
    const std::size_t nul = nota.find('\0');
    if (nul != std::string_view::npos) nota = nota.substr(0, nul);
    BloccoAppuntamento b;
    b.reserve(kDimensioneRecordBlocco + nota.size() + 1);
    Scrittore s(b);
    s.testo(rec.Data, kSlotData);
    s.testo(rec.Ora, kSlotOra);
    s.testo(rec.Testo, kSlotTesto);
    s.intero(static_cast<std::uint32_t>(rec.Colore), kSlotColore);
    s.intero(static_cast<std::uint16_t>(rec.Tempo), kSlotTempo);
    // A heading that is not empty tells LeggiBlocco that a whole note follows. Characters lost in
    // its conversion do no harm, since the reader rebuilds the heading from the note.
    s.testo(IntestazioneNota(nota), kSlotNota);
    s.intero(0, kSlotCoperto); // the grid's marks mean nothing on the clipboard
    s.intero(0, kSlotAttivo);
    s.testo(rec.Stato, kSlotStato);
    s.testo(rec.Badge, kSlotBadge);
    if (!nota.empty()) {
        b.insert(b.end(), nota.begin(), nota.end());
        b.push_back(0);
    }
    if (!inWindows1252(rec.Testo) || !inWindows1252(rec.Badge)) {
        // So that a paste loses no character of the text or the badge.
        b.insert(b.end(), kCodaUtf8.begin(), kCodaUtf8.end());
        // Both texts go into the tail even when only one needs it, because the reader expects two
        // strings.
        for (const std::string_view t : {std::string_view(rec.Testo), std::string_view(rec.Badge)}) {
            // A NUL inside the text would end the string early and shift the badge, so the text
            // stops there.
            const std::string_view v = t.substr(0, t.find('\0'));
            b.insert(b.end(), v.begin(), v.end());
            b.push_back(0);
        }
    }
    return b;
}

std::optional<std::pair<TAppuntamentoRec, std::string>> LeggiBlocco(std::span<const std::uint8_t> blocco)
{
    // The reader below does not check bounds; this test is what keeps its reads of the record
    // inside the block.
    if (blocco.size() < kDimensioneRecordBlocco) return std::nullopt;
    TAppuntamentoRec rec;
    Lettore l(blocco);
    bool ok = l.testo(&rec.Data, kSlotData) && l.testo(&rec.Ora, kSlotOra) && l.testo(&rec.Testo, kSlotTesto);
    if (!ok) return std::nullopt;
    rec.Colore = static_cast<std::int32_t>(l.intero(kSlotColore));
    rec.Tempo = static_cast<std::int16_t>(l.intero(kSlotTempo));
    std::string intestazione;
    if (rec.Tempo < 0 || !l.testo(&intestazione, kSlotNota)) return std::nullopt;
    (void)l.intero(kSlotCoperto + kSlotAttivo); // the grid's marks: not taken from outside
    if (!l.testo(&rec.Stato, kSlotStato) || !l.testo(&rec.Badge, kSlotBadge)) return std::nullopt;
    dbkit::EngineDate d = 0;
    OraMotore o = 0;
    // The converted values are not kept: the conversions only prove that the texts are a date and
    // a time.
    if (TestoInData(&d, rec.Data) != 0 || TestoInOra(&o, rec.Ora) != 0) return std::nullopt;
    std::size_t pos = kDimensioneRecordBlocco;
    std::string nota;
    // With an empty heading no note is looked for, and whatever follows the record must be the
    // tail.
    if (!intestazione.empty()) {
        // The whole note follows, as the table stores it, up to its NUL.
        std::optional<std::string> n = stringa(blocco, pos);
        if (!n || n->empty() || !text::isValidUtf8(*n)) return std::nullopt;
        nota = std::move(*n);
        rec.Nota = IntestazioneNota(nota);
    }
    if (pos < blocco.size()) {
        // Nothing may follow but the tail of the texts in UTF-8.
        const auto* coda = reinterpret_cast<const char*>(blocco.data() + pos);
        if (blocco.size() - pos < kCodaUtf8.size() || std::string_view(coda, kCodaUtf8.size()) != kCodaUtf8)
            return std::nullopt;
        pos += kCodaUtf8.size();
        std::optional<std::string> testo = stringa(blocco, pos);
        // The badge is looked for only after the text was found, since a failed search leaves the
        // position where it was.
        std::optional<std::string> badge = testo ? stringa(blocco, pos) : std::nullopt;
        // The tail must end exactly at the end of the block; one byte more refuses it all.
        if (!badge || pos != blocco.size() || !text::isValidUtf8(*testo) || !text::isValidUtf8(*badge))
            return std::nullopt;
        // These replace the record's versions, which may hold "?". The tail has no slot width to
        // limit its texts, so they are cut here.
        rec.Testo = std::string(core::primiCaratteri(*testo, kLunghezzaAppunt));
        rec.Badge = std::string(core::primiCaratteri(*badge, kLunghezzaBadge));
    }
    return std::make_pair(std::move(rec), std::move(nota));
}

} // namespace clinora::agenda
