// Every dialog view of the suite opened offscreen on a 1366 x 768 screen, as the front desk meets it:
// it opens on its first field, Tab walks it in reading order, nothing is cut off or covers anything at
// its default size, and it stays on the screen above a task bar. One table holds the dialogs; a new
// dialog is added to it when it is built. The patient sheet, the search and the treatment dialog are
// kept as pictures in the build tree (screenshots/), to be looked at.
#include "core/AnDialog.h"
#include "core/ChiudiArchivi.h"
#include "core/CodicDialog.h"
#include "core/DatiFiscDial.h"
#include "core/DatiOperatorDialog.h"
#include "core/DentiMancantiDialog.h"
#include "core/ImpostaArchivi.h"
#include "core/IncollaDial.h"
#include "core/ModTerapieDialog.h"
#include "core/NewAnDialog.h"
#include "core/OperatorDialog.h"
#include "core/PercentualeDial.h"
#include "core/RicercaDialog.h"
#include "core/SchemaDentiDialog.h"
#include "core/tests/TerapieFixture.h"
#include "core/views/AnDialogView.h"
#include "core/views/AnagraficaView.h"
#include "core/views/CampiTerapia.h"
#include "core/views/ChiudiArchiviView.h"
#include "core/views/CodicDialogView.h"
#include "core/views/DentiMancantiDialogView.h"
#include "core/views/ImpostaArchiviView.h"
#include "core/views/IncollaDialView.h"
#include "core/views/ModTerapieDialogView.h"
#include "core/views/OperatorDialogView.h"
#include "core/views/PercentualeDialView.h"
#include "core/views/RicercaDialogView.h"
#include "core/views/SchemaDentiDialogView.h"
#include "core/views/TerapieDialogView.h"
#include "dbkit/DatiPrestDialog.h"
#include "dbkit/DialConv.h"
#include "dbkit/FontClinica.h"
#include "dbkit/Intestazione.h"
#include "dbkit/IntestazioneDial.h"
#include "dbkit/LuoghiStampa.h"
#include "dbkit/MarginiDialog.h"
#include "dbkit/TipoCodDialog.h"
#include "dbkit/views/DatiPrestDialogView.h"
#include "dbkit/views/DialConvView.h"
#include "dbkit/views/IntestazioneDialView.h"
#include "dbkit/views/MarginiDialogView.h"
#include "dbkit/views/PreviewWindow.h"
#include "dbkit/views/TipoCodDialogView.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/qt/FormView.h"
#include "platform/ui/tests/FormChecks.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace clinora::core::test {
namespace {

namespace fs = std::filesystem;

// The height the desktop's task bar takes from the 768 lines.
constexpr int kPannello = 40;

// Passed to the patient dialogs by address, so it lives at namespace scope and outlasts them.
const std::vector<std::string> kOperatoriScheda = {"MR Mario Rossi", "LB Luca Bianchi"};

// Given to the patient dialogs as a function, so they ask for the revenue accounts when they need
// them.
std::vector<std::string> contiRicavo()
{
    return {"R1-Prest. Profess. non soggette a R.A.", "RC-Prest. di Conservativa"};
}

// Renders the widget with `grab`, which needs no visible screen, and saves it as a PNG under the
// folder set at build time. A picture with the same name is overwritten, and a failed save fails
// the test.
void foto(QWidget& w, const std::string& nome)
{
    const fs::path cartella = CLINORA_SCREENSHOTS;
    fs::create_directories(cartella);
    const fs::path file = cartella / (nome + ".png");
    EXPECT_TRUE(w.grab().save(QString::fromStdString(file.string()), "PNG")) << file;
}

// Dialogs here are pairs: a logic object and a view built on it. The logic objects and what they
// refer to are kept by `tieni` until the fixture ends, while the views are owned by the tests and
// go first. `viste` is the table that the main test walks; the other tests build single views with
// the same helpers.
class DialogViewsTest : public TerapieFixture
{
protected:
    void SetUp() override
    {
        TerapieFixture::SetUp();
        // PRIMO becomes archive 0 and the long path archive 1; the tests below address them by
        // these numbers.
        creaEApri("PRIMO");
        // An archive deep in a folder tree: its 130-character path must not widen the sheet.
        fs::create_directories(fs::path(archivio(kLungo)).parent_path());
        creaEApri(kLungo);
        // Guards the tests about long paths: with a shorter path they would pass without proving
        // anything.
        ASSERT_GE(archivio(kLungo).size(), 130u);
        // The surnames in both archives begin with DELLA, two patients here and one in the other
        // archive, which gives the three results that the search test expects.
        riga(*a(0).CursoreAn, {{1, std::string("DELLA ROVERE SFORZA")},
                               {2, std::string("MARIA GIOVANNA")},
                               {3, std::int64_t{1}},
                               {11, std::string("DLLMGV80A41H501X")}});
        riga(*a(0).CursoreAn, {{1, std::string("DELLA ROVERE")},
                               {2, std::string("MARIA GIOVANNA")},
                               {3, std::int64_t{2}},
                               {11, std::string("DLLMGV82C41H501K")}});
        riga(*a(1).CursoreAn, {{1, std::string("DELLA ROVERE SFORZA")},
                               {2, std::string("MARIA")},
                               {3, std::int64_t{1}},
                               {11, std::string("DLLMRA75E50F205Z")}});
    }

