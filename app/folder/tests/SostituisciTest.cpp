// The replace-treatments dialog on Verdi's chart (a filling to do on 11 and 21, one done on 31, euro)
// and a price list of three codes: replacements on the working copy, Cancel, OK with a chain of
// replacements, a code refused as its own replacement, prices with their cents, and the window's
// command that saves what OK applied.
#include "app/folder/Sostituisci.h"
#include "app/folder/tests/CartelleFixture.h"
#include "app/folder/views/SostituisciView.h"
#include "core/Item.h"
#include "dbkit/CreaTabelle.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace clinora::folder::test {

namespace {

using core::Item;

// Prepares Verdi's chart and the price list before a window exists, then drives TSostDialog mostly
// through its own methods, without widgets. The tests compare charts as text through quadro, so a
// wrong tooth, code, price, attachment, done mark or doctor shows up in one comparison.
class SostituisciFixture : public CartelleFixture
{
protected:
    void SetUp() override
    {
        CartelleFixture::SetUp();
        TCursori& r = a(archivio_);
        // The rows go straight into the clinical table, so they must be there before verdi() opens
        // the patient and reads them. Tooth 31 is marked done, which is what keeps it out of the
        // replacements.
        for (const auto& [dente, fatto] : {std::pair{"11", 0}, std::pair{"21", 0}, std::pair{"31", 1}})
            riga(*r.CursoreClinica, {{1, std::int64_t{kVerdi}},
                                     {2, std::int64_t{0}},
                                     {3, std::string(dente)},
                                     {4, std::string("OTT")},
                                     {7, std::string("Otturazione")},
                                     {8, std::int64_t{fatto}},
                                     {9, 40.0},
                                     {11, std::string("D1")},
                                     {21, std::string("E")}});
        // Verdi's folder is in euro.
        core::DatabaseCartelle c;
        c.SetDB(&r.CursoreCartelle, &r.BufferCartelle);
        core::TCartellaRec rec;
        // The stored record is read whole first, so that saving it changes the currency and leaves
        // the other fields as they were.
        ASSERT_TRUE(c.Cerca(kVerdi) && c.Leggi(&rec));
        rec.Valuta = "E";
        ASSERT_TRUE(c.Salva(&rec));
        const std::string listino = (studio() / "codici" / "LISTA.db").string();
        std::filesystem::create_directories(studio() / "codici");
        ASSERT_TRUE(dbkit::CreaCodici(listino, db_));
        // The fixture's pointer is set before finestra() is called, so the window command and the
        // dialogs built directly in the tests work on the same list.
        codici_ = &listino_;
        ASSERT_TRUE(listino_.ApriFileDBCod(std::optional<std::string>(listino)));
        // CAP has two rows: progressive 0 is the treatment, progressive 1 its attachment. Choosing
        // it therefore costs 120,50 + 10,25 = 130,75 per tooth. The other codes have a single row.
        for (const core::TCodiciRec& c :
             {codice("OTT", 0, "Otturazione", "40,00"), codice("CAP", 0, "Capsula", "120,50"),
              codice("CAP", 1, "Perno", "10,25"), codice("IMP", 0, "Impianto", "900,00")})
            ASSERT_TRUE(listino_.NuovoRecord(c));
        // Loading comes after the insertions, otherwise the in-memory list that the dialog offers
        // would lack the new codes.
        ASSERT_TRUE(listino_.Codici.CaricaItem(listino_, "CO"));
        *core::_PrezziStruct = core::TPrezziStruct(0, 0);
    }

