// The window of a list of found appointments (see CartelleView.h).
#include "agenda/views/CartelleView.h"

#include "agenda/AgendaIni.h"
#include "agenda/SDIDecFrame.h"
#include "platform/ipc/Endpoint.h"
#include "platform/ipc/IpcError.h"
#include "platform/log/Log.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

#include <cstdio>

namespace clinora::agenda {

// Shows a list of found appointments in a small tool window that stays on top, and runs the
// toolbar's commands on it. Toolbar, double click and the reload message from another process all
// meet in Esegui, which calls the shared TAppListBox; the list on screen is rebuilt by riempi when
// that object calls aggiorna. The selected row is written back to the logic as it changes. The
// window deletes itself on close, so it has to be created on the heap, and its destructor stores
// the placement that the next constructor reads.
CartelleView::CartelleView(std::shared_ptr<TAppListBox> lista, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), lista_(std::move(lista)),
      elenco_(new QListWidget(this))
{
    setObjectName(SDIDecFrame::kClasseLista);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromStdString(lista_->Titolo()));
    auto* strato = new QVBoxLayout(this);
    strato->setContentsMargins(0, 0, 0, 0);
    auto* barra = new QToolBar(this);
    QFont f = barra->font();
    f.setPointSize(10);
    barra->setFont(f);
    const auto voce = [&](int id, const char* testo) {
        barra->addAction(QString::fromUtf8(testo), this, [this, id] { Esegui(id); });
    };
    voce(IdStampa, "&Stampa");
    voce(IdAnteprima, "Antep&rima di Stampa");
    barra->addSeparator();
    voce(IdVaiA, "&Vai a");
    voce(IdInserisci, "&Inserisci Linea");
    voce(IdCancella, "&Cancella Linea");
    voce(IdModifica, "&Modifica Linea");
    barra->addSeparator();
    voce(IdDiretta, "Stam&pa diretta");
    // The choice of search mode exists only for lists that carry criteria.
    if (lista_->HaCriteri()) {
        modo_ = new QComboBox(barra);
        modo_->addItems({"Ricerca per codice", "Ricerca per nominativo"});
        modo_->setMinimumWidth(150);
        // Set before the signal is connected, so showing the current mode does not call
        // ImpostaModo.
        modo_->setCurrentIndex(lista_->Modo());
        barra->addWidget(modo_);
        connect(modo_, &QComboBox::currentIndexChanged, this, [this](int i) { lista_->ImpostaModo(i); });
    }
    strato->addWidget(barra);
    elenco_->setSelectionMode(QAbstractItemView::SingleSelection);
    strato->addWidget(elenco_);
    connect(elenco_, &QListWidget::currentRowChanged, this, [this](int r) { lista_->selezione = r; });
    connect(elenco_, &QListWidget::itemDoubleClicked, this, [this] { Esegui(IdVaiA); });
    connect(elenco_, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        const std::string nota = lista_->Suggerimento(elenco_->row(it));
        // The tip is fetched from the logic at the click, so it carries the note as it stands
        // then.
        it->setToolTip(QString::fromStdString(nota));
    });
    lista_->aggiorna = [this] { riempi(); };
    riempi();
    try {
        indirizzo_ = std::make_unique<ipc::Endpoint>(SDIDecFrame::kClasseLista);
        indirizzo_->onMessage([this](const ipc::Message& m) -> std::int64_t {
            // Only the reload command is taken from outside; other messages are answered with 0
            // and change nothing.
            if (m.number == SDIDecFrame::kWmCommand && m.wParam == IdRicarica) Esegui(IdRicarica);
            return 0;
        });
    } catch (const ipc::IpcError& e) {
        // Another list holds the address: the frame tells that one only.
        log::warning("agenda: the list of appointments has no address", e.what());
    }

    // The placement kept from the last list, when it fits the screen.
    resize(230, 150);
    move(100, 100);
    const std::string pos =
        profile::IniFile(path::toNative(FileAgendaIni(false))).readString(kSezioneSetup, "Pos Cartelle");
    int x = 0, y = 0, w = 0, h = 0;
    // Without a primary screen a size of 1366 x 768 stands in for the check below.
    const QRect schermo = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                           : QRect(0, 0, 1366, 768);
    // All four numbers must be read, with x and y above 0 and the right and bottom edges inside
    // the screen. On 1366 x 768, "100,100,230,150" ends at 330 and 250 and is used;
    // "1200,100,230,150" would end at 1430, so the default placement stays.
    if (std::sscanf(pos.c_str(), "%i,%i,%i,%i", &x, &y, &w, &h) == 4 && x > 0 && y > 0 &&
        x + w < schermo.width() && y + h < schermo.height()) {
        move(x, y);
        resize(w, h);
    }
}

CartelleView::~CartelleView()
{
    // The list is shared and may outlive the window, while the callback captures this.
    lista_->aggiorna = nullptr;
    // Large enough for the longest case: four int values of 11 characters, three commas and the
    // terminator make 48.
    char pos[64];
    // x and y pair with move, width and height with resize, so the numbers can be applied again as
    // they are.
    std::snprintf(pos, sizeof pos, "%i,%i,%i,%i", x(), y(), width(), height());
    (void)profile::IniFile(path::toNative(FileAgendaIni(false)))
        .writeString(kSezioneSetup, "Pos Cartelle", pos); // a placement not kept costs nothing
}

void CartelleView::riempi()
{
    const QIcon nota = style()->standardIcon(QStyle::SP_FileDialogInfoView);
    elenco_->clear();
    const auto& linee = lista_->Linee();
    for (std::size_t i = 0; i < linee.size(); ++i) {
        auto* it = new QListWidgetItem(QString::fromStdString(linee[i].Testo), elenco_);
        // Only image number 1 gets the icon; other rows stay plain.
        if (lista_->Immagine(static_cast<int>(i)) == 1) it->setIcon(nota);
    }
    if (lista_->selezione >= 0) elenco_->setCurrentRow(lista_->selezione);
    if (elenco_->count() > 0) elenco_->scrollToItem(elenco_->item(0));
}

// No case refreshes the rows itself; the change reaches the screen through the aggiorna callback.
void CartelleView::Esegui(int id)
{
    switch (id) {
    case IdVaiA:
        // A false result means the window has no further use and closes.
        if (!lista_->VaiA()) close();
        return;
    case IdCancella:
        lista_->CancellaLinea();
        return;
    case IdInserisci:
        lista_->InserisciLinea();
        return;
    case IdModifica:
        lista_->ModificaLinea();
        return;
    case IdModo:
    case IdRicarica:
        lista_->Ricerca();
        return;
    case IdStampa:
    case IdDiretta:
    case IdAnteprima:
        // The print commands need a living grid behind the list; without one the window closes and
        // nothing is printed.
        if (!lista_->GrigliaViva()) {
            close();
            return;
        }
        if (id == IdAnteprima)
            (void)lista_->Anteprima(); // nothing to report when it could not show
        else
            (void)lista_->Stampa(id == IdStampa); // cancelled or reported
        return;
    default:
        return;
    }
}

} // namespace clinora::agenda
