// The historical folders on a fixture patient: new, modify, delete (the last one comes back), merge,
// reorder and duplicate through the folder list and the folder window, a merge or reordering that fails
// half-way, switching folder, the end of care, the anamnesis protection, the rules of the dialogs' OK
// and the frame's placement.
#include "app/folder/CartelleStoriche.h"
#include "app/folder/DatiAnWnd.h"
#include "app/folder/tests/CartelleFixture.h"
#include "app/folder/views/CartelleStoricheView.h"
#include "app/shell/Programma.h"
#include "core/FondiCartelle.h"
#include "dbkit/Data.h"
#include "platform/ui/Dialogs.h"

#include <QListWidget>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace clinora::folder::test {

namespace {

using ui::ScopedDialog;

// A window that records the historical folders frame and what the photo archive is told, with the
// patient's folders as they stood in the table at that moment.
class VistaStoriche final : public VistaCartelle
{
public:
    // Takes a function instead of a list because the table is read again inside a notification,
    // not here. That lets a test tell whether the rows had already changed when the photo archive
    // was called.
    explicit VistaStoriche(std::function<std::vector<int>()> cartelle) : cartelle_(std::move(cartelle)) {}
    void MostraStoriche() override { visibili = true, ++mostrate; }
    void NascondiStoriche() override { visibili = false; }
    bool StoricheVisibili() const override { return visibili; }
    void FermaAvvisiFoto() override { foto.push_back("ferma"); }
    void CaricaDatiFoto() override { foto.push_back("carica"); }
    // Keeps the merged folders in the order received, the receiving one first: merging folder 1
    // into folder 0 must arrive as {0, 1}.
    void FondiCartelleFoto(const std::vector<int>& c) override
    {
        fuse = c;
        cartelleAllaFoto = cartelle_();
        foto.push_back("fondi");
    }
    void CancellaDatiEsterni(short, const core::TRicercaStruct&, int c) override
    {
        cancellata = c;
        cartelleAllaFoto = cartelle_();
        foto.push_back("cancella");
    }

    bool visibili = false;
    // The -1 means that no deletion was announced; 0 would not do, since it is a valid folder
    // number.
    int mostrate = 0, cancellata = -1;
    std::vector<int> fuse, cartelleAllaFoto;
    // One log for the four photo calls, so a test can check their order as well as their presence,
    // such as "ferma" before "carica" on a change of folder.
    std::vector<std::string> foto;

private:
    std::function<std::vector<int>()> cartelle_;
};

// Adds a recording view and table readers to the folder fixture. The windows hold a plain pointer
// to `vista_`, which is sound because TearDown destroys them while this object's members still
// live.
class StoricheFixture : public CartelleFixture
{
protected:
    // De Rossi gets folders 1 and 2, each with an entry and two movements.
    void tre()
    {
        // SetUp has already given folder 0 two entries and one movement. After this, folders 0, 1
        // and 2 hold 2, 1 and 1 entries and 1, 2 and 2 movements, the figures behind the totals
        // checked after a merge. Call it before the patient is opened, so that the window loads
        // all three folders.
        TCursori& r = a(archivio_);
        for (short c : {1, 2}) {
            riga(*r.CursoreCartelle, {{1, std::int64_t{kDeRossi}},
                                      {2, std::int64_t{c}},
                                      {3, std::string("Tipo") + std::to_string(c)}});
            clinica(*r.CursoreClinica, kDeRossi, c, "3" + std::to_string(c));
            movimento(*r.CursoreContab, kDeRossi, c);
            movimento(*r.CursoreContab, kDeRossi, c);
        }
    }
    TLayWindow& apriPaziente(const std::string& cognome, const std::string& nome, short codice)
    {
        // The view is attached before the patient is opened, so what the opening tells it is
        // logged too. Tests that compare the photo log therefore clear it first.
        TLayWindow& w = finestra();
        w.SetVista(&vista_);
        apri(w, cognome, nome, codice);
        return w;
    }
    TLayWindow& deRossi() { return apriPaziente("DE ROSSI", "MARIO", kDeRossi); }
    std::vector<int> cartelle(short codice) { return cartelleDi(archivio_, codice); }
    // Reads the row through a table object of its own, so the result shows what was saved and not
    // what the window holds in memory. Cerca takes only the patient's code; the folder wanted goes
    // in through the record's number, which must be set before Leggi.
    core::TCartellaRec leggi(short codice, short numero)
    {
        core::DatabaseCartelle c;
        c.SetDB(&a(archivio_).CursoreCartelle, &a(archivio_).BufferCartelle);
        core::TCartellaRec rec;
        rec.NumeroCartella = numero;
        EXPECT_TRUE(c.Cerca(codice));
        EXPECT_TRUE(c.Leggi(&rec));
        return rec;
    }
    static std::string oggi() { return dbkit::TData::today().text(); }
    // It returns void because ASSERT_TRUE needs that. A failed write leaves only this helper, and
    // the calling test goes on with the failure recorded.
    void impostaUtente(const std::string& sezione, const std::string& chiave, const std::string& valore)
    {
        profile::IniFile u = shell::Impostazioni(dbkit::e_sec_type::Utente);
        ASSERT_TRUE(u.writeString(sezione, chiave, valore));
    }

