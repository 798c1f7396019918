// The copy / move dialog between two archives (new patient, existing homonym with and without adding,
// the order of its messages, the outside programs) and the clinical folder printout (its pages over a
// fake page size, its ruled rows, the chart in the upper half of the preview, the choices of "Stampa
// Clinica" checked in a PDF file).
#include "app/folder/CopiaSposta.h"
#include "app/folder/StampaCartella.h"
#include "app/folder/tests/CartelleFixture.h"
#include "app/folder/views/CopiaSpostaView.h"
#include "app/folder/views/LayWindowView.h"
#include "app/shell/Programma.h"
#include "core/RicercaDialog.h"
#include "dbkit/Preview.h"
#include "platform/gdi/PrintJob.h"
#include "platform/gdi/RecordingCanvas.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/TempFolder.h"

#include <QCheckBox>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace clinora::folder::test {

namespace {

using ui::ScopedDialog;

// The outside programs as a test sees them: enabled or not, and what they were asked.
class EsterniFinti final : public CopiaEsterna
{
public:
    // The answer of Attivi() is fixed for the life of the object; each test here that needs the
    // outside programs passes true.
    explicit EsterniFinti(bool attivi) : attivi_(attivi) {}
    bool Attivi() const override { return attivi_; }
    // Records the call and starts nothing. The last two parameters are left unnamed because no
    // test looks at the lists passed in them.
    void Copia(short origine, short destinazione, const core::TRicercaStruct& paziente, short nuovoCodice,
               bool copia, bool perCartella, const core::TListBoxData*, const core::TUint32Array*) override
    {
        chiamate.push_back({origine, destinazione, paziente.Codice, nuovoCodice, copia, perCartella});
        // The dialog's state has to be read here, in the middle of Avvia(): by the time Avvia()
        // returns, Attivo is true again and the disabled spell can no longer be seen.
        if (dialogo) attivoDurante = dialogo->Attivo;
    }
    // Reports the end of the outside work at once, so a test has nothing to wait for.
    bool Attendi() override { return true; }

    // Plain values taken during the call. Of the patient just the code is kept, so a test can read
    // the record after the search data behind the reference has changed.
    struct Chiamata
    {
        short origine, destinazione, codice, nuovoCodice;
        bool copia, perCartella;
    };
    std::vector<Chiamata> chiamate;
    const TCopiaPaz* dialogo = nullptr; // whose state is read during the call
    // Starts as true so that the check for false passes only if a call really took place and found
    // the dialog disabled.
    bool attivoDurante = true;

private:
    bool attivi_;
};

class CopiaSpostaTest : public CartelleFixture
{
protected:
    // The second archive, "ALTRO".
    short altro()
    {
        // The archive is created on first use and its index kept, so further calls return the same
        // one. The tests call this before they build the dialog; a test that needs a single open
        // archive simply doesn't call it.
        if (altro_ < 0) altro_ = creaEApri("ALTRO");
        return altro_;
    }
    // The dialog's source chosen through its search dialog.
    void scegliOrigine(TCopiaPaz& d, const std::string& cognome)
    {
        // The handler must be in place before ScegliNome() opens the search dialog, and it goes
        // away at the end of this helper, so a later choice registers its own.
        ScopedDialog<core::TRicercaDialog> ricerca(
            [&](core::TRicercaDialog& r) { return scegli(r, cognome); });
        // A failed ASSERT leaves this helper and not the calling test, which then goes on with
        // whatever source the dialog had.
        ASSERT_TRUE(d.ScegliNome());
    }
    // A negative value means that the archive has not been created yet.
    short altro_ = -1;
};

} // namespace

