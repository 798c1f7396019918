// Shared by the main program's tests: a working folder prepared as `make run` prepares it, in a
// temporary folder of the test's own (the registry hives, the engine's configuration and the runtime
// folder of the windows' sockets too), the current folder moved there, the scripted user interface,
// stand-ins for the frame's window, the work areas and the neighbours, and the program's process-wide
// state put back after each test.
#pragma once

#include "app/shell/Finestre.h"
#include "app/shell/LiteApp.h"
#include "app/shell/Messaggi.h"
#include "app/shell/PreparaDati.h"
#include "app/shell/Programma.h"
#include "app/shell/SDIDecFrame.h"
#include "app/shell/Servizi.h"
#include "core/DatabaseAn.h"
#include "core/Globali.h"
#include "core/PrezziStruct.h"
#include "dbkit/CreaTabelle.h"
#include "dbkit/FileIni.h"
#include "dbkit/MotoreDB.h"
#include "platform/ipc/tests/IpcTestSupport.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ExpectedBox.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace clinora::shell::test {

// A status list that keeps its lines.
class ListaFinta final : public core::TListBox
{
public:
    explicit ListaFinta(std::shared_ptr<std::vector<std::string>> righe) : righe_(std::move(righe)) {}
    void ClearList() override { righe_->clear(); }
    int AddString(std::string_view t) override
    {
        righe_->emplace_back(t);
        return static_cast<int>(righe_->size()) - 1;
    }
    void SetItemData(int, core::ItemData) override {}
    int GetCount() const override { return static_cast<int>(righe_->size()); }
    std::string GetString(int i) const override { return righe_->at(static_cast<std::size_t>(i)); }
    core::ItemData GetItemData(int) const override { return 0; }
    int GetSelIndex() const override { return -1; }
    void SetSelIndex(int) override {}

private:
    std::shared_ptr<std::vector<std::string>> righe_;
};

// The frame's window, recording what the logic asks of it.
class FinestraFinta final : public FinestraPrincipale
{
public:
    explicit FinestraFinta(SDIDecFrame& frame) : frame_(frame) {}
    ui::Owner Owner() const override { return {}; }
    void ImpostaClient(AreaLavoro* area) override { client = area; }
    void ImpostaTitolo(const std::string& t) override { titolo = t; }
    void Mostra(bool m) override
    {
        mostrata = true;
        massimizzata = m;
        if (alMostrare) alMostrare();
    }
    void Nascondi() override { ++nascosta; }
    void Ripristina() override { ++ripristinata; }
    void PortaInPrimoPiano(const std::string&) override { ++davanti; }
    PosizioneFinestra Posizione() const override { return posizione; }
    void ImpostaPosizione(const PosizioneFinestra& p) override
    {
        posizione = p;
        posizioneImpostata = true;
    }
    void Chiudi() override { chiusa = frame_.Chiusura(); }
    std::unique_ptr<core::TListBox> FinestraRistruttura() override
    {
        ++finestreRistruttura;
        return std::make_unique<ListaFinta>(righeRistruttura);
    }

    AreaLavoro* client = nullptr;
    std::string titolo;
    bool mostrata = false, massimizzata = false, chiusa = false, posizioneImpostata = false;
    int nascosta = 0, ripristinata = 0, davanti = 0, finestreRistruttura = 0;
    PosizioneFinestra posizione;
    std::shared_ptr<std::vector<std::string>> righeRistruttura = std::make_shared<std::vector<std::string>>();
    std::function<void()> alMostrare;

private:
    SDIDecFrame& frame_;
};

// A work area recording what it is asked.
struct RegistroArea
{
    int chiusure = 0; // CanClose asked
    std::vector<std::string> appuntamenti, badge;
    std::vector<int> comandi;
    int ricariche = 0;
    std::vector<std::string> avvisiImmagini; // notices of the photo archive
    std::vector<int> programmiUtente;        // user programs run
};

