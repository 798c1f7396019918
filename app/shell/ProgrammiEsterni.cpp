// The frame's commands and operations for the outside programs.
#include "app/shell/ProgrammiEsterni.h"

#include "app/shell/DocumentiDDE.h"
#include "app/shell/FotoDDE.h"
#include "app/shell/GenericDDE.h"
#include "app/shell/LiteApp.h"
#include "app/shell/Programma.h"
#include "app/shell/SceltaPopup.h"
#include "app/shell/VistelDDE.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QThread>

namespace clinora::shell {

using dbkit::e_sec_type;

namespace {

// An archive number with nothing behind it gives an empty string. paziente(), CancellaDatiEsterni
// and CopiaDatiEsterni test for that and send nothing to the outside programs.
std::string percorsoArchivio(short n)
{
    const std::shared_ptr<core::TCursori> a = programma().fileDB.Archivio(n);
    return a ? a->Percorso : std::string();
}

template <class T> bool abilitato(const T* link)
{
    return link && link->Abilitato();
}

} // namespace

// Both arguments are kept as references, so the application and the frame's flag must outlive this
// object. Command 119 writes straight into the caller's flag.
ProgrammiEsterni::ProgrammiEsterni(liteApp& app, int& fotoAdvise) : app_(app), fotoAdvise_(fotoAdvise)
{
    if (FotoDDE* f = Foto()) f->Applicazione(&app_);
}

ProgrammiEsterni::~ProgrammiEsterni()
{
    // The link belongs to the application's set and can live on after this object, so the pointer
    // given in the constructor is taken back.
    if (FotoDDE* f = Foto()) f->Applicazione(nullptr);
}

// The cast gives null for an empty slot as well as for a link of another type, so the result has
// to be tested. The pointer is borrowed: the application's set of links keeps the ownership, here
// and in the three getters below.
FotoDDE* ProgrammiEsterni::Foto() const
{
    return dynamic_cast<FotoDDE*>(app_.Links().FotoDDE.get());
}

VistelDDE* ProgrammiEsterni::Vistel() const
{
    return dynamic_cast<VistelDDE*>(app_.Links().VistelDDE.get());
}

GenericDDE* ProgrammiEsterni::Generic() const
{
    return dynamic_cast<GenericDDE*>(app_.Links().GenericDDE.get());
}

DocumentiDDE* ProgrammiEsterni::DocumentiLink() const
{
    return dynamic_cast<DocumentiDDE*>(app_.Links().DocumentiDDE.get());
}

// A value comes back only when the work area is the folder window, it has a patient, and that
// patient's archive number resolves to a path. Callers therefore pass
// percorsoArchivio(p->archivio) on without testing it again.
std::optional<PazienteCorrente> ProgrammiEsterni::paziente() const
{
    AreaLavoro* area = app_.Area();
    if (!area || area->Tipo() != TipoArea::Cartelle) return std::nullopt;
    std::optional<PazienteCorrente> p = area->PazienteEsterno();
    if (p && percorsoArchivio(p->archivio).empty()) return std::nullopt;
    return p;
}

bool ProgrammiEsterni::fotoAbilitata() const
{
    return abilitato(Foto());
}

// Called after delete and copy requests to bring the frame forward again; without a frame window
// it does nothing.
void ProgrammiEsterni::inPrimoPiano()
{
    if (FinestraPrincipale* f = app_.Finestra()) f->PortaInPrimoPiano();
}

// The handlers capture this object, so the table must not run them once it is gone. They look up
// patient, area and links at each call, because these can change while the table stays the same.
void ProgrammiEsterni::AggiungiComandi(rtfedit::CommandTable& comandi)
{
    // The parameter hides the abilitato template inside this lambda only; the enablers below still
    // call the template.
    const auto stato = [](bool abilitato) { return rtfedit::CommandState{abilitato, rtfedit::Check::None}; };
    // Each needs a patient open in the folder window as well as its program.
    comandi.add(
        CmRadiografie, [this] { Radiografie(); },
        [this, stato] { return stato(paziente() && (fotoAbilitata() || abilitato(Generic()))); });
    comandi.add(
        CmParodontologia, [this] { Parodontologia(); },
        [this, stato] { return stato(paziente() && abilitato(Vistel())); });
    comandi.add(
        CmDocumenti, [this] { Documenti(); },
        [this, stato] { return stato(paziente() && abilitato(DocumentiLink())); });
    // This one is enabled even without a patient, since it only flips a setting. Its check mark
    // reads the flag afresh each time.
    comandi.add(
        CmMostraImmagini, [this] { MostraImmagini(); },
        [this] {
            return rtfedit::CommandState{true, fotoAdvise_ ? rtfedit::Check::Checked : rtfedit::Check::None};
        });
    // The distance from the first id is the index of the user program: command 15003 runs program
    // 3.
    comandi.addRange(
        CmPrimoProgramma, CmUltimoProgramma,
        [this](int id) {
            AreaLavoro* area = app_.Area();
            if (area && area->Tipo() == TipoArea::Cartelle) area->ProgrammaUtente(id - CmPrimoProgramma);
        },
        [this, stato](int id) {
            const AreaLavoro* area = app_.Area();
            return stato(area && area->Tipo() == TipoArea::Cartelle &&
                         area->ProgrammaUtenteAbilitato(id - CmPrimoProgramma));
        });
}

// ---- Commands ----

void ProgrammiEsterni::Radiografie()
{
    const std::optional<PazienteCorrente> p = paziente();
    if (!p) return;
    const bool foto = fotoAbilitata();
    const bool pictavo = abilitato(Generic());
    // 1 stands for Pictavo, 0 for Foto. With neither enabled the value stays 0, which is why the
    // photo branch below tests foto again.
    int scelta = pictavo && !foto ? 1 : 0;
    if (foto && pictavo) {
        // The order of the entries must match the numbers above, as the popup's choice is used
        // directly as scelta.
        SceltaPopup popup("Esegui", {"Foto", "Pictavo"});
        // A cancelled popup or a choice outside the two entries ends the command before anything
        // is sent.
        if (!ui::dialogs().run(popup) || popup.Scelta < 0 || popup.Scelta > 1) return;
        scelta = popup.Scelta;
    }
    const std::string archivio = percorsoArchivio(p->archivio);
    if (scelta == 0) {
        if (foto)
            Foto()->MostraDati(archivio, p->cognome, p->nome, p->codice, p->fileZone, p->cartella,
                               p->descrizioneCartella);
    } else {
        Generic()->InviaPaziente(archivio, p->cognome, p->nome, p->codice);
    }
}

void ProgrammiEsterni::Parodontologia()
{
    const std::optional<PazienteCorrente> p = paziente();
    if (p && abilitato(Vistel()))
        Vistel()->MostraDati(percorsoArchivio(p->archivio), p->cognome, p->nome, p->codice);
}

void ProgrammiEsterni::Documenti()
{
    const std::optional<PazienteCorrente> p = paziente();
    if (p && abilitato(DocumentiLink()))
        DocumentiLink()->MostraDocumenti(percorsoArchivio(p->archivio), p->codice);
}

void ProgrammiEsterni::MostraImmagini()
{
    // Any nonzero value becomes 0 and 0 becomes 1, so the flag is normalised at the first flip.
    fotoAdvise_ = fotoAdvise_ ? 0 : 1;
    // Written through at once: the settings file keeps no pending changes.
    Impostazioni(e_sec_type::Utente).writeString("Foto", "Advise", fotoAdvise_ ? "1" : "0");
}

// ---- Operations ----

void ProgrammiEsterni::ChiudiVistaFoto()
{
    FotoDDE* f = Foto();
    // The close request travels as an ordinary MostraDati, with "chiudi" in the place of the
    // archive path and blanks or zeros in the rest. It goes only to a link already connected.
    if (abilitato(f) && f->Connesso()) f->MostraDati("chiudi", " ", " ", 0, " ", 0, " ");
}

void ProgrammiEsterni::CaricaDatiFoto()
{
    if (!fotoAbilitata() || !fotoAdvise_) return;
    if (const std::optional<PazienteCorrente> p = paziente())
        Foto()->CaricaDati(percorsoArchivio(p->archivio), p->cognome, p->nome, p->codice, p->fileZone,
                           p->cartella);
}

void ProgrammiEsterni::FermaAvvisiFoto()
{
    if (fotoAbilitata() && fotoAdvise_) Foto()->FermaAvvisi();
}

// Unlike CaricaDatiFoto this ignores the advise flag: a merge changes stored data, so it is passed
// on even with the notices off.
void ProgrammiEsterni::FondiCartelleFoto(const std::vector<int>& cartelle)
{
    if (!fotoAbilitata()) return;
    if (const std::optional<PazienteCorrente> p = paziente())
        Foto()->Fondi(percorsoArchivio(p->archivio), p->cognome, p->nome, p->codice, cartelle);
}

void ProgrammiEsterni::MostraImmaginiZona(int x, int y, int icona)
{
    if (!fotoAbilitata() || !fotoAdvise_) return;
    const std::optional<PazienteCorrente> p = paziente();
    if (!p) return;
    // InviaPunto carries the icon, the point and the folder but no patient, so the patient's data
    // has to go first.
    CaricaDatiFoto();
    Foto()->InviaPunto(icona, x, y, p->cartella);
}

void ProgrammiEsterni::CancellaDatiEsterni(short archivio, const core::TRicercaStruct& paziente, int cartella)
{
    const std::string percorso = percorsoArchivio(archivio);
    // The parameter hides the member paziente(): the patient comes from the caller, so this works
    // whatever the work area is. Without a path no program is asked.
    if (percorso.empty()) return;
    if (DocumentiDDE* d = DocumentiLink(); abilitato(d)) {
        d->CancellaDati(percorso, paziente.Codice);
        inPrimoPiano();
    }
    if (VistelDDE* v = Vistel(); abilitato(v))
        v->CancellaDati(percorso, paziente.Cognome, paziente.Nome, paziente.Codice);
    if (FotoDDE* f = Foto(); abilitato(f))
        f->CancellaDati(percorso, paziente.Cognome, paziente.Nome, paziente.Codice, cartella);
}

void ProgrammiEsterni::CopiaDatiEsterni(short origine, short destinazione,
                                        const core::TRicercaStruct& paziente, short nuovoCodice, bool copia,
                                        bool perCartella, const core::TListBoxData* selezione,
                                        const core::TUint32Array* mappa)
{
    const std::string da = percorsoArchivio(origine);
    const std::string a = percorsoArchivio(destinazione);
    // Both archives must resolve, otherwise none of the programs gets the copy.
    if (da.empty() || a.empty()) return;
    if (DocumentiDDE* d = DocumentiLink(); abilitato(d)) {
        d->CopiaDati(da, a, paziente.Codice, nuovoCodice, copia);
        inPrimoPiano();
    }
    if (VistelDDE* v = Vistel(); abilitato(v)) {
        v->CopiaDati(da, a, paziente.Cognome, paziente.Nome, paziente.Codice, nuovoCodice, copia);
        inPrimoPiano();
    }
    if (FotoDDE* f = Foto(); abilitato(f)) {
        std::vector<int> cartelle;
        bool parziale = false;
        // With three items whose data are 0, 1 and 2 and the second unselected, cartelle becomes
        // {0, 2} and parziale true. With all selected parziale stays false; with a null list
        // cartelle is empty too, which means the whole patient.
        if (selezione) {
            for (int i = 0; i < selezione->GetCount(); ++i) {
                if (selezione->IsSelected(i))
                    cartelle.push_back(static_cast<int>(selezione->GetItemData(i)));
                else
                    parziale = true;
            }
        }
        std::vector<int> destinazioni;
        // Without a map the list of new folder numbers stays empty.
        if (mappa)
            for (const std::uint32_t n : *mappa)
                destinazioni.push_back(static_cast<int>(n));
        f->CopiaDati(da, a, paziente.Cognome, paziente.Nome, paziente.Codice, nuovoCodice, copia, perCartella,
                     parziale, cartelle, destinazioni);
        inPrimoPiano();
    }
}

void ProgrammiEsterni::OperazioneFileEsterna(std::string_view percorso1, std::string_view percorso2,
                                             unsigned tipo)
{
    if (DocumentiDDE* d = DocumentiLink(); abilitato(d)) {
        d->OperazioneFile(percorso1, percorso2, tipo);
        // Until the program has taken the job: bounded, and at once when it showed no window.
        const auto fine = std::chrono::steady_clock::now() + d->Tempi().avvio;
        // Only kinds 0 to 3 wait. The loop ends when the documents window is not found, when the
        // link reports itself busy (the job was taken), or when the start-up time has run out.
        while (tipo <= 3 && ipc::findWindow(DocumentiDDE::kClasse) && !d->Occupato() &&
               std::chrono::steady_clock::now() < fine) {
            // User input is held back so that no other command can start in the middle of this
            // one. Without an application object the loop only sleeps.
            if (QCoreApplication::instance())
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
            QThread::msleep(20);
        }
    }
    if (VistelDDE* v = Vistel(); abilitato(v)) v->OperazioneFile(percorso1, percorso2, tipo);
    if (FotoDDE* f = Foto(); abilitato(f)) f->OperazioneFile(percorso1, percorso2, tipo);
}

// A link that is disabled or not real counts as idle, so it cannot hold up AttendiArchiviEsterni.
bool ProgrammiEsterni::ArchiviEsterniOccupati() const
{
    const VistelDDE* v = Vistel();
    const FotoDDE* f = Foto();
    const DocumentiDDE* d = DocumentiLink();
    return (abilitato(v) && v->Occupato()) || (abilitato(f) && f->Occupato()) ||
           (abilitato(d) && d->Occupato());
}

// Generic is left out, as in ArchiviEsterniOccupati: it is only sent a patient and takes no part
// in the delete, copy and file operations.
bool ProgrammiEsterni::ArchiviEsterniAttivi() const
{
    return fotoAbilitata() || abilitato(Vistel()) || abilitato(DocumentiLink());
}

bool ProgrammiEsterni::AttendiArchiviEsterni(std::chrono::milliseconds limite)
{
    // The steady clock keeps the limit right even if the system time is changed during the wait.
    const auto fine = std::chrono::steady_clock::now() + limite;
    while (ArchiviEsterniOccupati()) {
        // Busy is tested before the time, so idle programs give true even with a limit of zero.
        if (std::chrono::steady_clock::now() >= fine) return false;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

// The calls test only that the link is real, not that it is enabled, unlike the operations above.
void ProgrammiEsterni::ChiudiProgrammiEsterni()
{
    if (FotoDDE* f = Foto()) f->ChiudiProgramma();
    if (VistelDDE* v = Vistel()) v->ChiudiProgramma();
    if (GenericDDE* g = Generic()) g->ChiudiProgramma();
    if (DocumentiDDE* d = DocumentiLink()) d->ChiudiProgramma();
}

Collegamenti CreaCollegamentiEsterni(const std::string& fileIniLocale)
{
    Collegamenti c;
    c.VistelDDE = std::make_unique<VistelDDE>(fileIniLocale);
    c.FotoDDE = std::make_unique<FotoDDE>(fileIniLocale);
    c.GenericDDE = std::make_unique<GenericDDE>(fileIniLocale);
    c.DocumentiDDE = std::make_unique<DocumentiDDE>(fileIniLocale);
    return c;
}

} // namespace clinora::shell
