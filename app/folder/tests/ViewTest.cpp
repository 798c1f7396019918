// The folder window's widgets: the panes as the arrangement lays them out, the proportions written back,
// the merged menu, the idle timer and user activity in a modal dialog.
#include "app/folder/tests/CartelleFixture.h"
#include "app/folder/views/AgDlgView.h"
#include "app/folder/views/LayWindowView.h"
#include "dbkit/Data.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace clinora::folder::test {

namespace {

void salvaSchermata(QWidget& w, const std::string& nome)
{
    const std::filesystem::path cartella = CLINORA_SCREENSHOTS;
    std::filesystem::create_directories(cartella);
    EXPECT_TRUE(w.grab().save(QString::fromStdString((cartella / (nome + ".png")).string()), "PNG"));
}

} // namespace

class VistaFixture : public CartelleFixture
{
protected:
    std::unique_ptr<LayWindowView> vista()
    {
        ContestoCartelle c;
        c.fileDB = fileDB_.get();
        c.an = core::_AnStruct.get();
        c.anF = core::_AnStructF.get();
        operatori_.Clear();
        operatori_.AddString("00 - Medico 1", 0, false);
        operatori_.AddString("01 - Medico 2", 0, true);
        c.operatori = &operatori_;
        return std::make_unique<LayWindowView>(c);
    }
    profile::IniFile utente() const { return profile::IniFile(cartellaUtente() / "ordiva.ini"); }
    core::TListBoxData operatori_;
};

TEST_F(VistaFixture, ConImpostazioniUtenteVuoteLayoutZeroEProporzioniPredefiniteRiscritte)
{
    ASSERT_FALSE(utente().hasSection("DeskTop"));
    {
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
        EXPECT_EQ(v->splitter(kDistAnagraf), nullptr);
        EXPECT_EQ(v->Tipo(), shell::TipoArea::Cartelle);

        apri(v->logica(), "DE ROSSI", "MARIO", kDeRossi);
        EXPECT_EQ(static_cast<QLabel*>(v->pannello(Pannello::Anagrafica))->text().left(8), "DE ROSSI");
        EXPECT_EQ(static_cast<QTreeWidget*>(v->pannello(Pannello::DaFare))->topLevelItemCount(), 2);
        EXPECT_EQ(static_cast<QTreeWidget*>(v->pannello(Pannello::Fatte))->topLevelItemCount(), 0);
        EXPECT_TRUE(v->timer()->isActive());
        EXPECT_EQ(v->timer()->interval(), kPeriodoInattivita);
        salvaSchermata(*v, "CartelleCliniche");
        EXPECT_TRUE(v->CanClose());
        EXPECT_FALSE(v->timer()->isActive());
    }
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
        EXPECT_EQ(v->pannello(Pannello::Operatori), nullptr);
        QSplitter* clinica = v->splitter(kDistClinica);
        ASSERT_NE(clinica, nullptr);
        EXPECT_EQ(clinica->orientation(), Qt::Vertical);
        QSplitter* anagraf = v->splitter(kDistAnagraf);
        ASSERT_NE(anagraf, nullptr);
        EXPECT_EQ(anagraf->widget(0), v->splitter(kDistList));
        EXPECT_EQ(v->logica().TieniOperatore, 0);
        EXPECT_EQ(v->logica().CambioOperatore, 0);
    }
    EXPECT_EQ(utente().readString("DeskTop", "Dist Anagraf"), "0.40");
    EXPECT_FALSE(utente().find("DeskTop", "Dist Operatori"));
}

TEST_F(VistaFixture, IlMenuUnitoPassaPerLaTabellaDeiComandi)
{
    std::unique_ptr<LayWindowView> v = vista();
    const shell::MenuArea* menu = v->Menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->popup.size(), 1u);
    EXPECT_EQ(menu->popup[0].titolo, "&Operazioni");
    for (const shell::VoceMenu& voce : menu->popup[0].voci)
        if (voce.id != 0) {
            EXPECT_TRUE(v->StatoComando(voce.id).has_value()) << voce.testo;
        }
    EXPECT_FALSE(v->StatoComando(cmd::ChiudiPaziente)->enabled);
    apri(v->logica(), "DE ROSSI", "MARIO", kDeRossi);
    EXPECT_TRUE(v->StatoComando(cmd::ChiudiPaziente)->enabled);
}