TEST_F(CopiaSpostaTest, UnPazienteCopiatoComeNuovoSulSecondoArchivioViArrivaConLeSueRighe)
{
    const short dest = altro();
    EsterniFinti esterni(true);
    TCopiaPaz dialogo({}, fileDB_.get(), core::TFileDB::Pazienti, &esterni);
    // The two objects refer to each other: the dialog takes the outside programs in its
    // constructor, so the pointer back to it can be set only afterwards.
    esterni.dialogo = &dialogo;
    dialogo.SetupWindow();
    ASSERT_EQ(dialogo.Archivi.size(), 2u);
    // The label counts archives from one, so index 1 is shown as "-2-".
    EXPECT_EQ(dialogo.Archivi[1], "-2- " + archivio("ALTRO"));
    scegliOrigine(dialogo, "DE ROSSI");

    EXPECT_EQ(dialogo.TestoFile, archivio("ROSSI"));
    EXPECT_EQ(dialogo.TestoPaziente.find('\t'), std::string::npos);
    EXPECT_NE(dialogo.TestoPaziente.find("DE ROSSI MARIO"), std::string::npos);
    // The one other archive has no homonym: its new-patient line only, chosen.
    ASSERT_EQ(dialogo.Destinazioni.GetCount(), 1);
    EXPECT_EQ(dialogo.Destinazioni.Strings[0], "<Come nuovo paziente su file " + archivio("ALTRO") + ">");
    // The item data packs the archive index and the patient code. Code 0 stands for a patient
    // still to be created; an existing homonym carries its own code.
    EXPECT_EQ(dialogo.Destinazioni.GetItemData(0), TCopiaPaz::Dato(dest, 0));
    EXPECT_EQ(dialogo.Destinazioni.GetSelIndex(), 0);
    ASSERT_EQ(dialogo.Cartelle.GetCount(), 1);
    EXPECT_TRUE(dialogo.Cartelle.IsSelected(0));

    dialogo.Anagrafica = false; // a new patient takes its registry row all the same
    ASSERT_TRUE(dialogo.Avvia());
    EXPECT_TRUE(dialogo.Anagrafica);
    // The code is given out during the copy, so it is read after Avvia(). It must be above 0,
    // since 0 is the mark of a new patient in the target list.
    const short nuovo = dialogo.CodiceDestinazione();
    ASSERT_GT(nuovo, 0);
    TCursori& a2 = a(dest);
    // The 3 is the column that holds the patient code in a registry row, the same one the homonym
    // test fills by hand. The other tables are counted on the default column.
    EXPECT_EQ(conta(*a2.CursoreAn, nuovo, 3), 1);
    EXPECT_EQ(conta(*a2.CursoreCartelle, nuovo), 1);
    EXPECT_EQ(conta(*a2.CursoreClinica, nuovo), 2);
    EXPECT_EQ(conta(*a2.CursoreContab, nuovo), 1);
    // A copy leaves the source as it was.
    EXPECT_EQ(conta(*a(archivio_).CursoreAn, kDeRossi, 3), 1);
    EXPECT_EQ(conta(*a(archivio_).CursoreClinica, kDeRossi), 2);

    // No answer was queued for these boxes: the default one accepts the confirmation. A new
    // patient replaces nothing, so no question about existing folders comes between the two.
    ASSERT_EQ(ui_.boxes.size(), 2u);
    EXPECT_EQ(ui_.boxes[0].text, "Confermi la copia di DE ROSSI MARIO\n\na <Come nuovo paziente su file " +
                                     archivio("ALTRO") + ">");
    EXPECT_EQ(ui_.boxes[0].caption, "Conferma Operazione");
    EXPECT_EQ(ui_.boxes[1].text, "Copia effettuata con successo");
    // The outside programs follow with the same archives and the new code, the dialog disabled meanwhile.
    ASSERT_EQ(esterni.chiamate.size(), 1u);
    const EsterniFinti::Chiamata& c = esterni.chiamate[0];
    EXPECT_EQ(c.origine, archivio_);
    EXPECT_EQ(c.destinazione, dest);
    EXPECT_EQ(c.codice, kDeRossi);
    EXPECT_EQ(c.nuovoCodice, nuovo);
    EXPECT_TRUE(c.copia);
    EXPECT_FALSE(esterni.attivoDurante);
    EXPECT_TRUE(dialogo.Attivo);
    // A new source must be chosen next.
    EXPECT_EQ(dialogo.Destinazioni.GetCount(), 0);
    EXPECT_TRUE(dialogo.Ricerca().Cognome.empty());
}

TEST_F(CopiaSpostaTest, IMessaggiDiConvalidaVengonoNellOrdineENonCopianoNulla)
{
    // One archive open: the source is there, no target can be.
    TCopiaPaz d({}, fileDB_.get());
    d.SetupWindow();
    // One step of the validation: a name for the failure output, a change to the dialog, and the
    // message Avvia() must then stop at.
    struct Caso
    {
        const char* passo;
        std::function<void()> prepara;
        const char* messaggio;
    };
    // The steps build on each other in the same dialog, so their order matters. The first has no
    // folder, the second adds one but has no patient, the third adds the patient and is left
    // without a target. Each one gets past the check that stopped the step before it.
    const Caso casi[] = {
        {"nulla scelto", [] {}, TCopiaPaz::kNessunaCartella},
        {"cartelle senza paziente", [&] { d.Cartelle.AddString("01/02/2026 Conservativa", 0, true); },
         TCopiaPaz::kNessunPaziente},
        {"paziente senza destinazione",
         [&] { ASSERT_TRUE(d.ImpostaOrigine(archivio_, hit("BIANCHI", "ANNA", kBianchi))); },
         TCopiaPaz::kNessunaDestinazione},
    };
    for (const Caso& c : casi) {
        c.prepara();
        // Cleared after the preparation, so that the single box counted below can come only from
        // Avvia().
        ui_.boxes.clear();
        EXPECT_FALSE(d.Avvia()) << c.passo;
        ASSERT_EQ(ui_.boxes.size(), 1u) << c.passo;
        EXPECT_EQ(ui_.boxes[0].text, c.messaggio) << c.passo;
        EXPECT_EQ(ui_.boxes[0].caption, "Attenzione") << c.passo;
        EXPECT_EQ(ui_.boxes[0].icon, ui::Icon::Information) << c.passo;
    }
    // With one archive open even the new-patient line is missing, because the source archive is
    // not offered as its own target.
    EXPECT_EQ(d.Destinazioni.GetCount(), 0);
    EXPECT_EQ(fileDB_->Archivi.size(), 1u);
}

