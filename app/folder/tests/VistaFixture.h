// The folder window's widget tests: a folder window view over the archive fixture, with an operators
// list of two (the second chosen), and the user's settings file.
#pragma once

#include "app/folder/tests/CartelleFixture.h"
#include "app/folder/views/LayWindowView.h"
#include "platform/profile/IniFile.h"

#include <memory>

namespace clinora::folder::test {

class VistaFixture : public CartelleFixture
{
protected:
    std::unique_ptr<LayWindowView> vista()
    {
        ContestoCartelle c;
        c.fileDB = fileDB_.get();
        c.an = core::_AnStruct.get();
        c.anF = core::_AnStructF.get();
        operatori_.Clear();
        operatori_.AddString("00 - Medico 1", 0, false);
        operatori_.AddString("01 - Medico 2", 0, true);
        c.operatori = &operatori_;
        return std::make_unique<LayWindowView>(c);
    }
    profile::IniFile utente() const { return profile::IniFile(cartellaUtente() / "ordiva.ini"); }
    core::TListBoxData operatori_;
};

} // namespace clinora::folder::test
