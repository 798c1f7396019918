// The folder window as the frame's work area: its menu merged into the frame's while it is the client.
#include "app/folder/DatiAnWnd.h"
#include "app/folder/SchedaAnagrafica.h"
#include "app/folder/tests/CartelleNelFrame.h"
#include "app/folder/views/ClinicaWindowView.h"
#include "app/folder/views/LayWindowView.h"
#include "app/shell/Barre.h"
#include "app/shell/ProgrammiEsterni.h"
#include "core/AnDialog.h"
#include "core/FileDBCod.h"
#include "core/TerapieDialog.h"
#include "dbkit/FileIni.h"
#include "dbkit/MotoreDB.h"
#include "platform/ui/Dialogs.h"

#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <map>
#include <set>

#include <gtest/gtest.h>

namespace clinora::folder::test {

namespace {

QStringList titoli(QMenuBar* barra)
{
    QStringList t;
    for (QAction* a : barra->actions())
        t << a->text();
    return t;
}

} // namespace

TEST_F(CartelleNelFrame, IlMenuDelleCartelleSiUnisceAQuelloDelFrameFinCheSonoIlClient)
{
    avviaConCartelle();
    auto* frame = dynamic_cast<shell::FrameView*>(app_->Finestra());
    ASSERT_NE(frame, nullptr);
    const QStringList prima = titoli(frame->menuBar());
    app_->CmCartelle();
    ASSERT_NE(app_->Area(), nullptr);
    EXPECT_EQ(app_->Area()->Tipo(), shell::TipoArea::Cartelle);
    const QStringList conCartelle = titoli(frame->menuBar());
    ASSERT_EQ(conCartelle.size(), prima.size() + 3);
    EXPECT_EQ(conCartelle.at(1), "&Operazioni");
    EXPECT_EQ(conCartelle.at(2), "&Clinica");
    EXPECT_EQ(conCartelle.at(3), "&Stampe");
    QMenu* operazioni = frame->menuBar()->actions().at(1)->menu();
    ASSERT_NE(operazioni, nullptr);
    emit operazioni->aboutToShow();
    for (QAction* a : operazioni->actions()) {
        if (a->text() == "&Chiudi Paziente") {
            EXPECT_FALSE(a->isEnabled()); // no patient open
        }
        if (a->text() == "&Ricerca Paziente") {
            EXPECT_TRUE(a->isEnabled()); // the standard archive is open
        }
    }
    // The outside programs' commands of the frame ask the folder window, which has no patient yet.
    EXPECT_FALSE(app_->Area()->PazienteEsterno());
    for (int id : {shell::ProgrammiEsterni::CmPrimoProgramma + 3, shell::ProgrammiEsterni::CmParodontologia})
        EXPECT_FALSE(this->frame().Comandi().state(id)->enabled) << id;
    app_->CmCatalogo();
    EXPECT_EQ(titoli(frame->menuBar()), prima);
}

// The folder `make run` prepares, as a newcomer meets it: a new patient's folder opens with no box, on
// the prepared chart background, in euro; a treatment of 80,50 shows "€ 80,50" in the treatment dialog
// and in the status bar.
TEST_F(CartelleNelFrame, InThePreparedFolderANewPatientOpensWithNoBoxAndItsTreatmentsInEuro)
{
    {
        // A code of 80,50 added to the prepared list, as the user would.
        dbkit::IniziaFileIni(studio().string(), dbkit::HiveRootDir::SoloUtente);
        ASSERT_TRUE(dbkit::ApriMotoreDB(false));
        core::TFileDBCod listino(dbkit::GetphDb());
        ASSERT_TRUE(listino.ApriFileDBCod((studio() / "codici" / shell::kListinoIniziale).string()));
        core::TCodiciRec r;
        r.Terapia = "PROVA";
        r.Descrizione = "Prestazione di prova";
        r.Prezzo = "80,50";
        r.Tempo = "30";
        r.Tipo = "CO";
        r.Valuta = "E";
        ASSERT_TRUE(listino.NuovoRecord(r));
        listino.ApriFileDBCod(std::nullopt);
        dbkit::DestroyMotoreDB();
        dbkit::dropFileIni();
    }
    avviaConCartelle(false);
    app_->CmCartelle();
    auto* cartelle = dynamic_cast<LayWindowView*>(app_->Area());
    ASSERT_NE(cartelle, nullptr);
    {
        ui::ScopedDialog<SchedaAnagrafica> scheda([](SchedaAnagrafica& s) {
            s.nuovo->SetupWindow();
            s.nuovo->Testo(core::TAnDialog::IdCognome) = "GIALLI";
            s.nuovo->Testo(core::TAnDialog::IdNome) = "ELENA";
            if (s.nuovo->Apply() != core::TAnDialog::kApplyOk) return false;
            return s.nuovo->Salva(s.pagante.record(), s.codiceNuovo);
        });
        ASSERT_TRUE(cartelle->logica().Comandi().execute(cmd::NuovoPaziente));
    }
    ASSERT_TRUE(cartelle->logica().PazienteAperto());
    for (const ui::Box& b : ui_.boxes())
        ADD_FAILURE() << b.text;
    TClinicaWindowView* grafico = cartelle->grafico();
    ASSERT_NE(grafico, nullptr);
    EXPECT_EQ(grafico->logica().Avviso(), "");
    EXPECT_EQ(grafico->logica().PercorsoSfondo(), studio() / "sc1.bmp");
    EXPECT_EQ(core::_PrezziStruct->Valuta, "E");

    std::string totale;
    {
        ui::ScopedDialog<core::TTerapieDialog> dialogo([&](core::TTerapieDialog& d) {
            d.SetupWindow();
            for (std::size_t i = 0; i < d.RigheCodici.size(); ++i)
                if (d.RigheCodici[i].starts_with("PROVA")) d.SelezionaCodice(static_cast<int>(i));
            totale = d.Totale;
            return d.Ok();
        });
        cartelle->logica().EvNuovaTerapiaZona("11");
    }
    EXPECT_EQ(totale, "€ 80,50");
    EXPECT_NE(ui_.status(ui::StatusField::Message).find("€ P.vo 80,50"), std::string::npos)
        << ui_.status(ui::StatusField::Message);
    EXPECT_EQ(grafico->logica().Items().size(), 1u);
    for (const ui::Box& b : ui_.boxes())
        ADD_FAILURE() << b.text;
}

// Every command of the folder's bars is on its menu, and no two items of one menu of the folder window
// (its own pop-ups, the frame's beside them, their submenus) share a mnemonic: "Ricerca Paziente per C&odice"
// and "&Chiudi Paziente" no longer take the E of "&Elimina Paziente" and the U of "N&uovo Paziente".
TEST_F(CartelleNelFrame, IlMenuDelleCartellePortaOgniComandoDelleBarreSenzaTastiDoppi)
{
    avviaConCartelle();
    app_->CmCartelle();
    auto* frame = dynamic_cast<shell::FrameView*>(app_->Finestra());
    ASSERT_NE(frame, nullptr);
    std::set<int> nelMenu;
    std::function<void(QMenu*)> controlla = [&](QMenu* menu) {
        emit menu->aboutToShow(); // menus that fill themselves when they open
        std::map<QChar, QString> mnemonici;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            nelMenu.insert(a->data().toInt());
            if (a->menu()) controlla(a->menu());
            const QString testo = a->text().section(QLatin1Char('\t'), 0, 0);
            const qsizetype e = testo.indexOf(QLatin1Char('&'));
            if (e < 0 || e + 1 >= testo.size()) continue;
            const auto [gia, nuovo] = mnemonici.emplace(testo.at(e + 1).toLower(), testo);
            EXPECT_TRUE(nuovo) << menu->title().toStdString() << ": " << testo.toStdString() << " and "
                               << gia->second.toStdString();
        }
    };
    for (QAction* popup : frame->menuBar()->actions()) {
        ASSERT_NE(popup->menu(), nullptr);
        controlla(popup->menu());
    }
    // The registry pane's pop-up is a menu of the folder window too.
    QMenu paziente(QStringLiteral("paziente"));
    for (const VocePaziente& v : MenuPaziente())
        if (v.comando != 0) paziente.addAction(QString::fromUtf8(v.testo));
    const std::set<int> primaDelPaziente = nelMenu;
    controlla(&paziente);
    nelMenu = primaDelPaziente;
    for (bool grandi : {true, false})
        for (const shell::Pulsante& p : shell::BottoniArea(shell::TipoArea::Cartelle, grandi)) {
            // 690 to 693 are the notes' own editing buttons; 4111/4112 and 1 are on "Operazioni".
            if (p.comando == 0 || (p.comando >= 690 && p.comando <= 693)) continue;
            EXPECT_TRUE(nelMenu.count(p.comando)) << p.comando;
        }
}

} // namespace clinora::folder::test
