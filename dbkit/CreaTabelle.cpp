// Creation and deletion of the suite's tables.
#include "dbkit/CreaTabelle.h"

#include "dbkit/ChkRslt.h"
#include "platform/path/Path.h"

namespace clinora::dbkit {

namespace {

// Translates the suite's table layouts into the engine's descriptors and creates or deletes the
// tables through an open session. The creators pick a layout and pass it to crea, which checks the
// session, builds the descriptor and reports a failure through ChkRslt. Their true means that the
// engine answered 0. CreaIndiceSecondario differs in handing the engine's result back for the
// caller to report.
engine::FieldType tipoMotore(TipoCampo t)
{
    switch (t) {
    case TipoCampo::Alpha:
        return engine::FieldType::Alpha;
    case TipoCampo::Short:
        return engine::FieldType::Short;
    case TipoCampo::Long:
        return engine::FieldType::Long;
    case TipoCampo::Autoinc:
        return engine::FieldType::Autoinc;
    case TipoCampo::Number:
        return engine::FieldType::Number;
    case TipoCampo::Money:
        return engine::FieldType::Money;
    case TipoCampo::Date:
        return engine::FieldType::Date;
    case TipoCampo::Logical:
        return engine::FieldType::Logical;
    case TipoCampo::Memo:
        return engine::FieldType::Memo;
    case TipoCampo::Graphic:
        return engine::FieldType::Graphic;
    }
    // Reached only by a value outside the cases above, such as a number cast to the type.
    return engine::FieldType::Alpha;
}

// A missing session is the same fault as a closed one, reported the same way.
bool sessioneAperta(engine::Session* db, const std::string& contesto)
{
    if (db != nullptr) return true;
    ChkRslt(engine::fail(engine::rc::InvalidHandle, "database non aperto"), contesto);
    return false;
}

bool crea(const Tracciato& t, const std::string& percorso, engine::Session* db, Sovrascrivi s)
{
    if (!sessioneAperta(db, percorso)) return false;
    // The path serves as the context of the report, so an error names the table concerned. An
    // existing table may be overwritten only with Sovrascrivi::Si.
    return ChkRslt(db->createTable(DescrittoreTabella(percorso, t), s == Sovrascrivi::Si), percorso) == 0;
}

} // namespace

engine::FieldDesc DescrittoreCampo(const Campo& c, const Tracciato& t)
{
    engine::FieldDesc d;
    d.number = c.numero;
    d.name = std::string(c.nome);
    d.type = tipoMotore(c.tipo);
    // Only Alpha and Memo pass their width on; the other types get 0 whatever the layout says.
    d.width = (c.tipo == TipoCampo::Alpha || c.tipo == TipoCampo::Memo) ? c.larghezza : 0;
    // Checks are matched by field number, not by position. The loop does not stop at a match, so
    // the last check for a field gives its default.
    for (const Controllo& k : t.controlli)
        if (k.campo == c.numero) d.defaultValue = std::string(k.predefinito);
    return d;
}

engine::IndexDesc DescrittoreIndice(const Indice& i)
{
    engine::IndexDesc d;
    d.name = std::string(i.nome);
    d.fields = i.campi;
    d.primary = i.primario;
    d.unique = i.unico;
    return d;
}

// Fields and indexes keep the order of the layout.
engine::TableDesc DescrittoreTabella(const std::string& percorso, const Tracciato& t)
{
    engine::TableDesc d;
    d.path = percorso;
    for (const Campo& c : t.campi)
        d.fields.push_back(DescrittoreCampo(c, t));
    for (const Indice& i : t.indici)
        d.indexes.push_back(DescrittoreIndice(i));
    return d;
}

bool CreaAnagrafica(const std::string& percorso, engine::Session* db, Sovrascrivi s)
{
    return crea(tracciato(TblType::Anagrafica), percorso, db, s);
}

bool CreaCartelle(const std::string& percorso, engine::Session* db, Sovrascrivi s)
{
    return crea(tracciato(TblType::Cartelle), percorso, db, s);
}

bool CreaContabilita(const std::string& percorso, engine::Session* db, Sovrascrivi s)
{
    return crea(tracciato(TblType::Contabilita), percorso, db, s);
}

bool CreaClinica(const std::string& percorso, engine::Session* db, Sovrascrivi s)
{
    return crea(tracciato(TblType::Clinica), percorso, db, s);
}

bool CreaCodici(const std::string& percorso, engine::Session* db, Sovrascrivi s)
{
    return crea(tracciato(TblType::Codici), percorso, db, s);
}

// This layout comes from tracciatoLock and has no TblType of its own here, so CreaTabella cannot
// make the lock table.
bool CreaFileLock(const std::string& percorso, engine::Session* db, Sovrascrivi s)
{
    return crea(tracciatoLock(), percorso, db, s);
}

bool CreaTabella(TblType tipo, const std::string& percorso, engine::Session* db, Sovrascrivi s)
{
    const int numero = static_cast<int>(tipo);
    // An enum can carry any cast number, so the range is tested before tracciato is asked for a
    // layout. The test relies on Codici being the highest value; a type added after it would be
    // refused until this line changes.
    if (numero < 0 || numero > static_cast<int>(TblType::Codici)) {
        ChkRslt(
            engine::fail(engine::rc::InvalidParameter, "tipo di tabella sconosciuto", std::to_string(numero)),
            percorso);
        return false;
    }
    return crea(tracciato(tipo), percorso, db, s);
}

engine::Result CreaIndiceSecondario(const std::string& percorso, engine::Session* db, TblType tipo)
{
    const Indice* indice = nullptr;
    if (tipo == TblType::Anagrafica)
        indice = &indiceCodiceCliente();
    else if (tipo == TblType::Contabilita)
        indice = &indiceDataContabilita();
    // The other types have no secondary index, which counts as success. This comes before the
    // session test, so for them even a null session gives Ok.
    if (indice == nullptr) return engine::rc::Ok;
    if (db == nullptr) return engine::fail(engine::rc::InvalidHandle, "database non aperto");
    return db->addIndex(percorso, DescrittoreIndice(*indice));
}

// Deletes one table. A closed session and an engine failure are both reported under "delete", so
// the report's context does not name the table.
bool CancellaFile(const std::string& percorso, engine::Session* db)
{
    if (!sessioneAperta(db, "delete")) return false;
    return ChkRslt(db->deleteTable(percorso), "delete") == 0;
}

bool CancellaFileDB(const std::string& percorso, engine::Session* db)
{
    // The main table goes first, then its namesakes in the three subfolders. The first failure
    // ends the work, and tables already deleted are not brought back.
    if (!CancellaFile(percorso, db)) return false;
    for (const char* sotto : {"clinica", "cartelle", "contab"})
        if (!CancellaFile(PercorsoInSottocartella(percorso, sotto), db)) return false;
    return true;
}

std::string PercorsoInSottocartella(std::string_view percorso, std::string_view sottocartella)
{
    // The folder goes in just before the file name: "C:\dati\tab.db" with "clinica" gives
    // "C:\dati\clinica\tab.db". The last separator found is used again after the new folder, so a
    // path written with "/" keeps that style.
    const auto separatore = percorso.find_last_of("\\/");
    // A bare file name has no separator to copy, so path::join chooses it.
    if (separatore == std::string_view::npos) return path::join(sottocartella, percorso);
    std::string risultato(percorso.substr(0, separatore + 1));
    risultato += sottocartella;
    risultato += percorso[separatore];
    risultato += percorso.substr(separatore + 1);
    return risultato;
}

} // namespace clinora::dbkit
