// What opening a patient reads once: the registry row the search found serves the load that follows it,
// the last folder of the walk is taken from the walk, memos that came with a row are taken from its
// record, and a folder with more entries than one read brings is read whole. Each shortcut must give
// what a read of the table gives.
#include "core/Database.h"
#include "core/DatabaseAn.h"
#include "core/DatabaseCartelle.h"
#include "core/DatabaseContab.h"
#include "core/tests/ArchivioFixture.h"

#include <QTextDocument>

namespace clinora::core::test {
namespace {

namespace rc = engine::rc;
namespace cc = campoCartella;

class AperturaPaziente : public ArchivioFixture
{
protected:
    void SetUp() override
    {
        ArchivioFixture::SetUp();
        creaEApri("ROSSI");
    }
    TCursori& x() { return a(0); }
    // A field of the stored row of `c`'s table whose field 1 is `codice` and field 2 `numero`.
    std::string campoDi(engine::Cursor& c, std::int64_t codice, std::int64_t numero, int campo)
    {
        Cursore k;
        EXPECT_EQ(c.clone(&k), rc::Ok);
        EXPECT_EQ(k->resetRange(), rc::Ok);
        EXPECT_EQ(k->setToBegin(), rc::Ok);
        engine::Record r = k->makeRecord();
        while (k->next(&r) == rc::Ok)
            if (GetShortField(r, 1) == codice && GetShortField(r, 2) == numero) return GetTextField(r, campo);
        ADD_FAILURE() << "no row " << codice << "/" << numero;
        return {};
    }
};

TEST_F(AperturaPaziente, TheSearchsRowServesOneLoadAndTheNextLoadReadsTheTable)
{
    riga(*x().CursoreAn, {{1, std::string("Bianchi")},
                          {2, std::string("Anna")},
                          {3, std::int64_t{1}},
                          {12, std::string("011")}});
    riga(*x().CursoreAn, {{1, std::string("Verdi")},
                          {2, std::string("Anna")},
                          {3, std::int64_t{2}},
                          {12, std::string("022")}});
    TAnStruct p;
    TAnStructFiscale f;
    DatabaseAn acc(&p, &f, &x().CursoreAn, &x().BufferAn, db_);
    TRicercaStruct verdi, bianchi;
    verdi.Cognome = "Verdi";
    verdi.Nome = bianchi.Nome = "Anna";
    verdi.Codice = 2;
    bianchi.Cognome = "Bianchi";
    bianchi.Codice = 1;

    ASSERT_TRUE(acc.PosizionaAnagrafica(verdi));
    ASSERT_TRUE(acc.CaricaAnagrafica());
    EXPECT_EQ(p.Telefono, "022");
    // The archive's cursor stands on the row, as the search left it.
    engine::Record qui = x().CursoreAn->makeRecord();
    ASSERT_EQ(x().CursoreAn->getRecord(&qui), rc::Ok);
    EXPECT_EQ(GetTextField(qui, 1), "Verdi");

    // Changed after the load: the next load reads the row again.
    {
        Cursore k;
        ASSERT_EQ(x().CursoreAn->clone(&k), rc::Ok);
        engine::Record r = k->makeRecord();
        ASSERT_EQ(k->getRecord(&r), rc::Ok);
        ASSERT_EQ(r.putString(12, "099"), rc::Ok);
        ASSERT_EQ(k->modify(r), rc::Ok);
    }
    ASSERT_TRUE(acc.CaricaAnagrafica());
    EXPECT_EQ(p.Telefono, "099");

    // A second search replaces the first one's row; a new code drops it.
    ASSERT_TRUE(acc.PosizionaAnagrafica(verdi));
    ASSERT_TRUE(acc.PosizionaAnagrafica(bianchi));
    ASSERT_TRUE(acc.CaricaAnagrafica());
    EXPECT_EQ(p.Telefono, "011");
    ASSERT_TRUE(acc.PosizionaAnagrafica(bianchi));
    acc.SetCodice(2);
    EXPECT_FALSE(acc.CaricaAnagrafica()); // the row in hand is gone with the code: nothing is loaded
    EXPECT_EQ(p.Telefono, "");
}

TEST_F(AperturaPaziente, TheLastFolderOfTheWalkIsTheOneLoadedAndTheOneWritten)
{
    engine::Cursor& c = *x().CursoreCartelle;
    riga(c, {{1, std::int64_t{1}}, {2, std::int64_t{0}}, {cc::Preventivo, 100.0}});
    riga(c, {{1, std::int64_t{1}}, {2, std::int64_t{1}}, {cc::Preventivo, 200.0}});
    riga(c, {{1, std::int64_t{2}}, {2, std::int64_t{0}}, {cc::Preventivo, 300.0}});
    {
        DatabaseCartelle scrivi;
        scrivi.SetDB(&x().CursoreCartelle, &x().BufferCartelle);
        ASSERT_TRUE(scrivi.Cerca(1));
        for (short n : {0, 1}) {
            QTextDocument d;
            d.setPlainText(QString("note %1").arg(n));
            ASSERT_TRUE(scrivi.SalvaNoteCliniche(d, n));
        }
    }
    struct Caso
    {
        const char* nome;
        short cartella;
        bool altroGiro; // another accessor moves the same cursor back to the first folder meanwhile
        double preventivo;
    };
    for (const Caso& k : {Caso{"the last folder", 1, false, 200}, Caso{"an earlier folder", 0, false, 100},
                          Caso{"the cursor walked elsewhere", 1, true, 200}}) {
        SCOPED_TRACE(k.nome);
        DatabaseCartelle db;
        db.SetDB(&x().CursoreCartelle, &x().BufferCartelle);
        ASSERT_TRUE(db.Cerca(1));
        TCartellaRec rec;
        int n = 0;
        while (db.IsCliente(&rec, true))
            ++n;
        EXPECT_EQ(n, 2);
        if (k.altroGiro) {
            DatabaseCartelle altro;
            altro.SetDB(&x().CursoreCartelle, &x().BufferCartelle);
            ASSERT_TRUE(altro.Cerca(1));
            ASSERT_TRUE(altro.IsCliente(&rec, true));
        }
        TPrezziStruct prezzi(0, 0);
        TPrincipaleRec p;
        QTextDocument note;
        ASSERT_TRUE(db.Carica(&p, &note, &prezzi, k.cartella));
        EXPECT_DOUBLE_EQ(prezzi.Preventivo, k.preventivo);
        EXPECT_EQ(note.toPlainText().toStdString(), "note " + std::to_string(k.cartella));
        // What is written next lands on the folder loaded, and on no other.
        const std::string grafico = std::string("g") + std::to_string(k.cartella) + (k.altroGiro ? "b" : "a");
        ASSERT_TRUE(db.SetGrafico(grafico));
        EXPECT_EQ(campoDi(c, 1, k.cartella, cc::Grafico), grafico);
        EXPECT_EQ(campoDi(c, 2, 0, cc::Grafico), "");
    }
    EXPECT_EQ(campoDi(c, 1, 0, cc::Grafico), "g0a");
}

TEST_F(AperturaPaziente, AMemoTakenFromItsRecordIsWhatTheTableHolds)
{
    engine::Cursor& c = *x().CursoreContab;
    const int campo = campoContab::Descrizione;
    const std::string zeri("Acconto\0\0", 9);
    struct Caso
    {
        const char* nome;
        std::string memo;
        std::string atteso;
    };
    const std::vector<Caso> casi = {
        {"empty", "", ""},
        {"short", "Acconto", "Acconto"},
        {"trailing zeros of old rows", zeri, "Acconto"},
        {"longer than travels with a walk", std::string(100'000, 'x'), std::string(100'000, 'x')},
        {"too big for a record", std::string(1'500'000, 'y'), std::string(1'500'000, 'y')},
    };
    for (std::size_t i = 0; i < casi.size(); ++i)
        riga(c, {{1, std::int64_t{1}}, {2, std::int64_t{0}}, {campo, casi[i].memo}});
    ASSERT_EQ(c.setToBegin(), rc::Ok);
    engine::Record& b = x().BufferContab;
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        ASSERT_EQ(c.next(&b), rc::Ok);
        std::string dallaRiga, dallaTabella;
        ASSERT_TRUE(CaricaMemo(dallaRiga, campo, &x().CursoreContab, &b));
        ASSERT_TRUE(CaricaMemo(dallaTabella, campo, &x().CursoreContab));
        EXPECT_EQ(dallaRiga.size(), k.atteso.size());
        EXPECT_TRUE(dallaRiga == k.atteso);
        EXPECT_TRUE(dallaTabella == k.atteso);
        EXPECT_EQ(TestaMemo(c, campo, 40, &b), TestaMemo(c, campo, 40));
        // A memo put into the record since it was read is not what the table holds: the table's is read.
        ASSERT_EQ(b.putString(campo, "cambiato"), rc::Ok);
        ASSERT_TRUE(CaricaMemo(dallaRiga, campo, &x().CursoreContab, &b));
        EXPECT_TRUE(dallaRiga == k.atteso);
    }

