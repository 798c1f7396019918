// Badges of new registry rows, unique in their archive (see Badge.h).
#include "core/Badge.h"

#include "core/FileDB.h"
#include "dbkit/ChkRslt.h"
#include "platform/engine/Statement.h"

#include <random>
#include <set>
#include <vector>

namespace clinora::core {

using engine::Result;
namespace rc = engine::rc;
using dbkit::ChkRslt;

namespace {

constexpr int kCampoCognome = 1, kCampoNome = 2, kCampoCodice = 3, kCampoCF = 11, kCampoBadge = 47;

// The code points of the first `n` characters of a UTF-8 text, each as its own text.
std::vector<std::string> caratteri(std::string_view testo, std::size_t n)
{
    std::vector<std::string> out;
    while (out.size() < n && !testo.empty()) {
        const std::string_view c = primiCaratteri(testo, 1);
        out.emplace_back(c);
        testo.remove_prefix(c.size());
    }
    return out;
}

// Calls `riga(TRigaBadge)` for every row of the registry whose badge starts with `inizio` (equals
// it when `esatto`). False, with the failure reported, when the table cannot be read.
template <typename F>
bool righeConBadge(engine::Session& db, engine::Cursor& registro, std::string_view inizio, bool esatto,
                   F riga)
{
    if (HaIndice(registro, kIndiceBadge)) {
        // The badges in order: those that start with `inizio` follow each other from its seek.
        Cursore c;
        Result e = registro.clone(&c);
        if (e == rc::Ok) e = c->switchIndex(kIndiceBadge);
        if (e == rc::Ok) e = c->setFieldMap({kCampoBadge, kCampoCodice, kCampoCognome, kCampoNome, kCampoCF});
        engine::Record r = c ? c->makeRecord() : engine::Record{};
        if (e == rc::Ok) e = r.putString(kCampoBadge, inizio);
        if (e == rc::Ok) {
            e = c->setToKey(engine::KeySearch::GreaterEqual, 1, r);
            if (e == rc::RecordNotFound) e = rc::Ok;
        }
        while (e == rc::Ok && (e = c->next(&r)) == rc::Ok) {
            const std::string_view b = r.textView(kCampoBadge);
            if (esatto ? b != inizio : !b.starts_with(inizio)) break;
            riga(TRigaBadge{std::string(b), GetTextField(r, kCampoCognome), GetTextField(r, kCampoNome),
                            GetTextField(r, kCampoCF), GetShortField(r, kCampoCodice)});
        }
        return e == rc::Ok || e == rc::EndOfTable || ChkRslt(e, "GetRecord") == rc::Ok;
    }
    // An archive without the badge index: a query over the whole table.
    const std::string tabella = registro.fileName();
    if (!tabella.empty() && tabella.find('"') == std::string::npos) {
        const std::string q = "SELECT Badge, \"Codice Cliente\", Cognome, Nome, CF FROM \"" + tabella +
                              "\" o WHERE o.Badge " + (esatto ? "= ?" : "LIKE ? ESCAPE '\\'");
        const std::string valore = esatto ? std::string(inizio) : engine::escapeLike(inizio) + "%";
        std::unique_ptr<engine::Cursor> risposta;
        if (ChkRslt(db.executeDirect(q, {engine::Value{valore}}, &risposta), "SQL ExecDirect") != rc::Ok ||
            !risposta)
            return false;
        engine::Record r = risposta->makeRecord();
        Result e = rc::Ok;
        while ((e = risposta->next(&r)) == rc::Ok)
            riga(TRigaBadge{GetTextField(r, 1), GetTextField(r, 3), GetTextField(r, 4), GetTextField(r, 5),
                            GetShortField(r, 2)});
        return e == rc::EndOfTable || ChkRslt(e, "SQL ExecDirect") == rc::Ok;
    }
    // A table name the statement cannot quote: walk the table.
    Cursore c;
    if (ChkRslt(registro.clone(&c), "GetRecord") != rc::Ok) return false;
    // Every row is looked at: a badge missed here would be given twice.
    Result e = c->resetRange();
    if (e == rc::Ok) e = c->setToBegin();
    engine::Record r = c->makeRecord();
    while (e == rc::Ok && (e = c->next(&r)) == rc::Ok) {
        const std::string b = GetTextField(r, kCampoBadge);
        if (esatto ? b == inizio : b.starts_with(inizio))
            riga(TRigaBadge{b, GetTextField(r, kCampoCognome), GetTextField(r, kCampoNome),
                            GetTextField(r, kCampoCF), GetShortField(r, kCampoCodice)});
    }
    return e == rc::EndOfTable || ChkRslt(e, "GetRecord") == rc::Ok;
}

unsigned numeroCasuale()
{
    static std::mt19937 generatore{std::random_device{}()};
    return std::uniform_int_distribution<unsigned>(0, kNumeriBadge - 1)(generatore);
}

} // namespace

std::string RadiceBadge(std::string_view cognome, std::string_view nome)
{
    const std::vector<std::string> c = caratteri(cognome, 3);
    std::string radice;
    for (auto it = c.rbegin(); it != c.rend(); ++it)
        radice += *it;
    if (c.size() == 3)
        for (const std::string& n : caratteri(nome, 3))
            radice += n;
    if (!radice.empty() && radice.back() == ' ') radice.pop_back();
    for (char& ch : radice)
        if (ch == '.' || ch == ' ' || ch == ',') ch = '_';
    return radice;
}

std::string CreaBadge(const TAnStruct& an, engine::Session& db, engine::Cursor& registro,
                      const CasoBadge& caso)
{
    const std::string radice = RadiceBadge(an.Cognome, an.Nome);
    std::set<unsigned> usati;
    const bool letto = righeConBadge(db, registro, radice, false, [&](const TRigaBadge& riga) {
        const std::string& b = riga.Badge;
        if (!b.starts_with(radice)) return; // the query of an archive without the index ignores case
        const std::string_view resto = std::string_view(b).substr(radice.size());
        if (resto.empty() || resto.size() > 5 ||
            resto.find_first_not_of("0123456789") != std::string_view::npos)
            return;
        if (resto.size() > 1 && resto.front() == '0') return; // not a number as a badge writes it
        usati.insert(static_cast<unsigned>(std::stoul(std::string(resto))));
    });
    if (!letto) return {};
    if (usati.size() >= kNumeriBadge) {
        ChkRslt(engine::fail(rc::KeyViolation, registro.fileName(), "badge esauriti per " + radice), "Badge");
        return {};
    }
    // A random start; when that number is taken, the next free one after it.
    unsigned n = (caso ? caso() : numeroCasuale()) % kNumeriBadge;
    while (usati.count(n))
        n = (n + 1) % kNumeriBadge;
    return radice + std::to_string(n);
}

bool RicercaBadge(engine::Session& db, engine::Cursor& registro, std::string_view badge, TRigaBadge* riga)
{
    if (badge.empty()) return false;
    bool trovato = false;
    righeConBadge(db, registro, badge, true, [&](const TRigaBadge& r) {
        if (trovato) return;
        trovato = true;
        if (riga) *riga = r;
    });
    return trovato;
}

bool RicercaBadge(engine::Session& db, engine::Cursor& registro, std::string_view badge, short* codice)
{
    TRigaBadge riga;
    if (!RicercaBadge(db, registro, badge, &riga)) return false;
    if (codice) *codice = riga.Codice;
    return true;
}

} // namespace clinora::core
