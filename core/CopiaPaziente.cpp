// Copying and moving patients between archives, and the matured amount from due dates (see
// CopiaPaziente.h).
#include "core/CopiaPaziente.h"

#include "core/AnStruct.h"
#include "core/Database.h"
#include "core/DatabaseCartelle.h"
#include "core/DatabaseContab.h"
#include "core/LockPaziente.h"
#include "dbkit/ChkRslt.h"
#include "dbkit/Data.h"
#include "dbkit/Money.h"
#include "dbkit/MotoreDB.h"
#include "platform/engine/Blob.h"
#include "platform/engine/Engine.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>

namespace clinora::core {

using dbkit::ChkRslt;
using engine::Result;
namespace rc = engine::rc;

namespace {

// Field 1 holds the patient code and field 2 the folder number in the folders, movements and
// clinical-entries tables alike.
constexpr int kCodice = 1;
constexpr int kCartella = 2;
constexpr int kDataNascita = 9, kDataNascitaF = 24;

// The whole BLOB `campo` of the current row of `c`; failures reported with the copy's contexts.
bool leggiBlob(engine::Cursor& c, int campo, std::string& out)
{
    out.clear();
    std::unique_ptr<engine::Blob> blob;
    if (ChkRslt(c.openBlob(campo, engine::BlobMode::ReadOnly, &blob), "OpenBlob")) return false;
    std::int64_t size = 0;
    if (ChkRslt(blob->size(&size), "GetBlobSize")) return false;
    if (size > 0 && ChkRslt(blob->read(0, size, &out), "GetBlob")) return false;
    return true;
}

// Copies every field but the BLOBs of `da` into `a` (records of two tables of the same layout). The
// layouts are checked field by field: an archive whose table differs is refused, not half copied.
bool copiaCampi(const engine::Record& da, engine::Record& a)
{
    if (da.fieldCount() != a.fieldCount()) {
        ChkRslt(engine::fail(rc::InvalidDescriptor, "Copia", "tabelle di struttura diversa"), "Copia");
        return false;
    }
    for (int f = 1; f <= da.fieldCount(); ++f) {
        const engine::FieldDesc* fd = da.field(f);
        const engine::FieldDesc* fa = a.field(f);
        if (!fd || !fa || fd->type != fa->type) {
            ChkRslt(engine::fail(rc::InvalidDescriptor, "Copia", "campo " + std::to_string(f) + " diverso"),
                    "Copia");
            return false;
        }
        if (engine::isBlob(fd->type)) continue;
        if (ChkRslt(a.put(f, da.value(f)), "Copia")) return false;
    }
    return true;
}

// The folders chosen by a selection list: null or every line selected means all of them (`tutte`).
// False for a selection that names no line of the list or a number that is no folder number.
bool leggiSelezione(const TListBoxData* sel, std::vector<short>& cartelle, bool& tutte)
{
    cartelle.clear();
    tutte = true;
    if (!sel) return true;
    for (int i : sel->SelIndices) {
        if (i < 0 || i >= sel->GetCount()) return false;
        const ItemData v = sel->GetItemData(i);
        if (v < 0 || v > std::numeric_limits<short>::max()) return false;
        const short n = static_cast<short>(v);
        if (std::find(cartelle.begin(), cartelle.end(), n) == cartelle.end()) cartelle.push_back(n);
    }
    int distinti = 0;
    for (int i = 0; i < sel->GetCount(); ++i)
        distinti += sel->IsSelected(i) ? 1 : 0;
    tutte = distinti == sel->GetCount();
    if (tutte) cartelle.clear();
    return true;
}

// A range over the rows of `codice` (and of folder `cartella` when it is 0 or more) on `c`.
Result rangeCodice(engine::Cursor& c, engine::Record& chiave, short codice, short cartella)
{
    chiave.clear();
    Result r = chiave.putInt(kCodice, codice);
    int campi = 1;
    if (cartella >= 0) {
        if (r == rc::Ok) r = chiave.putInt(kCartella, cartella);
        campi = 2;
    }
    if (r == rc::Ok) r = c.setRange(&chiave, campi, true, &chiave, campi, true);
    return r;
}

// The registry row of a patient found by surname, name and code on a clone of the registry cursor (on
// its primary index), or by code alone on its code index when `soloCodice`. Empty (reported when the
// engine failed) when there is no such row.
Cursore trovaAnagrafica(engine::Cursor& an, const std::string& cognome, const std::string& nome, short codice,
                        bool soloCodice)
{
    Cursore k;
    if (ChkRslt(an.clone(&k), "Clona")) return {};
    engine::Record r = k->makeRecord();
    if (soloCodice) {
        if (k->switchIndex(dbkit::kIndiceCodiceCliente) != rc::Ok) {
            // No code index: walk the table.
            if (ChkRslt(k->switchIndex(-1), "Index")) return {};
            while (k->next(&r) == rc::Ok) {
                std::int32_t v = 0;
                bool blank = true;
                if (r.getInt(kCampoCodiceCliente, &v, &blank) == rc::Ok && !blank && v == codice) return k;
            }
            return {};
        }
        if (r.putInt(kCampoCodiceCliente, codice) != rc::Ok ||
            k->setToKey(engine::KeySearch::Exact, 1, r) != rc::Ok || k->next(&r) != rc::Ok)
            return {};
        return k;
    }
    if (ChkRslt(k->switchIndex(0), "Index")) return {};
    Result trovato = r.putString(1, cognome);
    if (trovato == rc::Ok) trovato = r.putString(2, nome);
    if (trovato == rc::Ok) trovato = r.putInt(kCampoCodiceCliente, codice);
    if (trovato == rc::Ok) trovato = k->setToKey(engine::KeySearch::Exact, 3, r);
    if (trovato != rc::Ok) {
        if (trovato != rc::RecordNotFound) ChkRslt(trovato, "Set Name");
        return {};
    }
    if (ChkRslt(k->next(&r), "GetRecord")) return {};
    return k;
}

// Reads again the rows the cursors stand on (null cursors are passed over).
void rileggi(std::initializer_list<engine::Cursor*> cursori)
{
    for (engine::Cursor* c : cursori)
        if (c) (void)c->reread(); // it fails only on a closed cursor, which has nothing to read
}

enum class EsitoBlocco
{
    Preso,
    InUso,
    Assente,
    Errore
};

// Locks the patient's registry row at `riga` (a cursor standing on it) for the whole operation, both
// levels of the patient lock; a patient held elsewhere is told with "Dati attualmente in uso".
EsitoBlocco blocca(TLockPaziente& lock, engine::Cursor& riga, short codice, engine::Session* db,
                   ui::Owner owner)
{
    std::string titolare;
    const TLockPaziente::Esito e = lock.Prendi(riga, engine::Bookmark{}, codice, db, dbkit::szFileLock(),
                                               dbkit::NomeUtenteLock(), titolare);
    if (e == TLockPaziente::Esito::Preso) return EsitoBlocco::Preso;
    if (e == TLockPaziente::Esito::InUso) {
        ui::messageBox("Dati attualmente in uso", {}, ui::Icon::None, ui::Buttons::Ok, owner);
        return EsitoBlocco::InUso;
    }
    return EsitoBlocco::Errore;
}

// The highest folder number of `codice` in the folders table, or -1 when the patient has none.
std::optional<short> ultimaCartella(engine::Cursor& cartelle, short codice, bool& errore)
{
    errore = false;
    Cursore k;
    if (ChkRslt(cartelle.clone(&k), "Clona")) {
        errore = true;
        return std::nullopt;
    }
    engine::Record r = k->makeRecord();
    if (ChkRslt(rangeCodice(*k, r, codice, -1), "SetRange")) {
        errore = true;
        return std::nullopt;
    }
    const Result res = k->last(&r);
    if (res == rc::EndOfTable || res == rc::BeginOfTable) return std::nullopt;
    if (ChkRslt(res, "Last")) {
        errore = true;
        return std::nullopt;
    }
    return GetShortField(r, kCartella);
}

// True when a row of the table has code `codice`.
bool codicePresente(engine::Cursor& c, short codice, bool& errore)
{
    errore = false;
    Cursore k;
    if (ChkRslt(c.clone(&k), "Clona")) {
        errore = true;
        return true;
    }
    engine::Record r = k->makeRecord();
    if (ChkRslt(rangeCodice(*k, r, codice, -1), "SetRange")) {
        errore = true;
        return true;
    }
    std::int64_t n = 0;
    if (ChkRslt(k->recordCount(&n), "RecordCount")) {
        errore = true;
        return true;
    }
    return n > 0;
}

} // namespace

CopiaPaziente::CopiaPaziente(TFileDB& fileDB) : fileDB_(fileDB) {}

bool CopiaPaziente::copiaCursore(engine::Cursor& origine, engine::Cursor& destinazione, short codiceOrig,
                                 short codiceDest, int campoBlob, bool aggiungi, short offset,
                                 const TListBoxData* selezione, TUint32Array* mappa)
{
    std::vector<short> cartelle;
    bool tutte = true;
    if (!leggiSelezione(selezione, cartelle, tutte)) return false;

    Cursore da, a;
    if (ChkRslt(origine.clone(&da), "Clona") || ChkRslt(destinazione.clone(&a), "Clona")) return false;
    engine::Record riga = da->makeRecord();
    engine::Record nuova = a->makeRecord();

    if (!aggiungi) {
        // The destination patient's rows of this table are replaced.
        if (ChkRslt(rangeCodice(*a, nuova, codiceDest, -1), "SetRange")) return false;
        while (a->next(&nuova) == rc::Ok) {
            if (ChkRslt(a->remove(), "Delete")) return false;
            passo("riga");
        }
        if (ChkRslt(a->resetRange(), "SetRange")) return false;
    }

    auto copiaRighe = [&](short cartella, bool conMappa) {
        if (ChkRslt(rangeCodice(*da, riga, codiceOrig, cartella), "SetRange")) return false;
        Result r;
        while ((r = da->next(&riga)) == rc::Ok) {
            if (ChkRslt(a->init(&nuova), "Init") || !copiaCampi(riga, nuova)) return false;
            if (ChkRslt(nuova.putInt(kCodice, codiceDest), "Copia")) return false;
            if (aggiungi) {
                const int numero = GetShortField(riga, kCartella) + offset;
                if (numero > std::numeric_limits<short>::max()) {
                    ChkRslt(engine::fail(rc::RequiredField, "Numero Cartella", std::to_string(numero)),
                            "Append");
                    return false;
                }
                if (ChkRslt(nuova.putInt(kCartella, numero), "Append")) return false;
                if (conMappa && mappa) mappa->push_back(static_cast<std::uint32_t>(numero));
            }
            if (campoBlob > 0) {
                std::string dati;
                if (!leggiBlob(*da, campoBlob, dati)) return false;
                if (!dati.empty() && ChkRslt(nuova.putBytes(campoBlob, dati), "PutBlob")) return false;
            }
            if (ChkRslt(a->append(nuova), "Append")) return false;
            passo("riga");
        }
        return r == rc::EndOfTable || ChkRslt(r, "Next") == rc::Ok;
    };

    if (tutte) return copiaRighe(-1, false);
    for (short c : cartelle)
        if (!copiaRighe(c, true)) return false;
    return true;
}

// The registry step inside an open transaction: the row under `sorgente` (a cursor standing on it)
// copied with its photo into the destination registry as a new row, or over the row under `esistente`.
static bool copiaRegistro(engine::Cursor& sorgente, engine::Cursor& anDest, Cursore* esistente,
                          short codiceDest)
{
    engine::Record da = sorgente.makeRecord();
    if (ChkRslt(sorgente.getRecord(&da), "GetRecord")) return false;
    std::string foto;
    if (!leggiBlob(sorgente, kCampoFoto, foto)) return false;

    if (!esistente) {
        Cursore k;
        if (ChkRslt(anDest.clone(&k), "Clona")) return false;
        engine::Record a = k->makeRecord();
        if (ChkRslt(k->init(&a), "Init") || !copiaCampi(da, a)) return false;
        if (ChkRslt(a.putInt(kCampoCodiceCliente, codiceDest), "Append")) return false;
        if (!foto.empty() && ChkRslt(a.putBytes(kCampoFoto, foto), "PutBlob")) return false;
        return ChkRslt(k->append(a), "Append") == rc::Ok;
    }
    engine::Cursor& k = **esistente;
    engine::Record a = k.makeRecord();
    if (ChkRslt(k.getRecord(&a), "GetRecord")) return false;
    engine::Record prima = a;
    if (!copiaCampi(da, a)) return false;
    // A date the source row lacks leaves the destination's, as saving a registry record does.
    for (int f : {kDataNascita, kDataNascitaF})
        if (da.isBlank(f) && ChkRslt(a.put(f, prima.value(f)), "Modify")) return false;
    if (ChkRslt(a.putInt(kCampoCodiceCliente, codiceDest), "Modify")) return false;
    // An empty photo leaves the destination's photo.
    if (!foto.empty() && ChkRslt(a.putBytes(kCampoFoto, foto), "PutBlob")) return false;
    return ChkRslt(k.modify(a, false), "Modify") == rc::Ok;
}

bool CopiaPaziente::CopiaAnagrafica(ui::Owner owner, short origine, short destinazione,
                                    TRicercaStruct* paziente, short codiceDest, bool nuovo, bool /*rete*/)
{
    std::shared_ptr<TCursori> src = fileDB_.Archivio(origine), dst = fileDB_.Archivio(destinazione);
    if (!paziente || !src || !dst || !src->Aperto() || !dst->Aperto() || src.get() == dst.get()) return false;
    engine::Session* db = src->Sessione();
    if (!db || db != dst->Sessione()) return false;
    Cursore riga =
        trovaAnagrafica(*src->CursoreAn, paziente->Cognome, paziente->Nome, paziente->Codice, false);
    if (!riga) return false;
    TLockPaziente lock;
    if (blocca(lock, *riga, paziente->Codice, db, owner) != EsitoBlocco::Preso) return false;
    Cursore esistente;
    if (nuovo && trovaAnagrafica(*dst->CursoreAn, {}, {}, codiceDest, true)) return false; // code taken
    if (!nuovo) {
        esistente = trovaAnagrafica(*dst->CursoreAn, paziente->Cognome, paziente->Nome, codiceDest, false);
        if (!esistente) return false;
    }
    engine::Transaction t(*db, {src->CursoreAn.get(), dst->CursoreAn.get()});
    if (ChkRslt(t.result(), "Begin")) return false;
    // The rows as they are under the locks: what was read before them may have changed since.
    rileggi({riga.get(), esistente.get()});
    if (!copiaRegistro(*riga, *dst->CursoreAn, nuovo ? nullptr : &esistente, codiceDest)) return false;
    return ChkRslt(t.commit(), "Commit") == rc::Ok;
}

bool CopiaPaziente::CopiaCursore(ui::Owner owner, short origine, short destinazione, TRicercaStruct* paziente,
                                 short& codiceDest, short anagrafica, short contabili, short clinici,
                                 bool copia, bool aggiungi, bool /*rete*/, TFileDB::Tipo tipo,
                                 const TListBoxData* selezione, TUint32Array* mappa)
{
    // The patient is always locked, on one workstation as on many: another program of this machine
    // may have it open as well.
    std::shared_ptr<TCursori> src = fileDB_.Archivio(origine), dst = fileDB_.Archivio(destinazione);
    if (!paziente || !src || !dst || !src->Aperto() || !dst->Aperto()) return false;
    if (src.get() == dst.get() || src->Percorso == dst->Percorso) {
        ui::messageBox("L'archivio di destinazione è quello di origine", "Attenzione", ui::Icon::Information,
                       ui::Buttons::Ok, owner);
        return false;
    }
    engine::Session* db = src->Sessione();
    if (!db || db != dst->Sessione()) return false;
    std::vector<short> cartelle;
    bool tutte = true;
    if (!leggiSelezione(selezione, cartelle, tutte)) return false;
    const short codiceOrig = paziente->Codice;
    const bool nuovo = codiceDest == 0;
    const std::size_t mappaPrima = mappa ? mappa->size() : 0;
    engine::Engine::idle();

    // The source patient: its registry row, locked for the whole copy or move.
    TLockPaziente lockOrig, lockDest;
    Cursore rigaOrig = trovaAnagrafica(*src->CursoreAn, paziente->Cognome, paziente->Nome, codiceOrig, false);
    if (rigaOrig) {
        if (blocca(lockOrig, *rigaOrig, codiceOrig, db, owner) != EsitoBlocco::Preso) return false;
    } else if (anagrafica) {
        return false; // no registry row to copy
    }
    // An existing destination patient must be there (with the same names when the registry is copied),
    // and is locked as well.
    Cursore rigaDest;
    if (!nuovo) {
        rigaDest =
            trovaAnagrafica(*dst->CursoreAn, paziente->Cognome, paziente->Nome, codiceDest, !anagrafica);
        if (!rigaDest) return false;
        if (blocca(lockDest, *rigaDest, codiceDest, db, owner) != EsitoBlocco::Preso) return false;
    }

    std::vector<engine::Cursor*> tabelle = src->Tutti();
    for (engine::Cursor* c : dst->Tutti())
        tabelle.push_back(c);
    engine::Transaction t(*db, tabelle);
    if (ChkRslt(t.result(), "Begin")) return false;
    // The rows as they are under the locks: what was read before them may have changed since.
    rileggi({rigaOrig.get(), rigaDest.get()});

    short codice = codiceDest;
    if (nuovo) {
        // Chosen inside the transaction, which keeps every other writer off both archives until the
        // commit: the code stays free for this copy. A code with rows anywhere is never taken.
        const bool trovato = tipo == TFileDB::Fornitori ? fileDB_.GetNuovoCodiceForn(destinazione, codice)
                                                        : fileDB_.GetNuovoCodicePaz(destinazione, codice);
        if (!trovato) return false;
        for (engine::Cursor* c : dst->Tutti()) {
            bool errore = false;
            const bool usato = c == dst->CursoreAn.get()
                                   ? static_cast<bool>(trovaAnagrafica(*c, {}, {}, codice, true))
                                   : codicePresente(*c, codice, errore);
            if (usato || errore) return false;
        }
    }

    if (anagrafica) {
        passo("anagrafica");
        if (!copiaRegistro(*rigaOrig, *dst->CursoreAn, nuovo ? nullptr : &rigaDest, codice)) return false;
        passo("riga");
    }

    short offset = 0;
    if (aggiungi) {
        bool errore = false;
        const std::optional<short> ultima = ultimaCartella(*dst->CursoreCartelle, codice, errore);
        if (errore) return false;
        if (ultima) {
            if (*ultima == std::numeric_limits<short>::max()) return false;
            offset = static_cast<short>(*ultima + 1);
        }
    }
    const TListBoxData* sel = tutte ? nullptr : selezione;
    passo("cartelle");
    if (!copiaCursore(*src->CursoreCartelle, *dst->CursoreCartelle, codiceOrig, codice,
                      campoCartella::NoteCliniche, aggiungi, offset, sel, aggiungi ? mappa : nullptr))
        return false;
    if (contabili) {
        passo("contabilita");
        if (!copiaCursore(*src->CursoreContab, *dst->CursoreContab, codiceOrig, codice,
                          campoContab::Descrizione, aggiungi, offset, sel, nullptr))
            return false;
    }
    if (clinici) {
        passo("clinica");
        if (!copiaCursore(*src->CursoreClinica, *dst->CursoreClinica, codiceOrig, codice, -1, aggiungi,
                          offset, sel, nullptr))
            return false;
    }

    if (!copia) {
        // Only now that everything has been copied, in the same transaction.
        passo("cancellazione");
        Database clinica;
        clinica.SetDB(&src->CursoreClinica, &src->BufferClinica);
        DatabaseCartelle cartelleDb;
        cartelleDb.SetDB(&src->CursoreCartelle, &src->BufferCartelle);
        DatabaseContab contab;
        contab.SetDB(&src->CursoreContab, &src->BufferContab, codiceOrig, -1);
        const bool tuttiTre = anagrafica && contabili && clinici;
        if (tutte) {
            if (contabili && !contab.Cancella(codiceOrig)) return false;
            passo("riga");
            if (clinici && !clinica.Cancella(codiceOrig)) return false;
            passo("riga");
            if (tuttiTre && !cartelleDb.Cancella(codiceOrig)) return false;
            passo("riga");
            // The registry row goes last: removing it frees its lock.
            if (anagrafica && ChkRslt(rigaOrig->remove(), "Delete")) return false;
        } else {
            for (short c : cartelle) {
                if (contabili && !contab.CancellaCartella(codiceOrig, c)) return false;
                if (clinici && !clinica.CancellaCartella(codiceOrig, c)) return false;
                if (tuttiTre && !cartelleDb.CancellaCartella(codiceOrig, c)) return false;
                passo("riga");
            }
        }
    }
    passo("commit");
    if (ChkRslt(t.commit(), "Commit")) {
        if (mappa) mappa->resize(mappaPrima);
        return false;
    }
    codiceDest = codice;
    return true;
}

void CopiaPaziente::VerificaPrimaScadenza(short archivio, short codice, short cartella, TPrezziStruct& prezzi,
                                          bool salva)
{
    std::shared_ptr<TCursori> a = fileDB_.Archivio(archivio);
    if (!prezzi.Clin_Scad || !a || !a->CursoreContab) return;
    engine::Engine::idle();
    Cursore k;
    if (ChkRslt(a->CursoreContab->clone(&k), "Clona")) return;
    engine::Record r = k->makeRecord();
    if (ChkRslt(rangeCodice(*k, r, codice, cartella), "SetRange")) return;
    const std::int32_t oggi = dbkit::TData::today().toEngineDate();
    double somma = 0;
    bool trovato = false;
    while (k->next(&r) == rc::Ok) {
        if (GetShortField(r, campoContab::Tipo) != DatabaseContab::Scadenza) continue;
        std::int32_t giorno = 0;
        bool blank = true;
        if (r.getDate(campoContab::Data, &giorno, &blank) || blank || giorno > oggi) continue;
        trovato = true;
        const std::string valuta = GetTextField(r, campoContab::Valuta);
        dbkit::SommaPrezzo(somma, prezzi.Valuta, GetFloatField(r, campoContab::Importo, valuta), valuta);
    }
    if (!trovato || somma == 0) return;
    if (salva && prezzi.CureFatte != somma && a->CursoreCartelle) {
        DatabaseCartelle cartelle;
        cartelle.SetDB(&a->CursoreCartelle, &a->BufferCartelle);
        cartelle.Cerca(codice);
        if (!cartelle.PosizionaCartella(cartella)) return;
        engine::Record& b = a->BufferCartelle;
        if (ChkRslt(b.putDouble(campoCartella::CureFatte, somma), "Modify") ||
            ChkRslt(a->CursoreCartelle->modify(b, true), "Modify"))
            return;
        prezzi.CureFatte = somma;
        prezzi.SetMessageBar();
    }
    prezzi.CureFatte = somma;
}

} // namespace clinora::core
