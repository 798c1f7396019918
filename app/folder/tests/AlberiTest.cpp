// The treatment trees following each change node by node, the moves between them, the registry
// heading's photo and background icons over a stand-in imaging library, and the chart pop-up's fonts.
#include "app/folder/tests/Climg5Prova.h"
#include "app/folder/tests/VistaFixture.h"
#include "app/folder/views/ClassTreeWin.h"
#include "app/folder/views/DatiAnWndView.h"
#include "app/folder/views/PopWindowView.h"
#include "dbkit/FontClinica.h"
#include "platform/module/Module.h"
#include "tests/support/TempFolder.h"

#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>

namespace clinora::folder::test {

namespace {

using core::Item;

QStringList testi(const QTreeWidgetItem* n)
{
    QStringList t;
    for (int i = 0; i < n->childCount(); ++i)
        t << n->child(i)->text(0);
    return t;
}

QStringList denti(const QTreeWidget& albero)
{
    QStringList t;
    for (int i = 1; i < albero.topLevelItemCount(); ++i)
        t << albero.topLevelItem(i)->text(0);
    return t;
}

// Every node of a tree gets a mark that a node made afresh cannot carry (a new node may well take the
// address of one deleted), to see which nodes survived a change.
constexpr int kSegno = Qt::UserRole + 50;
void segna(QTreeWidget& albero)
{
    std::vector<QTreeWidgetItem*> pila;
    for (int i = 0; i < albero.topLevelItemCount(); ++i)
        pila.push_back(albero.topLevelItem(i));
    while (!pila.empty()) {
        QTreeWidgetItem* n = pila.back();
        pila.pop_back();
        n->setData(0, kSegno, true);
        for (int c = 0; c < n->childCount(); ++c)
            pila.push_back(n->child(c));
    }
}
bool segnato(const QTreeWidgetItem* n)
{
    return n && n->data(0, kSegno).toBool();
}

} // namespace

class AlberiFixture : public VistaFixture
{
protected:
    void SetUp() override
    {
        VistaFixture::SetUp();
        v_ = vista();
        apri(w(), "DE ROSSI", "MARIO", kDeRossi);
        ASSERT_EQ(w().Prestazioni().Denti().size(), 2u);
    }
    void TearDown() override
    {
        v_.reset();
        VistaFixture::TearDown();
    }
    TLayWindow& w() { return v_->logica(); }
    TClassTreeWin& daFare() { return *v_->albero(true); }
    TClassTreeWin& fatte() { return *v_->albero(false); }
    Item* cura(std::size_t dente) { return w().Prestazioni().Denti().at(dente)->Figli().front().get(); }
    // An entry under `cura` in state `fatto`, reported as the treatment dialog's add reports it.
    Item* aggiungi(Item* padre, const char* descrizione, short fatto)
    {
        core::TClinicaRec rec = padre->Rec;
        rec.Descrizione = descrizione;
        rec.Fatto = fatto;
        Item* e = padre->AggiungiDato(rec);
        e->SetAzione(Item::Nuovo);
        w().FiglioAggiunto(padre);
        return e;
    }
    // The node of `item` in `albero`, failing the test when it is not there.
    static const QTreeWidgetItem* nodo(const TClassTreeWin& albero, const Item* item)
    {
        const QTreeWidgetItem* n = albero.NodoDi(item);
        EXPECT_NE(n, nullptr);
        return n;
    }

