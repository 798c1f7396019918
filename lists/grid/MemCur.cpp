// The temporary table of a list (see MemCur.h).
#include "lists/grid/MemCur.h"

#include "dbkit/ChkRslt.h"
#include "dbkit/Data.h"
#include "dbkit/MotoreDB.h"
#include "lists/grid/CurList.h"
#include "lists/grid/DbaseWriter.h"

#include <atomic>
#include <cctype>
#include <charconv>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace clinora::grid {

namespace {

// Collects rows in a scratch table, shows them in a list and saves them as a Paradox or dBASE
// file. CreateFrom makes the table and opens the cursor that the other operations work on; without
// it they report an invalid handle, return false or do nothing. Rows arrive from another cursor or
// as tab-separated lines of text. Creating again or destroying the object deletes the table, so
// whatever is to last must be saved before.
engine::Session& sessioneStandard()
{
    engine::Session** s = dbkit::GetphDb();
    if (!s || !*s) throw std::logic_error("MemCur: the engine is not open");
    return **s;
}

std::filesystem::path nuovaTabella(const engine::Session& sessione)
{
    // Shared by all objects of the process; together with the process id it gives each table a
    // name of its own, such as "__temp##4321_1.db" and then "__temp##4321_2.db".
    static std::atomic<int> contatore{0};
    std::filesystem::path cartella = sessione.privateFolder();
    if (cartella.empty()) cartella = std::filesystem::temp_directory_path();
    return cartella / ("__temp##" + std::to_string(::getpid()) + "_" + std::to_string(++contatore) + ".db");
}

// The whole value of a field of the row `sorgente` stands on, BLOBs left in the table included.
engine::Value valoreIntero(engine::Cursor& sorgente, const engine::Record& r, int numero)
{
    engine::Value v = r.value(numero);
    const engine::FieldDesc* f = r.field(numero);
    // Only a BLOB that is not blank but has no value in the record needs fetching; anything else
    // is returned as the record holds it.
    if (!f || !engine::isBlob(f->type) || r.isBlank(numero) || !std::holds_alternative<std::monostate>(v))
        return v;
    std::unique_ptr<engine::Blob> blob;
    std::int64_t size = 0;
    std::string dati;
    // If the BLOB cannot be opened, sized or read, the value is returned still empty and no error
    // is raised.
    if (sorgente.openBlob(numero, engine::BlobMode::ReadOnly, &blob) || blob->size(&size) ||
        blob->read(0, size, &dati))
        return v;
    if (f->type == engine::FieldType::Memo) return dati;
    return engine::Bytes{std::move(dati)};
}

} // namespace

bool LeggiNumero(std::string_view testo, double* valore)
{
    std::string t(testo);
    while (!t.empty() && t.front() == ' ')
        t.erase(t.begin());
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    // Thousands points: groups of three digits after the first one to three.
    static const std::regex migliaia(R"(^[-+]?\d{1,3}(\.\d{3})+(,\d*)?$)");
    // Points are thousands marks if they form groups of three or if there is a comma: "1.234"
    // reads as 1234 and "1.234,5" as 1234.5, while "1.5" keeps its decimal point.
    if (std::regex_match(t, migliaia) || t.find(',') != std::string::npos) {
        std::erase(t, '.');
        std::replace(t.begin(), t.end(), ',', '.');
    }
    // from_chars does not accept a leading plus sign.
    if (!t.empty() && t.front() == '+') t.erase(t.begin());
    if (t.empty()) return false;
    const char* fine = t.data() + t.size();
    const auto [dove, errore] = std::from_chars(t.data(), fine, *valore);
    // The whole text must be a number. For "12a" the result is false although 12 has already been
    // stored, so callers may use the value only after true.
    return errore == std::errc() && dove == fine;
}

MemCur::MemCur(engine::Session& sessione) : sessione_(sessione) {}

MemCur::MemCur() : sessione_(sessioneStandard()) {}

MemCur::~MemCur()
{
    chiudi();
}

void MemCur::chiudi()
{
    // The cursor is released before the table it stands on is deleted.
    cursore_.reset();
    if (!tabella_.empty()) (void)sessione_.deleteTable(tabella_.string()); // scratch: nothing to keep
    tabella_.clear();
}

std::uint16_t MemCur::crea(const engine::TableDesc& desc, const char* contesto)
{
    if (const engine::Result r = sessione_.createTable(desc, true)) return dbkit::ChkRslt(r, contesto);
    // Recorded between creating and opening: a table that was created but cannot be opened is
    // still deleted by chiudi, while one that was never created leaves no name behind.
    tabella_ = desc.path;
    if (const engine::Result r = sessione_.openTable(desc.path, &cursore_, -1))
        return dbkit::ChkRslt(r, contesto);
    return 0;
}

