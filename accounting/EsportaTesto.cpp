// The text export of document lines.
#include "accounting/EsportaTesto.h"

#include "core/AnStruct.h"
#include "dbkit/SostituisciFile.h"
#include "platform/text/Text.h"

#include <QStandardPaths>
#include <QString>

#include <system_error>

namespace clinora::accounting {

// Every point goes, wherever it stands: "1.234,56" gives "1234,56", but "12.50" would give "1250",
// so the argument must carry its decimals after a comma.
std::string TogliPunti(std::string_view testo)
{
    std::string out;
    out.reserve(testo.size());
    for (const char c : testo)
        if (c != '.') out += c;
    return out;
}

std::string TestoEsportazione(const std::vector<std::string>& righe)
{
    std::string testo(kIntestazioneEsportazione);
    testo += "\r\n";
    for (const std::string& riga : righe) {
        // A "^" line skips this block but still reaches the line end below, so the file keeps one
        // row for each input line.
        if (!riga.starts_with('^')) {
            // Only the first tab splits the line; a later one stays inside the column.
            const std::size_t tab = riga.find('\t');
            if (tab == std::string::npos) {
                testo += riga;
            } else {
                testo.append(riga, 0, tab);
                testo += ',';
                const std::string_view colonna = std::string_view(riga).substr(tab + 1);
                // The cut comes before the points are removed, so they count towards the limit: 79
                // characters holding two points leave 77 in the file.
                testo += TogliPunti(core::primiCaratteri(colonna, kMaxColonnaEsportata));
            }
        }
        testo += "\r\n";
    }
    // Converting last lets the searching and cutting above work on the UTF-8 text.
    return text::toWindows1252(testo);
}

std::filesystem::path CartellaEsportazione()
{
    std::error_code ec;
    const QString documenti = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documenti.isEmpty()) {
        const std::filesystem::path p = documenti.toStdString();
        // With the error code passed in, a folder that cannot be examined answers false instead of
        // throwing, and the home folder is used.
        if (std::filesystem::is_directory(p, ec)) return p;
    }
    return QStandardPaths::writableLocation(QStandardPaths::HomeLocation).toStdString();
}

bool EsportaTesto(ui::Owner parent, const std::vector<std::string>& righe)
{
    ui::FileRequest richiesta;
    richiesta.folder = CartellaEsportazione();
    richiesta.filters = {{"File Testo", {"*.txt"}}};
    richiesta.defaultSuffix = "txt";
    richiesta.confirmOverwrite = true;
    richiesta.owner = parent;
    const std::optional<ui::FileChoice> scelta = ui::current().saveFile(richiesta);
    if (!scelta) return false;
    // Written beside the chosen name and renamed over it: a full disk or a folder that refuses the file
    // leaves nothing half written.
    if (!dbkit::SostituisciFile(scelta->path, TestoEsportazione(righe))) {
        ui::messageBox("Errore nella creazione del file " + scelta->path.string(), "Errore", ui::Icon::None,
                       ui::Buttons::Ok, parent);
        return false;
    }
    return true;
}

} // namespace clinora::accounting