    std::unique_ptr<LayWindowView> v_;
};

// Each kind of change touches only the nodes it concerns: every other node is the very same object as
// before, and the current treatment stays selected.
TEST_F(AlberiFixture, OgniCambiamentoToccaSoloISuoiNodi)
{
    Item* p11 = cura(0);
    Item* p21 = cura(1);
    daFare().setCurrentItem(daFare().NodoDi(p21)); // the user's choice: current
    ASSERT_EQ(w().PrestazioneCorrente, p21);
    segna(daFare());
    const auto intatti = [&](std::initializer_list<const Item*> items) {
        for (const Item* i : items)
            EXPECT_TRUE(segnato(daFare().NodoDi(i))) << i->Testo();
        EXPECT_TRUE(segnato(daFare().topLevelItem(0)));
        EXPECT_EQ(daFare().currentItem(), daFare().NodoDi(p21)) << "the current treatment stays selected";
    };

    // 0: modified; the node keeps its place and takes the new text.
    p11->Rec.Descrizione = "Otturazione composita";
    w().AggiornaViste(0, p11, nullptr);
    intatti({w().Prestazioni()[0], p11, w().Prestazioni()[1], p21});
    EXPECT_EQ(nodo(daFare(), p11)->text(0).toStdString(), p11->Testo());

    // 2: an entry added under a treatment.
    Item* seduta = aggiungi(p11, "prima seduta", 0);
    intatti({w().Prestazioni()[0], p11, w().Prestazioni()[1], p21});
    ASSERT_EQ(nodo(daFare(), p11)->childCount(), 1);
    EXPECT_EQ(nodo(daFare(), p11)->child(0), daFare().NodoDi(seduta));
    EXPECT_FALSE(segnato(daFare().NodoDi(seduta)));
    EXPECT_EQ(nodo(daFare(), seduta)->data(0, TClassTreeWin::kRuoloImmagine).toInt(),
              TClassTreeWin::Collegata);

    // 3: a new tooth with its treatment comes in chart order, open.
    core::TClinicaRec rec = p21->Rec;
    rec.Dente = "31";
    rec.Descrizione = "Sigillatura";
    auto nuovo = std::make_unique<Item>(rec, nullptr);
    nuovo->AggiungiDato(rec);
    ASSERT_TRUE(w().Prestazioni().NuovoItem(&w(), std::move(nuovo), false));
    Item* p31 = cura(2);
    intatti({w().Prestazioni()[0], p11, w().Prestazioni()[1], p21});
    EXPECT_EQ(denti(daFare()), (QStringList{"11", "21", "31"}));
    EXPECT_TRUE(nodo(daFare(), w().Prestazioni()[2])->isExpanded());
    EXPECT_EQ(fatte().topLevelItemCount(), 1) << "nothing done yet";

    // 1: deleting the new tooth's treatment frees it; its tooth, left empty, leaves the tree.
    w().PrestazioneCorrente = p31;
    ui_.answer(ui::Answer::Ok);
    w().CmElimina();
    EXPECT_EQ(denti(daFare()), (QStringList{"11", "21"}));
    EXPECT_TRUE(segnato(daFare().NodoDi(w().Prestazioni()[0])));
    EXPECT_TRUE(segnato(daFare().NodoDi(p21)));

    // A stored treatment is only marked deleted: its tooth stays while it lists another treatment,
    // and leaves the tree with the last.
    Item* d21 = w().Prestazioni()[1];
    core::TClinicaRec altraRec = p21->Rec;
    altraRec.Terapia = "ABL";
    altraRec.Descrizione = "Ablazione";
    Item* altra = d21->AggiungiDato(altraRec);
    altra->SetAzione(Item::Nuovo);
    w().FiglioAggiunto(d21);
    ASSERT_EQ(testi(nodo(daFare(), d21)).size(), 2);
    w().PrestazioneCorrente = altra;
    ui_.answer(ui::Answer::Ok);
    w().CmElimina();
    EXPECT_TRUE(segnato(daFare().NodoDi(d21)));
    EXPECT_EQ(testi(nodo(daFare(), d21)), QStringList{QString::fromStdString(p21->Testo())});
    w().PrestazioneCorrente = p21;
    ui_.answer(ui::Answer::Ok);
    w().CmElimina();
    EXPECT_EQ(denti(daFare()), QStringList{"11"});
    EXPECT_TRUE(segnato(daFare().NodoDi(p11)));
    EXPECT_EQ(daFare().NodoDi(seduta)->parent(), daFare().NodoDi(p11));
    // What is shown is what a refill shows.
    v_->RiempiAlberi();
    EXPECT_EQ(denti(daFare()), QStringList{"11"});
    EXPECT_EQ(testi(daFare().topLevelItem(1)->child(0)),
              QStringList{QString::fromStdString(seduta->Testo())});
}

// A treatment with one entry done and one to do is in both trees; moving the second takes the treatment
// to the done tree, where its tooth and treatment nodes were already: they stay and gain the entry.
TEST_F(AlberiFixture, ISpostamentiRicollocanoINodiComeDiconoICasiLimite)
{
    Item* p11 = cura(0);
    Item* p21 = cura(1);
    p11->Rec.Fatto = 2; // partly done, as the dialog leaves it when a done entry is added
    Item* fatta = aggiungi(p11, "prima seduta", 1);
    Item* daFareE = aggiungi(p11, "seconda seduta", 0);
    ASSERT_NE(daFare().NodoDi(daFareE), nullptr);
    ASSERT_NE(fatte().NodoDi(fatta), nullptr);
    EXPECT_EQ(daFare().NodoDi(fatta), nullptr);
    EXPECT_EQ(fatte().NodoDi(daFareE), nullptr);
    EXPECT_EQ(denti(fatte()), QStringList{"11"});
    daFare().setCurrentItem(daFare().NodoDi(p21));
    segna(daFare());
    segna(fatte());
    const QTreeWidgetItem* dente21 = nodo(daFare(), w().Prestazioni()[1]);

    // The last to-do entry of the treatment: the treatment goes with it.
    daFare().setCurrentItem(daFare().NodoDi(daFareE));
    w().PrestazioneCorrente = p21;
    daFare().Sposta();
    EXPECT_EQ(daFareE->Rec.Fatto, 1);
    EXPECT_EQ(p11->Rec.Fatto, 1);
    EXPECT_EQ(denti(daFare()), QStringList{"21"});
    EXPECT_EQ(daFare().topLevelItem(1), dente21);
    EXPECT_TRUE(segnato(dente21));
    EXPECT_EQ(daFare().currentItem(), daFare().NodoDi(p21)) << "the current treatment stays selected";
    EXPECT_TRUE(segnato(fatte().topLevelItem(1)));
    const QTreeWidgetItem* p11Fatte = nodo(fatte(), p11);
    EXPECT_TRUE(segnato(p11Fatte));
    EXPECT_TRUE(segnato(fatte().NodoDi(fatta)));
    EXPECT_FALSE(segnato(fatte().NodoDi(daFareE)));
    EXPECT_EQ(testi(p11Fatte), (QStringList{QString::fromStdString(fatta->Testo()),
                                            QString::fromStdString(daFareE->Testo())}));
    EXPECT_EQ(fatte().currentItem(), fatte().NodoDi(p11)) << "the moved treatment is selected there";

    // Back from the done tree: the tooth leaves it and comes back first in the to-do tree.
    fatte().setCurrentItem(fatte().NodoDi(p11));
    fatte().Sposta();
    EXPECT_EQ(fatte().topLevelItemCount(), 1);
    EXPECT_EQ(denti(daFare()), (QStringList{"11", "21"}));
    EXPECT_EQ(daFare().topLevelItem(2), dente21);
    EXPECT_TRUE(segnato(dente21));
    EXPECT_EQ(testi(nodo(daFare(), p11)).size(), 2);

    // A tooth moves with all its tree lists of it.
    daFare().setCurrentItem(daFare().topLevelItem(2));
    daFare().Sposta();
    EXPECT_EQ(p21->Rec.Fatto, 1);
    EXPECT_EQ(denti(daFare()), QStringList{"11"});
    EXPECT_EQ(denti(fatte()), QStringList{"21"});

    // The state command on one entry: its treatment, now partly done, is in both trees; the to-do
    // tree's treatment node stays and only loses the entry.
    segna(daFare());
    w().PrestazioneCorrente = fatta;
    w().CmFattoDaFare();
    EXPECT_EQ(fatta->Rec.Fatto, 1);
    EXPECT_EQ(p11->Rec.Fatto, 2);
    const QTreeWidgetItem* p11DaFare = nodo(daFare(), p11);
    EXPECT_TRUE(segnato(p11DaFare));
    EXPECT_TRUE(segnato(daFare().NodoDi(daFareE)));
    EXPECT_EQ(testi(p11DaFare), QStringList{QString::fromStdString(daFareE->Testo())});
    EXPECT_EQ(denti(fatte()), (QStringList{"11", "21"}));
    EXPECT_EQ(testi(nodo(fatte(), p11)), QStringList{QString::fromStdString(fatta->Testo())});
}

// A done treatment added on a new tooth is listed in the done tree at once.
TEST_F(AlberiFixture, UnaPrestazioneFattaSuUnDenteNuovoVaTraLeFatte)
{
    core::TClinicaRec rec = cura(0)->Rec;
    rec.Dente = "46";
    rec.Fatto = 1;
    auto nuovo = std::make_unique<Item>(rec, nullptr);
    nuovo->Rec.Fatto = 1;
    nuovo->AggiungiDato(rec);
    ASSERT_TRUE(w().Prestazioni().NuovoItem(&w(), std::move(nuovo), false));
    EXPECT_EQ(denti(fatte()), QStringList{"46"});
    EXPECT_EQ(denti(daFare()), (QStringList{"11", "21"}));
}

// A treatment made current from the chart is selected in the tree of its state; an entry of the chart's
// pop-up selects its parent and itself there, and one the tree does not hold answers no.
TEST_F(AlberiFixture, IlGraficoEIlPopupSelezionanoNellAlberoDelloStato)
{
    Item* t11 = cura(0);
    Item* t21 = cura(1);
    daFare().setCurrentItem(nullptr);
    EXPECT_EQ(w().EvSelezionaPrestazione(1, t21), 1);
    EXPECT_EQ(daFare().currentItem(), nodo(daFare(), t21));
    EXPECT_EQ(w().PrestazioneCorrente, t21);

    Item* sotto = aggiungi(t11, "rifinitura", 0);
    EXPECT_EQ(w().EvSelezionaPrestazione(2, sotto), 1);
    EXPECT_EQ(daFare().currentItem(), nodo(daFare(), sotto));
    EXPECT_EQ(w().PrestazioneCorrente, sotto);

    // An entry the trees do not list (put there behind the views' back): no, and no beep for it.
    core::TClinicaRec rec = t21->Rec;
    rec.Descrizione = "altrove";
    Item* estranea = t21->AggiungiDato(rec);
    EXPECT_EQ(w().EvSelezionaPrestazione(2, estranea), 0);
    EXPECT_EQ(w().EvSelezionaPrestazione(1, estranea), 0);
}

// ---- The heading's picture icons ----

class IconeFotoFixture : public AlberiFixture
{
protected:
    void SetUp() override
    {
        AlberiFixture::SetUp();
        // The stand-in stays loaded while the test holds it, so its hooks live across the window's calls.
        prova_.emplace(module::Module::load(std::filesystem::path(CLINORA_CLIMG5_PROVA), kLibreriaImmagini));
        prova_->entry<void(const Climg5Prova*)>("Climg5ProvaImposta")(&ganci_);
        const_cast<ContestoCartelle&>(w().Contesto()).caricaLibreria = [](const std::string& nome) {
            return module::Module::load(std::filesystem::path(CLINORA_CLIMG5_PROVA), nome);
        };
        v_->resize(900, 600);
        v_->show();
    }
    void TearDown() override
    {
        prova_->entry<void(const Climg5Prova*)>("Climg5ProvaImposta")(nullptr);
        prova_.reset();
        AlberiFixture::TearDown();
    }
    bool clic(IconaAnagrafica i)
    {
        TDatiAnWnd* a = v_->anagrafica();
        return a->Clic(SinistraIcona(i, a->width()) + 2, a->height() - 3);
    }

