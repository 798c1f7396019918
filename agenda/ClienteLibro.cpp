// The book's real client (see ClienteLibro.h).
#include "agenda/ClienteLibro.h"

#include "agenda/AgendaIni.h"
#include "agenda/CopiaDataDlg.h"
#include "agenda/FileDBAg.h"
#include "agenda/GeneraOrariDial.h"
#include "agenda/GiorniDial.h"
#include "agenda/Globali.h"
#include "agenda/Imposta.h"
#include "agenda/ImpostaOrariDial.h"
#include "agenda/InvioSms.h"
#include "agenda/PeriodoDialog.h"
#include "agenda/SDIDecFrame.h"
#include "agenda/TestoFont.h"
#include "platform/ui/Dialogs.h"

#include <array>

namespace clinora::agenda {

namespace {

// Every command the client window answers (the frame asks its own first).
constexpr std::array kComandi = {cm::Avanti,
                                 cm::Indietro,
                                 cm::Oggi,
                                 104,
                                 105,
                                 106,
                                 cm::AnnullaColore,
                                 cm::Modifica,
                                 cm::Settimana,
                                 cm::Giorno,
                                 cm::Mese,
                                 cm::Orari,
                                 cm::Giorni,
                                 cm::CancellaPeriodo,
                                 cm::CercaCorrente,
                                 cm::Cartelle,
                                 cm::ColoriStampa,
                                 cm::Refresh,
                                 cm::Carattere,
                                 120,
                                 121,
                                 122,
                                 cm::GiorniAccoppiati,
                                 cm::CercaPerData,
                                 cm::StampaMemo,
                                 cm::VaiAData,
                                 cm::Nomi,
                                 cm::CopiaGiornata,
                                 cm::InviaSms,
                                 cm::Taglia,
                                 cm::Copia,
                                 cm::Incolla,
                                 cm::Elimina,
                                 cm::Stampa,
                                 cm::ImpostaStampante,
                                 cm::Anteprima};

} // namespace

// The window and the grid refer to each other: the grid is built on agwin_, which then receives a
// plain pointer to it that the destructor takes back. The dialog commands are given their actions
// first, then every command is entered in the table the frame consults.
ClienteLibro::ClienteLibro(SDIDecFrame* cornice, std::unique_ptr<TimerAgenda> timer)
    : agwin_(Agende(), std::move(timer))
{
    LeggiFont(FileAgendaIni(false), "Carattere", agwin_.carattere);
    griglia_ = std::make_shared<TAppWin>(Agende(), agwin_);
    agwin_.ImpostaGriglia(griglia_.get());
    // Without a frame these two hooks stay unset. With one they keep its plain pointer, so the
    // frame must still exist whenever they are called.
    if (cornice) {
        griglia_->mostraAgendaLista = [cornice](std::string_view agenda, std::string_view gruppo) {
            return cornice->EvMostraAgendaLista(agenda, gruppo);
        };
        agwin_.premiBottone = [cornice](int id) { cornice->PremiBottone(id); };
    }

    // The hours are reloaded only when the dialog is confirmed, but the repaint is asked for
    // either way. The days command below works alike.
    agwin_.ImpostaComando(cm::Orari, [this] {
        TImpostaOrariDial d;
        if (ui::dialogs().run(d)) agwin_.RicaricaOrari();
        dopoDialogo();
    });
    agwin_.ImpostaComando(cm::Giorni, [this] {
        TGiorniDial d;
        if (ui::dialogs().run(d)) agwin_.RicaricaGiorni();
        dopoDialogo();
    });
    agwin_.ImpostaComando(cm::CancellaPeriodo, [this] {
        // The grid is reloaded only when the call reports true; a refusal or a cancel costs just
        // the repaint.
        if (SceltaECancellaPeriodo(Agende())) griglia_->Ricarica();
        dopoDialogo();
    });
    agwin_.ImpostaComando(cm::Carattere, [this] {
        const std::string file = FileAgendaIni(false);
        // Without a choice the command ends here, and not even a repaint is asked for.
        if (!ScegliFont(file, "Carattere")) return;
        gdi::LogFont f;
        // The font is read back from the ini file, the same source the constructor uses, so it is
        // the one that will be found at the next start.
        LeggiFont(file, "Carattere", f);
        // When this hook is set it receives the new font and agwin_.carattere is not touched here;
        // whoever sets the hook takes over applying it.
        if (nuovoCarattere)
            nuovoCarattere(f);
        else
            agwin_.carattere = f;
        dopoDialogo();
    });
    agwin_.ImpostaComando(cm::CopiaGiornata, [this] {
        TCopiaDataDlg d(Agende());
        (void)ui::dialogs().run(d); // what it copied shows after the reload
        // The reload does not depend on how the dialog ended, since its result is discarded.
        griglia_->Ricarica();
        dopoDialogo();
    });
    agwin_.ImpostaComando(cm::InviaSms, [] { (void)CmInviaSms(); }); // its own boxes say how it went

    // The loop gives every command the same pair of functions, one to carry it out and one to
    // describe its menu state, both passing the number on to agwin_. A new command needs its
    // number in kComandi to be reached through this table.
    for (const int id : kComandi)
        comandi_.add(
            id, [this, id] { (void)agwin_.Esegui(id); }, // a command refused does nothing
            [this, id] {
                // The state is worked out at each request, so menus and buttons follow the view
                // without being told of changes.
                rtfedit::CommandState s;
                s.enabled = agwin_.Abilitato(id);
                s.check = agwin_.Spuntato(id) ? rtfedit::Check::Checked : rtfedit::Check::None;
                return s;
            });
    // This range is registered without a state function; agwin_ receives the number itself and
    // tells the six commands apart.
    comandi_.addRange(15621, 15626, [this](int id) { (void)agwin_.Esegui(id); });
    // An agenda button of an agenda that is not open is greyed.
    comandi_.addRange(
        cm::Agenda1, cm::Agenda12, [this](int id) { (void)agwin_.Esegui(id); },
        [](int id) {
            // With three agendas open the offsets 0, 1 and 2 are enabled and 3 to 11 are greyed.
            // The list is read at each request, so opening or closing an agenda shows at the next
            // one.
            rtfedit::CommandState s;
            s.enabled = id - cm::Agenda1 < static_cast<int>(Agende().Aperte.size());
            return s;
        });
}

ClienteLibro::~ClienteLibro()
{
    // The grid is shared and may be released at another moment than this object, so agwin_ must
    // drop its plain pointer before the members are destroyed.
    agwin_.ImpostaGriglia(nullptr);
}

void ClienteLibro::dopoDialogo()
{
    // The repaint hook is optional: while nobody has set it, the commands still do their work and
    // no repaint is asked for.
    if (invalida) invalida();
}

void ClienteLibro::AggiornaAgende()
{
    // The reload comes first, so the repaint shows the new set of agendas.
    agwin_.AggiornaAgende();
    dopoDialogo();
}

void ClienteLibro::CercaAppuntPaziente(std::int64_t, std::int64_t)
{
    (void)griglia_->CercaPaziente(); // the list went to the window, or a box said why not
}

bool ClienteLibro::VistaSettimanale() const
{
    // Both must agree: the view chosen by command and the grid actually current. If either differs
    // the answer is false.
    return agwin_.Vista() == cm::Settimana && griglia_->Corrente() == &griglia_->GrigliaSettimana();
}

// Can be called more than once: a second call finds the way installed by the first and puts it
// back. The installer hands over the previous way only in exchange for a new one, hence the
// install followed by a possible restore.
void InstallaLibro()
{
    // A way installed already (a test's own client) stays.
    CreatoreCliente prima =
        InstallaCreatoreCliente([](SDIDecFrame& cornice) -> std::unique_ptr<ClienteAgenda> {
            return std::make_unique<ClienteLibro>(&cornice);
        });
    if (prima) InstallaCreatoreCliente(std::move(prima));
    // Decided apart from the client: the hours dialog is installed whenever none is there yet,
    // even if an earlier way of building clients was kept.
    if (!TImposta::OrariDisponibili())
        TImposta::InstallaOrariAgenda(
            [](const std::string& agenda, const std::string& gruppo, bool centralizza) {
                // The dialog lives only for this call, and its outcome is the answer given to the
                // caller.
                TGeneraOrariDial d(agenda, gruppo, centralizza);
                return ui::dialogs().run(d);
            });
}

} // namespace clinora::agenda
