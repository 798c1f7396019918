// A host folder for the suppliers' window: its ordiva.ini, one archive with its registry and
// accounting tables, a user registry of its own, an engine session and a clock.
#pragma once

#include "dbkit/CreaTabelle.h"
#include "dbkit/Data.h"
#include "platform/engine/Engine.h"
#include "platform/registry/Registry.h"
#include "plugins/suppliers/ClFornMain.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace clinora::suppliers::test {

namespace fs = std::filesystem;

// Builds a time point from local wall-clock time. The struct counts years from 1900 and months
// from 0, so locale(2026, 12, 23) fills in 126 and 11 and gives noon on 23 December.
inline std::chrono::system_clock::time_point locale(int anno, int mese, int giorno, int ora = 12,
                                                    int minuti = 0, int secondi = 0)
{
    std::tm t{};
    t.tm_year = anno - 1900;
    t.tm_mon = mese - 1;
    t.tm_mday = giorno;
    t.tm_hour = ora;
    t.tm_min = minuti;
    t.tm_sec = secondi;
    // A negative value lets mktime decide whether summer time applies on that date. With 0, a
    // summer hour would come out shifted wherever summer time is in use.
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

// Takes the day first, while locale above takes the year first: d(10, 3, 2026) is 10 March.
inline Date d(int giorno, int mese, int anno)
{
    return Date{std::chrono::year(anno), std::chrono::month(unsigned(mese)),
                std::chrono::day(unsigned(giorno))};
}

// Creates the parent folders first, because an ofstream does not create them. An existing file is
// replaced, and binary mode keeps the line ends exactly as given.
inline void scrivi(const fs::path& file, const std::string& testo)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << testo;
}

// One row for the accounting table. Tests fill it by position, as in {-1, 9, d(10, 3, 2026), 1000,
// "E", false, "F1"}, and the fields left out keep their defaults, so reordering fields changes the
// meaning of existing rows.
struct Riga
{
    int codice = -1;
    // In these tests 9 is a document still to pay, 7 a paid one, 8 a payment and 2 a due date.
    int tipo = 9;
    Date data = d(10, 3, 2026);
    double importo = 0;
    std::string valuta = "E";
    bool pagato = false;
    std::string numero = {};
    double tasse = 0, iva = 0, ra = 0;
    bool inScadenza = false;
};

// The order of the members matters: config and host are initialised from tmp, so tmp must stay
// declared first. Destruction runs backwards, so the folder outlives what was built on it.
class Fornitori : public ::testing::Test
{
protected:
    clinora::test::TempFolder tmp;
    clinora::test::ScopedEnv config{"XDG_CONFIG_HOME", (tmp / "config").string()};
    fs::path host = tmp / "Suite";
    // Read through the clock in ambiente() at the moment of the call, so a test can change it
    // before it builds a window.
    std::chrono::system_clock::time_point adesso = locale(2026, 12, 23);
    std::unique_ptr<engine::Session> sessione;

    void SetUp() override
    {
        // The first archive is a bare name and the second a full path, so both forms are read. The
        // remaining sections fill the lists that the tests read back.
        scrivi(host / "ordiva.ini", "[Rete]\nAttiva=0\n"
                                    "[File]\n0=FORN.db\n1=" +
                                        (host / "dati" / "ALTRO.db").string() +
                                        "\n"
                                        "[Descrizione casse]\n0=Cassa\n1=Banca\n"
                                        "[Conti Costo]\nAF=Affitto\n"
                                        "[Conti ricavo]\nVE=Vendite\n"
                                        "[Operatori]\n0=AB - Rossi Mario\n1=CD - Bianchi\n");
        // Must come before the archives, which are created through this session.
        sessione = clinora::test::startTestSession(tmp / "lock", tmp / "privata");
        ASSERT_NE(sessione, nullptr);
        archivio("FORN.db");
        archivio("ALTRO.db");
    }

    void TearDown() override { clinora::test::stopTestSession(sessione); }

    std::string percorso(const std::string& nome) const { return (host / "dati" / nome).string(); }

