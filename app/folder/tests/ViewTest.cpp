// The folder window's widgets: the panes as the arrangement lays them out, the proportions written back,
// the merged menu, the idle timer and user activity in a modal dialog.
#include "app/folder/tests/CartelleFixture.h"
#include "app/folder/tests/VistaFixture.h"
#include "app/folder/views/AgDlgView.h"
#include "app/folder/views/ClassTreeWin.h"
#include "app/folder/views/DatiAnWndView.h"
#include "app/folder/views/LayWindowView.h"
#include "app/folder/views/PopWindowView.h"
#include "app/folder/views/RichNote.h"
#include "dbkit/Data.h"
#include "platform/profile/IniFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSplitter>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace clinora::folder::test {

namespace {

// Creates the folder when needed and saves what the widget paints as a PNG. A failed save marks
// the test as failed but lets it go on.
void salvaSchermata(QWidget& w, const std::string& nome)
{
    const std::filesystem::path cartella = CLINORA_SCREENSHOTS;
    std::filesystem::create_directories(cartella);
    EXPECT_TRUE(w.grab().save(QString::fromStdString((cartella / (nome + ".png")).string()), "PNG"));
}

} // namespace

TEST_F(VistaFixture, ConImpostazioniUtenteVuoteLayoutZeroEProporzioniPredefiniteRiscritte)
{
    // The section must be missing at the start, otherwise the values read back at the end could be
    // old ones and not those the window wrote.
    ASSERT_FALSE(utente().hasSection("DeskTop"));
    {
        // The inner block ends the view's life before the settings are read back, so whatever
        // closing or destruction writes is already in the file.
        std::unique_ptr<LayWindowView> v = vista();
        v->resize(1366, 700);
        v->show();
        EXPECT_EQ(v->logica().Layout().layout, 0);
        for (Pannello p : {Pannello::Grafico, Pannello::Anagrafica, Pannello::Operatori, Pannello::Note,
                           Pannello::DaFare, Pannello::Fatte})
            EXPECT_NE(v->pannello(p), nullptr) << static_cast<int>(p);
        QSplitter* clinica = v->splitter(kDistClinica);
        ASSERT_NE(clinica, nullptr);
        EXPECT_EQ(clinica->orientation(), Qt::Horizontal);
        EXPECT_EQ(clinica->widget(0), v->pannello(Pannello::Grafico));
        EXPECT_EQ(v->splitter(kDistNoteCliniche)->orientation(), Qt::Vertical);
        // Layout 0 has no splitter for this proportion, so the lookup gives null. Layout 1 does
        // build it, as the next fixture's test shows.
        EXPECT_EQ(v->splitter(kDistAnagraf), nullptr);
        EXPECT_EQ(v->Tipo(), shell::TipoArea::Cartelle);

        apri(v->logica(), "DE ROSSI", "MARIO", kDeRossi);
        // The first 22 characters are the label (10), "1 - " (4) and the surname (8). What follows
        // on the line is left out of this check.
        EXPECT_EQ(TestoRiga(v->anagrafica()->Righe()[0]).substr(0, 22), "Paziente: 1 - DE ROSSI");
        // Each tree: its title, then the teeth with treatments of its kind.
        EXPECT_EQ(static_cast<QTreeWidget*>(v->pannello(Pannello::DaFare))->topLevelItemCount(), 3);
        // One row means the title alone: this patient starts with no treatment done.
        EXPECT_EQ(static_cast<QTreeWidget*>(v->pannello(Pannello::Fatte))->topLevelItemCount(), 1);
        EXPECT_TRUE(v->timer()->isActive());
        EXPECT_EQ(v->timer()->interval(), kPeriodoInattivita);
        salvaSchermata(*v, "CartelleCliniche");
        // CanClose does more than answer: it also stops the idle timer, hence the check that the
        // timer runs before it and is still after it.
        EXPECT_TRUE(v->CanClose());
        EXPECT_FALSE(v->timer()->isActive());
    }
    // A new IniFile is taken after the view is gone, so these are the stored texts, written with
    // two decimals. Every one is a default, since the section did not exist before.
    const profile::IniFile u = utente();
    EXPECT_EQ(u.readString("DeskTop", "Dist Clinica"), "0.30");
    EXPECT_EQ(u.readString("DeskTop", "Dist NoteCliniche"), "0.15");
    EXPECT_EQ(u.readString("DeskTop", "Dist List Or"), "0.50");
    EXPECT_EQ(u.readString("DeskTop", "Dist List"), "0.50");
    EXPECT_EQ(u.readString("DeskTop", "Dist Operatori"), "0.15");
}

class LayoutUnoFixture : public VistaFixture
{
    void SetUp() override
    {
        // The base goes first because it prepares the settings these lines add to. They are
        // written before a test calls vista(), so the window is built from them.
        VistaFixture::SetUp();
        profile::IniFile u = utente();
        u.writeString("DeskTop", "Layout", "1");
        u.writeString("DeskTop", "Caselle Operatori", "0");
        u.writeString("DeskTop", "Dist Anagraf", "0.40");
    }
};