TEST_F(CopiaSpostaTest, SuUnOmonimoSenzaAggiuntaChiedePrimaDiSostituireLeCartelle)
{
    const short dest = altro();
    TCursori& a2 = a(dest);
    riga(*a2.CursoreAn, {{1, std::string("DE ROSSI")}, {2, std::string("MARIO")}, {3, std::int64_t{5}}});
    // The homonym gets two folders and one clinical row, while DE ROSSI in the source has one
    // folder and two rows. The counts are crossed on purpose: they tell untouched, replaced and
    // appended data apart.
    for (std::int64_t n : {0, 1})
        cartella(*a2.CursoreCartelle, 5, n);
    clinica(*a2.CursoreClinica, 5, 1, "36");

    TCopiaPaz d({}, fileDB_.get());
    d.SetupWindow();
    scegliOrigine(d, "DE ROSSI");
    // The new-patient line, then the homonym: the second line is preselected.
    ASSERT_EQ(d.Destinazioni.GetCount(), 2);
    // Index 1 is the homonym, found by name although its code in this archive is 5.
    EXPECT_EQ(d.Destinazioni.GetSelIndex(), 1);
    EXPECT_EQ(d.Destinazioni.GetItemData(1), TCopiaPaz::Dato(dest, 5));

    // Refused: nothing is copied and the choices stay.
    ui_.answer(ui::Answer::Ok).answer(ui::Answer::No);
    // The queued answers are used in order: Ok goes to the confirmation and No to the question
    // about replacing the folders.
    EXPECT_FALSE(d.Avvia());
    ASSERT_EQ(ui_.boxes.size(), 2u);
    EXPECT_EQ(ui_.boxes[1].text, TCopiaPaz::kSostituisci);
    EXPECT_EQ(ui_.boxes[1].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(conta(*a2.CursoreCartelle, 5), 2);
    EXPECT_EQ(conta(*a2.CursoreClinica, 5), 1);
    EXPECT_EQ(d.Destinazioni.GetCount(), 2);

    // Agreed: the homonym's folders are those of the source now.
    ui_.boxes.clear();
    // The refused attempt left source and target chosen, so the same dialog can be started again
    // with just new answers.
    ui_.answer(ui::Answer::Ok).answer(ui::Answer::Yes);
    ASSERT_TRUE(d.Avvia());
    // An existing patient keeps the code it has in the target archive; no new one is given out.
    EXPECT_EQ(d.CodiceDestinazione(), 5);
    // Replaced, not merged: the folders go from 2 to 1 and the clinical rows from 1 to 2, the
    // figures of the source.
    EXPECT_EQ(conta(*a2.CursoreCartelle, 5), 1);
    EXPECT_EQ(conta(*a2.CursoreClinica, 5), 2);
    EXPECT_EQ(ui_.boxes.back().text, TCopiaPaz::kSuccesso);

    // Adding asks nothing more and appends after the homonym's folders.
    scegliOrigine(d, "DE ROSSI");
    // Set after the source has been chosen again, which is needed because a successful copy
    // empties the dialog's choices.
    d.Aggiungi = true;
    ui_.boxes.clear();
    ASSERT_TRUE(d.Avvia());
    // Confirmation and success only. The replacing run showed three boxes, with the question about
    // the folders in between.
    ASSERT_EQ(ui_.boxes.size(), 2u);
    EXPECT_EQ(ui_.boxes[1].text, TCopiaPaz::kSuccesso);
    // The source is added to what the last run left: 1 + 1 folders and 2 + 2 clinical rows.
    EXPECT_EQ(conta(*a2.CursoreCartelle, 5), 2);
    EXPECT_EQ(conta(*a2.CursoreClinica, 5), 4);
}

TEST_F(CopiaSpostaTest, UnoSpostamentoTogliePazienteDallOrigineEUnErroreNonChiamaIProgrammiEsterni)
{
    const short dest = altro();
    EsterniFinti esterni(true);
    TCopiaPaz d({}, fileDB_.get(), core::TFileDB::Pazienti, &esterni);
    d.SetupWindow();
    scegliOrigine(d, "VERDI");
    // This one flag turns the copy into a move; it changes the wording of the confirmation and is
    // passed on to the outside programs.
    d.Copia = false;
    ASSERT_TRUE(d.Avvia());
    EXPECT_NE(ui_.boxes[0].text.find("Confermi lo spostamento di VERDI LUCA"), std::string::npos);
    // A move also takes the registry row out of the source, and the patient is then found in the
    // target under the code given out there.
    EXPECT_EQ(conta(*a(archivio_).CursoreAn, kVerdi, 3), 0);
    EXPECT_EQ(conta(*a(dest).CursoreAn, d.CodiceDestinazione(), 3), 1);
    ASSERT_EQ(esterni.chiamate.size(), 1u);
    EXPECT_FALSE(esterni.chiamate[0].copia);

    // The patient is gone from the source: the copy fails, the outside programs are not asked.
    ASSERT_TRUE(d.ImpostaOrigine(archivio_, hit("VERDI", "LUCA", kVerdi)));
    ASSERT_EQ(d.Destinazioni.GetCount(), 2); // new on ALTRO, and VERDI LUCA who is there now
    // With a homonym present the second line would be preselected. Taking the first one avoids the
    // question about replacing folders and leads straight to the copy.
    d.Destinazioni.Select(0);
    // Without a selected folder line Avvia() would stop at the validation message and the failing
    // copy would never be reached.
    d.Cartelle.AddString("cartella", 0, true);
    ui_.boxes.clear();
    EXPECT_FALSE(d.Avvia());
    EXPECT_EQ(ui_.boxes.back().text, TCopiaPaz::kErrore);
    // The one call is still that of the move: a failed copy must not reach the outside programs,
    // which would otherwise act on a patient that was not copied.
    EXPECT_EQ(esterni.chiamate.size(), 1u);
}

TEST_F(CopiaSpostaTest, LaVistaMostraLeListeELeScelteEForzaNullaDaSola)
{
    (void)altro();
    TCopiaPaz d({}, fileDB_.get());
    CopiaSpostaView v(d);
    scegliOrigine(d, "BIANCHI");
    // Carries the dialog's state into the widgets, so it comes after the source has been chosen.
    v.mostra();
    EXPECT_EQ(v.archivi()->count(), 2);
    ASSERT_EQ(v.destinazioni()->topLevelItemCount(), 1);
    EXPECT_EQ(v.destinazioni()->currentItem(), v.destinazioni()->topLevelItem(0));
    EXPECT_TRUE(v.anagrafica()->isChecked());
    v.aggiungi()->setChecked(true);
    // Carries the widgets back into the dialog. Besides the changed check box it must return the
    // target and folder selections as they were, which the next checks look at.
    v.leggi();
    EXPECT_TRUE(d.Aggiungi);
    EXPECT_EQ(d.Destinazioni.GetSelIndex(), 0);
    EXPECT_EQ(d.Cartelle.SelIndices, std::vector<int>{0});
    const std::filesystem::path cartella = CLINORA_SCREENSHOTS;
    std::filesystem::create_directories(cartella);
    // The picture is for looking at; the test requires only that it can be written.
    EXPECT_TRUE(v.grab().save(QString::fromStdString((cartella / "copia-sposta.png").string()), "PNG"));
}

// ---- The printout ----

namespace {

// A chart of a given extent that paints it all in red.
class GraficoFinto final : public GraficoStampabile
{
public:
    // The extent is given in the chart's own coordinates and need not start at 0,0; scaling and
    // placing it is left to the printout.
    explicit GraficoFinto(QRect estensione) : estensione_(estensione) {}
    QRect Estensione() const override { return estensione_; }
    // Pure red fills the whole extent, so a scan of the drawn page for that colour gives the exact
    // place of the chart.
    void Disegna(QPainter& p) const override { p.fillRect(estensione_, Qt::red); }

private:
    QRect estensione_;
};

// A page of 1000 x 1400 pixels at 100 dpi, with margins of its own on every side.
constexpr int kW = 1000, kH = 1400;
// kM1 holds the left and top margins, kM2 the right and bottom ones. All four differ, so a swapped
// or doubled margin shows up. The printable area runs from 50 to 960 across and from 60 to 1330
// down.
const gdi::Size kM1{50, 60}, kM2{40, 70};

gdi::DeviceCaps pagina()
{
    return gdi::DeviceCaps::forPixels(kW, kH, 100, 100, gdi::Technology::RasterPrinter);
}

// Five cells separated by tabs. The first one starts with a capital R and its row number, so a
// test can pick it out of the printed texts and check the order.
std::vector<std::string> righe(int n)
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back("R" + std::to_string(i) + "\tdente\tcodice\tdescrizione\tnote");
    return out;
}

void diario(QTextDocument& doc, int righe)
{
    QTextCursor c(&doc);
    for (int i = 0; i < righe; ++i) {
        // A new document already has one empty block, so the first line goes into that; a break
        // before it would leave a blank line at the top.
        if (i) c.insertBlock();
        c.insertText(QStringLiteral("Seduta %1: controllo e igiene").arg(i + 1));
    }
}

} // namespace