    struct Chiamata
    {
        std::string tabella, campo;
        int codice = 0;
        void* owner = nullptr;
        std::string buffer;
    };
    std::vector<Chiamata> chiamate_;
    std::function<void()> durante_;
    std::string risposta_; // what the chooser gives back
    int esito_ = 1;
    Climg5Prova ganci_{[](void* c, const char* t, const char* f, int codice, void* o) {
                           auto* self = static_cast<IconeFotoFixture*>(c);
                           self->chiamate_.push_back({t, f, codice, o, {}});
                           if (self->durante_) self->durante_();
                           return true;
                       },
                       [](void* c, char* b, void* o) {
                           auto* self = static_cast<IconeFotoFixture*>(c);
                           self->chiamate_.push_back({{}, {}, 0, o, b});
                           if (self->esito_ != 0) std::snprintf(b, 260, "%s", self->risposta_.c_str());
                           return self->esito_;
                       },
                       this};
    std::optional<module::Module> prova_;
};

// The photo icon saves the folder, lets the lock go for the photo window (another workstation could
// take the patient meanwhile) and takes it again after.
TEST_F(IconeFotoFixture, LaFotoRilasciaIlPazientePerLaChiamataELoRiprende)
{
    ASSERT_TRUE(w().LockTenuto());
    Item* p11 = cura(0);
    p11->Rec.Descrizione = "Non ancora salvata";
    p11->SetAzione(Item::Modificato);

    std::unique_ptr<engine::Session> altra = altraPostazione();
    ASSERT_TRUE(altra);
    engine::Session* db2 = altra.get();
    TFileDB fileDB2(&db2);
    ASSERT_TRUE(fileDB2.AggiungiFileDB(archivio("ROSSI")));
    (void)finestra(); // the shared registry records stay the view's: the next window gets its own
    TLayWindow& seconda = finestra(&fileDB2);
    durante_ = [&] {
        EXPECT_FALSE(w().LockTenuto());
        // The other workstation can take the patient now, and finds the change saved.
        apri(seconda, "DE ROSSI", "MARIO", kDeRossi);
        EXPECT_TRUE(seconda.LockTenuto());
        EXPECT_EQ(seconda.Prestazioni()[0]->Figli().front()->Rec.Descrizione, "Non ancora salvata");
        seconda.ChiudiPaziente();
    };
    ASSERT_TRUE(clic(IconaAnagrafica::Foto));
    ASSERT_EQ(chiamate_.size(), 1u);
    EXPECT_EQ(chiamate_[0].tabella, a(archivio_).Percorso);
    EXPECT_EQ(chiamate_[0].campo, "Foto");
    EXPECT_EQ(chiamate_[0].codice, kDeRossi);
    EXPECT_EQ(chiamate_[0].owner, static_cast<void*>(v_.get()));
    EXPECT_TRUE(w().LockTenuto()) << "taken again after the call";

    // The other workstation keeps the patient: the retake is refused and told, the folder read-only.
    durante_ = [&] { apri(seconda, "DE ROSSI", "MARIO", kDeRossi); };
    ui_.boxes.clear();
    ASSERT_TRUE(clic(IconaAnagrafica::Foto));
    EXPECT_FALSE(w().LockTenuto());
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].caption, "Lock");
    EXPECT_FALSE(w().StatoComando(cmd::NuovaPrestazione).enabled);
    seconda.ChiudiPaziente();
}

