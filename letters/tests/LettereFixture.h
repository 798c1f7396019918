// Shared by the letters tests: core's archive fixture (settings object on a temporary folder, engine
// session, open archives) with the scripted user interface on top, an archive "ROSSI" with patients and
// their addresses, the template folders and the small readers of files and PDF pages of the test support.
#pragma once

#include "core/Globali.h"
#include "core/tests/ArchivioFixture.h"
#include "dbkit/tests/PrintFixture.h"
#include "platform/gdi/Printout.h"
#include "platform/gdi/RecordingCanvas.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/TempFolder.h"

#include <QPrinter>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace clinora::letters::prova {

namespace fs = std::filesystem;
using clinora::test::countPdfPages;
using clinora::test::readFile;
using clinora::test::writeFile;

// An A4 sheet's printable area at `dpi` (2480 x 3507 pixels at 300 dpi).
inline gdi::DeviceCaps a4(int dpi = 300)
{
    return gdi::DeviceCaps::forPixels(dpi * 2100 / 254, dpi * 2970 / 254, dpi, dpi,
                                      gdi::Technology::RasterPrinter);
}

// Page `pagina` of `p` drawn on a recording canvas of `caps`, set up as a print job does.
inline std::unique_ptr<gdi::RecordingCanvas> suCanvas(gdi::Printout& p, int pagina,
                                                      const gdi::DeviceCaps& caps = a4())
{
    auto dc = std::make_unique<gdi::RecordingCanvas>(caps);
    p.setPrintParams(dc.get(), {caps.horzRes, caps.vertRes});
    gdi::Rect r{0, 0, caps.horzRes, caps.vertRes};
    p.printPage(pagina, r, gdi::kPrintAll);
    return dc;
}

// One patient's registry row as the tests write it.
struct Paziente
{
    std::string cognome, nome, indirizzo, citta, cap, provincia;
};

class LettereFixture : public core::test::ArchivioFixture
{
protected:
    void SetUp() override
    {
        ArchivioFixture::SetUp();
        if (HasFatalFailure()) return;
        archivio_ = creaEApri("ROSSI");
    }
    void TearDown() override
    {
        core::_intestazione.reset();
        ArchivioFixture::TearDown();
    }

    // Appends the patients to the registry, codes from 1, in the order given (the primary index orders
    // them by surname and name).
    void pazienti(const std::vector<Paziente>& elenco)
    {
        std::int64_t codice = 1;
        for (const auto& p : elenco)
            riga(*a(archivio_).CursoreAn, {{1, p.cognome},
                                           {2, p.nome},
                                           {3, codice++},
                                           {4, p.indirizzo},
                                           {5, p.citta},
                                           {6, p.cap},
                                           {7, p.provincia}});
    }
    // The surname of the `i`-th numbered patient: "P001" ...
    static std::string cognomeNumerato(int i)
    {
        char cognome[16];
        std::snprintf(cognome, sizeof cognome, "P%03d", i);
        return cognome;
    }
    // `n` patients "P001" ... in surname order, each with a street of its own number.
    void pazientiNumerati(int n)
    {
        std::vector<Paziente> elenco;
        for (int i = 1; i <= n; ++i)
            elenco.push_back(
                {cognomeNumerato(i), "Anna", "Via " + std::to_string(i), "Milano", "20100", "MI"});
        pazienti(elenco);
    }
    // A clone of the registry cursor over every row, as the main program hands it over.
    core::Cursore anagrafica() { return fileDB_->ClonaAnagrafica(archivio_, nullptr, false); }

    // The template folder of `cartella` under the letters folder.
    fs::path cartellaTesti(const std::string& cartella) const { return studio() / cartella; }
    fs::path modello(const std::string& cartella, const std::string& nome, const std::string& bytes) const
    {
        fs::create_directories(cartellaTesti(cartella));
        const fs::path file = cartellaTesti(cartella) / nome;
        writeFile(file, bytes);
        return file;
    }

    // A printer whose output is the PDF file `file`.
    static void suPdf(QPrinter& stampante, const fs::path& file)
    {
        stampante.setOutputFormat(QPrinter::PdfFormat);
        stampante.setOutputFileName(QString::fromStdString(file.string()));
    }

    short archivio_ = 0;
    ui::ScriptedUi ui;
};

} // namespace clinora::letters::prova