class StampaCartellaTest : public CartelleFixture
{
protected:
    // Writes the setting that the printout takes its parts from; each test does so before building
    // the printout. "1 1 1" prints everything, "0 1 0" leaves out the chart and the diary and
    // keeps the rows.
    void scelta(const std::string& valore)
    {
        ASSERT_TRUE(shell::Impostazioni(dbkit::e_sec_type::Utente)
                        .writeString("Impostazioni", "Stampa Clinica", valore));
    }
};

TEST_F(StampaCartellaTest, LaPaginazioneNonPerdeRigheENonScendeSottoIlMargine)
{
    const GraficoFinto grafico(QRect(0, 0, 400, 300));
    for (const char* impostazione : {"1 1 0", "0 1 0"}) {
        scelta(impostazione);
        // What a first page and a later page hold on this page size, from a printout without lines.
        const std::vector<std::string> nessuna;
        TClinPrintout sonda(TClinPrintout::kTitolo, kM1, kM2, &grafico, nessuna, nullptr, "ROSSI MARIO");
        gdi::RecordingCanvas misura(pagina());
        // The line counts depend on the canvas and the page size, so these are given before the
        // counts are read.
        sonda.setPrintParams(&misura, {kW, kH});
        const int f1 = sonda.RighePrimaPagina(), n = sonda.RighePerPagina();
        ASSERT_GT(f1, 1);
        // The counts sit on both sides of each page border. If the first page held 20 lines and a
        // later one 30, they would be 0, 1, 19, 20, 21, 49, 50, 51 and 117.
        for (int conteggio : {0, 1, f1 - 1, f1, f1 + 1, f1 + n - 1, f1 + n, f1 + n + 1, f1 + 3 * n + 7}) {
            const std::vector<std::string> testo = righe(conteggio);
            TClinPrintout p(TClinPrintout::kTitolo, kM1, kM2, &grafico, testo, nullptr, "ROSSI MARIO");
            gdi::RecordingCanvas dc(pagina());
            p.setPrintParams(&dc, {kW, kH});
            const std::string caso = std::string(impostazione) + " righe " + std::to_string(conteggio);
            ASSERT_GE(p.RighePerPagina(), 1) << caso;
            std::vector<std::string> stampate;
            for (int pg = 1; p.hasPage(pg); ++pg) {
                // Stops the test if hasPage() keeps saying yes, which would otherwise loop without
                // end.
                ASSERT_LE(pg, 50) << caso;
                // The canvas is emptied for each page so that the position checks and the line
                // count concern this page alone; stampate goes on collecting over all pages.
                dc.clearRecords();
                gdi::Rect r{0, 0, kW, kH};
                p.printPage(pg, r, gdi::kPrintAll);
                int sullaPagina = 0;
                for (const gdi::Record& t : dc.recordsOf(gdi::RecordKind::Text)) {
                    if (t.text.empty() || t.text[0] != 'R') continue;
                    stampate.push_back(t.text);
                    ++sullaPagina;
                    EXPECT_LE(t.rect.bottom, kH - kM2.cy) << caso << " pagina " << pg;
                }
                // No page after the first is printed without a line.
                if (pg > 1) {
                    EXPECT_GT(sullaPagina, 0) << caso << " pagina " << pg;
                }
            }
            // The same number of lines in the same order, checked just below, means that none was
            // lost, printed twice or moved at a page break.
            ASSERT_EQ(stampate.size(), testo.size()) << caso;
            for (std::size_t i = 0; i < stampate.size(); ++i)
                EXPECT_EQ(stampate[i], "R" + std::to_string(i)) << caso;
            // A full first page, then full pages of n lines: the count follows from what they hold.
            const int oltre = std::max(0, conteggio - p.RighePrimaPagina());
            EXPECT_EQ(p.UltimaPagina(), 1 + (oltre + p.RighePerPagina() - 1) / p.RighePerPagina()) << caso;
        }
    }
}