TEST_F(IconeFotoFixture, SenzaPazienteLeIconeNonFannoNulla)
{
    w().ChiudiPaziente();
    for (IconaAnagrafica i : {IconaAnagrafica::Foto, IconaAnagrafica::Sfondo})
        EXPECT_FALSE(clic(i));
    EXPECT_TRUE(chiamate_.empty());
}

TEST_F(IconeFotoFixture, SenzaLibreriaLoDiceETieneIlPaziente)
{
    const clinora::test::TempFolder vuota;
    const_cast<ContestoCartelle&>(w().Contesto()).caricaLibreria = [&](const std::string& nome) {
        return module::Module::load(vuota.path(), nome);
    };
    for (IconaAnagrafica i : {IconaAnagrafica::Foto, IconaAnagrafica::Sfondo}) {
        ui_.boxes.clear();
        ASSERT_TRUE(clic(i));
        ASSERT_EQ(ui_.boxes.size(), 1u);
        EXPECT_EQ(ui_.boxes[0].caption, "Gestione Errori");
        EXPECT_NE(ui_.boxes[0].text.find("climg5"), std::string::npos) << ui_.boxes[0].text;
        EXPECT_TRUE(w().LockTenuto());
    }
    EXPECT_TRUE(chiamate_.empty());
}

