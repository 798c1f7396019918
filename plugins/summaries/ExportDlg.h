// "Esporta riepilogo": one grid of the summary written to a file as an Excel workbook, an HTML page or
// an XML file, with what the grid shows. The logic of the dialog: the grids' names, the format with
// the save dialog's filter and the extension it puts on the path, the file chosen or typed, and OK,
// which asks before replacing a file and tells a failed write (no partial file is ever left).
#pragma once

#include "platform/report/GridExport.h"
#include "platform/ui/Ui.h"

#include <functional>
#include <string>
#include <vector>

namespace clinora::summaries {

class TExportDlg
{
public:
    enum Formato
    {
        Excel,
        Htm,
        Xlm
    };
    struct Griglia
    {
        std::string titolo;
        std::function<report::GridSnapshot()> contenuto; // what the grid shows now
    };

    // The first grid is always listed; the others only with a name. The first entry is chosen.
    TExportDlg(std::vector<Griglia> griglie, ui::Owner proprietario = {});

    static const std::vector<std::string>& Formati(); // "Excel", "Htm", "Xlm"
    // The extension put on the path, with its dot.
    static const char* Estensione(int formato);

    std::vector<std::string> Voci() const;
    int Scelta = 0; // the entry of the "Riepilogo" list
    int Formato() const { return formato_; }
    // The format clicked: the save dialog follows, and a path's extension becomes the format's.
    void ScegliFormato(int formato);
    std::string Percorso;

    // The save dialog on the format's filter; its file becomes the path.
    bool ScegliFile();
    ui::FileRequest RichiestaFile() const;

    // OK pressed: true when the dialog may close (the file written). An empty path, a refusal to
    // replace an existing file or a failed write keep it open, each told in a box but the refusal.
    bool Ok();

    ui::Owner Proprietario() const { return proprietario_; }

private:
    std::vector<Griglia> griglie_;
    ui::Owner proprietario_;
    int formato_ = Excel;
    std::string confermato_; // the path the save dialog already asked to replace
};

} // namespace clinora::summaries