TEST_F(LayoutUnoFixture, IlLayoutUnoMetteIlGraficoSopraEGliAlberiASinistra)
{
    {
        std::unique_ptr<LayWindowView> v = vista();
        // With "Caselle Operatori" at 0 the pane is not created at all, rather than hidden, so
        // code that asks for it must cope with null.
        EXPECT_EQ(v->pannello(Pannello::Operatori), nullptr);
        QSplitter* clinica = v->splitter(kDistClinica);
        ASSERT_NE(clinica, nullptr);
        EXPECT_EQ(clinica->orientation(), Qt::Vertical);
        QSplitter* anagraf = v->splitter(kDistAnagraf);
        ASSERT_NE(anagraf, nullptr);
        // The left side of this splitter is itself a splitter, the one that holds the two trees.
        EXPECT_EQ(anagraf->widget(0), v->splitter(kDistList));
        EXPECT_EQ(v->logica().TieniOperatore, 0);
        EXPECT_EQ(v->logica().CambioOperatore, 0);
    }
    // The 0.40 set by the fixture comes back unchanged after the window has opened and closed.
    EXPECT_EQ(utente().readString("DeskTop", "Dist Anagraf"), "0.40");
    // A pane that was not shown leaves no proportion behind. In the first test, where the
    // operators are shown, the same key is written as 0.15.
    EXPECT_FALSE(utente().find("DeskTop", "Dist Operatori"));
}

TEST_F(VistaFixture, IlMenuUnitoPassaPerLaTabellaDeiComandi)
{
    std::unique_ptr<LayWindowView> v = vista();
    const shell::MenuArea* menu = v->Menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->popup.size(), 3u);
    EXPECT_EQ(menu->popup[0].titolo, "&Operazioni");
    EXPECT_EQ(menu->popup[1].titolo, "&Clinica");
    EXPECT_EQ(menu->popup[2].titolo, "&Stampe");
    for (const shell::PopupMenu& p : menu->popup)
        for (const shell::VoceMenu& voce : p.voci)
            // The pictures, documents and frames are the frame's commands for the outside programs.
            if (voce.id != 0 && voce.id != cmd::Immagini && voce.id != cmd::Documenti &&
                voce.id != cmd::Cornici) {
                // Only the presence of a state is checked, enabled or not: a menu entry whose id
                // the command table does not know would give an empty optional.
                EXPECT_TRUE(v->StatoComando(voce.id).has_value()) << voce.testo;
            }
    // The same command is asked twice, before and after a patient is opened, because its state is
    // worked out from the open patient and not fixed when the menu is built.
    EXPECT_FALSE(v->StatoComando(cmd::ChiudiPaziente)->enabled);
    apri(v->logica(), "DE ROSSI", "MARIO", kDeRossi);
    EXPECT_TRUE(v->StatoComando(cmd::ChiudiPaziente)->enabled);
}

TEST_F(VistaFixture, UnTastoInUnDialogoAzzeraIlConteggio)
{
    std::unique_ptr<LayWindowView> v = vista();
    v->show();
    apri(v->logica(), "DE ROSSI", "MARIO", kDeRossi);
    // The ticks are called by hand, so the count reaches 5 without waiting for the real timer.
    for (int i = 0; i < 5; ++i)
        v->logica().TimerInattivita();
    ASSERT_EQ(v->logica().Inattivita(), 5);
    QDialog d(v.get());
    auto* campo = new QLineEdit(&d);
    d.setModal(true);
    // show() and not exec(): the dialog is modal, but the test keeps control and can send the key
    // itself.
    d.show();
    EXPECT_TRUE(v->DialogoAperto());
    // The key goes to a field of the dialog and not to the view, yet it must count as user
    // activity and bring the view's count from 5 to 0.
    QTest::keyClick(campo, Qt::Key_A);
    EXPECT_EQ(v->logica().Inattivita(), 0);
    d.hide();
}

TEST_F(VistaFixture, GliAlberiSpentiERiaccesiTornanoConLePrestazioniDelPaziente)
{
    std::unique_ptr<LayWindowView> v = vista();
    apri(v->logica(), "DE ROSSI", "MARIO", kDeRossi);
    profile::IniFile u = utente();
    // The setting is changed first and then AggiornaLayout is called, because it is that call
    // which makes the window take up the new value.
    u.writeString("DeskTop", "Caselle Terapie", "0");
    v->AggiornaLayout();
    // Turning the trees off removes both the pane and the splitter around it, so pointers taken
    // earlier must not be kept across a layout change. The patient stays open.
    EXPECT_EQ(v->pannello(Pannello::DaFare), nullptr);
    EXPECT_EQ(v->splitter(kDistList), nullptr);
    EXPECT_TRUE(v->logica().PazienteAperto());
    u.writeString("DeskTop", "Caselle Terapie", "1");
    v->AggiornaLayout();
    // The pane is asked for again after the rebuild. Its three rows show that the new tree was
    // filled from the patient still open, without opening him a second time.
    auto* daFare = static_cast<QTreeWidget*>(v->pannello(Pannello::DaFare));
    ASSERT_NE(daFare, nullptr);
    EXPECT_EQ(daFare->topLevelItemCount(), 3);
    EXPECT_FALSE(v->logica().RecordCartella.RigaPaziente.empty());
    // Another layout number: the patient is saved and released before the window is built anew.
    u.writeString("DeskTop", "Layout", "1");
    v->AggiornaLayout();
    EXPECT_FALSE(v->logica().PazienteAperto());
}

