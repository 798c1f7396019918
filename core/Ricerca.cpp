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

namespace clinora::core {

using engine::Result;
namespace rc = engine::rc;
using dbkit::ChkRslt;

namespace {

// The hits a search list shows first: the first read of an index search brings that many rows.
constexpr int kRigheLista = 50;

constexpr int kCognome = 1, kNome = 2, kCodice = 3, kCF = 11, kBadge = 47, kTelCell = 33, kSMS = 45;

// An empty criterion is a blank key field, as the old engine stored empty text.
void putChiave(engine::Record& r, int campo, std::string_view testo)
{
    if (testo.empty())
        r.putBlank(campo);
    else
        r.putString(campo, testo);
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
        if (*c) (*c)->reread();
}

// True when `testo` holds `maiuscolo` (a criterion already in upper case) without regard to case; an
// empty criterion is held by every text. `appoggio` is room for the text in upper case.
bool contiene(std::string_view testo, std::string_view maiuscolo, std::string& appoggio)
{
    if (maiuscolo.empty()) return true;
    if (testo.size() < maiuscolo.size()) return false;
    const auto ascii = [](std::string_view t) {
        return std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    };
    if (ascii(testo) && ascii(maiuscolo)) {
        const auto su = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        return std::search(testo.begin(), testo.end(), maiuscolo.begin(), maiuscolo.end(),
                           [&](char a, char b) { return su(a) == b; }) != testo.end();
    }
    appoggio = text::toUpper(testo); // accented letters fold as the index does
    return appoggio.find(maiuscolo) != std::string::npos;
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
    sottostringhe_.reset();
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

bool TRicerca::rigaSottostringhe(short n, TRicercaStruct& r)
{
    Sottostringhe* q = sottostringhe_.get();
    std::shared_ptr<TCursori> a = fileDB_.Archivio(n);
    if (!q || !a || !a->Aperto() || a->Id() != q->archivio) return false;
    engine::Record& b = q->s.riga;
    for (;;) {
        const Result res = q->s.cursore->next(&b);
        if (res != rc::Ok) {
            if (res != rc::EndOfTable) ChkRslt(res, "QExec");
            return false;
        }
        const std::string_view cognome = b.textView(kCognome), nome = b.textView(kNome), cf = b.textView(kCF);
        if (!contiene(cognome, q->cognome, q->appoggio) || !contiene(nome, q->nome, q->appoggio) ||
            !contiene(cf, q->cf, q->appoggio))
            continue;
        RigaRicerca(r.Riga, cognome, nome, cf, n);
        r.Codice = GetShortField(b, kCodice);
        return true;
    }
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
        putChiave(b, kCognome, r.Cognome);
        putChiave(b, kNome, r.Nome);
        // An exact surname and name is the first row at or after it and passes the test anyway, so one
        // greater-or-equal seek serves both. A blank name sorts before every name: the position is that
        // of the surname alone.
        const Result res = c.setToKey(engine::KeySearch::GreaterEqual, r.Nome.empty() ? 1 : 2, b);
        if (res != rc::Ok && res != rc::RecordNotFound) return false;
        if (c.next(&b) != rc::Ok) return false;
        return rigaIndice(n, s, r, true);
    }

    // Every row is looked at, in surname and name order, on a walk of its own from the first row.
    auto q = std::make_unique<Sottostringhe>();
    q->archivio = a->Id();
    if (!scorrimentoSu(*a, "", q->s.cursore, q->s.riga)) {
        ChkRslt(engine::lastError().code, "QExec");
        return false;
    }
    q->cognome = text::toUpper(r.Cognome);
    q->nome = text::toUpper(r.Nome);
    q->cf = text::toUpper(r.CF);
    sottostringhe_ = std::move(q);
    return rigaSottostringhe(n, r);
}

bool TRicerca::ContinuaRicerca(short n, TRicercaStruct& r, int sql)
{
    if (sql) return rigaSottostringhe(n, r);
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
    c.reread();
    putChiave(b, kCognome, cognome);
    putChiave(b, kNome, nome);
    if (c.setToKey(engine::KeySearch::Exact, 2, b) != rc::Ok) return false;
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
    putChiave(b, kCognome, cognome);
    putChiave(b, kNome, nome);
    if (c.setToKey(engine::KeySearch::Exact, 2, b) != rc::Ok) return false;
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
