// The folder window's tests: the archive fixture of the core library (settings on a temporary folder,
// the engine with a session, a TFileDB, a recording user interface) in multi-user mode with an idle
// time-out, a user settings file of its own, and an archive "ROSSI" of three patients; the core copy tests'
// picture of an archive (fotografia) tells that an operation changed nothing.
#pragma once

#include "app/folder/LayWindow.h"
#include "app/folder/tests/SfondoProva.h"
#include "core/Globali.h"
#include "core/RicercaDialog.h"
#include "core/tests/ArchivioFixture.h"
#include "core/tests/CopiaFixture.h"
#include "dbkit/FileIni.h"

#include <memory>
#include <string>

namespace clinora::folder::test {

using core::Cursore;
using core::TAnStruct;
using core::TAnStructFiscale;
using core::TCursori;
using core::TFileDB;

class CartelleFixture : public core::test::CopiaFixture
{
protected:
    static constexpr short kDeRossi = 1, kBianchi = 2, kVerdi = 3;

    void SetUp() override
    {
        ArchivioFixture::SetUp();
        std::filesystem::create_directories(cartellaUtente());
        std::filesystem::create_directories(root_ / "comune");
        dbkit::dropFileIni();
        writeSettings("[Rete]\nAttiva=" + std::string(inRete() ? "1" : "0") +
                      "\nTimeout=10\n[Risorse comuni]\nCommon Path=" + (root_ / "comune").string() +
                      "\nUser Path=" + cartellaUtente().string() + "\n" + impostazioniExtra());
        startSettings();
        ScriviSfondoProva(studio()); // the chart's standard background
        core::IniziaVariabiliGlobali();
        *core::_AnStruct = {};
        *core::_AnStructF = {};
        archivio_ = creaEApri("ROSSI");
        TCursori& r = a(archivio_);
        riga(*r.CursoreAn,
             {{1, std::string("DE ROSSI")}, {2, std::string("MARIO")}, {3, std::int64_t{kDeRossi}}});
        riga(*r.CursoreAn, {{1, std::string("BIANCHI")},
                            {2, std::string("ANNA")},
                            {3, std::int64_t{kBianchi}},
                            {47, std::string("AB_12")}});
        riga(*r.CursoreAn, {{1, std::string("VERDI")}, {2, std::string("LUCA")}, {3, std::int64_t{kVerdi}}});
        for (short c : {kDeRossi, kBianchi, kVerdi})
            cartella(*r.CursoreCartelle, c, 0);
        clinica(*r.CursoreClinica, kDeRossi, 0, "11");
        clinica(*r.CursoreClinica, kDeRossi, 0, "21");
        movimento(*r.CursoreContab, kDeRossi, 0);
    }
    void TearDown() override
    {
        finestre_.clear();
        ArchivioFixture::TearDown();
    }

    // Settings a test adds to the local file (before the settings object starts).
    virtual std::string impostazioniExtra() const { return {}; }
    // [Rete] "Attiva": multi-user mode unless a test shares the folder without it.
    virtual bool inRete() const { return true; }
    std::filesystem::path cartellaUtente() const { return root_ / "utente"; }

    // A folder window over `fileDB` with records of its own (the first one over the shared ones).
    TLayWindow& finestra(TFileDB* fileDB = nullptr)
    {
        auto an = std::make_unique<TAnStruct>();
        auto anF = std::make_unique<TAnStructFiscale>();
        ContestoCartelle c;
        c.fileDB = fileDB ? fileDB : fileDB_.get();
        c.an = finestre_.empty() ? core::_AnStruct.get() : an.get();
        c.anF = finestre_.empty() ? core::_AnStructF.get() : anF.get();
        c.caricaTimer = caricaTimer_;
        c.codici = codici_;
        finestre_.push_back({std::move(an), std::move(anF), std::make_unique<TLayWindow>(c)});
        return *finestre_.back().w;
    }

    // Another workstation with archive "ROSSI" open on a session of its own; `host` its machine's name.
    struct Postazione
    {
        std::unique_ptr<engine::Session> sessione;
        engine::Session* db = nullptr;
        std::unique_ptr<TFileDB> fileDB;
    };
    std::unique_ptr<Postazione> postazione(const std::string& utente = "altro", const std::string& host = {})
    {
        auto p = std::make_unique<Postazione>();
        p->sessione = altraPostazione(utente, host);
        if (!p->sessione) return nullptr;
        p->db = p->sessione.get();
        p->fileDB = std::make_unique<TFileDB>(&p->db);
        if (!p->fileDB->AggiungiFileDB(archivio("ROSSI"))) return nullptr;
        return p;
    }

    // The context of a folder window over the fixture's archives and the shared records.
    ContestoCartelle contesto() const
    {
        ContestoCartelle c;
        c.fileDB = fileDB_.get();
        c.an = core::_AnStruct.get();
        c.anF = core::_AnStructF.get();
        return c;
    }

    static core::TRicercaStruct hit(const std::string& cognome, const std::string& nome, short codice)
    {
        core::TRicercaStruct r;
        r.Cognome = cognome;
        r.Nome = nome;
        r.Codice = codice;
        return r;
    }
    // A search dialog that finds `cognome` and chooses its first hit (as the user does).
    static bool scegli(core::TRicercaDialog& d, const std::string& cognome)
    {
        d.SetupWindow();
        d.Cognome = cognome;
        d.Ricerca();
        if (d.Risultati().empty()) return false;
        d.SelezionaRisultato(0);
        return d.CanClose();
    }
    // Opens and locks a patient of the archive, as the search does after OK.
    void apri(TLayWindow& w, const std::string& cognome, const std::string& nome, short codice, short n = 0)
    {
        ASSERT_TRUE(w.ApriPaziente(hit(cognome, nome, codice), n));
        w.BloccaPaziente();
    }

    short archivio_ = 0;
    ModuloTimer::Caricatore caricaTimer_;
    core::TFileDBCod* codici_ = nullptr; // the price list the windows get (none by default)
    struct Finestra
    {
        std::unique_ptr<TAnStruct> an;
        std::unique_ptr<TAnStructFiscale> anF;
        std::unique_ptr<TLayWindow> w;
    };
    std::vector<Finestra> finestre_;
};

} // namespace clinora::folder::test