// The trees choose the current treatment, the focus decides a partly done one, the notes take the date,
// and a treatment marked done moves to the done tree.
TEST_F(VistaFixture, GliAlberiScelgonoLaPrestazioneEIlFattoLaSposta)
{
    std::unique_ptr<LayWindowView> v = vista();
    v->resize(1366, 700);
    v->show();
    TLayWindow& w = v->logica();
    apri(w, "DE ROSSI", "MARIO", kDeRossi);
    QTreeWidget* daFare = v->albero(true);
    QTreeWidget* fatte = v->albero(false);
    ASSERT_TRUE(daFare && fatte);
    ASSERT_EQ(daFare->topLevelItemCount(), 3);
    EXPECT_EQ(fatte->topLevelItemCount(), 1);
    // Row 0 is the title, so the first tooth is row 1 and its first child is a treatment.
    QTreeWidgetItem* ott = daFare->topLevelItem(1)->child(0);
    // Changing the current row is enough to choose the treatment: no click or command is needed.
    daFare->setCurrentItem(ott);
    ASSERT_NE(w.PrestazioneCorrente, nullptr);
    // The node leads back to the very same record object, so the comparison is between pointers
    // and not between contents.
    EXPECT_EQ(w.PrestazioneCorrente, LayWindowView::PrestazioneDi(ott));
    EXPECT_EQ(w.PrestazioneCorrente->Rec.Dente, "11");

    fatte->setFocus();
    // Pending events are handled before the focus is read, so that the window has seen the change
    // of focus.
    QApplication::processEvents();
    EXPECT_EQ(v->Fuoco(), FuocoCartella::Fatte);
    daFare->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(v->Fuoco(), FuocoCartella::DaFare);
    EXPECT_EQ(v->OperatoreScelto(), 1);

    // The command works on the treatment chosen above, on tooth 11. The to-do tree goes from three
    // rows to two and the done tree from its title alone to title plus tooth.
    ASSERT_TRUE(v->Comando(cmd::Fatto));
    EXPECT_EQ(daFare->topLevelItemCount(), 2);
    ASSERT_EQ(fatte->topLevelItemCount(), 2);
    EXPECT_EQ(fatte->topLevelItem(0)->text(0), "Prestazioni Fatte");
    EXPECT_EQ(fatte->topLevelItem(1)->text(0), "11");

    // Besides writing today's date in the notes, the command moves the focus into their editor, so
    // the user can go on typing after it.
    ASSERT_TRUE(v->Comando(cmd::InserisciData));
    EXPECT_TRUE(w.Note().toPlainText().contains(QString::fromStdString(dbkit::TData::today().text())));
    EXPECT_EQ(QApplication::focusWidget(), v->editorNote());
    EXPECT_FALSE(v->Comando(cmd::Catalogo)) << "not the folder window's: the frame's turn";
}

TEST_F(VistaFixture, ShiftTabGiraFraNoteEAlberi)
{
    std::unique_ptr<LayWindowView> v = vista();
    v->show();
    // Keyboard focus belongs to the active window: without this, focusWidget() might not report
    // the view's widgets.
    QApplication::setActiveWindow(v.get());
    QWidget* note = v->editorNote();
    QWidget* daFare = v->pannello(Pannello::DaFare);
    QWidget* fatte = v->pannello(Pannello::Fatte);
    // Gives the focus to one widget, sends it Shift+Tab and returns the widget that has the focus
    // afterwards. Qt reports Shift+Tab as Key_Backtab, so that is the key to send.
    const auto shiftTab = [&](QWidget* da) {
        da->setFocus();
        QTest::keyClick(da, Qt::Key_Backtab, Qt::ShiftModifier);
        return QApplication::focusWidget();
    };
    // The cycle is notes, to-do tree, done tree and back to the notes. The operators pane is not a
    // stop in it, but from there the key leads into the notes.
    EXPECT_EQ(shiftTab(note), daFare);
    EXPECT_EQ(shiftTab(daFare), fatte);
    EXPECT_EQ(shiftTab(fatte), note);
    EXPECT_EQ(shiftTab(v->pannello(Pannello::Operatori)), note);
}

TEST_F(VistaFixture, IlDialogoVaiAllaCartellaRiportaTimerEMinuti)
{
    // The last two arguments are the starting values of the dialog: timer on and 30 minutes. Both
    // are changed below, so a dialog that wrote nothing back would fail the checks.
    TAgDlg logica({}, "Vai alla cartella clinica di DE ROSSI MARIO", true, "30");
    AgDlgView v(logica);
    EXPECT_EQ(v.windowTitle(), "Vai alla cartella");
    EXPECT_TRUE(v.timer()->isChecked());
    v.timer()->setChecked(false);
    v.minuti()->setText("45");
    salvaSchermata(v, "VaiAllaCartella");
    // The results are read from `logica` after accept(), which carries the state of the widgets
    // into it. The minutes are typed as text, and MinutiInteri turns "45" into the number 45.
    v.accept();
    EXPECT_FALSE(logica.AttivaTimer);
    EXPECT_EQ(logica.MinutiInteri(), 45);
}

