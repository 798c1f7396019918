// Widths, prices and the clipboard block of price-list records.
#include "core/CodiciRec.h"

#include "dbkit/Money.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cstring>

namespace clinora::core {

// Measures texts in UTF-8 characters, checks prices and converts records to and from the
// fixed-size slots of a block. ScriviSlot and leggiSlot walk a slot with a shared position that
// each field helper advances by the field's full room, so both must handle the fields in the same
// order and with the same sizes. LeggiBlocco splits a block into slots, takes the first as the
// main code and gives up the whole block at the first slot it cannot accept.
bool TCodiciRec::isEuro() const
{
    return dbkit::isEuro(Valuta);
}

double TCodiciRec::prezzo() const
{
    return dbkit::atolE(Prezzo);
}

std::size_t Caratteri(std::string_view testo)
{
    std::size_t n = 0;
    // Continuation bytes have the form 10xxxxxx; counting the others gives one per character, so
    // "però" is 5 bytes but 4 characters.
    for (unsigned char c : testo)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string TagliaCaratteri(std::string_view testo, std::size_t n)
{
    std::size_t contati = 0;
    for (std::size_t i = 0; i < testo.size(); ++i) {
        if ((static_cast<unsigned char>(testo[i]) & 0xC0) != 0x80) {
            // The cut falls where character n+1 starts, so no character is split: "però" cut to 3
            // gives "per".
            if (contati == n) return std::string(testo.substr(0, i));
            ++contati;
        }
    }
    return std::string(testo);
}

// Returns the reason a price is refused, or nothing when it is acceptable, which includes an empty
// price. The tests run from form to amount: length, characters, at least one digit, then the
// decimals the currency allows. In euro "12,50" passes and "12,505" does not.
std::optional<std::string> ErrorePrezzo(std::string_view prezzo, std::string_view valuta, bool segno)
{
    if (prezzo.empty()) return std::nullopt;
    if (prezzo.size() > TCodiciRec::kMaxPrezzo)
        return "Il prezzo può avere al massimo " + std::to_string(TCodiciRec::kMaxPrezzo) + " caratteri";
    std::string_view resto = prezzo;
    // The minus has already counted towards the length. A lone "-" leaves nothing here and is
    // refused below for having no digit.
    if (segno && resto.front() == '-') resto.remove_prefix(1);
    std::size_t virgole = 0, cifre = 0, decimali = 0;
    for (char c : resto) {
        if (c == ',') {
            if (++virgole > 1) return std::string("Il prezzo può avere una sola virgola decimale");
        } else if (c >= '0' && c <= '9') {
            ++cifre;
            if (virgole) ++decimali;
        } else {
            return std::string("Il prezzo può contenere solo cifre e una virgola decimale");
        }
    }
    if (cifre == 0) return std::string("Il prezzo deve contenere almeno una cifra");
    if (dbkit::isEuro(valuta) && decimali > 2)
        return std::string("Il prezzo in euro può avere al massimo due decimali");
    // Zero decimals are tolerated in lire: "1500,00" passes, "1500,50" is refused.
    if (!dbkit::isEuro(valuta) && decimali > 0 &&
        resto.find_first_not_of("0", resto.find(',') + 1) != std::string_view::npos)
        return std::string("Il prezzo in lire non ha decimali");
    return std::nullopt;
}

namespace {

void scriviTesto(std::span<std::uint8_t> slot, std::size_t& pos, const std::string& testo, std::size_t room)
{
    // Cut at a character so that the text always keeps its terminating zero.
    std::string t = testo;
    // One byte of the room is kept for the terminator. Whole characters are dropped from the end
    // until the bytes fit: with a room of 4, "però" becomes "per".
    while (t.size() > room - 1)
        t = TagliaCaratteri(t, Caratteri(t) - 1);
    // Only the text is copied; its terminating zero comes from ScriviSlot having cleared the slot
    // beforehand.
    std::memcpy(slot.data() + pos, t.data(), t.size());
    pos += room;
}

void scriviShort(std::span<std::uint8_t> slot, std::size_t& pos, std::int16_t v)
{
    // Stored low byte first whatever the machine's own order: 300 becomes 2C 01. The unsigned type
    // keeps the shift well defined for negative values.
    const auto u = static_cast<std::uint16_t>(v);
    slot[pos] = static_cast<std::uint8_t>(u & 0xFF);
    slot[pos + 1] = static_cast<std::uint8_t>(u >> 8);
    pos += 2;
}

// Reads one text field and moves past its whole room, whatever the text's length. The room limits
// bytes and max limits characters, so a text can fit the room and still be too long.
bool leggiTesto(std::span<const std::uint8_t> slot, std::size_t& pos, std::size_t room, std::size_t max,
                const char* nome, std::string& out, std::string* errore)
{
    const auto* inizio = reinterpret_cast<const char*>(slot.data() + pos);
    // The search stops at the end of the field, so an unterminated text cannot run into the next
    // one.
    const void* zero = std::memchr(inizio, 0, room);
    pos += room;
    auto sbaglia = [&](const std::string& perche) {
        if (errore) *errore = std::string(nome) + ": " + perche;
        return false;
    };
    if (!zero) return sbaglia("testo non terminato");
    out.assign(inizio, static_cast<const char*>(zero));
    if (!text::isValidUtf8(out)) return sbaglia("testo non valido");
    if (Caratteri(out) > max) return sbaglia("testo troppo lungo");
    return true;
}

std::int16_t leggiShort(std::span<const std::uint8_t> slot, std::size_t& pos)
{
    const auto u = static_cast<std::uint16_t>(slot[pos] | (slot[pos + 1] << 8));
    pos += 2;
    return static_cast<std::int16_t>(u);
}

std::optional<TCodiciRec> leggiSlot(std::span<const std::uint8_t> slot, std::string* errore)
{
    TCodiciRec r;
    std::size_t pos = 0;
    if (!leggiTesto(slot, pos, kSlotTerapia, TCodiciRec::kMaxTerapia, "Sigla", r.Terapia, errore) ||
        !leggiTesto(slot, pos, kSlotDescrizione, TCodiciRec::kMaxDescrizione, "Descrizione", r.Descrizione,
                    errore) ||
        !leggiTesto(slot, pos, kSlotPrezzo, TCodiciRec::kMaxPrezzo, "Prezzo", r.Prezzo, errore) ||
        !leggiTesto(slot, pos, kSlotTempo, TCodiciRec::kMaxTempo, "Tempo", r.Tempo, errore))
        return std::nullopt;
    // Any non-zero flag is normalised to 1.
    r.Convenzione = leggiShort(slot, pos) ? 1 : 0;
    if (!leggiTesto(slot, pos, kSlotValuta, TCodiciRec::kMaxValuta, "Valuta", r.Valuta, errore))
        return std::nullopt;
    r.Progressivo = leggiShort(slot, pos);
    if (!leggiTesto(slot, pos, kSlotTipo, TCodiciRec::kMaxTipo, "Tipo", r.Tipo, errore)) return std::nullopt;
    // The price is checked last because it needs the currency, which comes later in the slot.
    // Unlike the dialog, a block may hold negative prices.
    if (auto e = ErrorePrezzo(r.Prezzo, r.Valuta, true)) {
        if (errore) *errore = "Prezzo: " + *e;
        return std::nullopt;
    }
    return r;
}

} // namespace

void ScriviSlot(const TCodiciRec& rec, std::span<std::uint8_t> slot)
{
    std::fill(slot.begin(), slot.end(), std::uint8_t{0});
    // A slot that is too short is left all zeros.
    if (slot.size() < kDimensioneSlot) return;
    std::size_t pos = 0;
    scriviTesto(slot, pos, rec.Terapia, kSlotTerapia);
    scriviTesto(slot, pos, rec.Descrizione, kSlotDescrizione);
    scriviTesto(slot, pos, rec.Prezzo, kSlotPrezzo);
    scriviTesto(slot, pos, rec.Tempo, kSlotTempo);
    scriviShort(slot, pos, rec.Convenzione);
    scriviTesto(slot, pos, rec.Valuta, kSlotValuta);
    scriviShort(slot, pos, rec.Progressivo);
    scriviTesto(slot, pos, rec.Tipo, kSlotTipo);
}

bool SlotVuoto(std::span<const std::uint8_t> slot)
{
    return std::all_of(slot.begin(), slot.end(), [](std::uint8_t b) { return b == 0; });
}

std::optional<BloccoCodici> LeggiBlocco(std::span<const std::uint8_t> dati, std::string* errore)
{
    auto sbaglia = [&](std::string perche) -> std::optional<BloccoCodici> {
        if (errore) *errore = std::move(perche);
        return std::nullopt;
    };
    // Only whole slots are accepted, and at least one.
    if (dati.empty() || dati.size() % kDimensioneSlot != 0)
        return sbaglia("dimensione del blocco non valida");
    const std::size_t n = dati.size() / kDimensioneSlot;
    if (n > kMaxSlot) return sbaglia("troppi codici nel blocco");
    BloccoCodici b;
    // Starting from 0 means the first numbered entry must have a Progressivo of at least 1.
    std::int32_t ultimo = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto slot = dati.subspan(i * kDimensioneSlot, kDimensioneSlot);
        if (SlotVuoto(slot)) {
            if (i == 0) return sbaglia("il primo codice del blocco è vuoto");
            // An empty slot still adds an entry, so slot i stays at altri[i - 1].
            b.altri.emplace_back();
            continue;
        }
        std::string perche;
        auto r = leggiSlot(slot, &perche);
        if (!r) return sbaglia("codice " + std::to_string(i + 1) + ", " + perche);
        if (i == 0) {
            if (r->Terapia.empty() && r->Descrizione.empty())
                return sbaglia("il primo codice del blocco è vuoto");
            b.principale = std::move(*r);
            continue;
        }
        // Only entries with both code and description must rise strictly: 1, 3 passes, while 1, 1
        // or 3, 2 is refused. The others are kept without touching the last number seen.
        if (!r->Terapia.empty() && !r->Descrizione.empty()) {
            if (r->Progressivo <= ultimo)
                return sbaglia("codice " + std::to_string(i + 1) + ", progressivo fuori ordine");
            ultimo = r->Progressivo;
        }
        b.altri.push_back(std::move(r));
    }
    return b;
}

} // namespace clinora::core
