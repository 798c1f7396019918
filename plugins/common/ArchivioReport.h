// The stored reports of a plug-in: the rows of its reports table (the summaries' "riepcont.DB", the
// suppliers' "fornitori.db") in a reports folder, each with its kind (`Tipo`), its name (`Nome`) and the
// definition as the report engine saved it (the `Report` BLOB). A window sees only the rows of its own
// kind, compared as values. The plug-ins never create the table: without it nothing opens, the lists
// are empty and every write answers false.
#pragma once

#include "platform/engine/Session.h"
#include "platform/engine/Types.h"
#include "platform/report/ReportDefinition.h"
#include "platform/ui/Ui.h"

#include <functional>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::plugins {

// The suppliers' reports table, in the host's "report" folder.
inline constexpr const char* kTabellaReportFornitori = "fornitori.db";

// The layout of a reports table; the practice's preparer makes them empty, and tests their fixtures.
inline engine::TableDesc DescrizioneTabellaReport(std::string percorso)
{
    engine::TableDesc d;
    d.path = std::move(percorso);
    d.fields = {{0, "Tipo", engine::FieldType::Alpha, 40, {}},
                {0, "Nome", engine::FieldType::Alpha, 60, {}},
                {0, "Report", engine::FieldType::Graphic, 1, {}}};
    return d;
}

class TArchivioReport
{
public:
    struct Riga
    {
        engine::Bookmark segno;
        std::string tipo;
        std::string nome;
    };

    // Opens the table `tabella` (its name looked up without regard to case) in `cartella` (stored
    // text) on `sessione`, which must outlive the object.
    TArchivioReport(engine::Session& sessione, const std::string& cartella, std::string_view tabella);
    ~TArchivioReport();
    TArchivioReport(const TArchivioReport&) = delete;
    TArchivioReport& operator=(const TArchivioReport&) = delete;

    bool Aperta() const { return cursore_ != nullptr; }

    // The rows of `tipo`, in table order (other workstations' changes included).
    std::vector<Riga> Righe(std::string_view tipo);
    std::vector<std::string> Nomi(std::string_view tipo);

    // The definition of the first row of `tipo` named exactly `nome`, which becomes the current row;
    // nullopt when there is none (the current row stays).
    std::optional<std::string> Carica(std::string_view tipo, std::string_view nome);
    // A new row with the definition, made current.
    bool Aggiungi(std::string_view tipo, std::string_view nome, std::string_view definizione);
    // Writes the definition into the current row (the one last loaded or added) when it is of `tipo`;
    // false without one.
    bool Salva(std::string_view tipo, std::string_view definizione);
    bool HaCorrente(std::string_view tipo) const { return corrente_.valid && tipoCorrente_ == tipo; }

    // For the list dialog: the name of a row changed, a row deleted, an empty row of `tipo` added.
    bool Rinomina(const Riga& riga, std::string_view nome);
    bool Cancella(const Riga& riga);
    std::optional<Riga> Nuova(std::string_view tipo);

private:
    bool vai(const engine::Bookmark& segno);

    engine::Session& sessione_;
    std::unique_ptr<engine::Cursor> cursore_;
    int campoTipo_ = 0;
    int campoNome_ = 0;
    int campoReport_ = 0;
    engine::Bookmark corrente_;
    std::string tipoCorrente_;
};

// The definition stored under `nome` for `tipo`, made the store's current row. Bytes that are not a
// definition of ours (an old engine's, damaged) are kept as stored, and the user is told that the
// kind's default (`predefinita`) runs instead. nullopt when no row of the kind has the name.
std::optional<std::string>
CaricaReportArchiviato(TArchivioReport& archivio, std::string_view tipo, const std::string& nome,
                       const std::function<report::ReportDefinition()>& predefinita,
                       ui::Owner proprietario = {});

// The designer's save into the store. With `conNome`, or with no row of `tipo` loaded or added yet (a
// plain save would land on another kind's row), the name is asked ("Inserire il nome", "Nome del
// report") and a row added: the name is returned. Otherwise the current row takes the definition and
// "" is returned. nullopt when nothing was saved (no table, the name cancelled or empty, a refused write).
std::optional<std::string> SalvaReportArchiviato(TArchivioReport* archivio, std::string_view tipo,
                                                 bool conNome, std::string_view definizione,
                                                 ui::Owner proprietario = {});

} // namespace clinora::plugins