// ---- The heading ----

TEST_F(VistaFixture, LIntestazioneMostraPazienteCartellaEAnamnesi)
{
    std::unique_ptr<LayWindowView> v = vista();
    TDatiAnWnd* a = v->anagrafica();
    ASSERT_NE(a, nullptr);
    // No patient open: nothing after the label, and the icon area does nothing.
    a->resize(600, 50);
    EXPECT_EQ(TestoRiga(a->Righe()[0]), "Paziente: ");
    EXPECT_FALSE(a->Clic(595, 45));

    apri(v->logica(), "DE ROSSI", "MARIO", kDeRossi);
    // A reference to the window's own record: the assignments below change what the heading shows,
    // with no other call, because Righe() builds its lines from the record when asked.
    core::TPrincipaleRec& c = v->logica().RecordCartella;
    c.RigaPaziente = "DE ROSSI MARIO";
    c.Tipo = "Conservativa";
    c.NoteAnamnesi = "penicillina";
    c.Anam1 = 1;
    c.Anam4 = 1;
    // The wording of the fourth mark is taken from the local ini file, under key "4". Of this text
    // the line shows the first 19 characters, "ALLERGIA PENICILLIN".
    profile::IniFile(dbkit::cFileIni()->localFile())
        .writeString("Anamnesi", "4", "ALLERGIA PENICILLINA E LATTICE");
    std::array<RigaAnagrafica, 3> r = a->Righe();
    EXPECT_EQ(TestoRiga(r[0]), "Paziente: 1 - DE ROSSI MARIO");
    EXPECT_EQ(TestoRiga(r[1]), "Cartella: Conservativa DIABETE ALLERGIA PENICILLIN");
    // A line is a list of coloured pieces: the marks come last and are red, while the label at the
    // front is blue.
    EXPECT_EQ(r[1].back().colore, ColoreAnagrafica::Rosso);
    EXPECT_EQ(r[0].front(), (PezzoAnagrafica{"Paziente: ", ColoreAnagrafica::Blu}));
    EXPECT_EQ(TestoRiga(r[2]), "Altro: penicillina");

    // A protected anamnesis: "***" alone on line 3, no marks on line 2.
    c.Anam1 = 10;
    // Righe() returns the lines by value, so the array must be taken again after the record
    // changes. The value 10 in Anam1 hides the marks and the free note "penicillina" too.
    r = a->Righe();
    EXPECT_EQ(TestoRiga(r[1]), "Cartella: Conservativa");
    ASSERT_EQ(r[2].size(), 1u);
    EXPECT_EQ(r[2][0], (PezzoAnagrafica{"***", ColoreAnagrafica::Rosso}));
}

TEST_F(VistaFixture, IlTooltipElencaLAnagraficaSoloConIPrimiCampiPieni)
{
    // Only some fields are filled: an empty one leaves out its whole line, label included, and the
    // lines are joined by "\r\n" with none after the last.
    core::TAnStruct an;
    an.Cognome = "DE ROSSI";
    an.Nome = "MARIO";
    an.Telefono = "06 123";
    an.Fax = "06 999";
    an.Eta = "40"; // without a birth date: no "Nato il" line
    an.Dottore = "01";
    an.Altro = "paziente ansioso";
    EXPECT_EQ(TestoTooltipAnagrafica(an),
              "DE ROSSI MARIO\r\nTelefono ab. 06 123\r\nFax 06 999\r\nMedico 01\r\npaziente ansioso");
    // With the address filled, its four fields share one line: street, " - ", then postcode, town
    // and province. The age, left out before, appears now that there is a birth date to go with
    // it.
    an.Indirizzo = "Via Roma 1";
    an.CAP = "00100";
    an.Citta = "ROMA";
    an.Provincia = "RM";
    an.DataDiNascita = "01/02/1985";
    an.NatoA = "NAPOLI";
    const std::string t = TestoTooltipAnagrafica(an);
    EXPECT_NE(t.find("Indirizzo Via Roma 1 - 00100 ROMA RM\r\n"), std::string::npos);
    EXPECT_NE(t.find("Nato il 01/02/1985 eta 40 a NAPOLI\r\n"), std::string::npos);
}