    // Keeps a dialog's logic (and what it works on) alive as long as the test.
    template <class T, class... A> T& tieni(A&&... argomenti)
    {
        // Views and dialogs are given references, so their arguments cannot be temporaries. Each
        // object gets its own heap allocation, so a reference stays valid when the vector grows,
        // as happens when calls to `tieni` are nested.
        auto p = std::make_shared<T>(std::forward<A>(argomenti)...);
        tenuti_.push_back(p);
        return *p;
    }

    // Sets the user's preference for the treatment dialog: "2" for the full form, "1" for the
    // compact one. It has to be written before the dialog is built.
    void espertoTerapie(bool completo)
    {
        const fs::path utente = path::toNative(dbkit::cFileIni()->GetFileIni(dbkit::e_sec_type::Utente));
        ASSERT_TRUE(profile::IniFile(utente).writeString("EXPERT", "Nuova Terapie", completo ? "2" : "1"));
    }

    std::unique_ptr<AnagraficaView> nuovoPaziente()
    {
        auto& rec = tieni<TAnStruct>();
        // The archive number is kept like the other arguments, because the dialog works on the
        // caller's variable and not on a literal.
        auto& archivio = tieni<short>(short{0});
        auto& paziente = tieni<TNewAnDialog>(ui::Owner{}, rec, archivio, fileDB_.get(), &kOperatoriScheda);
        // Set before the view is built on the dialog, so the accounts are available from the
        // start.
        paziente.ContiRicavo = contiRicavo;
        return std::make_unique<AnagraficaView>(paziente, tieni<TDatiFiscDial>(tieni<TAnStructFiscale>()));
    }

    std::unique_ptr<AnagraficaView> pazienteEsistente()
    {
        auto& rec = tieni<TAnStruct>();
        // Long values on purpose: they show whether fields cut their text or widen the sheet.
        rec.Cognome = "DELLA ROVERE SFORZA";
        rec.Nome = "MARIA GIOVANNA";
        rec.Indirizzo = "VIA GIUSEPPE GARIBALDI 124, SCALA B INT. 7";
        rec.Citta = "SAN GIOVANNI IN PERSICETO";
        rec.Email = "maria.giovanna.dellarovere@example.it";
        rec.Altro = "Allergica alla penicillina; preferisce gli appuntamenti del mattino";
        // This patient belongs to archive 1, the one with the long path, so the sheet opens with
        // that path in its archive box.
        auto& archivio = tieni<short>(short{1});
        auto& paziente = tieni<TAnDialog>(ui::Owner{}, rec, archivio, fileDB_.get(), &kOperatoriScheda);
        paziente.ContiRicavo = contiRicavo;
        auto& pagante = tieni<TAnStructFiscale>();
        pagante.CognomeF = "ROVERE IMMOBILIARE S.R.L.";
        return std::make_unique<AnagraficaView>(paziente, tieni<TDatiFiscDial>(pagante),
                                                std::function<bool()>{});
    }