TEST_F(StampaCartellaTest, LeRigheRigateContanoIlMargineSinistroUnaVolta)
{
    scelta("0 1 0");
    // The three kinds of row: one with cells, a rule drawn across the page, and a text without
    // tabs that takes the full width.
    const std::vector<std::string> testo = {"a\tb\tc\td\te", "^L", "Solo testo senza tabulazioni"};
    TClinPrintout p(TClinPrintout::kTitolo, kM1, kM2, nullptr, testo, nullptr, "ROSSI MARIO");
    gdi::RecordingCanvas dc(pagina());
    p.setPrintParams(&dc, {kW, kH});
    const int u = (kW - kM1.cx - kM2.cx) / 24;
    // Here u is 910 / 24 = 37, and the stops are 143, 235, 849 and 886. The first two are measured
    // from the left margin and the last two from the right edge, so the pixels lost in the
    // division end up in the wide middle column.
    const int attese[4] = {kM1.cx + 3 * u - u / 2, kM1.cx + 5 * u, kW - kM2.cx - 3 * u, kW - kM2.cx - 2 * u};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(p.Colonne()[k], attese[k]);
    gdi::Rect r{0, 0, kW, kH};
    p.printPage(1, r, gdi::kPrintAll);

    // The first row's top, from its first cell.
    int y0 = -1;
    // The clip rectangle gives the top of the row's cell, which the position of the text itself
    // need not match.
    for (const gdi::Record& t : dc.recordsOf(gdi::RecordKind::Text))
        if (t.text == "a" && t.textClip) y0 = t.textClip->top;
    ASSERT_GE(y0, 0);
    const int h = p.AltezzaRiga();
    std::vector<int> verticali;
    bool separatore = false;
    for (const gdi::Record& l : dc.recordsOf(gdi::RecordKind::Polyline)) {
        ASSERT_EQ(l.points.size(), 2u);
        for (const gdi::Point& pt : l.points) {
            // One pixel is allowed on either side of the printable width for the thickness or
            // rounding of a line.
            EXPECT_GE(pt.x, kM1.cx - 1);
            EXPECT_LE(pt.x, kW - kM2.cx + 1);
        }
        // Vertical lines are collected in the order they are drawn, and the comparison below
        // relies on that order.
        if (l.points[0].x == l.points[1].x) verticali.push_back(l.points[0].x);
        const int meta = y0 + h + h / 2; // the middle of the second row
        if (l.points[0] == gdi::Point{kM1.cx, meta} && l.points[1] == gdi::Point{kW - kM2.cx, meta})
            separatore = true;
    }
    // The first row's four stops and its right edge; the rule row has none; the last row its right edge.
    EXPECT_EQ(verticali,
              (std::vector<int>{attese[0], attese[1], attese[2], attese[3], kW - kM2.cx, kW - kM2.cx}));
    EXPECT_TRUE(separatore);

    std::vector<std::string> testi;
    for (const gdi::Record& t : dc.recordsOf(gdi::RecordKind::Text)) {
        testi.push_back(t.text);
        if (t.text == "Solo testo senza tabulazioni") {
            ASSERT_TRUE(t.textClip);
            // A row without tabs is clipped two pixels inside the printable width, from 52 to 958,
            // instead of to the first column.
            EXPECT_EQ(t.textClip->left, kM1.cx + 2);
            EXPECT_EQ(t.textClip->right, kW - kM2.cx - 2);
        }
    }
    // The marker of a rule row is turned into a line and must not appear as text.
    EXPECT_EQ(std::count(testi.begin(), testi.end(), "^L"), 0);
    for (const char* cella :
         {"a", "b", "c", "d", "e", "Solo testo senza tabulazioni", "Paziente: ROSSI MARIO"})
        EXPECT_EQ(std::count(testi.begin(), testi.end(), cella), 1) << cella;
}