TEST(IconeAnagrafica, StannoInBassoADestraESeguonoLaFinestra)
{
    // When `trovata` is false the icon of the case is just a filler and is not compared.
    struct Caso
    {
        int x, y, larghezza, altezza;
        bool trovata;
        IconaAnagrafica icona;
    };
    // In a 600 by 50 window the icons take x from 540 to 599 and y from 36 to 49, so x 539 and y
    // 35 are one pixel outside. In an 800 by 80 window (799, 79) hits the same icon as before,
    // while (599, 49) no longer hits one.
    for (const Caso& k :
         {Caso{599, 49, 600, 50, true, IconaAnagrafica::Richiamo},
          Caso{587, 40, 600, 50, true, IconaAnagrafica::Cartella},
          Caso{540, 36, 600, 50, true, IconaAnagrafica::Sms}, Caso{539, 40, 600, 50, false, {}},
          Caso{599, 35, 600, 50, false, {}}, Caso{799, 79, 800, 80, true, IconaAnagrafica::Richiamo},
          Caso{599, 49, 800, 80, false, {}}}) {
        IconaAnagrafica i{};
        EXPECT_EQ(IconaInPunto(k.x, k.y, k.larghezza, k.altezza, i), k.trovata) << k.x << "," << k.y;
        if (k.trovata) {
            EXPECT_EQ(i, k.icona) << k.x << "," << k.y;
        }
    }
    EXPECT_EQ(RisorsaIcona(IconaAnagrafica::Richiamo, true, false), 2194);
    EXPECT_EQ(RisorsaIcona(IconaAnagrafica::Cartella, false, true), 2196);
    EXPECT_EQ(RisorsaIcona(IconaAnagrafica::Sms, false, false), 2200);
}

// ---- The trees ----

namespace {
// Texts of the direct children only, in order: nodes further down are not visited.
QStringList testi(const QTreeWidgetItem* n)
{
    QStringList t;
    for (int i = 0; i < n->childCount(); ++i)
        t << n->child(i)->text(0);
    return t;
}
} // namespace

// A treatment with one entry done and one to do is in both trees; marking the second done takes it out
// of the to-do tree, with its tooth when that is left empty.
TEST_F(VistaFixture, UnaPrestazioneParzialeStaInEntrambiGliAlberiEIlFattoLaSposta)
{
    std::unique_ptr<LayWindowView> v = vista();
    TLayWindow& w = v->logica();
    apri(w, "DE ROSSI", "MARIO", kDeRossi);
    TClassTreeWin* daFare = v->albero(true);
    TClassTreeWin* fatte = v->albero(false);
    EXPECT_EQ(daFare->topLevelItem(0)->text(0), "Prestazioni da fare");
    // The kind of image is kept as data on the node under its own role, so the test can check it
    // without looking at the drawing.
    EXPECT_EQ(daFare->topLevelItem(0)->data(0, TClassTreeWin::kRuoloImmagine).toInt(), TClassTreeWin::Titolo);

    // The pointer is borrowed: the treatment belongs to the list under its tooth.
    core::Item* p11 = w.Prestazioni()[0]->Figli().front().get();
    // Starting from a copy of the treatment's record gives both entries its tooth and other
    // fields. Only the description and the done mark differ.
    core::TClinicaRec rec = p11->Rec;
    rec.Descrizione = "prima seduta";
    rec.Fatto = 1;
    core::Item* prima = p11->AggiungiDato(rec);
    rec.Descrizione = "seconda seduta";
    rec.Fatto = 0;
    core::Item* seconda = p11->AggiungiDato(rec);
    // The parent's mark is set by hand: 0 is to do, 1 done and 2 partly done. It is the 2 that
    // puts the treatment in both trees.
    p11->Rec.Fatto = 2;
    // Records changed directly do not reach the trees by themselves, so they are refilled. The
    // to-do tree keeps title, 11 and 21, and the done tree gains tooth 11.
    v->RiempiAlberi();
    ASSERT_EQ(daFare->topLevelItemCount(), 3);
    ASSERT_EQ(fatte->topLevelItemCount(), 2);
    // TrovaNodo searches one tree only and gives null when the record is not listed there. Each
    // entry must be found in the tree of its own mark and missing from the other.
    QTreeWidgetItem* nodo = daFare->TrovaNodo(seconda);
    ASSERT_NE(nodo, nullptr);
    EXPECT_EQ(nodo->data(0, TClassTreeWin::kRuoloImmagine).toInt(), TClassTreeWin::Collegata);
    EXPECT_EQ(daFare->TrovaNodo(prima), nullptr);
    EXPECT_NE(fatte->TrovaNodo(prima), nullptr);
    EXPECT_EQ(fatte->TrovaNodo(seconda), nullptr);

    // The to-do tree's only entry under its treatment goes over with the treatment.
    daFare->setCurrentItem(nodo);
    // Sposta works on the current node, so the selection must come first.
    daFare->Sposta();
    EXPECT_EQ(seconda->Rec.Fatto, 1);
    // With its last open entry done, the treatment itself passes from 2 to 1.
    EXPECT_EQ(p11->Rec.Fatto, 1);
    ASSERT_EQ(daFare->topLevelItemCount(), 2);
    EXPECT_EQ(daFare->topLevelItem(1)->text(0), "21");
    ASSERT_EQ(fatte->topLevelItemCount(), 2);
    QTreeWidgetItem* dente = fatte->topLevelItem(1);
    EXPECT_EQ(dente->text(0), "11");
    ASSERT_EQ(dente->childCount(), 1);
    // Under the treatment there are now both entries: the one done earlier and the one just moved.
    EXPECT_EQ(testi(dente->child(0)).size(), 2);

    // Back to to do from the done tree: the tooth leaves the done tree.
    fatte->setCurrentItem(dente->child(0));
    fatte->Sposta();
    EXPECT_EQ(fatte->topLevelItemCount(), 1);
    EXPECT_EQ(daFare->topLevelItemCount(), 3);

    // Excluded from the estimate: the image changes once the change is reported.
    core::Item* p21 = w.Prestazioni()[1]->Figli().front().get();
    EXPECT_EQ(daFare->TrovaNodo(p21)->data(0, TClassTreeWin::kRuoloImmagine).toInt(),
              TClassTreeWin::Prestazione);
    p21->Rec.Stato = 1;
    // Setting the field does not touch the node: AggiornaViste is what tells the trees that this
    // record has changed.
    w.AggiornaViste(0, p21, nullptr);
    EXPECT_EQ(daFare->TrovaNodo(p21)->data(0, TClassTreeWin::kRuoloImmagine).toInt(),
              TClassTreeWin::PrestazioneEsclusa);

    // A deleted treatment is not listed after a refill.
    p21->SetAzione(core::Item::Cancellato);
    v->RiempiAlberi();
    EXPECT_EQ(daFare->TrovaNodo(p21), nullptr);
    // Tooth 21 had no other treatment to list, so its row goes too: from three rows to title and
    // tooth 11.
    EXPECT_EQ(daFare->topLevelItemCount(), 2);
}