    std::unique_ptr<TerapieDialogView> terapia(bool completa)
    {
        // The preference comes first; the dialog built next takes its full or compact form from
        // it.
        espertoTerapie(completa);
        auto& d = tieni<TTerapieDialog>(nullptr, codici.get(), &operatori, kCodiciTipi, &cartella,
                                        &NomiZone::Predefiniti(), modello);
        return std::make_unique<TerapieDialogView>(d);
    }

    using Apri = std::function<std::unique_ptr<QWidget>()>;
    using Primo = std::function<QWidget*(QWidget&)>; // the field it opens on; empty: a window with no field
    // One line of the table. `apri` builds the dialog only when its turn comes, so the entries do
    // not exist side by side, and the last two members have defaults that suit an ordinary dialog.
    struct Vista
    {
        const char* nome;
        Apri apri;
        Primo primo;
        const char* foto = nullptr; // picture kept in the build tree
        bool areaIntera = false;    // fills the work area: no room left for a task bar here
    };

    // The views name each widget after its control number, so number 101 would be looked up as
    // "101". If there is no such widget the result is null, and the test stops on it.
    static Primo perNome(int id)
    {
        return [id](QWidget& w) { return w.findChild<QWidget*>(QString::number(id)); };
    }
    // For the dialogs that open on their OK button. The cast gives both branches of the
    // conditional one type, and a missing button box gives null instead of a crash.
    static Primo pulsanteOk()
    {
        return [](QWidget& w) {
            auto* b = w.findChild<QDialogButtonBox*>();
            return b ? static_cast<QWidget*>(b->button(QDialogButtonBox::Ok)) : nullptr;
        };
    }
    // The surname box is reached through the view's own accessor. The cast is unchecked, so this
    // may be used only for entries that open an `AnagraficaView`.
    static Primo cognomeDelPaziente()
    {
        return [](QWidget& w) -> QWidget* {
            return static_cast<AnagraficaView&>(w).paginaPaziente()->casella(TAnDialog::IdCognome);
        };
    }