TEST_F(VistaFixture, UnTastoInUnDialogoAzzeraIlConteggio)
{
    std::unique_ptr<LayWindowView> v = vista();
    v->show();
    apri(v->logica(), "DE ROSSI", "MARIO", kDeRossi);
    for (int i = 0; i < 5; ++i)
        v->logica().TimerInattivita();
    ASSERT_EQ(v->logica().Inattivita(), 5);
    QDialog d(v.get());
    auto* campo = new QLineEdit(&d);
    d.setModal(true);
    d.show();
    EXPECT_TRUE(v->DialogoAperto());
    QTest::keyClick(campo, Qt::Key_A);
    EXPECT_EQ(v->logica().Inattivita(), 0);
    d.hide();
}

TEST_F(VistaFixture, GliAlberiSpentiERiaccesiTornanoConLePrestazioniDelPaziente)
{
    std::unique_ptr<LayWindowView> v = vista();
    apri(v->logica(), "DE ROSSI", "MARIO", kDeRossi);
    profile::IniFile u = utente();
    u.writeString("DeskTop", "Caselle Terapie", "0");
    v->AggiornaLayout();
    EXPECT_EQ(v->pannello(Pannello::DaFare), nullptr);
    EXPECT_EQ(v->splitter(kDistList), nullptr);
    EXPECT_TRUE(v->logica().PazienteAperto());
    u.writeString("DeskTop", "Caselle Terapie", "1");
    v->AggiornaLayout();
    auto* daFare = static_cast<QTreeWidget*>(v->pannello(Pannello::DaFare));
    ASSERT_NE(daFare, nullptr);
    EXPECT_EQ(daFare->topLevelItemCount(), 2);
    EXPECT_FALSE(static_cast<QLabel*>(v->pannello(Pannello::Anagrafica))->text().isEmpty());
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
    ASSERT_EQ(daFare->topLevelItemCount(), 2);
    EXPECT_EQ(fatte->topLevelItemCount(), 0);
    QTreeWidgetItem* ott = daFare->topLevelItem(0)->child(0);
    daFare->setCurrentItem(ott);
    ASSERT_NE(w.PrestazioneCorrente, nullptr);
    EXPECT_EQ(w.PrestazioneCorrente, LayWindowView::PrestazioneDi(ott));
    EXPECT_EQ(w.PrestazioneCorrente->Rec.Dente, "11");

    fatte->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(v->Fuoco(), FuocoCartella::Fatte);
    daFare->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(v->Fuoco(), FuocoCartella::DaFare);
    EXPECT_EQ(v->OperatoreScelto(), 1);

    ASSERT_TRUE(v->Comando(cmd::Fatto));
    EXPECT_EQ(daFare->topLevelItemCount(), 1);
    ASSERT_EQ(fatte->topLevelItemCount(), 1);
    EXPECT_EQ(fatte->topLevelItem(0)->text(0), "11");

    ASSERT_TRUE(v->Comando(cmd::InserisciData));
    EXPECT_TRUE(w.Note().toPlainText().contains(QString::fromStdString(dbkit::TData::today().text())));
    EXPECT_EQ(QApplication::focusWidget(), v->editorNote());
    EXPECT_FALSE(v->Comando(cmd::Catalogo)) << "not the folder window's: the frame's turn";
}

TEST_F(VistaFixture, ShiftTabGiraFraNoteEAlberi)
{
    std::unique_ptr<LayWindowView> v = vista();
    v->show();
    QApplication::setActiveWindow(v.get());
    QWidget* note = v->editorNote();
    QWidget* daFare = v->pannello(Pannello::DaFare);
    QWidget* fatte = v->pannello(Pannello::Fatte);
    const auto shiftTab = [&](QWidget* da) {
        da->setFocus();
        QTest::keyClick(da, Qt::Key_Backtab, Qt::ShiftModifier);
        return QApplication::focusWidget();
    };
    EXPECT_EQ(shiftTab(note), daFare);
    EXPECT_EQ(shiftTab(daFare), fatte);
    EXPECT_EQ(shiftTab(fatte), note);
    EXPECT_EQ(shiftTab(v->pannello(Pannello::Operatori)), note);
}

TEST_F(VistaFixture, IlDialogoVaiAllaCartellaRiportaTimerEMinuti)
{
    TAgDlg logica({}, "Vai alla cartella clinica di DE ROSSI MARIO", true, "30");
    AgDlgView v(logica);
    EXPECT_EQ(v.windowTitle(), "Vai alla cartella");
    EXPECT_TRUE(v.timer()->isChecked());
    v.timer()->setChecked(false);
    v.minuti()->setText("45");
    salvaSchermata(v, "VaiAllaCartella");
    v.accept();
    EXPECT_FALSE(logica.AttivaTimer);
    EXPECT_EQ(logica.MinutiInteri(), 45);
}

} // namespace clinora::folder::test
