/*
 * Turns a choice of grid, format and path into a written file when Ok is called. ScegliFile and
 * ScegliFormato both change Percorso, which may also be set from outside; confermato_ keeps the
 * path last taken from the save dialog, so Ok asks about replacing only when the two differ. The
 * grid's content is fetched in Ok, once the checks are passed.
 */
#include "plugins/summaries/ExportDlg.h"

#include "platform/path/Path.h"

#include <filesystem>

namespace clinora::summaries {

TExportDlg::TExportDlg(std::vector<Griglia> griglie, ui::Owner proprietario) : proprietario_(proprietario)
{
    // Positions may shift: of three grids with the second unnamed, the third becomes entry 1.
    // Scelta counts in this kept list, as Voci does.
    for (std::size_t i = 0; i < griglie.size(); ++i)
        if (i == 0 || !griglie[i].titolo.empty()) griglie_.push_back(std::move(griglie[i]));
}

const std::vector<std::string>& TExportDlg::Formati()
{
    static const std::vector<std::string> formati{"Excel", "Htm", "Xlm"};
    return formati;
}

const char* TExportDlg::Estensione(int formato)
{
    switch (formato) {
    case Htm:
        return ".htm";
    case Xlm:
        return ".xlm";
    default:
        return ".xlsx";
    }
}

std::vector<std::string> TExportDlg::Voci() const
{
    std::vector<std::string> voci;
    for (const auto& g : griglie_)
        voci.push_back(g.titolo);
    return voci;
}

void TExportDlg::ScegliFormato(int formato)
{
    // Values outside the enumeration leave format and path untouched.
    if (formato < Excel || formato > Xlm) return;
    formato_ = formato;
    // An empty path stays empty, so that Ok still reports a missing name instead of writing to a
    // bare extension.
    if (Percorso.empty()) return;
    // the extension is what follows the last dot of the file's name, not of a folder's
    const std::size_t nome = Percorso.find_last_of("\\/");
    const std::size_t punto = Percorso.find_last_of('.');
    // "dati.2020\lista" has its last dot in the folder and becomes "dati.2020\lista.htm", while
    // "lista.xlsx" becomes "lista.htm".
    if (punto != std::string::npos && (nome == std::string::npos || punto > nome)) Percorso.erase(punto);
    Percorso += Estensione(formato);
}

ui::FileRequest TExportDlg::RichiestaFile() const
{
    ui::FileRequest r;
    r.owner = proprietario_;
    r.fileName = Percorso;
    switch (formato_) {
    case Htm:
        r.filters = {{"Htm", {"*.htm", "*.html"}}};
        r.defaultSuffix = "htm";
        break;
    case Xlm:
        r.filters = {{"XLM", {"*.xlm"}}};
        r.defaultSuffix = "xlm";
        break;
    default:
        r.filters = {{"Excel", {"*.xlsx"}}};
        r.defaultSuffix = "xlsx";
        break;
    }
    return r;
}

bool TExportDlg::ScegliFile()
{
    const auto scelta = ui::current().saveFile(RichiestaFile());
    // Cancelling keeps the previous path and its confirmation.
    if (!scelta) return false;
    Percorso = scelta->path.string();
    confermato_ = Percorso;
    return true;
}

bool TExportDlg::Ok()
{
    if (Percorso.empty()) {
        ui::messageBox("Nome del file non inserito", "Esporta riepilogo", ui::Icon::Warning, ui::Buttons::Ok,
                       proprietario_);
        return false;
    }
    if (Scelta < 0 || Scelta >= static_cast<int>(griglie_.size())) return false;
    const std::filesystem::path file = path::toNative(Percorso);
    std::error_code ec;
    // With the error code, exists does not throw; a path that cannot be examined counts as absent
    // and the write is left to report it.
    if (Percorso != confermato_ && std::filesystem::exists(file, ec) &&
        ui::messageBox("Il file " + Percorso + " esiste già. Sostituirlo?", "Esporta riepilogo",
                       ui::Icon::Question, ui::Buttons::YesNo, proprietario_) != ui::Answer::Yes)
        return false;
    const report::GridSnapshot contenuto = griglie_[Scelta].contenuto();
    std::string errore;
    bool scritto = false;
    switch (formato_) {
    case Htm:
        scritto = report::ExportHtml(contenuto, file, &errore);
        break;
    case Xlm:
        scritto = report::ExportXml(contenuto, file, &errore);
        break;
    default:
        scritto = report::ExportExcel(contenuto, file, &errore);
        break;
    }
    if (!scritto) {
        ui::messageBox(errore.empty() ? "Impossibile scrivere il file " + Percorso : errore,
                       "Esporta riepilogo", ui::Icon::Error, ui::Buttons::Ok, proprietario_);
        return false;
    }
    return true;
}

} // namespace clinora::summaries