    // Every dialog of the suite, each as its program opens it.
    std::vector<Vista> viste()
    {
        const fs::path tipologie = studio() / "prestazioni.ini";
        // The temporary stream is closed at the end of the statement, so the file is complete on
        // disk before a dialog reads it.
        std::ofstream(tipologie) << "[Tipologie]\nCO=Conservativa\nOR=Ortodonzia\nPR=Protesi\n";
        return {
            {"nuovo paziente", [this] { return nuovoPaziente(); }, cognomeDelPaziente(), "anagrafica-nuovo"},
            {"paziente", [this] { return pazienteEsistente(); }, cognomeDelPaziente(), "anagrafica"},
            {"ricerca",
             [this] {
                 // The inner `tieni` calls finish before the dialog is constructed, so it receives
                 // references to objects that are already kept.
                 return std::make_unique<RicercaDialogView>(tieni<TRicercaDialog>(
                     ui::Owner{}, tieni<short>(short{-1}), tieni<TRicercaStruct>(), fileDB_.get()));
             },
             perNome(TRicercaDialog::IdCognome)},
            {"nuova prestazione completa", [this] { return terapia(true); }, perNome(TTerapieDialog::IdCerca),
             "prestazione"},
            {"nuova prestazione compatta", [this] { return terapia(false); },
             perNome(TTerapieDialog::IdCerca)},
            {"prestazione",
             [this] {
                 // A filled record with a long description, to try the layout with text that may
                 // not fit.
                 auto& r = tieni<TClinicaRec>();
                 r.Terapia = "COR";
                 r.Descrizione = "Corona in ceramica integrale su moncone in zirconia";
                 r.Dente = "16";
                 r.Dottore = "AB";
                 return std::make_unique<ModTerapieDialogView>(
                     tieni<TModTerapieDialog>(ui::Owner{}, &operatori, kCodiciTipi, r, 1, 0, 250.5));
             },
             perNome(TTrasferimentoTerapia::IdDescrizione)},
            {"denti mancanti",
             [this] {
                 return std::make_unique<DentiMancantiDialogView>(
                     tieni<TDentiMancantiDialog>(ui::Owner{}, tieni<std::string>()));
             },
             pulsanteOk()},
            {"scelta del dente",
             [this] {
                 return std::make_unique<SchemaDentiDialogView>(
                     tieni<TSchemaDentiDialog>(ui::Owner{}, tieni<std::string>(), NomiZone::Predefiniti()));
             },
             pulsanteOk()},
            {"codice",
             [this] {
                 auto& r =
                     tieni<TCodiciRec>(rec("OTT", 0, "Otturazione in composito a due superfici", "80,00"));
                 auto& d =
                     tieni<TCodicDialog>(ui::Owner{}, TCodicDialog::RisorsaCodice, kCodiciTipi, kNomiTipi, r);
                 // This entry calls `SetupWindow` on the logic itself, before the view is built
                 // from it.
                 d.SetupWindow();
                 return std::make_unique<CodicDialogView>(d);
             },
             perNome(TCodicDialog::IdTerapia)},
            {"incolla",
             [this] { return std::make_unique<IncollaDialView>(tieni<TIncollaDial>(ui::Owner{}, "OTT")); },
             perNome(TIncollaDial::IdSigla)},
            {"percentuale",
             [this] { return std::make_unique<PercentualeDialView>(tieni<TPercentualeDial>(ui::Owner{})); },
             perNome(TPercentualeDial::IdPercentuale)},
            {"operatori",
             [this] {
                 return std::make_unique<OperatorDialogView>(
                     tieni<TOperatorDialog>(ui::Owner{}, &operatori, studio() / "operatori.txt"));
             },
             perNome(TOperatorDialog::IdLista)},
            {"dati operatore",
             [this] {
                 auto& o = tieni<TOperatore>();
                 o.Sigla = "AB";
                 o.Nome = "ROSSI";
                 return std::make_unique<DatiOperatorDialogView>(tieni<TDatiOperatorDialog>(ui::Owner{}, o));
             },
             perNome(TDatiOperatorDialog::IdSigla)},
            {"chiudi archivi",
             [this] {
                 return std::make_unique<ChiudiArchiviView>(
                     tieni<TChiudiArchivi>(ui::Owner{}, fileDB_.get()));
             },
             perNome(TChiudiArchivi::IdLista)},
            {"archivi standard",
             [this] {
                 return std::make_unique<ImpostaArchiviView>(
                     tieni<TImpostaArchivi>(ui::Owner{}, fileDB_.get()));
             },
             perNome(TImpostaArchivi::IdLista)},
            {"tipo di prestazione",
             [this] {
                 return std::make_unique<dbkit::DatiPrestDialogView>(
                     tieni<dbkit::TDatiPrestDialog>("CO", "Conservativa"));
             },
             perNome(dbkit::TDatiPrestDialog::IdSigla)},
            {"tipologie",
             [this, tipologie] {
                 // The path is captured by value: it is a local of `viste`, which has returned by
                 // the time this runs.
                 return std::make_unique<dbkit::TipoCodDialogView>(
                     tieni<dbkit::TTipoCodDialog>(tieni<dbkit::TFontClinica>(tipologie, 96)));
             },
             perNome(dbkit::TTipoCodDialog::IdElenco)},
            {"intestazioni",
             [this] {
                 auto& i = tieni<dbkit::TIntestazione>(dbkit::LuoghiIntestazioneDi(*dbkit::cFileIni()));
                 // A heading of about 70 characters, long enough to overrun a narrow field.
                 i.setRiga(0, "Studio Dentistico Associato Dott. Mario Rossi e Dott.ssa Anna Bianchi");
                 return std::make_unique<dbkit::IntestazioneDialView>(tieni<dbkit::TIntestazioneDial>(i));
             },
             perNome(dbkit::TIntestazioneDial::IdRighe[0])},
            {"margini",
             [this] {
                 return std::make_unique<dbkit::MarginiDialogView>(
                     tieni<dbkit::TMarginiDialog>(tieni<gdi::Size>(50, 50), tieni<gdi::Size>(50, 50)));
             },
             perNome(dbkit::TMarginiDialog::IdSinistro)},
            {"conversione",
             [this] {
                 // Uses the long path too, which must not push the dialog off the screen.
                 return std::make_unique<dbkit::DialConvView>(tieni<dbkit::TDialConv>(archivio(kLungo)));
             },
             perNome(dbkit::TDialConv::IdLire)},
            {"anteprima",
             [this] {
                 // Printing goes to a PDF file in the test's folder, so the preview needs no
                 // installed printer. The output is chosen before the window is built on it.
                 auto& stampante = tieni<QPrinter>(QPrinter::HighResolution);
                 stampante.setOutputFormat(QPrinter::PdfFormat);
                 stampante.setOutputFileName(QString::fromStdString((studio() / "anteprima.pdf").string()));
                 auto& m1 = tieni<gdi::Size>(50, 50);
                 auto& m2 = tieni<gdi::Size>(50, 50);
                 auto& i = tieni<dbkit::TIntestazione>(dbkit::LuoghiIntestazioneDi(*dbkit::cFileIni()));
                 i.setRiga(0, "Studio Dentistico");
                 // The same two margin objects go to the printout and to the window, so both work
                 // on one pair. The entry ends with no first field, no picture and the whole work
                 // area, which makes the test skip the focus check and allow nothing for the task
                 // bar.
                 return std::make_unique<dbkit::PreviewWindow>(
                     nullptr, stampante, tieni<dbkit::TIntesPrintout>(i, m1, m2), m1, m2,
                     "Anteprima di stampa", studio() / "utente.ini");
             },
             {},
             nullptr,
             true},
        };
    }

