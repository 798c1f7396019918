// A practice for the movement tests: a host folder with its ordiva.ini (three archives, the cash and
// bank accounts, the accounts and one operator), each archive's accounting table, a session on it, the
// period window's logic and the movements register over it, and a user interface that keeps every box.
#pragma once

#include "plugins/summaries/DatiGenForm.h"
#include "plugins/summaries/Movimento.h"
#include "plugins/summaries/RegistroMovimenti.h"
#include "plugins/summaries/tests/StudioProva.h"

#include "platform/engine/Engine.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TabelleFixture.h"
#include "tests/support/TestSession.h"

#include <gtest/gtest.h>

#include <functional>

namespace clinora::summaries::test {

namespace fs = std::filesystem;

using prova::d;

inline Money euro(double v)
{
    return Money::fromDouble(v);
}

// One row as a test writes it.
struct Riga
{
    Riga(int tipo_ = kUscita, Date data_ = d(15, 3, 2026), double importo_ = 10,
         std::optional<int> cassa_ = 0, std::optional<int> giro_ = std::nullopt,
         std::string descrizione_ = "prova", std::string valuta_ = "E", double iva_ = 0)
        : tipo(tipo_), data(data_), importo(importo_), cassa(cassa_), giro(giro_),
          descrizione(std::move(descrizione_)), valuta(std::move(valuta_)), iva(iva_)
    {
    }
    int tipo = kUscita;
    Date data = d(15, 3, 2026);
    double importo = 10;
    std::optional<int> cassa = 0;
    std::optional<int> giro;
    std::string descrizione = "prova";
    std::string valuta = "E";
    double iva = 0;
};

// A document or due item as a test writes it, with the name written on it.
struct Documento
{
    Documento(int tipo_, Date data_, std::string numero_, double importo_, int codice_ = 1,
              bool pagato_ = false, std::string valuta_ = "E")
        : tipo(tipo_), data(data_), numero(std::move(numero_)), importo(importo_), codice(codice_),
          pagato(pagato_), valuta(std::move(valuta_))
    {
    }
    int tipo;
    Date data;
    std::string numero;
    double importo;
    int codice;
    bool pagato;
    std::string valuta;
    std::string cognome = "DOC";
    std::string nome;
    double importoIva = 0;
    bool inScadenza = false;
};

class Pratica : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(host_ / "dati" / "contab");
        sessione_ = clinora::test::startTestSession(tmp_ / "lock", tmp_ / "privata");
        ASSERT_TRUE(sessione_);
        for (const char* nome : {"ROSSI.db", "VERDI.db", "BIANCHI.db"})
            creaContab(contab(nome));
        periodo_ = std::make_unique<TDatiGenForm>(
            true, TDatiGenForm::Ambiente{[] { return d(15, 3, 2026); }, {host_, tmp_.path()}});
        periodo_->ImpostaPeriodo(d(10, 3, 2026), d(20, 3, 2026));
        registro_ = std::make_unique<TRegistroMovimenti>(*sessione_, *periodo_);
        registro_->CaricaListe(periodo_->IniSetup);
    }
    void TearDown() override
    {
        registro_.reset();
        periodo_.reset();
        clinora::test::stopTestSession(sessione_);
    }

    // An entry dialog with the register's lists of codes.
    void prepara(TRegistrazioneDlg& dlg) { registro_->Sigle.Associa(dlg); }

    std::string archivio(const std::string& nome) const { return (host_ / "dati" / nome).string(); }
    std::string contab(const std::string& nome) const { return (host_ / "dati" / "contab" / nome).string(); }

    // A table of the suite's layout, its primary index on its first three fields.
    void creaTabella(const std::string& p, const std::vector<dbkit::test::CampoAtteso>& campi)
    {
        engine::TableDesc t;
        t.path = p;
        for (const auto& c : campi)
            t.fields.push_back({0, c.nome, c.tipo, c.larghezza, {}});
        engine::IndexDesc ix;
        ix.name = "primario";
        ix.fields = {1, 2, 3};
        ix.primary = ix.unique = true;
        t.indexes = {ix};
        ASSERT_EQ(sessione_->createTable(t, true), 0) << engine::lastError().text;
    }
    void creaContab(const std::string& p) { creaTabella(p, dbkit::test::kContabilitaAttesa); }

    // Appends `m` to the archive's accounting table, with what `altro` puts in the row besides; its Auto.
    std::int32_t aggiungi(const std::string& nome, const Movimento& m, engine::Session* s = nullptr,
                          const std::function<void(engine::Record&)>& altro = {})
    {
        std::unique_ptr<engine::Cursor> c;
        EXPECT_EQ((s ? s : sessione_.get())->openTable(contab(nome), &c), 0);
        if (!c) return 0;
        engine::Record rec = c->makeRecord();
        EXPECT_TRUE(ScriviMovimento(m, rec));
        if (altro) altro(rec);
        EXPECT_EQ(c->append(rec), 0) << engine::lastError().text;
        EXPECT_EQ(c->getRecord(&rec), 0);
        return LeggiMovimento(rec).Auto;
    }

    // Appends `r` to the archive's accounting table; its Auto.
    std::int32_t scrivi(const std::string& nome, const Riga& r, engine::Session* s = nullptr)
    {
        Movimento m;
        m.Tipo = r.tipo;
        m.Data = r.data;
        m.Importo = euro(r.importo);
        m.ImportoTasse = m.ImportoIva = Money{};
        m.ImportoRA = euro(r.iva);
        m.CassaBanca = r.cassa;
        m.BancaGiro = r.giro;
        m.Descrizione = r.descrizione;
        m.Valuta = r.valuta;
        return aggiungi(nome, m, s);
    }

    // The archives' registry tables, ROSSI's with a client (1, BIANCHI ANNA) and a supplier (-3,
    // FORNITURE SRL, account A1, cash or bank 1).
    void conAnagrafiche()
    {
        for (const char* nome : {"ROSSI.db", "VERDI.db", "BIANCHI.db"})
            creaTabella(archivio(nome), dbkit::test::kAnagraficaAttesa);
        anagrafica("ROSSI.db", 1, "BIANCHI", "ANNA");
        anagrafica("ROSSI.db", -3, "FORNITURE SRL", "", "A1", "1");
    }

    // A row of the archive's registry table.
    void anagrafica(const std::string& archivio_, int codice, const std::string& cognome,
                    const std::string& nome, const std::string& conto = "", const std::string& grafico = "")
    {
        std::unique_ptr<engine::Cursor> c;
        ASSERT_EQ(sessione_->openTable(archivio(archivio_), &c), 0);
        engine::Record r = c->makeRecord();
        ASSERT_EQ(r.putString(r.fieldNumber("Cognome"), cognome), 0);
        ASSERT_EQ(r.putString(r.fieldNumber("Nome"), nome), 0);
        ASSERT_EQ(r.putInt(r.fieldNumber("Codice Cliente"), codice), 0);
        ASSERT_EQ(r.putString(r.fieldNumber("Conto"), conto), 0);
        ASSERT_EQ(r.putString(r.fieldNumber("Grafico"), grafico), 0);
        ASSERT_EQ(c->append(r), 0);
    }

    // Appends `doc` to the archive's accounting table; its Auto.
    std::int32_t documento(const std::string& archivio_, const Documento& doc)
    {
        Movimento m;
        m.CodiceCliente = doc.codice;
        m.Tipo = doc.tipo;
        m.Data = doc.data;
        m.Importo = euro(doc.importo);
        m.ImportoTasse = m.ImportoRA = Money{};
        m.ImportoIva = euro(doc.importoIva);
        m.Valuta = doc.valuta;
        return aggiungi(archivio_, m, nullptr, [&doc](engine::Record& r) {
            EXPECT_EQ(r.putString(r.fieldNumber("Numero"), doc.numero), 0);
            EXPECT_EQ(r.putBool(r.fieldNumber("Pagato"), doc.pagato), 0);
            EXPECT_EQ(r.putBool(r.fieldNumber("InScadenza"), doc.inScadenza), 0);
            EXPECT_EQ(r.putString(r.fieldNumber("Cognome"), doc.cognome), 0);
            EXPECT_EQ(r.putString(r.fieldNumber("Nome"), doc.nome), 0);
        });
    }

    // Every row of the archive's accounting table, in key order.
    std::vector<Movimento> righe(const std::string& nome)
    {
        std::vector<Movimento> out;
        std::unique_ptr<engine::Cursor> c;
        EXPECT_EQ(sessione_->openTable(contab(nome), &c), 0);
        if (!c) return out;
        engine::Record rec = c->makeRecord();
        while (c->next(&rec) == 0)
            out.push_back(LeggiMovimento(rec));
        return out;
    }

    // The dates of the rows, as "dd/mm" texts in key order.
    std::vector<std::string> date(const std::string& nome)
    {
        std::vector<std::string> out;
        for (const Movimento& m : righe(nome))
            out.push_back(TestoData(*m.Data).substr(0, 5));
        return out;
    }

    prova::Studio studio_{"[Valuta]\nlire=0\n[File]\n0=ROSSI.db\n1=VERDI.db\n2=BIANCHI.db\n"
                          "[Descrizione casse]\n0=Cassa\n1=Banca\n"
                          "[Conti Costo]\nA1=Affitto\n[Conti ricavo]\nR1=Ricavi\n"
                          "[Operatori]\n0=00 - Medico 1\n"};
    const clinora::test::TempFolder& tmp_ = studio_.tmp;
    const fs::path& host_ = studio_.host;
    clinora::test::RecordingUi ui_;
    std::unique_ptr<engine::Session> sessione_;
    std::unique_ptr<TDatiGenForm> periodo_;
    std::unique_ptr<TRegistroMovimenti> registro_;
};

} // namespace clinora::summaries::test
