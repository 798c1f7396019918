// Creation and deletion of the suite's tables: the four tables of a patient archive, the price lists
// and the record-lock table, each with the layout of Tabelle.h, and the secondary indexes the
// archive's cursors switch to. Failures are reported through ChkRslt and turned into false.
//
// Every call takes the table's full path (stored or native) and the session of the process's
// database; a null session is refused like a closed one.
#pragma once

#include "dbkit/Tabelle.h"
#include "platform/engine/Session.h"

#include <string>
#include <string_view>

namespace clinora::dbkit {

// What a creator does when a table of that name exists: by default it refuses (the engine's "table
// exists" is reported with the path); with Sovrascrivi::Si it replaces it with an empty table.
enum class Sovrascrivi
{
    No,
    Si
};

[[nodiscard]] bool CreaAnagrafica(const std::string& percorso, engine::Session* db,
                                  Sovrascrivi s = Sovrascrivi::No);
[[nodiscard]] bool CreaCartelle(const std::string& percorso, engine::Session* db,
                                Sovrascrivi s = Sovrascrivi::No);
[[nodiscard]] bool CreaContabilita(const std::string& percorso, engine::Session* db,
                                   Sovrascrivi s = Sovrascrivi::No);
[[nodiscard]] bool CreaClinica(const std::string& percorso, engine::Session* db,
                               Sovrascrivi s = Sovrascrivi::No);
[[nodiscard]] bool CreaCodici(const std::string& percorso, engine::Session* db,
                              Sovrascrivi s = Sovrascrivi::No);
// The record-lock table "ct_lock.db" at `percorso`.
[[nodiscard]] bool CreaFileLock(const std::string& percorso, engine::Session* db,
                                Sovrascrivi s = Sovrascrivi::No);
// The creator of a kind.
[[nodiscard]] bool CreaTabella(TblType tipo, const std::string& percorso, engine::Session* db,
                               Sovrascrivi s = Sovrascrivi::No);

// Adds the secondary index of a kind to the table at `percorso`: "Codice Cliente" (field 3) for the
// registry, "Data" (field 6) for the accounting movements; other kinds get none and give 0. Returns
// the engine's result unreported (0 success): the caller reports a failure.
engine::Result CreaIndiceSecondario(const std::string& percorso, engine::Session* db, TblType tipo);

// Deletes one table; a failure is reported with the context "delete".
[[nodiscard]] bool CancellaFile(const std::string& percorso, engine::Session* db);
// Deletes an archive: the registry at `percorso`, then its tables in "clinica", "cartelle" and
// "contab", in that order, stopping at the first that cannot be deleted. True when all four went.
[[nodiscard]] bool CancellaFileDB(const std::string& percorso, engine::Session* db);

// The path of an archive's table in `sottocartella` ("clinica", "cartelle", "contab"): the folder is
// put before the file name, with the separator the path uses. A bare file name gets the folder in
// front of it ("clinica\ROSSI.db").
std::string PercorsoInSottocartella(std::string_view percorso, std::string_view sottocartella);

// The engine's descriptor of the table at `percorso` with the layout `t`.
engine::TableDesc DescrittoreTabella(const std::string& percorso, const Tracciato& t);
engine::FieldDesc DescrittoreCampo(const Campo& c, const Tracciato& t);
engine::IndexDesc DescrittoreIndice(const Indice& i);

} // namespace clinora::dbkit
