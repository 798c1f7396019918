// The folder window's operations on the open patient's clinical folders, asked by the folder list:
// switching, creating, modifying, deleting, duplicating, merging and reordering folders, the end of
// care, the reloads after a folder's picture or price list changed, the historical folders command and
// the replace-treatments dialog.
//
// Each change of the tables is one engine transaction over the tables it touches (folder rows, clinical
// entries, movements): whole or not at all. The outside archives hear of a merge or a deletion only
// after it was committed, so a failure never leaves them ahead of the tables.
#include "app/folder/LayWindow.h"

#include "app/folder/Sostituisci.h"
#include "core/Database.h"
#include "core/FondiCartelle.h"
#include "core/Globali.h"
#include "dbkit/ChkRslt.h"
#include "platform/engine/Session.h"

namespace clinora::folder {

namespace {

// Runs `lavoro` in one transaction over `cursori` of archive `a`: committed when it answers true,
// rolled back otherwise.
template <class F>
bool inTransazione(core::TCursori& a, const std::vector<engine::Cursor*>& cursori, F&& lavoro)
{
    engine::Session* db = a.Sessione();
    if (!db || !a.Aperto()) return false;
    engine::Transaction t(*db, cursori);
    if (dbkit::ChkRslt(t.result(), "Begin")) return false;
    if (!lavoro()) return false;
    return dbkit::ChkRslt(t.commit(), "Commit") == engine::rc::Ok;
}

bool cambiati(const core::TPrezziStruct& prima, const core::TPrezziStruct& dopo)
{
    return prima.Preventivo != dopo.Preventivo || prima.PrevConv != dopo.PrevConv ||
           prima.CureFatte != dopo.CureFatte;
}

} // namespace

void TLayWindow::lasciaCartella()
{
    items_.Flush();
    PrestazioneCorrente = nullptr;
    Note().setModified(false);
    if (core::_PrezziStruct) core::_PrezziStruct->Cambiato = false;
    vista_->SvuotaGrafico();
    vista_->RiempiAlberi();
}

void TLayWindow::EvCambiaCartella(short codice, short cartella)
{
    if (!archivio_) return;
    const ui::WaitCursor attesa;
    vista_->FermaAvvisiFoto();
    SalvaPaziente();
    const std::string riga = RecordCartella.RigaPaziente;
    if (cartelle_.Cerca(codice))
        (void)cartelle_.Carica(&RecordCartella, &Note(), core::_PrezziStruct.get(), cartella); // told
    RecordCartella.RigaPaziente = riga;
    Note().setModified(false);
    CaricaPrestazioni(codice, cartella);
    contab_.SetDB(&archivio_->CursoreContab, &archivio_->BufferContab, codice, cartella,
                  archivio_->Sessione());
    vista_->RicaricaConto();
    if (!CartellaChiusa() && core::_PrezziStruct) {
        const core::TPrezziStruct prima = *core::_PrezziStruct;
        items_.RicalcolaPrezzi(core::_PrezziStruct.get());
        if (cambiati(prima, *core::_PrezziStruct)) ScriviPrezzi();
    }
    vista_->CaricaDatiFoto();
    inattivo_ = 0;
}

short TLayWindow::EvNuovaCartella(short codice, core::TCartellaRec& rec)
{
    if (!LockTenuto()) return -1;
    short numero = -1;
    core::TCursori& a = *archivio_;
    const bool ok = inTransazione(a, {a.CursoreCartelle.get()}, [&] {
        // The new folder goes after the patient's last one.
        if (!cartelle_.Cerca(codice)) return false;
        core::TCartellaRec letto;
        while (cartelle_.IsCliente(&letto, true))
            letto.Pulisci();
        core::TCartellaRec nuova = rec;
        if (!cartelle_.Nuova(&nuova)) return false;
        numero = nuova.NumeroCartella;
        nuova = rec;
        nuova.NumeroCartella = numero;
        // The dialog's price list, picture and currency over those the new row starts with.
        return cartelle_.PosizionaCartella(numero) && cartelle_.Salva(&nuova);
    });
    if (!ok) return -1;
    rec.NumeroCartella = numero;
    return numero;
}

bool TLayWindow::EvSalvaCartella(short codice, core::TCartellaRec& rec, core::TPrezziStruct* prezzi)
{
    if (!LockTenuto()) return false;
    core::TCursori& a = *archivio_;
    const bool ok = inTransazione(a, {a.CursoreCartelle.get()}, [&] {
        return cartelle_.Cerca(codice) && cartelle_.PosizionaCartella(rec.NumeroCartella) &&
               cartelle_.Salva(&rec) && (!prezzi || cartelle_.SalvaPrezzi(*prezzi, rec.NumeroCartella));
    });
    if (!ok && prezzi) prezzi->Cambiato = true; // nothing reached the table
    return ok;
}

bool TLayWindow::EvCancellaCartella(short codice, short cartella)
{
    SalvaPaziente();
    inattivo_ = 0;
    if (!LockTenuto()) return false;
    const short n = ctx_.fileDB->NumeroArchivio(archivio_->Id());
    // Entries, movements and the folder row together.
    if (n < 0 || !ctx_.fileDB->CancellaCartella(n, codice, cartella)) return false;
    if (cartella == elenco_.Corrente()) lasciaCartella();
    core::TRicercaStruct paziente;
    paziente.Cognome = ctx_.an->Cognome;
    paziente.Nome = ctx_.an->Nome;
    paziente.Codice = codice;
    vista_->CancellaDatiEsterni(n, paziente, cartella);
    return true;
}

bool TLayWindow::EvFondiCartelle(int azzera, const core::TListBoxData& lista)
{
    if (!LockTenuto()) return false;
    SalvaPaziente();
    core::FondiCartelle fondi(*archivio_, static_cast<short>(CodicePaziente));
    fondi.Passo = PassoCartelle;
    if (!fondi.Fondi(lista, azzera)) return false;
    lasciaCartella();
    std::vector<int> cartelle;
    for (int i = 0; i < lista.GetCount(); ++i)
        cartelle.push_back(core::NumeroCorrente(lista.GetItemData(i)));
    vista_->FondiCartelleFoto(cartelle);
    return true;
}

bool TLayWindow::EvRiordinaCartelle(core::TListBoxData& lista)
{
    if (!LockTenuto()) return false;
    SalvaPaziente();
    core::FondiCartelle fondi(*archivio_, static_cast<short>(CodicePaziente));
    fondi.Passo = PassoCartelle;
    core::TIntArray nuovi(static_cast<std::size_t>(lista.GetCount()));
    if (!fondi.Riordina(lista, nuovi)) return false;
    lasciaCartella();
    return true;
}

short TLayWindow::EvDuplicaCartella(short codice, short cartella)
{
    if (!LockTenuto()) return -1;
    SalvaPaziente();
    const ui::WaitCursor attesa;
    core::TCursori& a = *archivio_;
    short numero = -1;
    // The new row and the copy of the folder's notes and entries: all or nothing. Invoices, payments
    // and the rest of the ledger stay with the folder that issued them: a copy would number a fiscal
    // document twice and count the takings twice, so the copy starts with no advances (and, having no
    // due dates, matures by its treatments).
    const bool ok = inTransazione(a, a.Tutti(), [&] {
        if (!cartelle_.Cerca(codice) || !cartelle_.PosizionaCartella(cartella)) return false;
        core::TCartellaRec rec;
        cartelle_.LeggiRecord(&rec);
        // The copy goes after the patient's last folder.
        if (!cartelle_.Cerca(codice)) return false;
        core::TCartellaRec letto;
        while (cartelle_.IsCliente(&letto, true))
            letto.Pulisci();
        if (!cartelle_.Nuova(&rec)) return false;
        numero = rec.NumeroCartella;
        if (!cartelle_.Cerca(codice) || !cartelle_.DuplicaCartella(cartella, numero)) return false;
        core::TPrezziStruct prezzi;
        if (!cartelle_.Carica(nullptr, nullptr, &prezzi, numero)) return false;
        prezzi.Acconti = 0;
        prezzi.Clin_Scad = 0;
        if (!cartelle_.SalvaPrezzi(prezzi, numero)) return false;
        core::Database clinica;
        clinica.SetDB(&a.CursoreClinica, &a.BufferClinica);
        return clinica.DuplicaCartella(codice, cartella, numero);
    });
    inattivo_ = 0;
    return ok ? numero : static_cast<short>(-1);
}

void TLayWindow::EvGraficoCambiato()
{
    vista_->RidisegnaGrafico();
}

void TLayWindow::EvListinoCambiato(const std::string& listino)
{
    if (!ctx_.codici) return;
    std::string nome = listino;
    (void)ctx_.codici->ApriFileDBCod(nome, false); // a list that cannot be opened is told
}

void TLayWindow::EvFineCura()
{
    if (!PazienteAperto()) return;
    elenco_.FineCura(&items_);
    // The last changes are written even when the folder has just been closed.
    const std::int16_t disattiva = RecordCartella.Disattiva;
    RecordCartella.Disattiva = 0;
    SalvaPaziente();
    RecordCartella.Disattiva = disattiva;
    vista_->RidisegnaAnagrafica();
}

void TLayWindow::CmCartelleStoriche()
{
    if (vista_->StoricheVisibili())
        vista_->NascondiStoriche();
    else
        vista_->MostraStoriche();
}

void TLayWindow::CmSostituisci()
{
    if (!Scrivibile() || !ctx_.codici || !core::_PrezziStruct) return;
    TSostDialog dialogo(vista_->owner(), items_, *ctx_.codici, *core::_PrezziStruct, this);
    if (!esegui(dialogo)) return;
    SalvaPaziente();
    CaricaPrestazioni(static_cast<short>(CodicePaziente), elenco_.Corrente());
    items_.RicalcolaPrezzi(core::_PrezziStruct.get());
    ScriviPrezzi();
}

} // namespace clinora::folder
