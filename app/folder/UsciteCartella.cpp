// The output and outside-program commands of the folder window: the account view and the quote, the
// chronology and the recall of the patient lists library, letters and prescriptions, lists and labels,
// the appointment book, the countdown timer, SMS, the user's programs and the clinical printout.
//
// Libraries loaded by name are loaded for the one call and released after it; a library that is not
// there raises module::ModuleError, which the command table shows in "Gestione Errori". Whatever goes
// to another program goes by an argument vector or by the user's own sockets (platform/ipc), never
// through a shell.
#include "app/folder/LayWindow.h"
#include "app/shell/LanciaProgramma.h"
#include "app/shell/Password.h"
#include "app/shell/Programma.h"
#include "app/shell/Scambi.h"
#include "app/shell/Servizi.h"
#include "core/AcctEntries.h"
#include "core/ContoCartella.h"
#include "core/DatabaseAn.h"
#include "core/Globali.h"
#include "core/Ricerca.h"
#include "core/TestiPaziente.h"
#include "dbkit/Data.h"
#include "dbkit/FontClinica.h"
#include "letters/Lettere.h"
#include "lists/pick/PickEntries.h"
#include "platform/ipc/Window.h"
#include "platform/path/Path.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cstdio>

namespace clinora::folder {

using dbkit::e_sec_type;

namespace {

// The entry of the list-printing library, outside the suite: the parent, the archives list (text the
// registry table's path, item data the archive's index, every one selected) and the printer.
using EntrataStampaElenco = void(void* parent, const core::TListBoxData* archivi, QPrinter* stampante);
inline constexpr const char* kLibreriaElenco = "clreport32";

int tempo(const core::TClinicaRec& rec)
{
    try {
        return std::stoi(rec.Tempo);
    } catch (...) {
        return 0;
    }
}

// An entry's date for the order; an undated entry counts as the earliest.
dbkit::TData data(const core::TClinicaRec& rec)
{
    return text::trim(rec.Data).empty() ? dbkit::TData{} : dbkit::TData::fromText(rec.Data);
}

std::string cinque(long valore)
{
    return std::to_string(valore).substr(0, 5);
}

} // namespace

// ---- Chronology ----

std::string RigaCronologico(const core::TClinicaRec& r)
{
    std::string riga;
    for (const std::string* campo :
         {&r.Data, &r.DataFatto, &r.Dente, &r.Terapia, &r.Descrizione, &r.Note, &r.Dottore, &r.Tempo})
        riga += *campo + "\t";
    return riga;
}

ElencoCronologico CreaCronologico(const core::ArrayOfItem& prestazioni)
{
    // Chart order (tooth, treatment, entry), then by date; an entry goes after every entry whose date
    // is not later than its own, so entries of one date (and undated ones) keep chart order.
    std::vector<std::pair<dbkit::TData, const core::Item*>> voci;
    for (const auto& d : prestazioni.Denti())
        for (const auto& t : d->Figli()) {
            if (t->Azione() == core::Item::Cancellato) continue;
            voci.emplace_back(data(t->Rec), t.get());
            for (const auto& e : t->Figli())
                if (e->Azione() != core::Item::Cancellato) voci.emplace_back(data(e->Rec), e.get());
        }
    std::stable_sort(voci.begin(), voci.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    ElencoCronologico e;
    long minutiFatte = 0, minutiDaFare = 0, nFatte = 0, nDaFare = 0;
    for (const auto& [quando, item] : voci) {
        const std::string riga = RigaCronologico(item->Rec);
        const auto dato = static_cast<core::ItemData>(reinterpret_cast<std::intptr_t>(item));
        if (item->Rec.Stato != 0) e.Escluse.AddString(riga, dato);
        if (item->Rec.Fatto != 0) {
            e.Fatte.AddString(riga, dato);
            minutiFatte += tempo(item->Rec);
            ++nFatte;
        } else {
            e.DaFare.AddString(riga, dato);
            minutiDaFare += tempo(item->Rec);
            ++nDaFare;
        }
    }
    e.MinutiFatte = cinque(minutiFatte);
    e.MediaFatte = cinque(nFatte ? minutiFatte / nFatte : 0);
    e.MinutiDaFare = cinque(minutiDaFare);
    e.MediaDaFare = cinque(nDaFare ? minutiDaFare / nDaFare : 0);
    return e;
}

// ---- User programs ----

std::optional<process::Command> ComandoProgrammaUtente(int n, const profile::IniFile& impostazioni,
                                                       const core::TAnStruct& an)
{
    const std::string sezione = n == 0 ? std::string("Exec") : "Exec" + std::to_string(n);
    const std::string file(core::primiCaratteri(impostazioni.readString(sezione, "File", ""), 259));
    if (file.empty()) return std::nullopt;
    process::Command c;
    c.arguments.push_back(path::toNative(file).string());
    if (impostazioni.readInt(sezione, "Param", 1) != 0)
        c.arguments.push_back(an.Cognome + "," + an.Nome + "," + an.DataDiNascita + "," + an.CF + "," +
                              an.Sesso);
    return c;
}

void TLayWindow::EseguiProgrammaUtente(int n)
{
    if (n < 0 || n > 10 || !PazienteAperto()) return;
    const std::optional<process::Command> c =
        ComandoProgrammaUtente(n, shell::Impostazioni(e_sec_type::Locale), *ctx_.an);
    if (c) (void)shell::AvviaComando(*c, false, vista_->owner()); // a refusal is told in a box
}

std::optional<shell::PazienteCorrente> TLayWindow::PazienteEsterno() const
{
    if (!PazienteAperto()) return std::nullopt;
    shell::PazienteCorrente p;
    p.archivio = Archivio;
    p.cognome = ctx_.an->Cognome;
    p.nome = ctx_.an->Nome;
    p.codice = CodicePaziente;
    p.cartella = std::max<short>(elenco_.Corrente(), 0);
    for (const TCartelleWin::Riga& r : elenco_.Righe())
        if (r.numero == elenco_.Corrente()) {
            const std::string data = r.testo.substr(0, r.testo.find(' '));
            p.descrizioneCartella = RecordCartella.Tipo + " del " + data;
        }
    return p;
}

// ---- Libraries ----

module::Module TLayWindow::caricaLibreria(const std::string& nome) const
{
    return ctx_.caricaLibreria ? ctx_.caricaLibreria(nome) : module::Module::load(nome);
}

void TLayWindow::CmContabilita()
{
    if (!shell::ChiediPassword(vista_->owner(), "3")) return;
    if (!CartellaChiusa() && core::_PrezziStruct) {
        const core::TPrezziStruct prima = *core::_PrezziStruct;
        items_.RicalcolaPrezzi(core::_PrezziStruct.get());
        if (prima.Preventivo != core::_PrezziStruct->Preventivo ||
            prima.PrevConv != core::_PrezziStruct->PrevConv ||
            prima.CureFatte != core::_PrezziStruct->CureFatte)
            ScriviPrezzi();
    }
    if (!vista_->MostraContabilita()) return;
    Attivita();
    PrestazioneCorrente = nullptr;
}

void TLayWindow::CmPreventivo()
{
    if (!Scrivibile()) return;
    if (shell::Impostazioni(e_sec_type::Password).readInt("Preventivo", "Password", 0) != 0 &&
        !shell::ChiediPassword(vista_->owner(), "3"))
        return;
    const module::Module libreria = core::LibreriaContabilita(ctx_.caricaLibreria);
    if (!libreria.has(CLACCT_PREVENTIVO)) return;
    const std::string valuta = core::_PrezziStruct ? core::_PrezziStruct->Valuta : std::string();
    // The kinds as plain texts, each code with the description the fonts object gives it.
    std::vector<std::string> descrizioni;
    std::vector<const char*> codici, testi;
    if (ctx_.tipi)
        for (const std::string& codice : *ctx_.tipi) {
            const dbkit::TipoPrestazione* tipo = ctx_.font ? ctx_.font->trova(codice) : nullptr;
            descrizioni.push_back(tipo ? tipo->descrizione : std::string());
        }
    for (std::size_t i = 0; i < descrizioni.size(); ++i) {
        codici.push_back((*ctx_.tipi)[i].c_str());
        testi.push_back(descrizioni[i].c_str());
    }
    ClAcctRichiestaPreventivo richiesta{};
    richiesta.parent = vista_->owner().widget;
    richiesta.cartella = &items_;
    richiesta.conto = &contab_;
    richiesta.codici = codici.data();
    richiesta.descrizioni = testi.data();
    richiesta.tipi = static_cast<std::int32_t>(codici.size());
    richiesta.stampante = ctx_.stampante;
    richiesta.disattiva = RecordCartella.Disattiva;
    richiesta.valuta = valuta.c_str();
    richiesta.esclusioniCambiate = [](void* finestra) {
        static_cast<TLayWindow*>(finestra)->EvPrestazioniRidisegna();
    };
    richiesta.contesto = this;
    // A posted plan writes the folder's summary into its row in the same transaction.
    richiesta.cartelle = &cartelle_;
    richiesta.numeroCartella = contab_.Cartella();
    ++dialoghi_;
    (void)libreria.entry<ClAcctPreventivo>(CLACCT_PREVENTIVO)(&richiesta); // the result is not needed
    --dialoghi_;
    fineDialogo();
}

void TLayWindow::CmCronologico()
{
    const ElencoCronologico cronologico = CreaCronologico(items_);
    const module::Module libreria = caricaLibreria(kLibreriaElenchi);
    if (!libreria.has(CLPICK_LISTA_TERAPIE)) return;
    // The library's C form: rows pointing into `cronologico`, which outlives the call.
    std::vector<ClPickRiga> righe[3];
    const core::TListBoxData* liste[3] = {&cronologico.Fatte, &cronologico.DaFare, &cronologico.Escluse};
    ::ElencoCronologico elenco{};
    for (int l = 0; l < 3; ++l) {
        for (int i = 0; i < liste[l]->GetCount(); ++i)
            righe[l].push_back({liste[l]->Strings[std::size_t(i)].c_str(),
                                reinterpret_cast<core::Item*>(
                                    static_cast<std::intptr_t>(liste[l]->ItemDatas[std::size_t(i)]))});
        elenco.liste[l] = {righe[l].data(), static_cast<std::int32_t>(righe[l].size())};
    }
    const std::string* tempi[4] = {&cronologico.MinutiFatte, &cronologico.MediaFatte,
                                   &cronologico.MinutiDaFare, &cronologico.MediaDaFare};
    for (int t = 0; t < 4; ++t)
        std::snprintf(elenco.tempi[t], sizeof elenco.tempi[t], "%s", tempi[t]->c_str());
    std::vector<const char*> codici;
    if (ctx_.tipi)
        for (const std::string& c : *ctx_.tipi)
            codici.push_back(c.c_str());
    const ClPickTesti tipi{codici.data(), static_cast<std::int32_t>(codici.size())};
    ++dialoghi_;
    libreria.entry<ClPickListTerapieDlg>(CLPICK_LISTA_TERAPIE)(vista_->owner().widget, &elenco,
                                                               ctx_.operatori, ctx_.tipi ? &tipi : nullptr,
                                                               &RecordCartella, ctx_.stampante);
    --dialoghi_;
    fineDialogo();
}

void TLayWindow::CmRichiamo()
{
    const module::Module libreria = caricaLibreria(kLibreriaElenchi);
    if (!libreria.has(CLPICK_RICHIAMI) || !LockTenuto()) return;
    ++dialoghi_;
    const bool ok =
        libreria.entry<ClPickRichiamiDlg>(CLPICK_RICHIAMI)(vista_->owner().widget, &Richiami) != 0;
    --dialoghi_;
    fineDialogo();
    if (!ok) return;
    (void)registro_.SalvaRichiami(Richiami); // a refused write is told
    vista_->RidisegnaAnagrafica();
}

void TLayWindow::CmElenchi()
{
    core::TListBoxData archivi;
    for (std::size_t i = 0; i < ctx_.fileDB->Archivi.size(); ++i)
        archivi.AddString(ctx_.fileDB->Archivi[i]->Percorso, static_cast<core::ItemData>(i), true);
    const module::Module libreria = caricaLibreria(kLibreriaElenco);
    if (!libreria.has("STAMPAELENCO")) return;
    ++dialoghi_;
    libreria.entry<EntrataStampaElenco>("STAMPAELENCO")(vista_->owner().widget, &archivi, ctx_.stampante);
    --dialoghi_;
    fineDialogo();
}

void TLayWindow::CmAttivaTimer()
{
    timerModulo_.MostraTimer(30, false);
}

// ---- Letters ----

void TLayWindow::CmRicetta()
{
    core::Cursore clone = ctx_.fileDB->ClonaAnagrafica(Archivio, nullptr, true);
    STAMPARICETTA(vista_->owner(), ctx_.stampante, &clone, true);
}

void TLayWindow::CmLettera()
{
    core::Cursore clone = ctx_.fileDB->ClonaAnagrafica(Archivio, nullptr, true);
    STAMPALETTERE(vista_->owner(), ctx_.stampante, &clone, true);
}

// ---- Windows of the folder's neighbours ----

void TLayWindow::CmCopiaPazienti()
{
    RilasciaPaziente();
    {
        const ui::WaitCursor attesa;
        SvuotaFinestra(true);
    }
    vista_->CopiaPazienti();
}

void TLayWindow::CmAnamnesi()
{
    if (!Scrivibile()) return;
    vista_->Anamnesi();
    vista_->RidisegnaAnagrafica();
}

// ---- Appointment book ----

void TLayWindow::CmAgenda()
{
    vista_->NascondiStoriche();
    // What the application's own command does: the patient's name on the clipboard, for the book to paste
    // as the appointment, then the book.
    (void)core::NomeToClipboard(vista_->owner()); // no patient: nothing to put there
    std::optional<ipc::Window> libro;
    (void)shell::MostraAgenda(vista_->owner(), false, &libro); // a book that does not open says nothing more
    if (shell::programma().agendaAlternativa && libro) (void)shell::InviaSelectAgenda({}, libro);
}

void TLayWindow::CmRicercaAppuntamenti()
{
    (void)core::NomeToClipboard(vista_->owner()); // no clipboard: the book finds nothing
    std::optional<ipc::Window> libro;
    if (!shell::MostraAgenda(vista_->owner(), false, &libro)) vista_->FuocoFinestra();
    if (!libro) return;
    vista_->NascondiStoriche();
    (void)shell::InviaCercaAppuntPaziente(); // gone meanwhile: nothing to tell
}

// ---- SMS ----

void TLayWindow::CmSmsPaziente()
{
    if (ctx_.an->SMS == 0) {
        ui::messageBox("Il paziente non ha acconsentito all'invio di Sms", "", ui::Icon::None,
                       ui::Buttons::Ok, vista_->owner());
        return;
    }
    if (ctx_.an->TelCell.empty()) {
        ui::messageBox("Il numero del cellulare non è stato inserito", "", ui::Icon::None, ui::Buttons::Ok,
                       vista_->owner());
        return;
    }
    const std::optional<ipc::Window> sms = shell::AvviaProgrammaSms(vista_->owner());
    if (sms) (void)ipc::sendCopyData(*sms, 1, shell::RigaSms(*ctx_.an)); // gone meanwhile: nothing is sent
}

void TLayWindow::CmSmsTutti()
{
    std::vector<std::string> righe;
    ctx_.fileDB->ApriCloniAn();
    {
        // The registry holds suppliers too (codes 0 and below): only patients are walked.
        core::TRicerca ricerca(*ctx_.fileDB);
        const std::size_t archivi = ctx_.fileDB->Cloni ? ctx_.fileDB->Cloni->size() : 0;
        for (std::size_t n = 0; n < archivi; ++n) {
            core::TAnStruct an;
            while (ricerca.IteraCloneClienti(static_cast<short>(n), &an))
                if (an.SMS != 0 && !an.TelCell.empty()) righe.push_back(shell::RigaSms(an));
        }
    }
    ctx_.fileDB->ChiudiCloniAn();
    if (righe.empty()) return;
    const std::optional<ipc::Window> sms = shell::AvviaProgrammaSms(vista_->owner());
    if (sms) (void)ipc::sendCopyData(*sms, static_cast<std::int64_t>(righe.size()), shell::TestoRighe(righe));
}

// ---- Printing ----

void TLayWindow::stampa(bool anteprima)
{
    if (!ctx_.stampante) return;
    if (anteprima) vista_->NascondiStoriche();
    std::vector<std::string> righe;
    items_.Componi(righe, true);
    vista_->StampaClinica(righe, anteprima);
}

void TLayWindow::CmStampa()
{
    stampa(false);
}

void TLayWindow::CmAnteprima()
{
    stampa(true);
}

} // namespace clinora::folder