    // The snapshot is tied to De Rossi, so `cartelleAllaFoto` says nothing about a test that opens
    // another patient.
    VistaStoriche vista_{[this] { return cartelle(kDeRossi); }};
};

TEST_F(StoricheFixture, NuovaModificaECancellaSulPaziente)
{
    TLayWindow& w = deRossi();
    TCartelleWin& e = w.ElencoCartelle();
    ASSERT_EQ(e.Righe().size(), 1u);
    {
        // The lambda plays the user, and returning CanClose() is a press of OK with the dialog's
        // own checks. Each answer sits in its own block, so it is gone before the next one for the
        // same dialog type is set.
        ScopedDialog<TCartelleDial> d([](TCartelleDial& l) {
            EXPECT_EQ(l.Caption(), "Nuova");
            EXPECT_EQ(l.Numero(), "Nuova");
            EXPECT_EQ(l.Preventivo, "0");
            l.Tipo = "Protesi";
            return l.CanClose();
        });
        EXPECT_TRUE(e.Esegui(TCartelleWin::CmNuova));
    }
    EXPECT_EQ(cartelle(kDeRossi), (std::vector<int>{0, 1}));
    EXPECT_EQ(e.Corrente(), 1);
    EXPECT_EQ(w.Contab().Cartella(), 1);
    EXPECT_EQ(w.RecordCartella.Tipo, "Protesi");
    EXPECT_EQ(leggi(kDeRossi, 1).Tipo, "Protesi");
    EXPECT_EQ(leggi(kDeRossi, 1).DataApertura, oggi());
    // The type just chosen is remembered in the user settings. It is the same key that decides the
    // type of the folder created when a patient's only one is deleted.
    EXPECT_EQ(shell::Impostazioni(dbkit::e_sec_type::Utente).readString("Cartelle storiche", "Tipo"),
              "Protesi");
    EXPECT_EQ(w.Prestazioni().size(), 0u); // the new folder's chart

    // SetSelezione moves the selected line but not the current folder, which stays 1. The
    // modification below therefore acts on a folder that is not the one open in the window.
    e.SetSelezione(0);
    {
        ScopedDialog<TCartelleDial> d([](TCartelleDial& l) {
            // The number shown is one more than the number stored: folder 0 reads "- 1 -" and
            // folder 2 reads "- 3 -".
            EXPECT_EQ(l.Numero(), "- 1 -");
            l.Tipo = "Ortodonzia";
            l.Valuta = "E";
            l.Preventivo = "120,50";
            return l.CanClose();
        });
        EXPECT_TRUE(e.Esegui(TCartelleWin::CmModifica));
    }
    EXPECT_EQ(leggi(kDeRossi, 0).Tipo, "Ortodonzia");
    // Whatever comes before the first space of the row is cut off, so only the type is compared.
    // Without a space, find gives npos, and npos + 1 wraps to 0, so the whole text would be
    // compared.
    EXPECT_EQ(e.Righe()[0].testo.substr(e.Righe()[0].testo.find(' ') + 1), "Ortodonzia");
    EXPECT_EQ(e.Corrente(), 1); // modifying another folder leaves the current one
    EXPECT_EQ(w.RecordCartella.Tipo, "Protesi");
    core::TPrezziStruct prezzi;
    core::DatabaseCartelle c;
    c.SetDB(&a(archivio_).CursoreCartelle, &a(archivio_).BufferCartelle);
    ASSERT_TRUE(c.Cerca(kDeRossi));
    // The two null arguments leave out the other records that Carica can fill; only the price
    // summary of folder 0 is wanted.
    ASSERT_TRUE(c.Carica(nullptr, nullptr, &prezzi, 0));
    EXPECT_DOUBLE_EQ(prezzi.Preventivo, 120.5); // into the folder modified, with its cents

    e.SetSelezione(1);
    // The answer is queued before the command because the question is asked and answered inside
    // Esegui.
    ui_.answer(ui::Answer::Ok);
    EXPECT_TRUE(e.Esegui(TCartelleWin::CmCancella));
    EXPECT_TRUE(ui_.hasText("Cancellare la cartella selezionata"));
    EXPECT_EQ(cartelle(kDeRossi), (std::vector<int>{0}));
    EXPECT_EQ(e.Corrente(), 0);
    EXPECT_EQ(w.Prestazioni().size(), 2u); // folder 0's chart again
    EXPECT_EQ(vista_.cancellata, 1);
    EXPECT_EQ(vista_.cartelleAllaFoto, (std::vector<int>{0})); // told once the rows were gone
}

TEST_F(StoricheFixture, CancellareLUnicaCartellaNeCreaUnaNuovaDelTipoScelto)
{
    impostaUtente("Cartelle storiche", "Tipo", "Igiene");
    TLayWindow& w = apriPaziente("BIANCHI", "ANNA", kBianchi);
    TCartelleWin& e = w.ElencoCartelle();
    ui_.answer(ui::Answer::Ok);
    EXPECT_TRUE(e.Esegui(TCartelleWin::CmCancella));
    ASSERT_EQ(cartelle(kBianchi).size(), 1u);
    // The new folder's number is not assumed: it is taken from the table, and the list's current
    // folder must then agree with it.
    const core::TCartellaRec nuova = leggi(kBianchi, static_cast<short>(cartelle(kBianchi)[0]));
    EXPECT_EQ(nuova.Tipo, "Igiene");
    EXPECT_EQ(nuova.DataApertura, oggi());
    EXPECT_EQ(e.Corrente(), nuova.NumeroCartella);
    ASSERT_EQ(e.Righe().size(), 1u);

    // Cancel at the question deletes nothing.
    ui_.answer(ui::Answer::Cancel);
    // True means that the command was handled, not that a folder was deleted: it comes back here
    // even though the user cancelled.
    EXPECT_TRUE(e.Esegui(TCartelleWin::CmCancella));
    EXPECT_EQ(cartelle(kBianchi).size(), 1u);
}

TEST_F(StoricheFixture, RaggruppaPoiRiordinaLeCartelle)
{
    tre();
    TLayWindow& w = deRossi();
    TCartelleWin& e = w.ElencoCartelle();
    ASSERT_EQ(e.Righe().size(), 3u);
    {
        // Aggiungi takes the selected line and moves the selection to the next one, so two calls
        // without a Select in between pick folders 0 and 1.
        ScopedDialog<TCartelleFondi> d([](TCartelleFondi& l) {
            l.Aggiungi(); // folder 0 receives
            l.Aggiungi(); // folder 1
            return l.CanClose();
        });
        EXPECT_TRUE(e.Esegui(TCartelleWin::CmRaggruppa));
    }
    // A merge leaves a gap in the numbers: folder 1 disappears and folder 2 keeps its own.
    EXPECT_EQ(cartelle(kDeRossi), (std::vector<int>{0, 2}));
    // Two entries of folder 0 and one of folder 1 make 3; for the movements it is one and two.
    EXPECT_EQ(conta(*a(archivio_).CursoreClinica, kDeRossi, 1, 0), 3);
    EXPECT_EQ(conta(*a(archivio_).CursoreContab, kDeRossi, 1, 0), 3);
    // The photo archive heard of it after the rows were merged.
    EXPECT_EQ(vista_.fuse, (std::vector<int>{0, 1}));
    EXPECT_EQ(vista_.cartelleAllaFoto, (std::vector<int>{0, 2}));
    EXPECT_EQ(e.Corrente(), 2);

    {
        // The list now holds folders 0 and 2, so index 1 is folder 2. Once it is taken, folder 0
        // is the only line left, and the second call picks it.
        ScopedDialog<TCartelleRiordina> d([](TCartelleRiordina& l) {
            EXPECT_FALSE(l.OkAbilitato());
            l.Attuale.Select(1);
            l.Aggiungi(); // folder 2 first
            l.Aggiungi(); // then folder 0
            return l.CanClose();
        });
        EXPECT_TRUE(e.Esegui(TCartelleWin::CmRiordina));
    }
    // The numbers given by the reordering are read back, not assumed. The two folders are
    // recognised by how many entries they hold, 1 and 3.
    const std::vector<int> dopo = cartelle(kDeRossi);
    ASSERT_EQ(dopo.size(), 2u);
    // Old folder 2 (its one entry, "32") now comes before old folder 0 (three entries).
    EXPECT_EQ(conta(*a(archivio_).CursoreClinica, kDeRossi, 1, dopo[0]), 1);
    EXPECT_EQ(conta(*a(archivio_).CursoreClinica, kDeRossi, 1, dopo[1]), 3);
    // The last folder in the new order becomes the current one. That is old folder 0 with its
    // merged entries, hence the three in the chart.
    EXPECT_EQ(e.Corrente(), dopo.back());
    EXPECT_EQ(w.Prestazioni().size(), 3u);
}

TEST_F(StoricheFixture, UnaFusioneOUnRiordinoFallitiLascianoLeTreTabelleComeErano)
{
    tre();
    TLayWindow& w = deRossi();
    const auto prima = fotografia(archivio_);
    // Both operations run on the same window against one picture taken at the start, so the first
    // must restore everything for the second to start from the same data.
    for (bool fondi : {true, false}) {
        SCOPED_TRACE(fondi ? "fondi" : "riordina");
        // Half-way through the movements of folder 1 its rows still to move vanish: the next move fails.
        bool movimenti = false, fatto = false;
        // The window announces its steps by name. The hook ignores each "riga" until "contabilita"
        // has been heard, then acts once. It captures the loop's locals by reference, so it must
        // be replaced or cleared before the window can call it again after the loop.
        w.PassoCartelle = [&](std::string_view p) {
            if (p == "contabilita") movimenti = true;
            if (!movimenti || fatto || p != "riga") return;
            fatto = true;
            Cursore k;
            // A clone is used so that the search for rows does not move the fixture's cursor, and
            // its range is lifted so that the scan covers the whole table.
            ASSERT_EQ(a(archivio_).CursoreContab->clone(&k), 0);
            ASSERT_EQ(k->resetRange(), 0);
            ASSERT_EQ(k->setToBegin(), 0);
            engine::Record r = k->makeRecord();
            while (k->next(&r) == 0) {
                std::int32_t codice = 0, cartella = 0;
                ASSERT_EQ(r.getInt(1, &codice), 0);
                ASSERT_EQ(r.getInt(2, &cartella), 0);
                if (codice == kDeRossi && cartella == 1) {
                    ASSERT_EQ(k->remove(), 0);
                }
            }
        };
        // Folder 1 is merged into 0, or its rows renumbered first.
        core::TListBoxData lista;
        for (short c : fondi ? std::vector<short>{0, 1, 2} : std::vector<short>{1, 2, 0})
            lista.AddString("", core::DatoCartella(c));
        vista_.foto.clear();
        EXPECT_FALSE(fondi ? w.EvFondiCartelle(0, lista) : w.EvRiordinaCartelle(lista));
        // Proves that the failure was really provoked. Without this, an operation refused early
        // for another reason would pass the checks around it.
        EXPECT_TRUE(fatto);
        // The picture dates from before the hook ran, so equality also means that the movements it
        // deleted are back: the undo covers them together with the rows already moved.
        EXPECT_EQ(fotografia(archivio_), prima);
        EXPECT_EQ(std::count(vista_.foto.begin(), vista_.foto.end(), "fondi"), 0);
    }
    // Without the lock a reordering is refused at once.
    w.PassoCartelle = nullptr;
    w.SbloccaPaziente();
    core::TListBoxData lista;
    lista.AddString("", core::DatoCartella(2));
    EXPECT_FALSE(w.EvRiordinaCartelle(lista));
    EXPECT_EQ(fotografia(archivio_), prima);
}

// The copy is of the clinical folder: its row, notes and entries; an invoice, a payment or any other
// movement stays with the folder that has it, and the copy counts no advances.
TEST_F(StoricheFixture, DuplicaCopiaLaCartellaClinicaMaNessunDocumentoFiscaleNePagamento)
{
    // With the movement from SetUp these make three on folder 0, so a copied movement would show
    // in the new folder and a moved one would be missing from the source.
    TCursori& r = a(archivio_);
    movimento(*r.CursoreContab, kDeRossi, 0, core::DatabaseContab::Fattura);
    movimento(*r.CursoreContab, kDeRossi, 0, core::DatabaseContab::Scadenza);
    {
        core::DatabaseCartelle c;
        c.SetDB(&r.CursoreCartelle, &r.BufferCartelle);
        core::TPrezziStruct p;
        ASSERT_TRUE(c.Cerca(kDeRossi));
        // The summary is loaded before two of its values are changed, so that saving it writes the
        // other fields back as they were.
        ASSERT_TRUE(c.Carica(nullptr, nullptr, &p, 0));
        p.Preventivo = 500;
        p.Acconti = 200;
        ASSERT_TRUE(c.SalvaPrezzi(p, 0));
    }
    TLayWindow& w = deRossi();
    TCartelleWin& e = w.ElencoCartelle();
    e.SetSelezione(0);
    ui_.answer(ui::Answer::Ok);
    EXPECT_TRUE(e.Esegui(TCartelleWin::CmDuplica));
    EXPECT_TRUE(ui_.hasText("Duplicare la cartella clinica e contabile di\nConservativa del "));
    EXPECT_EQ(cartelle(kDeRossi), (std::vector<int>{0, 1}));
    EXPECT_EQ(conta(*r.CursoreClinica, kDeRossi, 1, 1), 2);
    EXPECT_EQ(conta(*r.CursoreContab, kDeRossi, 1, 1), 0) << "no invoice, payment or due date copied";
    EXPECT_EQ(conta(*r.CursoreContab, kDeRossi, 1, 0), 3) << "the source keeps its own";
    EXPECT_EQ(e.Corrente(), 1);
    EXPECT_EQ(w.Prestazioni().size(), 2u);
    // The shared price summary follows the current folder, which is now the copy. The loop below
    // reads both folders from the table, where the source must still have its 200.
    EXPECT_DOUBLE_EQ(core::_PrezziStruct->Acconti, 0);
    core::DatabaseCartelle c;
    c.SetDB(&r.CursoreCartelle, &r.BufferCartelle);
    for (short numero : {0, 1}) {
        core::TPrezziStruct p;
        ASSERT_TRUE(c.Cerca(kDeRossi));
        ASSERT_TRUE(c.Carica(nullptr, nullptr, &p, numero));
        EXPECT_DOUBLE_EQ(p.Acconti, numero == 0 ? 200 : 0) << numero;
    }
}

TEST_F(StoricheFixture, CambiareCartellaSalvaLeNoteDellaCartellaLasciata)
{
    tre();
    TLayWindow& w = deRossi();
    TCartelleWin& e = w.ElencoCartelle();
    // A patient opens on the last folder, so the note typed below belongs to folder 2.
    ASSERT_EQ(e.Corrente(), 2);
    QTextCursor(&w.Note()).insertText("nota della due");
    // Marks the document as changed explicitly, so the save on leaving the folder does not depend
    // on what the insertion did to the flag.
    w.Note().setModified(true);
    vista_.foto.clear();
    e.Seleziona(0);
    EXPECT_EQ(e.Corrente(), 0);
    EXPECT_EQ(w.Contab().Cartella(), 0);
    EXPECT_EQ(w.Prestazioni().size(), 2u);
    // The photo warnings must stop before the photo data of the new folder is loaded, so the order
    // counts as much as the two calls.
    EXPECT_EQ(vista_.foto, (std::vector<std::string>{"ferma", "carica"}));
    std::string note;
    // The note is read from the table by folder number while folder 0 is current: it must have
    // been saved under the folder left, not under the one entered.
    ASSERT_TRUE(w.Cartelle().LeggiNoteCliniche(note, 2));
    EXPECT_NE(note.find("nota della due"), std::string::npos);
    EXPECT_EQ(w.Note().toPlainText().toStdString().find("nota della due"), std::string::npos);
}

TEST_F(StoricheFixture, IlComando109MostraENascondeLeStoriche)
{
    TLayWindow& w = deRossi();
    EXPECT_TRUE(w.Comandi().execute(cmd::CartelleStoriche));
    EXPECT_TRUE(vista_.visibili);
    EXPECT_TRUE(w.Comandi().execute(cmd::CartelleStoriche));
    EXPECT_FALSE(vista_.visibili);
    // Hiding does not count as a show: two executions of the command give one show and one hide.
    EXPECT_EQ(vista_.mostrate, 1);
}

TEST_F(StoricheFixture, LaFineCuraChiudeLaCartellaENonSiRipresentaSeNonRichiesto)
{
    TLayWindow& w = deRossi();
    int volte = 0;
    // This answer stays in place for the whole test, so `volte` would also count a second,
    // unwanted appearance of the dialog.
    ScopedDialog<TStoricoDial> d([&](TStoricoDial& l) {
        ++volte;
        EXPECT_TRUE(l.Disattiva);
        EXPECT_TRUE(l.Azzera);
        l.Azzera = false;
        l.MostraProssima = false;
        return true;
    });
    w.EvFineCura();
    EXPECT_EQ(volte, 1);
    const core::TCartellaRec rec = leggi(kDeRossi, 0);
    EXPECT_EQ(rec.Disattiva, 1);
    EXPECT_EQ(rec.DataChiusura, oggi());
    EXPECT_TRUE(w.CartellaChiusa());
    EXPECT_EQ(w.ElencoCartelle().Righe()[0].disattiva, 1);
    EXPECT_EQ(shell::Impostazioni(dbkit::e_sec_type::Locale).readString("Archivia", "azzera"), "0");
    // MostraProssima, left off by the user, is kept here as "0". This is why the second end of
    // care below does not open the dialog and `volte` stays 1.
    EXPECT_EQ(shell::Impostazioni(dbkit::e_sec_type::Fatture).readString("Fattura", "Fine cura"), "0");

    // Reopened: the folder is open again, but the options are not offered.
    core::TCartellaRec riaperta = rec;
    core::DatabaseCartelle c;
    c.SetDB(&a(archivio_).CursoreCartelle, &a(archivio_).BufferCartelle);
    // The row is found and read again before saving, so only Disattiva differs from what the end
    // of care wrote.
    ASSERT_TRUE(c.Cerca(kDeRossi) && c.Leggi(&riaperta));
    riaperta.Disattiva = 0;
    ASSERT_TRUE(c.Salva(&riaperta));
    w.EvFineCura();
    EXPECT_EQ(volte, 1);
}

TEST_F(StoricheFixture, UnAnamnesiProtettaChiedeLaPasswordDellArea5)
{
    TLayWindow& w = deRossi();
    profile::IniFile pw = shell::Impostazioni(dbkit::e_sec_type::Password);
    ASSERT_TRUE(pw.writeString("Password", "5", "segreto"));
    // One number holds two facts: 10 for the protection and 1 for the first flag, so 11 is
    // protected and set. It is put only in the window's record, which is what the password check
    // looks at.
    w.RecordCartella.Anam1 = 11;
    int volte = 0;
    ScopedDialog<TAnamnesiDial> d([&](TAnamnesiDial& l) {
        ++volte;
        EXPECT_TRUE(l.Protezione);
        EXPECT_TRUE(l.Flag[0]);
        EXPECT_EQ(l.Etichette[0], "DIABETE");
        l.Protezione = false;
        return l.CanClose();
    });
    // With the wrong password the dialog must not open at all, so `volte` stays 0 and the record
    // keeps its 11.
    ui_.inputs.push_back(std::string("sbagliata"));
    w.ElencoCartelle().Anamnesi();
    EXPECT_EQ(volte, 0);
    EXPECT_EQ(w.RecordCartella.Anam1, 11);
    ui_.inputs.push_back(std::string("segreto"));
    w.ElencoCartelle().Anamnesi();
    EXPECT_EQ(volte, 1);
    // Taking the protection off removes the 10 and keeps the flag: 11 becomes 1. The reload that
    // follows shows that the value reached the table and not only the window's record.
    EXPECT_EQ(w.RecordCartella.Anam1, 1);
    core::TPrincipaleRec letto;
    ASSERT_TRUE(w.Cartelle().Carica(&letto, nullptr, nullptr, 0));
    EXPECT_EQ(letto.Anam1, 1);
}

TEST(DialoghiStoriche, IlTastoOkDiRaggruppaERiordina)
{
    // No fixture is needed here: the two dialogs work on the list they are given, without an
    // archive or settings.
    core::TListBoxData tre;
    for (short c : {0, 1, 2})
        tre.AddString("cartella " + std::to_string(c), c);

    TCartelleFondi f({}, tre);
    EXPECT_FALSE(f.OkAbilitato());
    EXPECT_TRUE(f.PuoAggiungere());
    EXPECT_FALSE(f.PuoTogliere());
    f.Aggiungi();
    EXPECT_FALSE(f.OkAbilitato()); // one folder is no merge
    EXPECT_EQ(f.Tutte.GetSelIndex(), 1);
    f.Tutte.Select(0);
    // A taken line stays in the full list and can still be selected. Rosso then reports it and
    // adding is refused, so a folder cannot enter the merge twice.
    EXPECT_TRUE(f.Rosso()); // a taken line is selected
    EXPECT_FALSE(f.PuoAggiungere());
    f.Tutte.Select(2);
    EXPECT_FALSE(f.Rosso());
    f.Aggiungi();
    EXPECT_TRUE(f.OkAbilitato());
    // A taken item carries 2 in both halves, (2 << 16) | 2 = 131074, although its line was filled
    // with a plain 2. For folder 0 both forms are 0.
    EXPECT_EQ(f.DaFondere.ItemDatas, (std::vector<core::ItemData>{0, (2 << 16) | 2}));
    f.DaFondere.Select(0);
    // Giving a line back frees it in the full list and selects it there. One folder is left to
    // merge, so OK is off again.
    f.Togli();
    EXPECT_FALSE(f.OkAbilitato());
    EXPECT_EQ(f.Tutte.GetSelIndex(), 0);
    EXPECT_FALSE(f.Rosso());
    EXPECT_EQ(f.Tutte.ItemDatas[0], 0);

    core::TListBoxData ordine;
    for (short c : {0, 1, 2})
        ordine.AddString("cartella " + std::to_string(c), (core::ItemData{c} << 16) | c);
    // Unlike a merge, a reordering needs every folder placed: OK stays off while a line is left in
    // Attuale.
    TCartelleRiordina r({}, ordine);
    EXPECT_FALSE(r.OkAbilitato());
    r.Attuale.Select(1);
    r.Aggiungi();
    r.Aggiungi();
    EXPECT_FALSE(r.OkAbilitato());
    EXPECT_EQ(r.Attuale.Strings, (std::vector<std::string>{"cartella 0"}));
    r.Nuovo.Select(0);
    r.Togli(); // back at its place, after folder 0
    EXPECT_EQ(r.Attuale.Strings, (std::vector<std::string>{"cartella 0", "cartella 1"}));
    // The line just given back is the selected one, so the loop takes "cartella 1" before
    // "cartella 0" and puts both after "cartella 2", which had stayed in Nuovo. It ends when
    // Attuale is empty.
    while (r.PuoAggiungere())
        r.Aggiungi();
    EXPECT_TRUE(r.OkAbilitato());
    EXPECT_EQ(r.Nuovo.Strings, (std::vector<std::string>{"cartella 2", "cartella 1", "cartella 0"}));
}

TEST_F(StoricheFixture, IlDialogoDellaCartellaControllaDateImportiEValuta)
{
    struct Caso
    {
        const char* nome;
        const char* apertura;
        const char* preventivo;
        const char* valuta;
        bool ok;
        double atteso; // the summary's estimate after OK
        const char* valutaRiga;
    };
    // The summary starts at 99, so a refused case must still show 99. Lire are typed as "L" but
    // stored as an empty currency.
    const Caso casi[] = {
        {"centesimi", "01/02/2024", "1234,56", "E", true, 1234.56, "E"},
        {"lire", "01/02/2024", "1500", "L", true, 1500, ""},
        {"data sbagliata", "32/13/2024", "0", "E", false, 99, "E"},
        {"importo sbagliato", "01/02/2024", "12a", "E", false, 99, "E"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        core::TCartellaRec rec;
        rec.NumeroCartella = 2;
        rec.Valuta = "E";
        core::TPrezziStruct prezzi(0, 0);
        prezzi.Valuta = "E";
        prezzi.Preventivo = 99;
        TCartelleDial d({}, rec, prezzi, false, "Modifica");
        EXPECT_EQ(d.Numero(), "- 3 -");
        EXPECT_EQ(d.Preventivo, "99,00");
        d.DataApertura = c.apertura;
        d.Preventivo = c.preventivo;
        d.Valuta = c.valuta;
        // CanClose checks the fields before it writes: with "12a" as the amount it returns false,
        // and the estimate stays 99.
        EXPECT_EQ(d.CanClose(), c.ok);
        EXPECT_DOUBLE_EQ(prezzi.Preventivo, c.atteso);
        if (c.ok) {
            EXPECT_EQ(rec.Valuta, c.valutaRiga);
            EXPECT_EQ(prezzi.Valuta, c.valutaRiga);
            EXPECT_TRUE(prezzi.Cambiato);
        }
    }
    // A currency changed and then cancelled leaves the summary as it was.
    core::TCartellaRec rec;
    core::TPrezziStruct prezzi(0, 0);
    prezzi.Valuta = "E";
    prezzi.Preventivo = 100;
    TCartelleDial d({}, rec, prezzi, false, "Modifica");
    d.ValutaCambiata("L");
    // The fixed rate is 1936.27 lire to the euro, so 100 becomes 193627, shown without decimals.
    // Only the dialog's field changes; the summary waits for OK, as the next two checks show.
    EXPECT_EQ(d.Preventivo, "193627");
    EXPECT_EQ(prezzi.Valuta, "E");
    EXPECT_DOUBLE_EQ(prezzi.Preventivo, 100);
    for (const char* v : {"", "L", "-", "E"})
        EXPECT_TRUE(TCartelleDial::ValutaAmmessa(v)) << v;
    // A code is at most one character and upper case: "EL" is too long and "l" is not taken for
    // "L".
    for (const char* v : {"X", "EL", "l"})
        EXPECT_FALSE(TCartelleDial::ValutaAmmessa(v)) << v;
}

TEST_F(StoricheFixture, LAnamnesiConservaLaProtezioneNelPrimoFlag)
{
    struct Caso
    {
        std::int16_t prima;
        bool protetta, flag; // as the dialog shows them
        bool protezione;     // as the user leaves it
        std::int16_t dopo;
    };
    // The cases follow the protection and the flag separately: 11 unprotected gives 1, 1 protected
    // gives 11, 10 left alone stays 10 and 0 stays 0.
    for (const Caso& c : {Caso{11, true, true, false, 1}, Caso{1, false, true, true, 11},
                          Caso{10, true, false, true, 10}, Caso{0, false, false, false, 0}}) {
        SCOPED_TRACE(c.prima);
        core::TPrincipaleRec rec;
        rec.Anam1 = c.prima;
        EXPECT_EQ(TAnamnesiDial::Protetta(rec), c.protetta);
        TAnamnesiDial d({}, rec);
        EXPECT_EQ(d.Protezione, c.protetta);
        EXPECT_EQ(d.Flag[0], c.flag);
        d.Protezione = c.protezione;
        EXPECT_TRUE(d.CanClose());
        EXPECT_EQ(rec.Anam1, c.dopo);
    }
}

// Every value the first flag may hold reads the same in the heading pane, in the dialog's set-up and
// after an OK that changes nothing: protected from 10 up, the flag set by any other value but 0.
TEST_F(StoricheFixture, IlPrimoFlagSiLeggeConUnaSolaRegola)
{
    struct Caso
    {
        std::int16_t valore;
        bool protetta, diabete;
    };
    for (const Caso& c :
         {Caso{0, false, false}, Caso{1, false, true}, Caso{2, false, true}, Caso{5, false, true},
          Caso{9, false, true}, Caso{10, true, false}, Caso{11, true, true}, Caso{15, true, true}}) {
        SCOPED_TRACE(c.valore);
        core::TPrincipaleRec rec;
        rec.Anam1 = c.valore;
        const auto righe = RigheAnagrafica(rec, 0, "Conservativa");
        EXPECT_EQ(TestoRiga(righe[2]) == "***", c.protetta) << "the pane";
        // The flag is looked for in the heading only when unprotected, because a protected
        // anamnesis shows "***" there.
        if (!c.protetta) {
            EXPECT_EQ(TestoRiga(righe[1]).find("DIABETE") != std::string::npos, c.diabete) << "the pane";
        }
        EXPECT_EQ(TAnamnesiDial::Protetta(rec), c.protetta);
        TAnamnesiDial d({}, rec);
        EXPECT_EQ(d.Protezione, c.protetta) << "the set-up";
        EXPECT_EQ(d.Flag[0], c.diabete) << "the set-up";
        ASSERT_TRUE(d.CanClose());
        EXPECT_EQ(TAnamnesiDial::Protetta(rec), c.protetta) << "OK keeps the protection";
        // A second dialog is built on the record just written, so the flag is read back by the
        // same rule that set it.
        EXPECT_EQ(TAnamnesiDial({}, rec).Flag[0], c.diabete) << "OK keeps the flag";
    }
    // Shown unprotected, it is opened without the password of area "5".
    TLayWindow& w = deRossi();
    profile::IniFile pw = shell::Impostazioni(dbkit::e_sec_type::Password);
    ASSERT_TRUE(pw.writeString("Password", "5", "segreto"));
    w.RecordCartella.Anam1 = 5;
    int volte = 0;
    ScopedDialog<TAnamnesiDial> d([&](TAnamnesiDial& l) {
        ++volte;
        EXPECT_FALSE(l.Protezione);
        return l.CanClose();
    });
    w.ElencoCartelle().Anamnesi();
    EXPECT_EQ(volte, 1) << "no password asked (none is queued)";
    // OK writes the flag in its plain form: the 5 becomes 1, which reads the same, set and
    // unprotected.
    EXPECT_EQ(w.RecordCartella.Anam1, 1);
}

TEST_F(StoricheFixture, LaPosizioneDelleStoricheSiLeggeSoloSeStaNelloSchermo)
{
    struct Caso
    {
        const char* testo;
        PosizioneCartelle attesa;
    };
    const PosizioneCartelle base;
    // The text is left, top, width and height, and one bad value drops all four. A left of 0 is
    // refused like a negative one. On 1366 by 768, 1200 + 200 = 1400 passes the right edge and 600
    // + 300 = 900 the bottom.
    for (const Caso& c :
         {Caso{"-5,10,200,300", base}, Caso{"20,30,200,300", {20, 30, 200, 300}}, Caso{"0,30,200,300", base},
          Caso{"1200,30,200,300", base}, Caso{"20,600,200,300", base}, Caso{"20,30", base},
          Caso{"a,b,c,d", base}, Caso{"", base}}) {
        SCOPED_TRACE(c.testo);
        impostaUtente("Setup", "Pos Cartelle", c.testo);
        EXPECT_EQ(LeggiPosizioneCartelle(shell::Impostazioni(dbkit::e_sec_type::Utente), 1366, 768),
                  c.attesa);
    }
}

TEST_F(StoricheFixture, LaFinestraStoricheRiapreDoveFuLasciata)
{
    TLayWindow& w = deRossi();
    TCartelleWin& e = w.ElencoCartelle();
    impostaUtente("Setup", "Pos Cartelle", "-5,10,200,300");
    {
        // The stored position is off the screen, so the window opens at its default place. The
        // inner block matters: the new position is written when the window is destroyed at its
        // end, and the second window must find it already saved.
        TCartelle f(e, nullptr);
        EXPECT_EQ(f.windowTitle().toStdString(), "Cartelle Storiche");
        EXPECT_EQ(f.lista()->count(), 1);
        EXPECT_EQ(f.geometry(), QRect(10, 10, 100, 150));
        f.setGeometry(40, 50, 220, 310);
    }
    EXPECT_EQ(shell::Impostazioni(dbkit::e_sec_type::Utente).readString("Setup", "Pos Cartelle"),
              "40,50,220,310");
    TCartelle f(e, nullptr);
    EXPECT_EQ(f.geometry(), QRect(40, 50, 220, 310));
}

} // namespace
} // namespace clinora::folder::test
