// The folder window's tests inside the real frame: the shell fixture with the frame's view, the folder
// library's views and the chart's test background, started by avviaConCartelle.
#pragma once

#include "app/folder/tests/SfondoProva.h"
#include "app/folder/views/VisteCartelle.h"
#include "app/shell/tests/ShellFixture.h"
#include "app/shell/views/FrameView.h"

namespace clinora::folder::test {

class CartelleNelFrame : public shell::test::ShellFixture
{
protected:
    // `sfondoDiProva` false: the chart keeps the prepared folder's own background.
    void avviaConCartelle(bool sfondoDiProva = true)
    {
        shell::finestre().frame = [](shell::SDIDecFrame& f, const shell::OpzioniBarre& b) {
            return std::unique_ptr<shell::FinestraPrincipale>(std::make_unique<shell::FrameView>(f, b));
        };
        InstallaVisteCartelle();
        if (sfondoDiProva) ScriviSfondoProva(studio()); // the chart's standard background
        avvia();
    }
};

} // namespace clinora::folder::test
