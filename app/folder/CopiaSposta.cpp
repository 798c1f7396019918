// The logic of the copy / move dialog (see CopiaSposta.h).
#include "app/folder/CopiaSposta.h"

#include "app/shell/ProgrammiEsterni.h"
#include "core/ChiudiArchivi.h"
#include "core/DatabaseCartelle.h"
#include "core/RicercaDialog.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>

namespace clinora::folder {

namespace {

// Takes its own copy, so the caller's line keeps its tabs. Each tab becomes one space, which suits
// a message or a static text, where the list's tab stops do not apply.
std::string senzaTab(std::string testo)
{
    std::replace(testo.begin(), testo.end(), '\t', ' ');
    return testo;
}

// The first "%s" of `modello` (from `da`) replaced by `testo`; the position after it.
std::size_t sostituisci(std::string& modello, std::size_t da, std::string_view testo)
{
    const std::size_t p = modello.find("%s", da);
    // With no marker left the returned position is the end of the text, so a further call finds
    // nothing and changes nothing.
    if (p == std::string::npos) return modello.size();
    modello.replace(p, 2, testo);
    // The search goes on after the inserted text, so a "%s" inside a patient's name is not taken
    // for the next marker.
    return p + testo.size();
}

} // namespace

// ---- The frame's outside programs ----

bool CopiaEsternaFrame::Attivi() const
{
    return esterni_.ArchiviEsterniAttivi();
}

void CopiaEsternaFrame::Copia(short origine, short destinazione, const core::TRicercaStruct& paziente,
                              short nuovoCodice, bool copia, bool perCartella,
                              const core::TListBoxData* selezione, const core::TUint32Array* mappa)
{
    esterni_.CopiaDatiEsterni(origine, destinazione, paziente, nuovoCodice, copia, perCartella, selezione,
                              mappa);
}

bool CopiaEsternaFrame::Attendi()
{
    return esterni_.AttendiArchiviEsterni(kAttesaMassima);
}

// ---- The dialog ----

TCopiaPaz::TCopiaPaz(ui::Owner owner, core::TFileDB* fileDB, core::TFileDB::Tipo tipo, CopiaEsterna* esterni)
    : owner_(owner), fileDB_(fileDB), tipo_(tipo), esterni_(esterni)
{
}

// Sets the copy choice and the three parts back to true as well as listing, which is why
// rielencaArchivi saves them around the call. Aggiungi is left as it is. Without an archive object
// the list is just empty.
void TCopiaPaz::SetupWindow()
{
    Archivi.clear();
    if (fileDB_)
        for (std::size_t i = 0; i < fileDB_->Archivi.size(); ++i)
            Archivi.push_back("-" + std::to_string(i + 1) + "- " + fileDB_->Archivi[i]->Percorso);
    Copia = Anagrafica = Contabili = Cliniche = true;
}

void TCopiaPaz::attiva(bool attivo)
{
    // The state is stored before the callback runs, so a view that reads Attivo inside
    // CambioAttivo already sees the new value.
    Attivo = attivo;
    if (CambioAttivo) CambioAttivo(attivo);
}

void TCopiaPaz::avviso(const char* testo) const
{
    ui::messageBox(testo, kCaptionAttenzione, ui::Icon::Information, ui::Buttons::Ok, owner_);
}

bool TCopiaPaz::ScegliNome()
{
    ricerca_.clear();
    short n = -1;
    core::TRicercaStruct scelto;
    core::TRicercaDialog dialogo(owner_, n, scelto, fileDB_, tipo_);
    if (!ui::dialogs().run(dialogo)) return false;
    return ImpostaOrigine(n, scelto);
}

bool TCopiaPaz::ImpostaOrigine(short archivio, const core::TRicercaStruct& paziente)
{
    const std::shared_ptr<core::TCursori> a = fileDB_ ? fileDB_->Archivio(archivio) : nullptr;
    // Tested before the first assignment, so a refusal leaves the members as they were on entry.
    if (!a || !a->Aperto()) return false;
    ricerca_ = paziente;
    origine_ = archivio;
    codiceOrigine_ = paziente.Codice;
    conOrigine_ = true;
    TestoFile = a->Percorso;
    // Needs origine_, conOrigine_ and the names in ricerca_, all set above: it leaves out the
    // source archive and searches the others for the same name.
    riempiDestinazioni();
    TestoPaziente = senzaTab(ricerca_.Riga);
    riempiCartelle();
    return true;
}

void TCopiaPaz::riempiDestinazioni()
{
    // Cleared before the test below, so with no source chosen the list ends up empty instead of
    // keeping old targets.
    Destinazioni.Clear();
    if (!conOrigine_ || !fileDB_) return;
    const ui::WaitCursor attesa;
    const short archivi = static_cast<short>(fileDB_->Archivi.size());
    for (short n = 0; n < archivi; ++n)
        if (n != origine_)
            Destinazioni.AddString(kComeNuovo + fileDB_->Archivi[static_cast<std::size_t>(n)]->Percorso + ">",
                                   Dato(n, 0));
    // The homonyms of the other archives, of the dialog's kind.
    core::TRicerca ricerca(*fileDB_);
    for (short n = 0; n < archivi; ++n) {
        if (n == origine_) continue;
        // A fresh record for each archive: the search writes its hits into it, and a hit of one
        // archive must not become the search key of the next.
        core::TRicercaStruct r;
        r.Cognome = ricerca_.Cognome;
        r.Nome = ricerca_.Nome;
        for (bool ok = ricerca.StartRicerca(n, r, 0); ok; ok = ricerca.ContinuaRicerca(n, r, 0)) {
            // The sign of the code tells the two kinds apart: suppliers have negative codes,
            // patients positive ones. Code 0 fits neither, which leaves it free to mean "new
            // patient" in the item data.
            const bool adatto = tipo_ == core::TFileDB::Fornitori ? r.Codice < 0 : r.Codice > 0;
            if (adatto) Destinazioni.AddString(r.Riga, Dato(n, r.Codice));
        }
    }
    // With two or more rows the second is preselected, with one row that one; with none no
    // selection is made here.
    if (Destinazioni.GetCount() > 0) Destinazioni.Select(Destinazioni.GetCount() > 1 ? 1 : 0);
}

// The list comes back empty when the archive is not open, the cursor cannot be cloned or the code
// has no folders. It serves both the source's list and the check on the target in Avvia.
core::TListBoxData TCopiaPaz::cartelleDi(short archivio, short codice) const
{
    core::TListBoxData righe;
    const std::shared_ptr<core::TCursori> a = fileDB_ ? fileDB_->Archivio(archivio) : nullptr;
    if (!a || !a->CursoreCartelle) return righe;
    // A clone of its own, so that the archive's folders cursor keeps its range and position.
    core::Cursore clone;
    if (a->CursoreCartelle->clone(&clone) != engine::rc::Ok) return righe;
    // The folders table works through pointers to the clone and this buffer, so both are declared
    // before it and outlive it.
    engine::Record buffer = clone->makeRecord();
    core::DatabaseCartelle cartelle;
    cartelle.SetDB(&clone, &buffer);
    if (!cartelle.Cerca(codice)) return righe;
    core::TCartellaRec rec;
    while (cartelle.IsCliente(&rec, true)) {
        const int i = righe.AddString(rec.DataApertura + " " + rec.Tipo, rec.NumeroCartella);
        righe.SelIndices.push_back(i);
        rec.Pulisci();
    }
    return righe;
}

void TCopiaPaz::riempiCartelle()
{
    Cartelle = cartelleDi(origine_, codiceOrigine_);
}

// Run after archives were closed: origine_ and the item data of the targets are positions in the
// archive list and may now mean another archive. The parts and the copy choice stay.
void TCopiaPaz::svuota()
{
    TestoPaziente.clear();
    TestoFile.clear();
    Destinazioni.Clear();
    Cartelle.Clear();
    ricerca_.clear();
    conOrigine_ = false;
    origine_ = -1;
    codiceOrigine_ = 0;
}

void TCopiaPaz::rielencaArchivi()
{
    // Listing again changes nothing else the user chose.
    const bool copia = Copia, an = Anagrafica, co = Contabili, cl = Cliniche;
    SetupWindow();
    Copia = copia;
    Anagrafica = an;
    Contabili = co;
    Cliniche = cl;
}

void TCopiaPaz::ApriFile()
{
    if (!fileDB_) return;
    fileDB_->Apri(owner_);
    // Archivi is rebuilt only by the next call, so even after the open dialog it still holds the
    // old list to compare with. If nothing changed, the targets and their selection are kept.
    const std::vector<std::string> prima = Archivi;
    rielencaArchivi();
    if (prima != Archivi) riempiDestinazioni();
}

void TCopiaPaz::ChiudiFile()
{
    if (!fileDB_) return;
    const std::size_t prima = fileDB_->Archivi.size();
    core::TChiudiArchivi dialogo(owner_, fileDB_);
    (void)ui::dialogs().run(dialogo); // what was closed shows in the archive count
    if (fileDB_->Archivi.size() == prima) return;
    rielencaArchivi();
    svuota();
}

bool TCopiaPaz::Avvia()
{
    if (Cartelle.SelIndices.empty()) {
        avviso(kNessunaCartella);
        return false;
    }
    // Reached when folders are still listed but the source is gone, as after a finished run, which
    // clears the source and leaves the Cartelle list.
    if (!conOrigine_) {
        avviso(kNessunPaziente);
        return false;
    }
    const int scelta = Destinazioni.GetSelIndex();
    if (scelta < 0) {
        avviso(kNessunaDestinazione);
        return false;
    }
    const std::string riga = Destinazioni.Strings[static_cast<std::size_t>(scelta)];
    const core::ItemData dato = Destinazioni.GetItemData(scelta);
    ricerca_.Riga = riga;
    const short destinazione = ArchivioDi(dato);
    // Not const: for a new patient it goes in as 0 and the copy puts the code it made here. Item
    // data 0x0002FFFB, for example, splits into archive 2 and code -5.
    short codice = CodiceDi(dato);

    std::string domanda = kConferma;
    // Each call starts where the last one ended. The first marker stands at position 9, so "la
    // copia" (8 characters) gives 17 as the next start.
    std::size_t p = sostituisci(domanda, 0, Copia ? "la copia" : "lo spostamento");
    p = sostituisci(domanda, p, ricerca_.Cognome);
    p = sostituisci(domanda, p, ricerca_.Nome);
    (void)sostituisci(domanda, p, senzaTab(riga));
    if (ui::messageBox(domanda, kCaptionConferma, ui::Icon::Question, ui::Buttons::OkCancel, owner_) !=
        ui::Answer::Ok)
        return false;
    // Without adding, an existing patient's folders (with their movements and entries) give way to the
    // copied ones: nothing of that is undone later, so it is asked for first.
    if (codice != 0 && !Aggiungi && cartelleDi(destinazione, codice).GetCount() > 0 &&
        ui::messageBox(kSostituisci, kCaptionSostituisci, ui::Icon::Question, ui::Buttons::YesNo, owner_) !=
            ui::Answer::Yes)
        return false;

    bool ok = false;
    {
        // The inner block ends the wait cursor before the outcome message is shown.
        const ui::WaitCursor attesa;
        if (codice == 0) Anagrafica = true; // a new patient needs its registry row
        // The record carries the source's code, while the target's code travels apart in `codice`.
        ricerca_.Codice = codiceOrigine_;
        mappa_.clear();
        core::CopiaPaziente copia(*fileDB_);
        ok = copia.CopiaCursore(owner_, origine_, destinazione, &ricerca_, codice, Anagrafica, Contabili,
                                Cliniche, Copia, Aggiungi, /*rete*/ true, tipo_, &Cartelle, &mappa_);
        codiceDestinazione_ = ok ? codice : 0;
        // The outside programs follow only a copy that succeeded, and get the same choices, the
        // target code and the map the copy filled.
        if (ok && esterni_ && esterni_->Attivi()) {
            // Attendi keeps the windows painted while it waits, so the dialog is disabled to stop
            // a second start meanwhile.
            attiva(false);
            esterni_->Copia(origine_, destinazione, ricerca_, codice, Copia, Aggiungi, &Cartelle, &mappa_);
            (void)esterni_->Attendi(); // a program that does not answer in time is left to finish
            attiva(true);
        }
    }
    ui::messageBox(ok ? kSuccesso : kErrore, "", ui::Icon::None, ui::Buttons::Ok, owner_);
    // A new source must be chosen for the next copy.
    Destinazioni.Clear();
    ricerca_.clear();
    conOrigine_ = false;
    return ok;
}

} // namespace clinora::folder