TEST_F(StampaCartellaTest, IlGraficoStaNellaMetaSuperioreCentratoNellAnteprima)
{
    scelta("1 1 1");
    const std::vector<std::string> testo = righe(5);
    struct Caso
    {
        const char* nome;
        QRect estensione;
    };
    // One shape for each limit. The wide one, 800 by 200, is stopped by the printable width: 910
    // across makes it about 227 high. The tall one, 100 by 400, is stopped by the middle of the
    // page. The wide one also starts at -50,20, so an offset that is not taken away would shift
    // it.
    for (const Caso& c : {Caso{"largo", QRect(-50, 20, 800, 200)}, Caso{"alto", QRect(0, 0, 100, 400)}}) {
        const GraficoFinto grafico(c.estensione);
        TClinPrintout p(TClinPrintout::kTitolo, kM1, kM2, &grafico, testo, nullptr, "ROSSI MARIO");
        QImage immagine(kW, kH, QImage::Format_RGB32); // the preview page at the page's own size
        // An empty string means that the page was drawn; otherwise it would show up in the failure
        // output.
        ASSERT_EQ(dbkit::DisegnaPagina(p, pagina(), 1, immagine, kM1, kM2), "") << c.nome;
        // The limits start reversed, so the first red pixel sets all four; destra still at -1
        // means that no red was found.
        int sinistra = kW, destra = -1, alto = kH, basso = -1;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (immagine.pixel(x, y) == qRgb(255, 0, 0)) {
                    sinistra = std::min(sinistra, x);
                    destra = std::max(destra, x);
                    alto = std::min(alto, y);
                    basso = std::max(basso, y);
                }
        ASSERT_GE(destra, 0) << c.nome;
        EXPECT_LT(basso, kH / 2) << c.nome;
        EXPECT_GT(alto, kM1.cy) << c.nome; // below the heading
        const int centro = (kM1.cx + kW - kM2.cx) / 2;
        // destra is the last red pixel itself, hence the + 1: a chart on pixels 50 to 959 gives
        // (50 + 960) / 2 = 505, the centre of the printable width.
        EXPECT_NEAR((sinistra + destra + 1) / 2.0, centro, 2.0) << c.nome;
        if (std::string(c.nome) == "largo") {
            EXPECT_NEAR(destra - sinistra + 1, kW - kM1.cx - kM2.cx, 2) << c.nome; // the printable width
        } else {
            EXPECT_NEAR(basso + 1, kH / 2, 2) << c.nome; // down to the middle of the page
            // The chart keeps its proportions, 100 / 400 = 0.25, when it is scaled to the height.
            EXPECT_NEAR(double(destra - sinistra + 1) / (basso - alto + 1), 0.25, 0.01) << c.nome;
        }
        // The text lines start below the chart.
        ASSERT_TRUE(p.RettangoloGrafico());
        // The page is printed again on a recording canvas, because the place of a text line can't
        // be read from the image.
        gdi::RecordingCanvas dc(pagina());
        p.setPrintParams(&dc, {kW, kH});
        gdi::Rect r{0, 0, kW, kH};
        p.printPage(1, r, gdi::kPrintAll);
        for (const gdi::Record& t : dc.recordsOf(gdi::RecordKind::Text))
            if (t.text == "R0") {
                EXPECT_GE(t.rect.top, p.RettangoloGrafico()->bottom) << c.nome;
            }
        ASSERT_EQ(dc.recordsOf(gdi::RecordKind::Picture).size(), 1u) << c.nome;
        // The rectangle that the printout reports must be the one it really draws in, since the
        // checks on the text lines rely on it.
        EXPECT_EQ(dc.recordsOf(gdi::RecordKind::Picture)[0].rect, *p.RettangoloGrafico()) << c.nome;
    }
}

