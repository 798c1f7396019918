// The stored reports of the summaries: the rows of "riepcont.DB" in the reports folder, each with its
// summary's type (`Tipo`), its name (`Nome`) and the definition as the report engine saved it (the
// `Report` BLOB). A summary sees only the rows of its own type, compared as values. The plug-in never
// creates the table: without it nothing opens, the lists are empty and every write answers false.
#pragma once

#include "plugins/summaries/TabelleReport.h"

#include "platform/engine/Session.h"
#include "platform/engine/Types.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::summaries {

class TArchivioReport
{
public:
    struct Riga
    {
        engine::Bookmark segno;
        std::string tipo;
        std::string nome;
    };

    // Opens the table in `cartella` (stored text) on `sessione`, which must outlive the object.
    TArchivioReport(engine::Session& sessione, const std::string& cartella);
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

} // namespace clinora::summaries
