/*
 * Stores report definitions as rows of a database table, each with a type, a name and the
 * definition as a blob. The constructor opens the table and looks up the three fields; if that
 * fails the cursor stays null and the methods return empty results or false. All operations share
 * this one cursor, so those that touch an existing row first move to it by bookmark. Carica and
 * Aggiungi also remember their row as the current one, which Salva later overwrites. The two free
 * functions at the end build the load and save steps on top, including the prompt for a name.
 */
#include "plugins/common/ArchivioReport.h"

#include "platform/engine/Cursor.h"
#include "platform/engine/Record.h"
#include "platform/path/Path.h"

namespace clinora::plugins {

TArchivioReport::TArchivioReport(engine::Session& sessione, const std::string& cartella,
                                 std::string_view tabella)
    : sessione_(sessione)
{
    // The table name is matched in the folder without regard to case.
    const auto trovato = path::findNoCase(path::toNative(cartella), tabella);
    if (!trovato) return;
    std::unique_ptr<engine::Cursor> c;
    if (sessione_.openTable(trovato->string(), &c) != 0 || !c) return;
    engine::Record r;
    if (c->init(&r) != 0) return;
    campoTipo_ = r.fieldNumber("Tipo");
    campoNome_ = r.fieldNumber("Nome");
    campoReport_ = r.fieldNumber("Report");
    if (campoTipo_ <= 0 || campoNome_ <= 0 || campoReport_ <= 0) return;
    // Assigned last, so a non-null cursore_ also guarantees that the three field numbers are
    // valid.
    cursore_ = std::move(c);
}

TArchivioReport::~TArchivioReport() = default;

// Collects the rows whose type equals tipo exactly, in cursor order. The walk moves the shared
// cursor, so it returns to the current row at the end if there is one.
std::vector<TArchivioReport::Riga> TArchivioReport::Righe(std::string_view tipo)
{
    std::vector<Riga> righe;
    if (!cursore_) return righe;
    (void)cursore_->reread(); // the walk below reads the rows as they are now
    if (cursore_->setToBegin() != 0) return righe;
    engine::Record r;
    while (cursore_->next(&r) == 0) {
        const std::string_view t = r.textView(campoTipo_);
        if (t != tipo) continue;
        Riga riga;
        // Without a bookmark the row could not be reached again by vai, so it is left out.
        if (cursore_->getBookmark(&riga.segno) != 0) continue;
        riga.tipo = std::string(t);
        riga.nome = std::string(r.textView(campoNome_));
        righe.push_back(std::move(riga));
    }
    if (corrente_.valid) (void)vai(corrente_);
    return righe;
}

std::vector<std::string> TArchivioReport::Nomi(std::string_view tipo)
{
    std::vector<std::string> nomi;
    for (auto& r : Righe(tipo))
        nomi.push_back(std::move(r.nome));
    return nomi;
}

// Moves the shared cursor. False means there is no open table, the bookmark is not valid or the
// move failed.
bool TArchivioReport::vai(const engine::Bookmark& segno)
{
    return cursore_ && segno.valid && cursore_->setToBookmark(segno) == 0;
}

// Takes the first row with this type and name, so later duplicates are not reached. An empty
// optional means not found or not readable, while an empty string is a stored report of size zero.
std::optional<std::string> TArchivioReport::Carica(std::string_view tipo, std::string_view nome)
{
    for (const Riga& riga : Righe(tipo)) {
        if (riga.nome != nome) continue;
        if (!vai(riga.segno)) return std::nullopt;
        std::unique_ptr<engine::Blob> blob;
        std::int64_t dimensione = 0;
        std::string definizione;
        if (cursore_->openBlob(campoReport_, engine::BlobMode::ReadOnly, &blob) != 0 ||
            blob->size(&dimensione) != 0)
            return std::nullopt;
        if (dimensione > 0 && blob->read(0, dimensione, &definizione) != 0) return std::nullopt;
        // Set only after the read has succeeded, so a failed load keeps the previous current
        // report.
        corrente_ = riga.segno;
        tipoCorrente_ = riga.tipo;
        return definizione;
    }
    return std::nullopt;
}

// Adds a row without looking for an existing one of the same name, and makes it current. The chain
// stops at the first error, so append runs only when all three fields are filled.
bool TArchivioReport::Aggiungi(std::string_view tipo, std::string_view nome, std::string_view definizione)
{
    if (!cursore_) return false;
    engine::Record r;
    if (cursore_->init(&r) != 0 || r.putString(campoTipo_, tipo) != 0 || r.putString(campoNome_, nome) != 0 ||
        r.putBytes(campoReport_, definizione) != 0 || cursore_->append(r) != 0)
        return false;
    engine::Bookmark segno;
    if (cursore_->getBookmark(&segno) != 0) return false;
    corrente_ = segno;
    tipoCorrente_ = std::string(tipo);
    return true;
}

bool TArchivioReport::Salva(std::string_view tipo, std::string_view definizione)
{
    if (!HaCorrente(tipo) || !vai(corrente_)) return false;
    engine::Record r;
    // The row is read first so that its type and name are written back unchanged.
    return cursore_->getRecord(&r) == 0 && r.putBytes(campoReport_, definizione) == 0 &&
           cursore_->modify(r) == 0;
}

bool TArchivioReport::Rinomina(const Riga& riga, std::string_view nome)
{
    if (!vai(riga.segno)) return false;
    engine::Record r;
    return cursore_->getRecord(&r) == 0 && r.putString(campoNome_, nome) == 0 && cursore_->modify(r) == 0;
}

bool TArchivioReport::Cancella(const Riga& riga)
{
    if (!vai(riga.segno) || cursore_->remove() != 0) return false;
    // Forgets the current row if it is the one just removed, so that no later save or walk tries
    // to return to it.
    if (riga.segno == corrente_) corrente_ = {};
    return true;
}

// Adds a row with an empty name and no definition. Unlike Aggiungi it leaves the current report as
// it was.
std::optional<TArchivioReport::Riga> TArchivioReport::Nuova(std::string_view tipo)
{
    if (!cursore_) return std::nullopt;
    engine::Record r;
    if (cursore_->init(&r) != 0 || r.putString(campoTipo_, tipo) != 0 || r.putString(campoNome_, "") != 0 ||
        cursore_->append(r) != 0)
        return std::nullopt;
    Riga riga{{}, std::string(tipo), {}};
    if (cursore_->getBookmark(&riga.segno) != 0) return std::nullopt;
    return riga;
}

// Returns the stored bytes unchanged, even when they do not parse as a definition. In that case
// they also go through loadStoredReport, whose result is not used here.
std::optional<std::string>
CaricaReportArchiviato(TArchivioReport& archivio, std::string_view tipo, const std::string& nome,
                       const std::function<report::ReportDefinition()>& predefinita, ui::Owner proprietario)
{
    auto definizione = archivio.Carica(tipo, nome);
    if (!definizione || definizione->empty()) return definizione;
    const report::Bytes bytes(definizione->begin(), definizione->end());
    // never rewritten unless the user saves
    if (!report::definitionFromBytes(bytes))
        (void)report::loadStoredReport(bytes, nome, predefinita ? predefinita() : report::ReportDefinition(),
                                       proprietario);
    return definizione;
}

// An empty optional means nothing was saved: no open archive, prompt cancelled, empty name or
// failed write. An empty string means the current row was overwritten, and any other value is the
// name of the new row.
std::optional<std::string> SalvaReportArchiviato(TArchivioReport* archivio, std::string_view tipo,
                                                 bool conNome, std::string_view definizione,
                                                 ui::Owner proprietario)
{
    if (!archivio || !archivio->Aperta()) return std::nullopt;
    if (!conNome && archivio->HaCorrente(tipo)) {
        if (!archivio->Salva(tipo, definizione)) return std::nullopt;
        return std::string();
    }
    ui::InputRequest richiesta;
    richiesta.caption = "Inserire il nome";
    richiesta.label = "Nome del report";
    richiesta.owner = proprietario;
    auto nome = ui::current().inputText(richiesta);
    // Refusing an empty name also keeps the returned name distinct from the empty string that
    // reports an overwrite.
    if (!nome || nome->empty() || !archivio->Aggiungi(tipo, *nome, definizione)) return std::nullopt;
    return nome;
}

} // namespace clinora::plugins