TEST_F(StampaCartellaTest, UnGraficoSenzaEstensioneRestaFuoriERestaIlResto)
{
    scelta("1 1 1");
    // A default QRect has no width or height to scale by, so the chart is left out even though the
    // setting asks for it. The braces matter: with round brackets this line would declare a
    // function.
    const GraficoFinto vuoto{QRect()};
    const std::vector<std::string> testo = righe(3);
    TClinPrintout p(TClinPrintout::kTitolo, kM1, kM2, &vuoto, testo, nullptr, "ROSSI MARIO");
    gdi::RecordingCanvas dc(pagina());
    p.setPrintParams(&dc, {kW, kH});
    gdi::Rect r{0, 0, kW, kH};
    p.printPage(1, r, gdi::kPrintAll);
    EXPECT_FALSE(p.RettangoloGrafico());
    EXPECT_TRUE(dc.recordsOf(gdi::RecordKind::Picture).empty());
    const std::vector<std::string> t = dc.texts();
    for (const char* riga : {"R0", "R1", "R2"})
        EXPECT_EQ(std::count(t.begin(), t.end(), riga), 1) << riga;
}

TEST_F(StampaCartellaTest, LaSceltaZeroUnoZeroOmetteGraficoEDiarioNelPdf)
{
    const GraficoFinto grafico(QRect(0, 0, 400, 300));
    const std::vector<std::string> testo = righe(40);
    QTextDocument note;
    // Long enough to need pages of its own after the rows, so that leaving the diary out changes
    // the page count.
    diario(note, 400);
    clinora::test::TempFolder cartella;
    struct Caso
    {
        const char* impostazione;
        bool grafico, diario;
    };
    int pagineTutto = 0, pagineSoloRighe = 0;
    for (const Caso& c : {Caso{"1 1 1", true, true}, Caso{"0 1 0", false, false}}) {
        scelta(c.impostazione);
        TClinPrintout p(TClinPrintout::kTitolo, kM1, kM2, &grafico, testo, &note, "ROSSI MARIO");
        EXPECT_EQ(p.Scelta().grafico, c.grafico);
        EXPECT_EQ(p.Scelta().diario, c.diario);
        // A name for each case, so the second PDF doesn't overwrite the first.
        const auto file = cartella.path() / (std::string(c.grafico ? "tutto" : "righe") + ".pdf");
        const gdi::PrintResult esito = gdi::PrintJob::printToPdf(p, file);
        ASSERT_TRUE(esito.ok) << esito.error;
        // The pages are counted in the written file, in the result of the job and in the
        // printout's own paging, and the three must agree.
        EXPECT_EQ(clinora::test::countPdfPages(file), esito.pages);
        EXPECT_EQ(esito.pages, p.UltimaPagina());
        if (c.diario) {
            pagineTutto = esito.pages;
            // The diary starts after the rows and carries the last page beyond theirs; without it
            // both numbers are the same.
            EXPECT_GT(p.UltimaPagina(), p.UltimaPaginaRighe());
        } else {
            pagineSoloRighe = esito.pages;
            EXPECT_EQ(p.UltimaPagina(), p.UltimaPaginaRighe());
            // Neither the chart's picture nor a line of the diary on any page.
            gdi::RecordingCanvas dc(pagina());
            // The printout was last laid out for the PDF, so it is given the recording canvas and
            // its page size before it prints again. The canvas is not cleared between pages, and
            // the checks below cover them all together.
            p.setPrintParams(&dc, {kW, kH});
            gdi::Rect r{0, 0, kW, kH};
            for (int pg = 1; p.hasPage(pg); ++pg)
                p.printPage(pg, r, gdi::kPrintAll);
            EXPECT_TRUE(dc.recordsOf(gdi::RecordKind::Picture).empty());
            for (const std::string& t : dc.texts())
                EXPECT_EQ(t.find("Seduta"), std::string::npos) << t;
            EXPECT_FALSE(p.RettangoloGrafico());
        }
    }
    EXPECT_GT(pagineTutto, pagineSoloRighe);
}

