// The patient searches over the open archives (see Ricerca.h).
#include "core/Ricerca.h"

#include "core/Badge.h"
#include "core/DatabaseAn.h"

#include "dbkit/ChkRslt.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Session.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

namespace clinora::core {

using engine::Result;
namespace rc = engine::rc;
using dbkit::ChkRslt;

namespace {

// The hits a search list shows first: the first read of an index search brings that many rows.
constexpr int kRigheLista = 50;

constexpr int kCognome = 1, kNome = 2, kCodice = 3, kCF = 11, kBadge = 47, kTelCell = 33, kSMS = 45;

// An empty criterion is a blank key field, as the old engine stored empty text.
Result putChiave(engine::Record& r, int campo, std::string_view testo)
{
    return testo.empty() ? r.putBlank(campo) : r.putString(campo, testo);
}

// Rows other workstations wrote become visible: when the registry is open elsewhere, the archive's
// four cursors read the tables again.
void aggiorna(TCursori& a)
{
    engine::Session* db = a.Sessione();
    if (!db || !a.CursoreAn) return;
    bool condivisa = false;
    if (db->isTableShared(a.Percorso, &condivisa) != rc::Ok || !condivisa) return;
    for (Cursore* c : {&a.CursoreAn, &a.CursoreContab, &a.CursoreClinica, &a.CursoreCartelle})
        if (*c) (void)(*c)->reread(); // it fails only on a closed cursor, which has nothing to read
}

// A table name between double quotes cannot itself hold one.
bool nomeTabellaValido(const std::string& percorso)
{
    return !percorso.empty() && percorso.find('"') == std::string::npos;
}

// GLOB patterns for the rows that hold `testo` anywhere, ASCII letters in either case: each letter
// becomes the class of its two cases, the pattern characters "*", "?" and "[" match themselves through
// a class of their own, and everything else stands for itself. A leading letter gives two patterns,
// one per case, each starting with a plain character: the backend then skips along the text to that
// character instead of trying a class at every position, which is what makes the scan cheap.
std::vector<std::string> motiviContiene(std::string_view testo)
{
    const auto lettera = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    std::string resto;
    for (const char c : testo.substr(testo.empty() || !lettera(testo.front()) ? 0 : 1)) {
        if (lettera(c))
            resto += {'[', static_cast<char>(c & ~0x20), static_cast<char>(c | 0x20), ']'};
        else if (c == '*' || c == '?' || c == '[')
            resto += {'[', c, ']'};
        else
            resto += c;
    }
    if (testo.empty() || !lettera(testo.front())) return {"*" + resto + "*"};
    const char c = testo.front();
    return {std::string("*") + static_cast<char>(c & ~0x20) + resto + "*",
            std::string("*") + static_cast<char>(c | 0x20) + resto + "*"};
}

// The last key of the case-blind index that starts with `prefisso`: the prefix followed by the highest
// character up to the field's width (the engine cuts it there).
std::string fineDelPrefisso(std::string_view prefisso)
{
    std::string s(prefisso);
    for (int i = 0; i < 32; ++i)
        s += "\xF4\x8F\xBF\xBF"; // U+10FFFF
    return s;
}

// A cursor of the search's own on the registry of `a`: index `indice` (empty: the primary), reading the
// fields a hit shows; false when it cannot be made.
bool scorrimentoSu(TCursori& a, std::string_view indice, Cursore& cursore, engine::Record& riga)
{
    if (a.CursoreAn->clone(&cursore) != rc::Ok ||
        (indice.empty() ? cursore->switchIndex(0) : cursore->switchIndex(indice)) != rc::Ok ||
        cursore->setFieldMap({kCognome, kNome, kCodice, kCF}) != rc::Ok) {
        cursore.reset();
        return false;
    }
    riga = cursore->makeRecord();
    return true;
}

} // namespace

void RigaRicerca(std::string& riga, std::string_view cognome, std::string_view nome, std::string_view cf,
                 short archivio)
{
    char numero[8];
    const std::size_t cifre =
        static_cast<std::size_t>(std::to_chars(numero, numero + sizeof numero, archivio + 1).ptr - numero);
    // Written in one go into the buffer of the last line: a list of hits builds thousands of them.
    riga.resize(cognome.size() + nome.size() + cf.size() + cifre + 5);
    char* p = riga.data();
    auto metti = [&p](std::string_view t) {
        if (!t.empty()) std::memcpy(p, t.data(), t.size());
        p += t.size();
    };
    metti(cognome);
    *p++ = '\t';
    metti(nome);
    *p++ = '\t';
    metti(cf);
    *p++ = '\t';
    *p++ = '-';
    metti({numero, cifre});
    *p = '-';
}

std::string RigaRicerca(std::string_view cognome, std::string_view nome, std::string_view cf, short archivio)
{
    std::string riga;
    RigaRicerca(riga, cognome, nome, cf, archivio);
    return riga;
}

TRicerca::TRicerca(TFileDB& fileDB) : fileDB_(fileDB) {}

TRicerca::~TRicerca()
{
    CloseSQLRic();
}

void TRicerca::CloseSQLRic()
{
    BufRic.reset();
    CurRic.reset();
    StmtRic.reset();
}

void TRicerca::lasciaChiusi()
{
    std::erase_if(scorrimenti_, [this](const auto& voce) {
        const std::shared_ptr<TCursori> a = fileDB_.Archivio(fileDB_.NumeroArchivio(voce.first));
        return !a || a->Id() != voce.first || !a->Aperto();
    });
}

TRicerca::Scorrimento* TRicerca::scorrimento(short n)
{
    // The archive now at `n`: a walk of an archive closed since belongs to no number any more.
    const std::shared_ptr<TCursori> a = fileDB_.Archivio(n);
    if (!a || !a->Aperto()) return nullptr;
    const auto it = scorrimenti_.find(a->Id());
    return it == scorrimenti_.end() ? nullptr : &it->second;
}

bool TRicerca::rigaIndice(short n, Scorrimento& s, TRicercaStruct& r, bool controlla)
{
    const engine::Record& b = s.riga;
    const std::string_view cognome = b.textView(kCognome);
    const std::string_view nome = b.textView(kNome);
    if (controlla && !(text::agreeNoCase(cognome, r.Cognome) && text::agreeNoCase(nome, r.Nome)))
        return false;
    RigaRicerca(r.Riga, cognome, nome, b.textView(kCF), n);
    r.Codice = GetShortField(b, kCodice);
    return true;
}

bool TRicerca::rigaSQL(short n, TRicercaStruct& r)
{
    if (!CurRic || !BufRic || CurRic->next(BufRic.get()) != rc::Ok) return false;
    RigaRicerca(r.Riga, BufRic->textView(1), BufRic->textView(2), BufRic->textView(3), n);
    r.Codice = GetShortField(*BufRic, 4);
    return true;
}

bool TRicerca::StartRicerca(short n, TRicercaStruct& r, int sql)
{
    std::shared_ptr<TCursori> a = fileDB_.Archivio(n);
    if (sql) CloseSQLRic();
    if (!a || !a->Aperto()) return false;
    engine::Engine::idle();
    aggiorna(*a);

    if (!sql) {
        lasciaChiusi();
        // The walk reads only what a hit shows, a list's worth at a time, on a cursor of its own. The
        // cursor stays for the next search of the archive: each seek reads the table afresh.
        Scorrimento& s = scorrimenti_[a->Id()];
        if (!s.cursore) {
            const std::string_view indice = HaIndice(*a->CursoreAn, kIndiceRicerca) ? kIndiceRicerca : "";
            if (!scorrimentoSu(*a, indice, s.cursore, s.riga) ||
                s.cursore->setFirstBatch(kRigheLista) != rc::Ok) {
                scorrimenti_.erase(a->Id());
                return false;
            }
        }
        engine::Cursor& c = *s.cursore;
        engine::Record& b = s.riga;
        // On the case-blind index the rows that agree with the surname lie in one range: the walk reads
        // no further than its end.
        const bool ciecoAlleMaiuscole = c.properties().activeIndexId != 0;
        Result res = rc::Ok;
        if (ciecoAlleMaiuscole && !r.Cognome.empty()) {
            engine::Record fine = c.makeRecord();
            res = putChiave(b, kCognome, r.Cognome);
            if (res == rc::Ok) res = putChiave(fine, kCognome, fineDelPrefisso(r.Cognome));
            if (res == rc::Ok) res = c.setRange(&b, 1, true, &fine, 1, true);
        } else {
            res = c.resetRange();
        }
        if (res == rc::Ok) res = putChiave(b, kCognome, r.Cognome);
        if (res == rc::Ok) res = putChiave(b, kNome, r.Nome);
        if (res != rc::Ok) return false;
        // An exact surname and name is the first row at or after it and passes the test anyway, so one
        // greater-or-equal seek serves both. A blank name sorts before every name: the position is that
        // of the surname alone.
        res = c.setToKey(engine::KeySearch::GreaterEqual, r.Nome.empty() ? 1 : 2, b);
        if (res != rc::Ok && res != rc::RecordNotFound) return false;
        if (c.next(&b) != rc::Ok) return false;
        return rigaIndice(n, s, r, true);
    }

    // The engine scans the table and copies only the hits. Each piece is matched by GLOB patterns of
    // letter classes (ASCII letters in either case), the cheapest test per row the backend has built in.
    engine::Session* db = a->Sessione();
    if (!db || !nomeTabellaValido(a->Percorso)) return false;
    std::string q = "SELECT Cognome, Nome, CF, \"Codice Cliente\" FROM \"" + a->Percorso + "\" o";
    std::vector<std::string> valori;
    const std::pair<const char*, const std::string*> criteri[] = {
        {"o.Cognome", &r.Cognome}, {"o.Nome", &r.Nome}, {"o.CF", &r.CF}};
    for (const auto& [colonna, valore] : criteri) {
        if (valore->empty()) continue;
        q += valori.empty() ? " WHERE (" : " AND (";
        const std::vector<std::string> motivi = motiviContiene(*valore);
        for (std::size_t m = 0; m < motivi.size(); ++m) {
            q += (m ? " OR " : "") + std::string(colonna) + " GLOB ?";
            valori.push_back(motivi[m]);
        }
        q += ")";
    }
    q += " ORDER BY o.Cognome, o.Nome";
    if (ChkRslt(db->prepare(q, &StmtRic), "QPrepare")) {
        CloseSQLRic();
        return false;
    }
    Result legati = rc::Ok;
    for (std::size_t i = 0; i < valori.size() && legati == rc::Ok; ++i)
        legati = StmtRic->bindText(static_cast<int>(i + 1), valori[i]);
    if (ChkRslt(legati, "QBind") || ChkRslt(StmtRic->execute(&CurRic), "QExec") || !CurRic) {
        CloseSQLRic();
        return false;
    }
    BufRic = std::make_unique<engine::Record>(CurRic->makeRecord());
    return rigaSQL(n, r);
}

bool TRicerca::ContinuaRicerca(short n, TRicercaStruct& r, int sql)
{
    if (sql) return rigaSQL(n, r);
    Scorrimento* s = scorrimento(n);
    if (!s || s->cursore->next(&s->riga) != rc::Ok) return false;
    return rigaIndice(n, *s, r, true);
}

bool TRicerca::RicercaBadge(short& n, TRicercaStruct& r, std::string_view badge)
{
    if (badge.empty()) return false; // no card: nothing to look for
    engine::Engine::idle();
    for (std::size_t i = 0; i < fileDB_.Archivi.size(); ++i) {
        const std::shared_ptr<TCursori>& a = fileDB_.Archivi[i];
        engine::Session* db = a->Sessione();
        TRigaBadge riga;
        if (!a->Aperto() || !db || !core::RicercaBadge(*db, *a->CursoreAn, badge, &riga)) continue;
        r.Cognome = riga.Cognome;
        r.Nome = riga.Nome;
        r.Codice = riga.Codice;
        n = static_cast<short>(i);
        r.Riga = RigaRicerca(r.Cognome, r.Nome, riga.CF, n);
        return true;
    }
    return false;
}

bool TRicerca::Exist(short n, std::string_view cognome, std::string_view nome, short* codice,
                     std::string_view badge)
{
    std::shared_ptr<TCursori> a = fileDB_.Archivio(n);
    if (!a || !a->Aperto()) return false;
    engine::Engine::idle();
    engine::Cursor& c = *a->CursoreAn;
    engine::Record& b = a->BufferAn;
    (void)c.reread(); // it fails only on a closed cursor, which the seek below reports as not found
    if (putChiave(b, kCognome, cognome) != rc::Ok || putChiave(b, kNome, nome) != rc::Ok ||
        c.setToKey(engine::KeySearch::Exact, 2, b) != rc::Ok)
        return false;
    bool trovato = false;
    while (c.next(&b) == rc::Ok) {
        if (codice) *codice = GetShortField(b, kCodice);
        if (badge.empty() || GetTextField(b, kBadge) == badge) {
            trovato = true;
            break;
        }
    }
    aggiorna(*a);
    return trovato;
}

TCursori* TRicerca::clone(short n) const
{
    if (!fileDB_.Cloni || n < 0 || static_cast<std::size_t>(n) >= fileDB_.Cloni->size()) return nullptr;
    TCursori* k = (*fileDB_.Cloni)[static_cast<std::size_t>(n)].get();
    std::shared_ptr<TCursori> a = fileDB_.Archivio(n);
    // A clone set made before an archive was closed no longer lines up with the archive numbers.
    if (!k || !k->CursoreAn || !a || !a->Aperto() || k->Percorso != a->Percorso) return nullptr;
    return k;
}

bool TRicerca::ExistConClona(short n, std::string_view cognome, std::string_view nome, std::string_view badge,
                             TAnStruct* an)
{
    TCursori* k = clone(n);
    if (!k) return false;
    engine::Cursor& c = *k->CursoreAn;
    engine::Record& b = k->BufferAn;
    if (putChiave(b, kCognome, cognome) != rc::Ok || putChiave(b, kNome, nome) != rc::Ok ||
        c.setToKey(engine::KeySearch::Exact, 2, b) != rc::Ok)
        return false;
    while (c.next(&b) == rc::Ok) {
        if (badge.empty()) {
            if (an) LeggiAnagrafica(b, *an);
            return true;
        }
        const std::string cognomeRiga = GetTextField(b, kCognome);
        const std::string badgeRiga = GetTextField(b, kBadge);
        if (an) {
            an->Cognome = cognomeRiga;
            an->Badge = badgeRiga;
        }
        if (badgeRiga == badge) {
            if (an) LeggiAnagrafica(b, *an);
            return true;
        }
        if (!text::equalsNoCase(cognomeRiga, cognome)) return false;
    }
    return false;
}

bool TRicerca::IteraCloneClienti(short n, TAnStruct* an)
{
    TCursori* k = clone(n);
    if (!k) return false;
    engine::Record& b = k->BufferAn;
    while (k->CursoreAn->next(&b) == rc::Ok) {
        if (GetShortField(b, kCodice) <= 0) continue;
        if (an) {
            an->Cognome = GetTextField(b, kCognome);
            an->Nome = GetTextField(b, kNome);
            an->TelCell = GetTextField(b, kTelCell);
            an->SMS = GetShortField(b, kSMS);
        }
        return true;
    }
    return false;
}

} // namespace clinora::core
