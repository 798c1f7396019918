// Patient archives of the summaries' tests: archives in a temporary folder with their clinical, folders
// and accounting tables in the suite's layouts, rows put in by field name, the ordiva.ini of a host
// folder, and a session over it all.
#pragma once

#include "platform/engine/Cursor.h"
#include "platform/engine/Record.h"
#include "plugins/common/IniSetup.h"
#include "plugins/summaries/DatiGenForm.h"
#include "plugins/summaries/TabelleArchivio.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TabelleFixture.h"

#include <chrono>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace clinora::summaries::test {

inline report::Date giorno(int dd, int mm, int yyyy)
{
    return report::Date{std::chrono::year(yyyy), std::chrono::month(static_cast<unsigned>(mm)),
                        std::chrono::day(static_cast<unsigned>(dd))};
}

// A field's value as a row is put in: a date becomes the engine's day number.
inline engine::Value valore(report::Date d)
{
    return engine::Value{GiornoMotore(d)};
}
inline engine::Value valore(const char* s)
{
    return engine::Value{std::string(s)};
}
inline engine::Value valore(int v)
{
    return engine::Value{std::int64_t{v}};
}
inline engine::Value valore(double v)
{
    return engine::Value{v};
}

using Campi = std::vector<std::pair<std::string, engine::Value>>;

class ArchiviDiProva : public dbkit::test::SessioneDiProva
{
protected:
    // The user's registry (grid layouts) in the test's folder too.
    void SetUp() override
    {
        dbkit::test::SessioneDiProva::SetUp();
        config_.emplace("XDG_CONFIG_HOME", (cartella() / "config").string());
    }
    void TearDown() override
    {
        config_.reset();
        dbkit::test::SessioneDiProva::TearDown();
    }

    // An archive "dati/<nome>.db" (its registry table) with those of its companion tables that are
    // asked for.
    std::string archivio(const std::string& nome, bool clinica = true, bool cartelle = true,
                         bool contab = true)
    {
        const std::string p = percorso("dati/" + nome + ".db");
        creaTabella(p, dbkit::test::kAnagraficaAttesa);
        if (clinica) creaTabella(TabellaCompagna(p, "clinica"), dbkit::test::kClinicaAttesa);
        if (cartelle) creaTabella(TabellaCompagna(p, "cartelle"), dbkit::test::kCartelleAttese);
        if (contab) creaTabella(TabellaCompagna(p, "contab"), dbkit::test::kContabilitaAttesa);
        archivi_.push_back({std::to_string(archivi_.size()) + "=" + p, true});
        return p;
    }
    // An archive whose registry has the suite's primary key (Cognome, Nome, Codice Cliente), as rows
    // written under their record lock need, with its folders and accounting tables.
    std::string archivioConChiave(const std::string& nome)
    {
        const std::string p = percorso("dati/" + nome + ".db");
        creaTabella(p, dbkit::test::kAnagraficaAttesa, {{"Cog/Nom/Cod", {1, 2, 3}, true, true}});
        creaTabella(TabellaCompagna(p, "cartelle"), dbkit::test::kCartelleAttese);
        creaTabella(TabellaCompagna(p, "contab"), dbkit::test::kContabilitaAttesa);
        archivi_.push_back({std::to_string(archivi_.size()) + "=" + p, true});
        return p;
    }
    const std::vector<Archivio>& archivi() const { return archivi_; }
    std::vector<Archivio>& archivi() { return archivi_; }

    // Appends a row to `tabella` with the fields given (the others blank).
    void riga(const std::string& tabella, const Campi& campi)
    {
        std::unique_ptr<engine::Cursor> c;
        ASSERT_EQ(db()->openTable(tabella, &c), engine::rc::Ok) << engine::lastError().text;
        engine::Record r = c->makeRecord();
        r.clear();
        for (const auto& [nome, v] : campi) {
            const int n = r.fieldNumber(nome);
            ASSERT_GT(n, 0) << nome;
            ASSERT_EQ(r.put(n, v), engine::rc::Ok) << nome;
        }
        ASSERT_EQ(c->append(r), engine::rc::Ok) << engine::lastError().text;
    }
    void clinica(const std::string& archivio, const Campi& campi)
    {
        riga(TabellaCompagna(archivio, "clinica"), campi);
    }
    void inCartelle(const std::string& archivio, const Campi& campi)
    {
        riga(TabellaCompagna(archivio, "cartelle"), campi);
    }
    void contab(const std::string& archivio, const Campi& campi)
    {
        riga(TabellaCompagna(archivio, "contab"), campi);
    }

    void paziente(const std::string& archivio, int codice, const char* cognome, const char* nome)
    {
        riga(archivio,
             {{"Codice Cliente", valore(codice)}, {"Cognome", valore(cognome)}, {"Nome", valore(nome)}});
    }

    // A text field of the registry row of patient `codice` ("<nessuno>" when there is none).
    std::string testoAnagrafica(const std::string& archivio, int codice, const std::string& campo)
    {
        std::unique_ptr<engine::Cursor> c;
        EXPECT_EQ(db()->executeDirect("SELECT " + NomeSql(campo) + " FROM " + NomeSql(archivio) +
                                          " WHERE \"Codice Cliente\" = ?",
                                      {engine::Value{std::int64_t{codice}}}, &c),
                  0);
        if (!c) return "<nessuno>";
        engine::Record r = c->makeRecord();
        return c->next(&r) == 0 ? TestoDi(r, 1) : "<nessuno>";
    }

    // The settings of a host folder with this ordiva.ini.
    plugins::TClIniSetup impostazioni(const std::string& ini)
    {
        const auto host = cartella() / "Suite";
        std::filesystem::create_directories(host);
        std::ofstream(host / "ordiva.ini", std::ios::binary | std::ios::trunc) << ini;
        return plugins::TClIniSetup(true, {host, cartella()});
    }

private:
    std::optional<clinora::test::ScopedEnv> config_;
    std::vector<Archivio> archivi_;
};

} // namespace clinora::summaries::test