    // An archive is a pair of tables with the same file name: the registry in dati and the
    // accounting in dati/contab. The inner folder is made first, and that creates dati as well.
    void archivio(const std::string& nome)
    {
        fs::create_directories(host / "dati" / "contab");
        ASSERT_TRUE(dbkit::CreaAnagrafica(percorso(nome), sessione.get()));
        ASSERT_TRUE(
            dbkit::CreaContabilita(dbkit::PercorsoInSottocartella(percorso(nome), "contab"), sessione.get()));
    }

    // Adds a supplier to the registry table. An empty conto or cassa is not written at all, so the
    // field stays unset and tests can tell a supplier without defaults.
    void fornitore(int codice, const std::string& cognome, const std::string& conto = {},
                   const std::string& cassa = {}, const std::string& nome = "FORN.db")
    {
        std::unique_ptr<engine::Cursor> c;
        ASSERT_EQ(sessione->openTable(percorso(nome), &c), 0);
        engine::Record r = c->makeRecord();
        ASSERT_EQ(r.putString(r.fieldNumber("Cognome"), cognome), 0);
        ASSERT_EQ(r.putInt(r.fieldNumber("Codice Cliente"), codice), 0);
        if (!conto.empty()) {
            ASSERT_EQ(r.putString(r.fieldNumber("Conto"), conto), 0);
        }
        // The supplier's default till is kept in the field "Grafico"; a new payment takes its
        // "Cassa Banca" from there.
        if (!cassa.empty()) {
            ASSERT_EQ(r.putString(r.fieldNumber("Grafico"), cassa), 0);
        }
        ASSERT_EQ(c->insert(r), 0);
    }

    // Opens the accounting table with a cursor of its own. It uses EXPECT because the ASSERT
    // macros need a function returning void, so the caller checks the result for null.
    std::unique_ptr<engine::Cursor> contab(const std::string& nome = "FORN.db")
    {
        std::unique_ptr<engine::Cursor> c;
        EXPECT_EQ(sessione->openTable(dbkit::PercorsoInSottocartella(percorso(nome), "contab"), &c), 0);
        return c;
    }

    // Inserts straight through the engine, behind any open window. A window that has already
    // loaded its rows needs another CambioArchivio() to show the new one.
    void riga(const Riga& g, const std::string& nome = "FORN.db")
    {
        auto c = contab(nome);
        ASSERT_NE(c, nullptr);
        engine::Record r = c->makeRecord();
        const auto n = [&](const char* campo) { return r.fieldNumber(campo); };
        ASSERT_EQ(r.putInt(n("Codice Cliente"), g.codice), 0);
        ASSERT_EQ(r.putInt(n("Numero Cartella"), 0), 0);
        ASSERT_EQ(r.putInt(n("Tipo"), g.tipo), 0);
        ASSERT_EQ(r.putDate(n("Data"), GiornoMotore(g.data)), 0);
        ASSERT_EQ(r.putDouble(n("Importo"), g.importo), 0);
        ASSERT_EQ(r.putDouble(n("Importo Tasse"), g.tasse), 0);
        ASSERT_EQ(r.putDouble(n("ImportoIva"), g.iva), 0);
        ASSERT_EQ(r.putDouble(n("ImportoRA"), g.ra), 0);
        // An empty currency stays unwritten, which is how an amount in lire is stored.
        if (!g.valuta.empty()) {
            ASSERT_EQ(r.putString(n("Valuta"), g.valuta), 0);
        }
        if (!g.numero.empty()) {
            ASSERT_EQ(r.putString(n("Numero"), g.numero), 0);
        }
        ASSERT_EQ(r.putBool(n("Pagato"), g.pagato), 0);
        ASSERT_EQ(r.putBool(n("InScadenza"), g.inScadenza), 0);
        ASSERT_EQ(c->insert(r), 0);
    }

    // The clock captures this fixture and the session is passed as a plain pointer, so a window
    // built from it must not be used once the fixture is gone.
    TClFornMain::Ambiente ambiente()
    {
        return {host, sessione.get(), [this] { return adesso; }};
    }
};

} // namespace clinora::suppliers::test