TEST_F(StampaCartellaTest, LAnteprimaDellaCartellaPassaPerLaFinestraDiAnteprima)
{
    scelta("1 1 1");
    const GraficoFinto grafico(QRect(0, 0, 400, 300));
    const std::vector<std::string> testo = righe(3);
    QPrinter stampante;
    std::string titolo, titoloPrintout;
    int pagine = 0;
    // Takes the place of the preview window. What the test needs is copied out here, while the
    // request is still there.
    ScopedDialog<dbkit::RichiestaAnteprima> anteprima([&](dbkit::RichiestaAnteprima& r) {
        titolo = r.titolo;
        titoloPrintout = r.printout->title();
        QImage img(200, 280, QImage::Format_RGB32);
        EXPECT_EQ(dbkit::DisegnaPagina(*r.printout, gdi::printerCaps(*r.stampante), 1, img, *r.margine1,
                                       *r.margine2),
                  "");
        pagine = r.printout->hasPage(1) ? 1 : 0;
        return true;
    });
    // The last argument asks for the preview instead of the printer, and the handler's true comes
    // back as the result.
    EXPECT_TRUE(StampaClinica(stampante, {}, &grafico, testo, nullptr, "ROSSI MARIO", true));
    EXPECT_EQ(titolo, "Anteprima di stampa");
    EXPECT_EQ(titoloPrintout, "Clinica");
    EXPECT_EQ(pagine, 1);
}

TEST_F(StampaCartellaTest, LaFinestraDellaCartellaApreLaCopiaEStampaIlPazienteConIlSuoGrafico)
{
    scelta("1 1 1");
    QPrinter stampante;
    // The context points to objects owned elsewhere. The printer is declared before the view, so
    // it is destroyed after it.
    ContestoCartelle c;
    c.fileDB = fileDB_.get();
    c.an = core::_AnStruct.get();
    c.anF = core::_AnStructF.get();
    c.stampante = &stampante;
    LayWindowView v(c); // the printout takes the chart of its pane

    std::vector<std::string> archivi;
    {
        ScopedDialog<TCopiaPaz> copia([&](TCopiaPaz& d) {
            // The handler gets the dialog before its lists are filled, so it sets it up itself
            // before reading the archives.
            d.SetupWindow();
            archivi = d.Archivi;
            return false;
        });
        // The command counts as carried out although the handler closes the dialog with false:
        // opening it is enough.
        ASSERT_TRUE(v.Comando(cmd::CopiaSposta));
    }
    EXPECT_EQ(archivi, std::vector<std::string>{"-1- " + archivio("ROSSI")});

    // The preview prints the patient open in the window, so one has to be opened before the
    // command.
    apri(v.logica(), "DE ROSSI", "MARIO", kDeRossi);
    std::vector<std::string> testi;
    std::size_t immagini = 0;
    ScopedDialog<dbkit::RichiestaAnteprima> anteprima([&](dbkit::RichiestaAnteprima& r) {
        gdi::RecordingCanvas dc(pagina());
        // The printout is moved to the test's page, and its first page is enough, as the patient's
        // heading and the chart are both there.
        r.printout->setPrintParams(&dc, {kW, kH});
        gdi::Rect pg{0, 0, kW, kH};
        r.printout->printPage(1, pg, gdi::kPrintAll);
        testi = dc.texts();
        immagini = dc.recordsOf(gdi::RecordKind::Picture).size();
        return true;
    });
    ASSERT_TRUE(v.Comando(cmd::Anteprima));
    // Only the start of the heading is compared, so whatever follows the surname doesn't matter.
    EXPECT_NE(std::find_if(testi.begin(), testi.end(),
                           [](const std::string& t) { return t.rfind("Paziente: DE ROSSI", 0) == 0; }),
              testi.end());
    // The test passes no chart of its own, so this one picture can only come from the window's
    // chart pane.
    EXPECT_EQ(immagini, 1u);
}

} // namespace clinora::folder::test