std::uint16_t MemCur::CreateFrom(const engine::Cursor& sorgente)
{
    chiudi();
    // Takes over the fields of the source but none of its indexes.
    engine::TableDesc desc{nuovaTabella(sessione_).string(), sorgente.fields(), {}};
    return crea(desc, "temp Table");
}

std::uint16_t MemCur::CreateFrom(const std::vector<engine::FieldDesc>& campi,
                                 const std::vector<engine::IndexDesc>& indici)
{
    chiudi();
    engine::TableDesc desc{nuovaTabella(sessione_).string(), campi, indici};
    return crea(desc, "TempTable");
}

bool MemCur::Accetta(const std::vector<std::string>&, std::intptr_t)
{
    // Lets every row through; Append asks only when its filter is not 0.
    return true;
}

std::uint16_t MemCur::AppendFrom(engine::Cursor& sorgente, std::intptr_t filtro)
{
    return Append(sorgente, filtro);
}

std::uint16_t MemCur::Append(engine::Cursor& sorgente, std::intptr_t filtro)
{
    if (!cursore_) return engine::rc::InvalidHandle;
    // The source is read from its first row wherever it stood, and is left at its end. Rows
    // appended before a failure stay in the table.
    if (const engine::Result r = sorgente.setToBegin()) return dbkit::ChkRslt(r, "Batch Move");
    engine::Record letto = sorgente.makeRecord();
    engine::Record nuovo = cursore_->makeRecord();
    for (;;) {
        const engine::Result r = sorgente.next(&letto);
        if (r == engine::rc::EndOfTable) return 0;
        if (r) return dbkit::ChkRslt(r, "Batch Move");
        if (filtro && !Accetta(TestiCampi(letto), filtro)) continue;
        // The record is reused for each row, so values of the previous one must go first.
        nuovo.clear();
        // Fields are paired by position, not by name, up to the shorter of the two rows; further
        // fields of the table stay blank.
        for (int i = 1; i <= nuovo.fieldCount() && i <= letto.fieldCount(); ++i) {
            if (nuovo.field(i)->type == engine::FieldType::Autoinc) continue; // the table numbers its own
            if (letto.isBlank(i))
                (void)nuovo.putBlank(i); // a field of the layout is always there
            else if (const engine::Result p = nuovo.put(i, valoreIntero(sorgente, letto, i)))
                return dbkit::ChkRslt(p, "Append");
        }
        if (const engine::Result a = cursore_->append(nuovo)) return dbkit::ChkRslt(a, "Append");
    }
}

std::uint16_t MemCur::AppendFrom(std::string_view riga)
{
    if (!cursore_) return engine::rc::InvalidHandle;
    engine::Record r = cursore_->makeRecord();
    r.clear();
    std::string_view resto = riga;
    using engine::FieldType;
    // Fields for which the line has no more text stay blank from the clear above.
    for (int i = 1; i <= r.fieldCount() && !resto.empty(); ++i) {
        const engine::FieldDesc& f = *r.field(i);
        // Skipped before a piece is cut off, so the line must hold no column for the automatic
        // number: with fields Autoinc, Alpha and Date the first piece goes to the Alpha field.
        if (f.type == FieldType::Autoinc) continue;
        const std::size_t tab = resto.find('\t');
        std::string_view parte = resto.substr(0, tab);
        resto = tab == std::string_view::npos ? std::string_view{} : resto.substr(tab + 1);
        // Drops one leading blank, so " 12" becomes "12"; a piece of one or two blanks ends as a
        // blank field.
        if (parte.size() > 1 && parte.front() == ' ') parte.remove_prefix(1);
        if (parte.empty() || parte == " ") {
            (void)r.putBlank(i); // a field of the layout is always there
            continue;
        }
        engine::Result esito = engine::rc::Ok;
        switch (f.type) {
        case FieldType::Alpha:
        case FieldType::Memo:
            esito = r.putString(i, parte);
            break;
        case FieldType::Date: {
            dbkit::EngineDate giorno = 0;
            // A text that is no date leaves the result at Ok and the field blank, so the row is
            // still appended. Numbers and logical values below behave the same way.
            if (dbkit::FormatPutDate(giorno, parte) == 0) esito = r.putDate(i, giorno);
            break;
        }
        case FieldType::Short:
        case FieldType::Long: {
            double v = 0;
            // The cast drops the decimals: "2,7" is stored as 2.
            if (LeggiNumero(parte, &v)) esito = r.putInt(i, static_cast<std::int64_t>(v));
            break;
        }
        case FieldType::Number:
        case FieldType::Money: {
            double v = 0;
            if (LeggiNumero(parte, &v)) esito = r.putDouble(i, v);
            break;
        }
        case FieldType::Logical:
            if (parte == "Yes" || parte == "No") esito = r.putBool(i, parte == "Yes");
            break;
        default:
            break; // pictures and times are not read back from text
        }
        // A value that does not fit its field leaves it blank, as one that makes no value does.
        if (esito) (void)r.putBlank(i);
    }
    if (const engine::Result a = cursore_->append(r)) return dbkit::ChkRslt(a, "Append");
    return 0;
}

