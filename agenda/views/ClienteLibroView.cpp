// The real client on screen (see ClienteLibroView.h).
#include "agenda/views/ClienteLibroView.h"

#include "agenda/ClienteLibro.h"
#include "agenda/Globali.h"
#include "agenda/views/AgWinView.h"
#include "agenda/views/AppWinView.h"
#include "agenda/views/CartelleView.h"
#include "agenda/views/SDIDecFrameView.h"

#include <QComboBox>
#include <QPointer>

namespace clinora::agenda {

namespace {

// Builds the on-screen widgets for a client that is a ClienteLibro and links the two through
// callbacks; any other client gets a null pointer. Commands go from the grid widget to the client
// widget, while repaint and font requests go from the logic to the client widget.
QWidget* vistaDi(ClienteAgenda& c, QWidget* parent)
{
    auto* libro = dynamic_cast<ClienteLibro*>(&c);
    if (!libro) return nullptr;
    auto* client = new AgWinView(Agende(), libro->Finestra(), parent);
    // The callbacks can be called after the widget is gone; the QPointer then reads as null and
    // they do nothing.
    QPointer<AgWinView> guardia(client);
    auto* griglia = new AppWinView(
        *libro->Griglia(),
        [guardia](int id) {
            if (guardia) (void)guardia->Esegui(id); // a command the client does not know does nothing
        },
        client);
    client->ImpostaGriglia(griglia, libro->Griglia());
    libro->invalida = [guardia] {
        if (guardia) guardia->update();
    };
    libro->nuovoCarattere = [guardia](const gdi::LogFont& f) {
        if (guardia) guardia->ImpostaCarattere(f);
    };
    libro->Griglia()->apriLista = [](std::shared_ptr<TAppListBox> lista) {
        // Without a parent the list is a top-level window, not destroyed with the client widget.
        auto* w = new CartelleView(std::move(lista));
        w->show();
        w->raise();
    };
    QObject::connect(client, &QObject::destroyed, [libro] {
        libro->invalida = nullptr;
        libro->nuovoCarattere = nullptr;
    });
    return client;
}

} // namespace

void InstallaLibroViste()
{
    InstallaLibro();
    // A creator that was already installed comes back as the result and is put back in place.
    CreatoreVistaCliente prima = InstallaVistaCliente(&vistaDi);
    if (prima) InstallaVistaCliente(std::move(prima));
}

} // namespace clinora::agenda