TEST_F(VistaFixture, SenzaPrestazioniGliAlberiHannoSoloIlTitolo)
{
    std::unique_ptr<LayWindowView> v = vista();
    apri(v->logica(), "BIANCHI", "ANNA", kBianchi);
    for (bool daFare : {true, false}) {
        ASSERT_EQ(v->albero(daFare)->topLevelItemCount(), 1);
        // The title row is not a record, so a tree that holds nothing else has no selection to
        // offer.
        EXPECT_EQ(v->albero(daFare)->Selezionato(), nullptr);
    }
    EXPECT_EQ(v->albero(false)->topLevelItem(0)->text(0), "Prestazioni Fatte");
    // Shift+F9 without an entry selected opens nothing.
    QTest::keyClick(v->albero(true), Qt::Key_F9, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// ---- The notes ----

TEST_F(VistaFixture, IlBottoneGrassettoFaGrassettoLaSelezione)
{
    std::unique_ptr<LayWindowView> v = vista();
    v->resize(1366, 700);
    v->show();
    apri(v->logica(), "DE ROSSI", "MARIO", kDeRossi);
    TRichNote* n = v->note();
    ASSERT_NE(n, nullptr);
    // The ids are listed with the tooltip each button must show. Id 26509 is missing on purpose:
    // it has no button, and Bottone gives null for it.
    const std::pair<int, const char*> tooltip[] = {{26500, "Allineamento a sinistra"},
                                                   {26501, "Allineamento a destra"},
                                                   {26502, "Allineamento centrato"},
                                                   {26503, "puntato"},
                                                   {26504, "grassetto"},
                                                   {26505, "Corsivo"},
                                                   {26506, "Sottilineato"},
                                                   {26507, "Carattere"},
                                                   {26510, "Colore"},
                                                   {26508, "Inserisci oggetto Ole"}};
    for (const auto& [id, testo] : tooltip) {
        ASSERT_NE(n->Bottone(id), nullptr) << id;
        EXPECT_EQ(n->Bottone(id)->toolTip(), QString::fromUtf8(testo)) << id;
    }
    EXPECT_EQ(n->Bottone(26509), nullptr);
    // The buttons stand in a row, left to right, beside the title.
    for (int id = 26500; id < 26506; ++id)
        EXPECT_GT(n->Bottone(id + 1)->x(), n->Bottone(id)->x() + n->Bottone(id)->width() - 1) << id;

    QTextEdit* e = n->Editor();
    e->setPlainText("Estrazione 38");
    QTextCursor c = e->textCursor();
    c.setPosition(0);
    // Positions 0 to 10 cover the word "Estrazione" and leave " 38" outside the selection.
    c.setPosition(10, QTextCursor::KeepAnchor);
    // textCursor() gives a copy, so the selection counts only after it is set back on the editor.
    e->setTextCursor(c);
    // Compared as HTML because a change of formatting alone would not show in the plain text.
    const QString prima = v->logica().Note().toHtml();
    EXPECT_FALSE(n->EvCommand(26509)) << "routed, does nothing";
    EXPECT_EQ(v->logica().Note().toHtml(), prima);

    QTest::mouseClick(n->Bottone(26504), Qt::LeftButton);
    // This cursor works on the logic's document and not on the editor's, which proves that the
    // button's effect reaches the notes that are saved.
    QTextCursor dentro(&v->logica().Note());
    // charFormat() describes the character before the cursor: position 5 reads a letter inside the
    // bold word, and position 13 reads the final "8", which was not selected.
    dentro.setPosition(5);
    EXPECT_EQ(dentro.charFormat().fontWeight(), QFont::Bold);
    dentro.setPosition(13);
    EXPECT_NE(dentro.charFormat().fontWeight(), QFont::Bold);
    salvaSchermata(*v, "cartella-paziente");

    // Locked elsewhere: the editor is disabled and the buttons change nothing.
    v->AbilitaNote(false);
    EXPECT_TRUE(e->isReadOnly());
    // Taken after the lock, so the comparison concerns only the click on the italic button.
    const QString bloccato = v->logica().Note().toHtml();
    QTest::mouseClick(n->Bottone(26505), Qt::LeftButton);
    EXPECT_EQ(v->logica().Note().toHtml(), bloccato);
}

TEST_F(VistaFixture, SchermataDellaCartellaConPazienteProtetto)
{
    std::unique_ptr<LayWindowView> v = vista();
    v->resize(1366, 700);
    v->show();
    apri(v->logica(), "DE ROSSI", "MARIO", kDeRossi);
    v->logica().RecordCartella.Anam1 = 10;
    // The record was changed directly, so the heading must be told to repaint. The events are then
    // handled so that the pictures show the protected form.
    v->RidisegnaAnagrafica();
    QApplication::processEvents();
    salvaSchermata(*v, "cartella-anamnesi-protetta");
    salvaSchermata(*v->anagrafica(), "intestazione-anagrafica");
}

// ---- The chart's pop-up ----

TEST_F(VistaFixture, IlPopupElencaLeCollegateViveEFaCorrenteQuellaCliccata)
{
    std::unique_ptr<LayWindowView> v = vista();
    TLayWindow& w = v->logica();
    apri(w, "DE ROSSI", "MARIO", kDeRossi);
    core::Item* p11 = w.Prestazioni()[0]->Figli().front().get();
    core::TClinicaRec rec = p11->Rec;
    std::vector<core::Item*> collegate;
    for (const char* d : {"prima", "cancellata", "terza"}) {
        rec.Descrizione = d;
        collegate.push_back(p11->AggiungiDato(rec));
    }
    // The entry is only marked as deleted and stays in its parent's list, so its pointer can still
    // be used, but the pop-up must skip it.
    collegate[1]->SetAzione(core::Item::Cancellato);
    v->RiempiAlberi(); // the trees list the entries, as after the commands that add them

    auto* pop = new TPopWindow(QPoint(10, 10), p11, v.get());
    // Rows are counted over the live entries: row 1 is "terza", the third one added, because
    // "cancellata" takes no row.
    ASSERT_EQ(pop->Righe(), (std::vector<core::Item*>{collegate[0], collegate[2]}));
    const int altezzaRiga = pop->fontMetrics().height() + 1;
    // Each row is the font height plus one pixel. Two pixels into the second row give index 1,
    // while three rows down is past the two that exist and gives -1.
    EXPECT_EQ(pop->Riga(altezzaRiga + 2), 1);
    EXPECT_EQ(pop->Riga(3 * altezzaRiga), -1);
    int menu = 0;
    // Takes the place of the real menu, which would wait for the user. It counts how often the
    // menu is asked for and answers as if it had been cancelled.
    pop->sceltaMenu = [&menu](QPoint) {
        ++menu;
        return -1; // "Annulla"
    };
    EXPECT_FALSE(pop->Clic(QPoint(5, 3 * altezzaRiga))) << "below the last row: nothing";
    // The click returns true even though the menu was cancelled: the entry has become current all
    // the same.
    EXPECT_TRUE(pop->Clic(QPoint(5, altezzaRiga + 2)));
    EXPECT_EQ(w.PrestazioneCorrente, collegate[2]);
    EXPECT_EQ(menu, 1);

    // A partly done entry with the trees shown: current, but no menu and the pop-up stays.
    collegate[0]->Rec.Fatto = 2;
    auto* parziale = new TPopWindow(QPoint(10, 10), p11, v.get());
    // The same callback means the same counter, so the count still at 1 below proves that no
    // second menu was opened.
    parziale->sceltaMenu = pop->sceltaMenu;
    EXPECT_FALSE(parziale->Clic(QPoint(5, 2)));
    EXPECT_EQ(w.PrestazioneCorrente, collegate[0]);
    EXPECT_EQ(menu, 1);
    parziale->close();

    // All entries deleted: the size of "Nessun Collegamento", nothing to click; near the bottom right
    // corner of the screen it moves to stay in sight.
    for (core::Item* c : collegate)
        c->SetAzione(core::Item::Cancellato);
    const QRect schermo = QGuiApplication::primaryScreen()->geometry();
    auto* vuoto = new TPopWindow(schermo.bottomRight() - QPoint(5, 5), p11, v.get());
    EXPECT_TRUE(vuoto->Righe().empty());
    // With no rows the width follows the message: its length in the current font plus 4 pixels.
    EXPECT_EQ(vuoto->width(), vuoto->fontMetrics().horizontalAdvance("Nessun Collegamento") + 4);
    EXPECT_TRUE(schermo.contains(vuoto->geometry()));
    EXPECT_EQ(vuoto->Riga(2), -1);
    EXPECT_FALSE(vuoto->Clic(QPoint(2, 2)));
    vuoto->show();
    salvaSchermata(*vuoto, "popup-nessun-collegamento");
    vuoto->close();
}

// A patient another workstation holds: the box names that workstation, not its login; the title, the
// heading and the notes field say read-only; once the holder lets go, the window offers the patient and
// shows it as the holder saved it.
TEST_F(VistaFixture, UnPazienteTenutoAltroveSiLeggeSoltantoEPoiSiPuoPrendere)
{
    // The login and the workstation name are different on purpose, so the checks below can tell
    // which of the two the message uses.
    const std::unique_ptr<Postazione> altra = postazione("root", "RECEPTION");
    ASSERT_TRUE(altra);
    // Declared before the view because locals are destroyed in reverse order: the view goes first
    // and detaches itself. The other way round the frame would delete its child, and the
    // unique_ptr would then delete it again.
    QWidget cornice; // the frame, whose title the window shares
    cornice.setWindowTitle(QStringLiteral("Cartelle Cliniche"));
    std::unique_ptr<LayWindowView> v = vista();
    v->setParent(&cornice);
    cornice.show();
    (void)finestra(); // the shared records are the view's: the holder gets records of its own
    // The holder works through the other workstation's connection and must open the patient first,
    // so that the lock is already taken when the view tries.
    TLayWindow& titolare = finestra(altra->fileDB.get());
    apri(titolare, "DE ROSSI", "MARIO", kDeRossi);
    ASSERT_TRUE(titolare.LockTenuto());

    ui_.boxes.clear();
    TLayWindow& w = v->logica();
    apri(w, "DE ROSSI", "MARIO", kDeRossi);
    ASSERT_FALSE(w.LockTenuto());
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_NE(ui_.boxes[0].text.find("è in uso a RECEPTION\n"), std::string::npos) << ui_.boxes[0].text;
    EXPECT_EQ(ui_.boxes[0].text.find("root"), std::string::npos);
    // Opening a held patient does not fail: he is loaded and can be read, only without the lock.
    EXPECT_TRUE(w.SolaLettura());
    EXPECT_EQ(cornice.windowTitle(), "Cartelle Cliniche - Sola consultazione: in uso a RECEPTION");
    EXPECT_NE(TestoRiga(v->anagrafica()->Righe()[0]).find("Sola consultazione: in uso a RECEPTION"),
              std::string::npos);
    QTextEdit* note = v->note()->Editor();
    EXPECT_TRUE(note->isReadOnly());
    QToolButton* grassetto = v->note()->Bottone(26504);
    ASSERT_NE(grassetto, nullptr);
    EXPECT_FALSE(grassetto->isEnabled()) << "the formatting bar does nothing and shows it";
    // The field also gets a background of its own, different from the view's, so the state can be
    // seen before trying to type.
    EXPECT_NE(note->palette().color(QPalette::Base), v->palette().color(QPalette::Base));
    // The timer runs for a read-only patient as well, because its tick is what notices that the
    // holder has let go.
    EXPECT_TRUE(v->timer()->isActive());

    // Still held: a tick offers nothing.
    ui_.boxes.clear();
    w.TimerInattivita();
    EXPECT_TRUE(ui_.boxes.empty());

    // The holder saves a new telephone and closes the patient.
    titolare.Contesto().an->Telefono = "011 999888";
    // The save comes before the closing that releases the lock, so the new number is already
    // stored when the other window takes the patient.
    ASSERT_TRUE(titolare.Registro().SalvaAnagrafica(false));
    titolare.ChiudiPaziente();
    finestre_.pop_back(); // before its session goes
    // The answer must be ready before the tick, because the question is asked inside
    // TimerInattivita.
    ui_.answer(ui::Answer::Yes);
    w.TimerInattivita();
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].caption, "Lock");
    EXPECT_EQ(ui_.boxes[0].text,
              "La Cartella Clinica di DE ROSSI non è più in uso a RECEPTION.\n\nAprirla per le modifiche?");
    EXPECT_TRUE(w.LockTenuto());
    EXPECT_FALSE(w.SolaLettura());
    // The view had read the patient before the change. Finding the new number here shows that
    // taking the lock reloads the data instead of letting the user edit the old copy.
    EXPECT_EQ(core::_AnStruct->Telefono, "011 999888");
    EXPECT_NE(w.RecordCartella.RigaPaziente.find("011 999888"), std::string::npos);
    // The frame gets its own title back, without the read-only suffix. The notes, the formatting
    // button and the save command are released together with it.
    EXPECT_EQ(cornice.windowTitle(), "Cartelle Cliniche");
    EXPECT_EQ(TestoRiga(v->anagrafica()->Righe()[0]).find("Sola consultazione"), std::string::npos);
    EXPECT_FALSE(note->isReadOnly());
    EXPECT_TRUE(grassetto->isEnabled());
    EXPECT_TRUE(w.StatoComando(cmd::SalvaPaziente).enabled);
    w.ChiudiPaziente();
}

} // namespace clinora::folder::test