    // The ledger's walk gives the same headings.
    DatabaseContab contab;
    contab.SetDB(&x().CursoreContab, &x().BufferContab, 1, 0);
    ASSERT_TRUE(contab.Cerca());
    TContabRec m;
    std::vector<std::string> teste;
    while (contab.IsCliente(&m))
        teste.push_back(m.Descrizione);
    EXPECT_EQ(teste, (std::vector<std::string>{"", "Acconto", "Acconto", std::string(kTestaDescrizione, 'x'),
                                               std::string(kTestaDescrizione, 'y')}));
}

TEST_F(AperturaPaziente, AFolderWithMoreEntriesThanOneReadIsReadWhole)
{
    for (int i = 0; i < 70; ++i)
        clinica(*x().CursoreClinica, 1, 0, std::to_string(11 + i % 8));
    clinica(*x().CursoreClinica, 1, 1, "21");
    clinica(*x().CursoreClinica, 2, 0, "31");
    Database db;
    db.SetDB(&x().CursoreClinica, &x().BufferClinica);
    for (const auto& [cartella, attese] : {std::pair{0, 70}, std::pair{1, 1}, std::pair{2, 0}}) {
        SCOPED_TRACE(cartella);
        ASSERT_TRUE(db.Cerca(1, static_cast<short>(cartella)));
        TClinicaRec r;
        int n = 0;
        while (db.IsCliente(&r, ""))
            ++n;
        EXPECT_EQ(n, attese);
    }
}

} // namespace
} // namespace clinora::core::test