// The background icon hands the chooser the chart pictures' folder; a bare name chosen with OK becomes
// the folder's picture, anything else is refused and stored nowhere.
TEST_F(IconeFotoFixture, LoSfondoScelto)
{
    const std::string cartella = dbkit::cFileIni()->GetDefaultDir(dbkit::e_sec_type::Grafici);
    const auto grafico = [&] {
        EXPECT_TRUE(w().Cartelle().PosizionaCartella(w().ElencoCartelle().Corrente()));
        std::string nome;
        w().Cartelle().GetGrafico(nome);
        return nome;
    };
    const std::string iniziale = grafico();
    ScriviSfondoProva(cartella, "adulto.bmp"); // the picture chosen is there, so the chart shows it
    struct Caso
    {
        const char* risposta;
        int esito;
        bool salvato;
        const char* avviso;
    };
    for (const Caso& k : {Caso{"denti.bmp", 0, false, nullptr},
                          Caso{"../altrove.bmp", 1, false, "non valido"}, Caso{"", 1, false, "non valido"},
                          Caso{"un-nome-di-grafico-troppo-lungo.bmp", 1, false, "troppo lungo"},
                          Caso{"adulto.bmp", 1, true, nullptr}}) {
        SCOPED_TRACE(k.risposta);
        chiamate_.clear();
        ui_.boxes.clear();
        risposta_ = k.risposta;
        esito_ = k.esito;
        ASSERT_TRUE(clic(IconaAnagrafica::Sfondo));
        ASSERT_EQ(chiamate_.size(), 1u);
        EXPECT_EQ(chiamate_[0].buffer, cartella);
        EXPECT_EQ(chiamate_[0].owner, static_cast<void*>(v_.get()));
        EXPECT_EQ(grafico(), k.salvato ? std::string(k.risposta) : iniziale);
        if (k.avviso) {
            ASSERT_EQ(ui_.boxes.size(), 1u);
            EXPECT_NE(ui_.boxes[0].text.find(k.avviso), std::string::npos) << ui_.boxes[0].text;
        } else {
            EXPECT_TRUE(ui_.boxes.empty());
        }
    }

    // A closed folder, or one locked elsewhere, gets no chooser.
    chiamate_.clear();
    w().RecordCartella.Disattiva = 1;
    ASSERT_TRUE(clic(IconaAnagrafica::Sfondo));
    EXPECT_TRUE(ui_.hasText("Cartella clinica chiusa"));
    w().RecordCartella.Disattiva = 0;
    w().SbloccaPaziente();
    ASSERT_TRUE(clic(IconaAnagrafica::Sfondo));
    EXPECT_TRUE(ui_.hasText("Cartella clinica aperta da un altro utente"));
    EXPECT_TRUE(chiamate_.empty());
}

