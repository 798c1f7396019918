// Archives of patients for the benchmarks (see ArchiveData.h).
#include "bench/ArchiveData.h"

#include "bench/Support.h"
#include "core/FileDB.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace clinora::bench {

namespace {
[[noreturn]] void giveUp(const std::string& what)
{
    dieWithEngineError("bench", what);
}
} // namespace

// A failed create, open, append or commit ends the program through giveUp, so nothing below has to
// cope with a missing cursor. All rows go into one transaction over the four tables: for each
// patient the registry row, then folder 0, its entries and its movements, tied together by the
// same code.
void writeArchive(engine::Session& db, const std::string& p, std::int64_t da, std::int64_t a,
                  const RegistryGenerator& gen, const ArchiveShape& shape)
{
    // The error-code overload keeps a file that is not there from throwing.
    for (const char* sotto : {"", "clinica", "cartelle", "contab"}) {
        std::error_code ec;
        fs::remove(fs::path(p).parent_path() / sotto / fs::path(p).filename(), ec);
    }
    if (!core::CreaFileDB(p, &db)) giveUp("creating " + p);
    std::unique_ptr<engine::Cursor> an, cl, ca, co;
    if (db.openTable(p, &an) || db.openTable(core::PercorsoTabella(p, dbkit::TblType::Clinica), &cl) ||
        db.openTable(core::PercorsoTabella(p, dbkit::TblType::Cartelle), &ca) ||
        db.openTable(core::PercorsoTabella(p, dbkit::TblType::Contabilita), &co))
        giveUp("opening " + p);
    engine::Transaction t(db, {an.get(), cl.get(), ca.get(), co.get()});
    engine::Record ra = an->makeRecord(), rl = cl->makeRecord(), rca = ca->makeRecord(),
                   rco = co->makeRecord();
    std::vector<engine::Value> valori;
    for (std::int64_t i = da; i < a; ++i) {
        // Codes start at 1 whatever `da` is: with da = 500, row 500 gets code 1 and row 501 gets
        // code 2.
        const std::int64_t codice = 1 + i - da;
        gen.row(i, &valori);
        if (an->init(&ra)) giveUp("init");
        for (std::size_t f = 0; f < valori.size() && f < static_cast<std::size_t>(ra.fieldCount()); ++f)
            (void)ra.put(static_cast<int>(f + 1), valori[f]); // a value the layout refuses stays blank
        // Field 3 is put after the generator's values, so this code replaces the generated one and
        // agrees with field 1 of the other three tables.
        if (ra.putInt(3, codice) || an->append(ra)) giveUp("append registry");
        if (ca->init(&rca) || rca.putInt(1, codice) || rca.putInt(2, 0) || rca.putString(3, "Conservativa") ||
            rca.putDouble(6, 1200) || ca->append(rca))
            giveUp("append folder");
        // Compared with the generator's row number, not with `codice`.
        const bool lungo = i == shape.longOne;
        const int voci = lungo ? shape.longEntries : shape.entries;
        const int movimenti = lungo ? shape.longEntries : shape.movements;
        for (int v = 0; v < voci; ++v) {
            // Field 3 cycles through 32 values: v = 0 gives 11, 7 gives 18, 8 gives 21, 31 gives
            // 48, and 32 gives 11 again.
            if (cl->init(&rl) || rl.putInt(1, codice) || rl.putInt(2, 0) ||
                rl.putString(3, std::to_string(11 + v % 8 + 10 * (v / 8 % 4))) || rl.putString(4, "OTT") ||
                rl.putInt(6, 0) || rl.putString(7, "Otturazione semplice") || rl.putInt(8, v % 2) ||
                rl.putDouble(9, 60) || rl.putString(11, "00") || rl.putString(21, "E") || cl->append(rl))
                giveUp("append entry");
        }
        for (int m = 0; m < movimenti; ++m) {
            if (co->init(&rco) || rco.putInt(1, codice) || rco.putInt(2, 0) || rco.putInt(4, 0) ||
                rco.putDouble(7, 100) || rco.putString(33, "E") || co->append(rco))
                giveUp("append movement");
        }
    }
    if (t.commit()) giveUp("commit");
}

} // namespace clinora::bench