    // The price is text with a decimal comma, as in "120,50", while the clinical rows above hold a
    // number.
    static core::TCodiciRec codice(const char* terapia, std::int16_t progressivo, const char* descrizione,
                                   const char* prezzo)
    {
        core::TCodiciRec c;
        c.Terapia = terapia;
        c.Progressivo = progressivo;
        c.Descrizione = descrizione;
        c.Prezzo = prezzo;
        c.Tempo = "30";
        c.Valuta = "E";
        c.Tipo = "CO";
        return c;
    }
    TLayWindow& verdi()
    {
        TLayWindow& w = finestra();
        apri(w, "VERDI", "LUCA", kVerdi);
        return w;
    }
    // The list row of a code.
    static int rigaCodice(const TSostDialog& d, const std::string& terapia)
    {
        for (int i = 0; i < d.Codici.GetCount(); ++i)
            if (d.Codici.Strings[static_cast<std::size_t>(i)].starts_with(terapia + " - ")) return i;
        return -1;
    }
    // Entries here are bare codes, hence the exact comparison, unlike rigaCodice. Returns -1 when
    // the code is no longer offered, which a test relies on.
    static int voce(const TSostDialog& d, const std::string& terapia)
    {
        for (int i = 0; i < d.Trova.GetCount(); ++i)
            if (d.Trova.Strings[static_cast<std::size_t>(i)] == terapia) return i;
        return -1;
    }
    // Both choices are made before the replacement is asked for. False means the dialog refused
    // it.
    static bool sostituisci(TSostDialog& d, const std::string& da, const std::string& a)
    {
        d.TrovaCambiato(voce(d, da));
        d.CodiceCambiato(rigaCodice(d, a));
        return d.Sostituisci();
    }
    // "tooth:code[/sub-entry price...]" of every treatment not deleted, in chart order.
    static std::vector<std::string> quadro(const core::ArrayOfItem& chart)
    {
        std::vector<std::string> out;
        for (const auto& d : chart.Denti())
            for (const auto& t : d->Figli()) {
                // Replaced treatments can still be among the children, marked as deleted, until
                // the chart is saved and reloaded.
                if (t->Azione() == Item::Cancellato) continue;
                // std::to_string gives six decimals, so 40 reads "40.000000" and lost cents would
                // be visible.
                std::string s = d->Rec.Dente + ":" + t->Rec.Terapia + "=" + std::to_string(t->Rec.Prezzo);
                for (const auto& f : t->Figli())
                    if (f->Azione() != Item::Cancellato)
                        s += "/" + f->Rec.Descrizione + std::to_string(f->Rec.Progressivo) + "=" +
                             std::to_string(f->Rec.Prezzo);
                out.push_back(s + (t->Rec.Fatto ? " fatto" : "") + " " + t->Rec.Dottore);
            }
        // Sorting as text makes the result independent of where a replacement was inserted;
        // expected lists must be written in that order.
        std::sort(out.begin(), out.end());
        return out;
    }