// ---- The chart pop-up's fonts ----

TEST_F(AlberiFixture, IlPopupScriveOgniCollegataNelFontDelSuoTipo)
{
    const std::filesystem::path file = root_ / "tipi.ini";
    clinora::test::writeFile(file, "[Tipologie]\nCO=Conservativa\nPR=Protesi\n[Font Tipologie]\n"
                                   "CO=-24,0,0,0,700,0,0,0,0,0,0,0,34,DejaVu Sans\n"
                                   "PR=-12,0,0,0,400,1,0,0,0,0,0,0,34,DejaVu Serif\n");
    dbkit::TFontClinica tipi(file);
    ASSERT_EQ(tipi.size(), 2u);
    const_cast<ContestoCartelle&>(w().Contesto()).font = &tipi;

    Item* p11 = cura(0);
    std::vector<Item*> righe;
    for (const char* tipo : {"PR", "CO", "XX"}) {
        core::TClinicaRec rec = p11->Rec;
        rec.Tipo = tipo;
        rec.Descrizione = std::string("seduta ") + tipo;
        righe.push_back(p11->AggiungiDato(rec));
    }
    auto* pop = new TPopWindow(QPoint(10, 10), p11, v_.get());
    ASSERT_EQ(pop->Righe(), righe);
    const QFont protesi = pop->FontRiga(0), conservativa = pop->FontRiga(1);
    EXPECT_TRUE(protesi.italic());
    EXPECT_FALSE(protesi.bold());
    EXPECT_EQ(protesi.family(), "DejaVu Serif");
    EXPECT_TRUE(conservativa.bold());
    EXPECT_EQ(conservativa.family(), "DejaVu Sans");
    EXPECT_EQ(pop->FontRiga(2), conservativa) << "an unknown kind takes the first kind's font";

    // The rows are as tall as their fonts; the width that of the widest text in its font.
    int fondo = 1, larghezza = 0;
    for (std::size_t i = 0; i < righe.size(); ++i) {
        const QFontMetrics m(pop->FontRiga(i));
        fondo += m.height() + 1;
        EXPECT_EQ(pop->Riga(fondo - 1), static_cast<int>(i));
        larghezza = std::max(larghezza, m.horizontalAdvance(QString::fromStdString(righe[i]->Testo())));
    }
    EXPECT_EQ(pop->Riga(fondo), -1);
    EXPECT_EQ(pop->width(), larghezza + 4);
    EXPECT_GT(QFontMetrics(conservativa).height(), QFontMetrics(protesi).height());
    pop->close();

    // No live entry: "Nessun Collegamento" in the first kind's font.
    for (Item* r : righe)
        r->SetAzione(Item::Cancellato);
    auto* vuoto = new TPopWindow(QPoint(10, 10), p11, v_.get());
    EXPECT_EQ(vuoto->FontRiga(0), conservativa);
    EXPECT_EQ(vuoto->width(), QFontMetrics(conservativa).horizontalAdvance("Nessun Collegamento") + 4);
    vuoto->close();
}

} // namespace clinora::folder::test