    // A name with folders in it: the fixture puts its own folder in front, and the folders must
    // exist before the archive is created.
    static constexpr const char* kLungo =
        "archivio storico/pazienti trasferiti dallo studio di via Garibaldi/ROSSI ANNA E FIGLI";
    // The void pointers still destroy each object as its real type, because `make_shared` recorded
    // how when it was created.
    std::vector<std::shared_ptr<void>> tenuti_;
};

// The page of a tab widget, or the window itself, checked as shown.
void controllaPagina(QWidget& w, const std::string& dove)
{
    SCOPED_TRACE(dove);
    // The helpers return a list of problems in words. Comparing it with an empty list, and not
    // only its size, prints them when the check fails.
    EXPECT_EQ(ui::test::tabChainProblems(&w), std::vector<std::string>{});
    EXPECT_EQ(ui::test::layoutProblems(&w), std::vector<std::string>{});
    for (QLineEdit* e : w.findChildren<QLineEdit*>()) {
        // Leaves out fields on pages not shown now, which are checked when their tab comes up, and
        // the inner edit of a combo box, which is not a field of its own.
        if (!e->isVisibleTo(&w) || e->parentWidget()->inherits("QComboBox")) continue;
        // Qt puts the cursor at the end when text is set, so a long value would show its tail.
        // Position 0 means that the view moved it back and the beginning is visible.
        EXPECT_EQ(e->cursorPosition(), 0)
            << ui::test::nameOf(e) << " shows the end of " << e->text().toStdString();
    }
}

TEST_F(DialogViewsTest, EveryDialogOpensOnItsFirstFieldTabsInReadingOrderAndFitsTheScreen)
{
    for (const Vista& v : viste()) {
        SCOPED_TRACE(v.nome);
        std::unique_ptr<QWidget> w = v.apri();
        ASSERT_TRUE(w);
        w->show();
        // Lets Qt finish the layout and the focus changes; sizes read before this would not be the
        // final ones.
        QCoreApplication::processEvents();
        if (v.primo) {
            QWidget* atteso = v.primo(*w);
            ASSERT_TRUE(atteso);
            // Asks the window which child would have the focus, which works even when the
            // offscreen window is not the active one.
            EXPECT_EQ(w->focusWidget(), atteso) << "opens on " << ui::test::nameOf(w->focusWidget());
        }
        // An ordinary dialog has to fit in 768 - 40 = 728 lines; one that fills the work area is
        // measured against the whole screen.
        EXPECT_EQ(ui::test::screenProblems(w.get(), v.areaIntera ? 0 : kPannello),
                  std::vector<std::string>{});
        if (v.foto) foto(*w, v.foto);
        controllaPagina(*w, "aperto");
        if (auto* schede = w->findChild<QTabWidget*>()) {
            // Starts at 1 because page 0 was already checked as opened.
            for (int i = 1; i < schede->count(); ++i) {
                schede->setCurrentIndex(i);
                QCoreApplication::processEvents();
                // Each page is checked again after its tab is chosen, since hidden fields are
                // skipped by the checks on visibility.
                controllaPagina(*w, schede->tabText(i).toStdString());
                // Pages are numbered from 1 in the file names, and the first has no suffix:
                // "anagrafica" is followed by "anagrafica-2".
                if (v.foto) foto(*w, std::string(v.foto) + "-" + std::to_string(i + 1));
            }
        }
        w->close();
    }
}

TEST_F(DialogViewsTest, TitlesAndLabelsAreSpelledRight)
{
    auto& o = tieni<TOperatore>();
    DatiOperatorDialogView operatore(tieni<TDatiOperatorDialog>(ui::Owner{}, o));
    EXPECT_EQ(operatore.windowTitle(), "Dati Operatore");
    auto scheda = nuovoPaziente();
    // Only the patient page is searched, and whole label texts are compared, so "Citta" is not
    // found inside a longer label.
    QStringList etichette;
    for (const QLabel* l : scheda->paginaPaziente()->findChildren<QLabel*>())
        etichette << l->text();
    EXPECT_TRUE(etichette.contains("Città")) << etichette.join(", ").toStdString();
    EXPECT_TRUE(etichette.contains("Età"));
    EXPECT_FALSE(etichette.contains("Citta"));
    dbkit::DialConvView conversione(tieni<dbkit::TDialConv>("ROSSI.db"));
    EXPECT_EQ(conversione.windowTitle(), "Scelta modalità di conversione");
}

TEST_F(DialogViewsTest, TheSheetDoesNotGrowWithALongArchivePathAndShowsItsFileName)
{
    auto v = nuovoPaziente();
    v->show();
    QComboBox* archivi = v->paginaPaziente()->combo(TAnDialog::IdArchivio);
    // Chooses the archive with the long path; the next check makes sure that the box really holds
    // it before widths are measured.
    archivi->setCurrentIndex(1);
    ASSERT_EQ(archivi->currentText().toStdString(), archivio(kLungo));
    const int x = archivi->fontMetrics().horizontalAdvance(QLatin1Char('X'));
    // The box asks for a fixed number of characters plus 80 pixels of allowance, whatever the
    // length of its entries.
    EXPECT_LE(archivi->minimumWidth(), ui::kCaratteriCombo * x + 80);
    // Three quarters of 1366 is 1024 in whole numbers, so the sheet has to be able to shrink below
    // 1024 pixels.
    EXPECT_LT(v->minimumSizeHint().width(), 1366 * 3 / 4);
    // Confirms that the path is really wider than the box. That is the case in which the tooltip
    // is needed to read it in full.
    EXPECT_LT(archivi->width(), archivi->fontMetrics().horizontalAdvance(archivi->currentText()));
    EXPECT_EQ(archivi->toolTip().toStdString(), archivio(kLungo));
    foto(*v, "anagrafica-archivio-lungo");

    // The close dialog tells two archives of the same long folder apart by their file names.
    ChiudiArchiviView chiudi(tieni<TChiudiArchivi>(ui::Owner{}, fileDB_.get()));
    chiudi.show();
    // Cutting in the middle keeps the end of the path, where the file names differ.
    EXPECT_EQ(chiudi.lista()->textElideMode(), Qt::ElideMiddle);
    ASSERT_EQ(chiudi.lista()->count(), 2);
    // The line must end inside the visible area, so the list needs no sideways scrolling.
    EXPECT_LE(chiudi.lista()->visualItemRect(chiudi.lista()->item(1)).right(),
              chiudi.lista()->viewport()->rect().right());
}

TEST_F(DialogViewsTest, SearchResultsGiveTheirRoomToSurnameNameAndTaxCode)
{
    RicercaDialogView v(
        tieni<TRicercaDialog>(ui::Owner{}, tieni<short>(short{-1}), tieni<TRicercaStruct>(), fileDB_.get()));
    v.show();
    v.cognome()->setText("DELLA");
    v.ricerca()->click();
    // Three results show that the search covers both open archives, two patients from the first
    // and one from the second.
    ASSERT_EQ(v.risultati()->topLevelItemCount(), 3);
    // The columns get their final widths only once pending events have run.
    QCoreApplication::processEvents();
    const QFontMetrics fm = v.risultati()->fontMetrics();
    for (int colonna = 0; colonna < 3; ++colonna)
        for (int i = 0; i < v.risultati()->topLevelItemCount(); ++i) {
            const QString testo = v.risultati()->topLevelItem(i)->text(colonna);
            // Each of the first three columns must hold its widest text plus 8 pixels, so that
            // nothing is replaced by dots.
            EXPECT_GE(v.risultati()->header()->sectionSize(colonna), fm.horizontalAdvance(testo) + 8)
                << "column " << colonna << " cuts " << testo.toStdString();
        }
    // Fitting the columns to their text must not take from the user the possibility of dragging
    // them.
    EXPECT_EQ(v.risultati()->header()->sectionResizeMode(1), QHeaderView::Interactive);
    EXPECT_EQ(v.file()->textElideMode(), Qt::ElideMiddle);
    // The open files' lines are cut to the list, not scrolled past it.
    ASSERT_EQ(v.file()->count(), 2);
    EXPECT_LE(v.file()->visualItemRect(v.file()->item(1)).right(), v.file()->viewport()->rect().right());
    EXPECT_EQ(ui::test::layoutProblems(&v), std::vector<std::string>{});
    EXPECT_EQ(ui::test::screenProblems(&v, kPannello), std::vector<std::string>{});
    foto(v, "ricerca");
}

TEST_F(DialogViewsTest, TheFullTreatmentDialogKeepsItsCodesListReadable)
{
    auto v = terapia(true);
    v->show();
    QCoreApplication::processEvents();
    // Confirms that the dialog opened in its full form; in the compact one the width check below
    // would say nothing about the crowded case.
    ASSERT_TRUE(v->dettagli()->isVisible());
    // Measured in average characters of the list's own font, so the limit of 30 follows the font
    // in use.
    EXPECT_GE(v->codici()->width(), v->codici()->fontMetrics().averageCharWidth() * 30);
    // Widened by the user, the window gives the codes list the room it gains.
    const int prima = v->codici()->width();
    // Of the 200 pixels gained, at least 150 must go to the codes list, which leaves 50 for the
    // rest of the window.
    v->resize(v->width() + 200, v->height());
    QCoreApplication::processEvents();
    EXPECT_GE(v->codici()->width(), prima + 150);
    // Going compact and back leaves the window on the screen.
    v->findChild<QPushButton*>(QString::number(TTerapieDialog::IdExpert))->click();
    // The same button switches both ways: the first click goes compact, this one returns to the
    // full form, whose size is then checked against the screen again.
    v->findChild<QPushButton*>(QString::number(TTerapieDialog::IdExpert))->click();
    EXPECT_EQ(ui::test::screenProblems(v.get(), kPannello), std::vector<std::string>{});
}

} // namespace
} // namespace clinora::core::test