class AreaFinta final : public AreaLavoro
{
public:
    AreaFinta(TipoArea tipo, std::shared_ptr<RegistroArea> registro, bool consente = true)
        : tipo_(tipo), registro_(std::move(registro)), consente_(consente)
    {
    }
    TipoArea Tipo() const override { return tipo_; }
    ui::Owner Finestra() const override { return {}; }
    bool CanClose() override
    {
        ++registro_->chiusure;
        return consente_;
    }
    void CercaPaziente(std::string_view t) override { registro_->appuntamenti.emplace_back(t); }
    bool RicercaCodice(std::string_view b) override
    {
        registro_->badge.emplace_back(b);
        return true;
    }
    bool Comando(int id) override
    {
        registro_->comandi.push_back(id);
        return id < 1000; // the area's own commands in these tests
    }
    std::optional<std::string> SfondoGrafico() const override { return sfondo; }
    bool RicaricaZone() override
    {
        ++registro_->ricariche;
        return true;
    }
    std::optional<PazienteCorrente> PazienteEsterno() const override { return paziente; }
    void AvvisoImmagini(std::string_view dati) override { registro_->avvisiImmagini.emplace_back(dati); }
    void ProgrammaUtente(int n) override { registro_->programmiUtente.push_back(n); }
    bool ProgrammaUtenteAbilitato(int n) const override { return n < programmiAbilitati; }
    std::optional<std::string> sfondo;
    std::optional<PazienteCorrente> paziente;
    int programmiAbilitati = 0;

private:
    TipoArea tipo_;
    std::shared_ptr<RegistroArea> registro_;
    bool consente_;
};

// A desktop that carries out no command of its own, as the program's does: every command goes on to the
// frame and the application.
class DesktopNeutro final : public AreaLavoro
{
public:
    TipoArea Tipo() const override { return TipoArea::Desktop; }
    ui::Owner Finestra() const override { return {}; }
};

class ShellFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root_ = clinora::test::uniqueTempPath("clinora-shell");
        std::filesystem::create_directories(root_);
        hives_.emplace(root_ / "config", root_ / "machine.ini");
        motore_.emplace("CLINORA_ENGINE_CONFIG", (root_ / "engine.cfg").string());
        runtime_.emplace();
        std::error_code ec;
        cartellaPrima_ = std::filesystem::current_path(ec);
        const EsitoPreparazione esito = PreparaCartellaDati(studio());
        ASSERT_TRUE(esito.ok) << esito.errore;
        std::filesystem::current_path(studio());
        finestrePrima_ = finestre();
        finestre() = Finestre{};
        finestre().frame = [this](SDIDecFrame& frame, const OpzioniBarre& barre) {
            auto f = std::make_unique<FinestraFinta>(frame);
            finestra_ = f.get();
            barre_ = barre;
            if (allaFinestra) allaFinestra(*f);
            return std::unique_ptr<FinestraPrincipale>(std::move(f));
        };
        finestre().desktop = [this] { return std::make_unique<AreaFinta>(TipoArea::Desktop, desktop_); };
        programma().cartellaProgramma = root_ / "bin";
    }

    void TearDown() override
    {
        app_.reset();
        // The price summary points at this test's user interface, which goes with the test.
        core::_PrezziStruct.reset();
        InstallaServizioAgenda({});
        InstallaServizioManutenzione({RistrutturaFileMinimo, nullptr});
        InstallaCreaCollegamenti({});
        finestre() = finestrePrima_;
        dbkit::DestroyMotoreDB();
        dbkit::dropFileIni();
        azzeraProgramma();
        std::error_code ec;
        std::filesystem::current_path(cartellaPrima_, ec);
        runtime_.reset();
        motore_.reset();
        hives_.reset();
        std::filesystem::remove_all(root_, ec);
    }

    // The desktop becomes DesktopNeutro, so that the catalogue's commands reach the application.
    void desktopNeutro()
    {
        finestre().desktop = [] { return std::make_unique<DesktopNeutro>(); };
    }
    std::filesystem::path studio() const { return root_ / "studio"; }
    // The standard price list emptied of the prepared example codes, as a user may leave it (before
    // the program starts).
    void listinoVuoto() const
    {
        dbkit::IniziaFileIni(studio().string(), dbkit::HiveRootDir::SoloUtente);
        ASSERT_TRUE(dbkit::ApriMotoreDB(false));
        EXPECT_TRUE(dbkit::CreaCodici((studio() / "codici" / kListinoIniziale).string(), *dbkit::GetphDb(),
                                      dbkit::Sovrascrivi::Si));
        dbkit::DestroyMotoreDB();
        dbkit::dropFileIni();
    }
    profile::IniFile ini() const { return profile::IniFile(studio() / "ordiva.ini"); }
    void scrivi(std::string_view sezione, std::string_view chiave, std::string_view valore) const
    {
        ASSERT_TRUE(ini().writeString(sezione, chiave, valore));
    }

    // The application object started in this process as the entry point starts it (settings object,
    // password, windows, engine, standard files), without its message loop.
    void avvia(std::vector<std::string> argomenti = {"Clinora"})
    {
        dbkit::IniziaFileIni();
        programma().cartellaAvvio = studio();
        app_ = std::make_unique<liteApp>(std::move(argomenti));
        ASSERT_TRUE(app_->InitInstance());
        ASSERT_NE(app_->Finestra(), nullptr);
    }
    // Drops the application object and the process's state, as at the end of a run, for another start.
    void riavvia()
    {
        app_.reset();
        finestra_ = nullptr;
        azzeraProgramma();
        dbkit::DestroyMotoreDB();
        dbkit::dropFileIni();
        programma().cartellaProgramma = root_ / "bin";
    }
    // The settings object's own form of the working folder ("\tmp\...\studio").
    static std::string cartellaImpostazioni() { return dbkit::cFileIni()->currentFolder(); }
    SDIDecFrame& frame() { return *app_->Frame(); }

    // A patient saved in open archive `n`.
    void paziente(short n, std::string cognome, std::string nome, std::string badge = {},
                  std::string cell = {}, std::int16_t sms = 0)
    {
        core::TCursori& a = *programma().fileDB.Archivi.at(static_cast<std::size_t>(n));
        core::TAnStruct an;
        an.Cognome = std::move(cognome);
        an.Nome = std::move(nome);
        an.Badge = std::move(badge);
        an.TelCell = std::move(cell);
        an.SMS = sms;
        an.Indirizzo = "Via Roma 1";
        an.Citta = "Torino";
        core::TAnStruct rec;
        core::TAnStructFiscale recF;
        core::DatabaseAn accesso(&rec, &recF, &a.CursoreAn, &a.BufferAn);
        ASSERT_TRUE(accesso.SalvaAnagrafica(an, core::TAnStructFiscale{}, ++codice_));
    }

    // A second archive "dati\<nome>.db", created and opened.
    short secondoArchivio(const std::string& nome)
    {
        const std::string p = (studio() / "dati" / (nome + ".db")).string();
        EXPECT_TRUE(core::CreaFileDB(p, *dbkit::GetphDb()));
        EXPECT_TRUE(programma().fileDB.AggiungiFileDB(p));
        return static_cast<short>(programma().fileDB.Archivi.size() - 1);
    }

    std::filesystem::path root_;
    std::optional<clinora::test::RedirectedRegistry> hives_;
    std::optional<clinora::test::ScopedEnv> motore_;
    std::optional<ipctest::RuntimeSandbox> runtime_;
    std::filesystem::path cartellaPrima_;
    Finestre finestrePrima_;
    ui::ScriptedUi ui_;
    std::unique_ptr<liteApp> app_;
    FinestraFinta* finestra_ = nullptr;
    OpzioniBarre barre_;
    std::function<void(FinestraFinta&)> allaFinestra;
    std::shared_ptr<RegistroArea> desktop_ = std::make_shared<RegistroArea>();
    short codice_ = 0;
};

} // namespace clinora::shell::test