    core::TFileDBCod listino_{&db_};
};

TEST_F(SostituisciFixture, SullaCopiaSostituisceOgniDenteEAnnullaNonCambiaNulla)
{
    TLayWindow& w = verdi();
    const std::vector<std::string> prima = quadro(w.Prestazioni());
    const double preventivo = core::_PrezziStruct->Preventivo;
    ASSERT_DOUBLE_EQ(preventivo, 120); // three fillings of 40,00
    {
        // The dialog lives in its own block so that the checks after it also cover what its
        // destruction does to the window's chart.
        TSostDialog d({}, w.Prestazioni(), listino_, *core::_PrezziStruct);
        EXPECT_EQ(d.Trova.Strings, (std::vector<std::string>{"OTT"})); // the done one is not listed twice
        EXPECT_EQ(d.PrezzoOriginale, d.NuovoPrezzo);
        d.TrovaCambiato(voce(d, "OTT"));
        EXPECT_EQ(d.DescrizioneTrova, "Otturazione 40,00");
        d.CodiceCambiato(rigaCodice(d, "CAP"));
        EXPECT_EQ(d.DescrizioneCodice, "Capsula 130,75"); // with its attachment, cents kept
        EXPECT_FALSE(d.OkAbilitato);
        ASSERT_TRUE(d.Sostituisci());
        EXPECT_TRUE(d.OkAbilitato);
        EXPECT_EQ(quadro(d.Copia()), (std::vector<std::string>{"11:CAP=120.500000/Perno1=10.250000 D1",
                                                               "21:CAP=120.500000/Perno1=10.250000 D1",
                                                               "31:OTT=40.000000 fatto D1"}));
        // Two fillings leave and two capsules with their attachment enter: 120 - 80 + 261,50 =
        // 301,50. The done filling stays in the total.
        EXPECT_DOUBLE_EQ(d.PrezziCopia().Preventivo, 120 - 80 + 2 * 130.75);
        EXPECT_EQ(d.NuovoPrezzo, "301,50");
        // OTT is now only on tooth 31, which is done, so it is no longer offered for replacement.
        EXPECT_TRUE(d.Trova.Strings.empty() || voce(d, "OTT") < 0);
        // Cancel: the dialog goes without CanClose.
    }
    EXPECT_EQ(quadro(w.Prestazioni()), prima);
    EXPECT_DOUBLE_EQ(core::_PrezziStruct->Preventivo, preventivo);
}

TEST_F(SostituisciFixture, UnCodiceNonSostituisceSeStessoEUnaCatenaSiApplicaInOrdine)
{
    TLayWindow& w = verdi();
    TSostDialog d({}, w.Prestazioni(), listino_, *core::_PrezziStruct);
    EXPECT_FALSE(sostituisci(d, "OTT", "OTT"));
    EXPECT_TRUE(ui_.hasText("non può sostituire se stesso"));
    EXPECT_TRUE(d.Storia().empty());
    EXPECT_FALSE(d.OkAbilitato);
    EXPECT_FALSE(d.Sostituisci()); // nothing chosen in the list

    ASSERT_TRUE(sostituisci(d, "OTT", "CAP"));
    // CAP can be chosen only because the first replacement put it on the working copy. Its
    // attachment must leave with it, so no "/Perno" remains below.
    ASSERT_TRUE(sostituisci(d, "CAP", "IMP"));
    EXPECT_EQ(d.Storia().size(), 2u);
    // CanClose is what carries the replacements over to the window's chart and prices.
    ASSERT_TRUE(d.CanClose());
    EXPECT_EQ(quadro(w.Prestazioni()),
              (std::vector<std::string>{"11:IMP=900.000000 D1", "21:IMP=900.000000 D1",
                                        "31:OTT=40.000000 fatto D1"}));
    // The capsule's amounts cancel out, leaving 40 + 1800 = 1840.
    EXPECT_DOUBLE_EQ(core::_PrezziStruct->Preventivo, 120 - 80 + 2 * 130.75 - 2 * 130.75 + 2 * 900);
}

TEST_F(SostituisciFixture, IlComandoSalvaCioCheOkHaApplicato)
{
    TLayWindow& w = verdi();
    ui::ScopedDialog<TSostDialog> dialogo([](TSostDialog& d) {
        EXPECT_TRUE(sostituisci(d, "OTT", "CAP"));
        return d.CanClose();
    });
    EXPECT_TRUE(w.Comandi().execute(cmd::Sostituisci));
    EXPECT_EQ(quadro(w.Prestazioni()), (std::vector<std::string>{"11:CAP=120.500000/Perno1=10.250000 D1",
                                                                 "21:CAP=120.500000/Perno1=10.250000 D1",
                                                                 "31:OTT=40.000000 fatto D1"}));
    // The chart was saved and loaded again: the table holds the new rows and none of the replaced.
    EXPECT_EQ(conta(*a(archivio_).CursoreClinica, kVerdi), 5);
    EXPECT_DOUBLE_EQ(core::_PrezziStruct->Preventivo, 2 * 130.75 + 40);
}

TEST_F(SostituisciFixture, NellaFinestraOkSiAccendeDopoUnaSostituzioneEAnnullaLasciaTutto)
{
    TLayWindow& w = verdi();
    const std::vector<std::string> prima = quadro(w.Prestazioni());
    TSostDialog d({}, w.Prestazioni(), listino_, *core::_PrezziStruct);
    std::vector<bool> ok;
    // Queued before the dialog starts, this runs inside its modal event loop, when the widgets
    // exist.
    QTimer::singleShot(0, [&] {
        auto* v = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(v);
        EXPECT_EQ(v->windowTitle(), "Sostituisci Prestazioni");
        QPushButton *sostituisci = nullptr, *conferma = nullptr, *annulla = nullptr;
        for (QPushButton* b : v->findChildren<QPushButton*>()) {
            if (b->text() == "&Sostituisci") sostituisci = b;
            if (b->text() == "&Ok") conferma = b;
            if (b->text() == "&Annulla") annulla = b;
        }
        ASSERT_TRUE(sostituisci && conferma && annulla);
        ok.push_back(conferma->isEnabled());
        auto* trova = v->findChild<QComboBox*>();
        auto* codici = v->findChild<QListWidget*>();
        trova->setCurrentIndex(0);
        // Qt does not emit activated for a selection made by code, so it is emitted by hand as a
        // user's choice would.
        emit trova->activated(0);
        codici->setCurrentRow(rigaCodice(d, "CAP"));
        sostituisci->click();
        ok.push_back(conferma->isEnabled());
        annulla->click();
    });
    EXPECT_FALSE(EseguiSostDialog(d));
    EXPECT_EQ(ok, (std::vector<bool>{false, true}));
    // The history records what was done on the copy, so it keeps its entry after Cancel although
    // nothing was applied.
    EXPECT_EQ(d.Storia().size(), 1u);
    EXPECT_EQ(quadro(w.Prestazioni()), prima);
}

} // namespace
} // namespace clinora::folder::test