void MemCur::Display(ListaRighe& lista)
{
    if (!cursore_) return;
    if (cursore_->setToBegin()) return;
    CurList elenco;
    (void)elenco.DisplayTable(*cursore_, &lista); // a failing read is reported by DisplayTable
}

bool MemCur::Save(ui::Owner owner)
{
    if (!cursore_) return false;
    ui::FileRequest richiesta;
    richiesta.filters = {{"File DBase", {"*.dbf"}}, {"File Paradox", {"*.db"}}};
    richiesta.defaultSuffix = "dbf";
    richiesta.confirmOverwrite = true;
    richiesta.owner = owner;
    // A cancelled dialog returns false, the same as a missing table or a failed save.
    const std::optional<ui::FileChoice> scelta = ui::current().saveFile(richiesta);
    if (!scelta) return false;
    std::string estensione = scelta->path.extension().string();
    for (char& c : estensione)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The extension typed by the user decides, in either case of letters; the chosen filter counts
    // only for other extensions, so "list.txt" under the first filter becomes a dBASE file.
    const Formato formato = estensione == ".db"        ? Formato::Tabella
                            : estensione == ".dbf"     ? Formato::Dbase
                            : scelta->filterIndex == 0 ? Formato::Dbase
                                                       : Formato::Tabella;
    return SalvaCome(scelta->path, formato) == 0;
}

std::uint16_t MemCur::SalvaCome(const std::filesystem::path& file, Formato formato)
{
    if (!cursore_) return engine::rc::InvalidHandle;
    // Both formats are written under this side name and renamed at the end, so a failure while
    // writing leaves an existing target as it was.
    std::filesystem::path nuovo = file;
    nuovo += ".nuovo";
    std::error_code ec;
    // Clears a leftover of an earlier attempt; the error is ignored because usually there is none.
    std::filesystem::remove(nuovo, ec);

    if (formato == Formato::Tabella) {
        if (const engine::Result r = sessione_.copyTable(tabella_.string(), nuovo.string(), true))
            return dbkit::ChkRslt(r, "Batch Move");
    } else {
        DbaseWriter dbf(cursore_->fields());
        if (const engine::Result r = cursore_->setToBegin()) return dbkit::ChkRslt(r, "Batch Move");
        engine::Record riga = cursore_->makeRecord();
        engine::Result r = engine::rc::Ok;
        while ((r = cursore_->next(&riga)) == engine::rc::Ok) {
            // Values left in the table are brought into the record first, since the writer is
            // handed only the record.
            for (int i = 1; i <= riga.fieldCount(); ++i)
                if (engine::isBlob(riga.field(i)->type) && !riga.isBlank(i))
                    (void)riga.put(i, valoreIntero(*cursore_, riga, i)); // the value read fits its field
            dbf.Aggiungi(riga);
        }
        // The loop ends at any result but Ok, and only the end of the table means that all rows
        // were read. Nothing has been written to disk yet.
        if (r != engine::rc::EndOfTable) return dbkit::ChkRslt(r, "Batch Move");
        const dbkit::TData oggi = dbkit::TData::today();
        const std::string byte = dbf.Contenuto(static_cast<int>(oggi.year()), static_cast<int>(oggi.month()),
                                               static_cast<int>(oggi.day()));
        std::ofstream out(nuovo, std::ios::binary | std::ios::trunc);
        out.write(byte.data(), static_cast<std::streamsize>(byte.size()));
        // Closed before the check, so that an error in flushing the last bytes is noticed too.
        out.close();
        if (!out) {
            std::filesystem::remove(nuovo, ec);
            return dbkit::ChkRslt(engine::rc::WriteError, "Batch Move");
        }
    }
    std::filesystem::rename(nuovo, file, ec);
    if (ec) {
        std::filesystem::remove(nuovo, ec);
        return dbkit::ChkRslt(engine::rc::WriteError, "Batch Move");
    }
    return 0;
}

} // namespace clinora::grid
