// The accessor of the clinical folders table (see DatabaseCartelle.h).
#include "core/DatabaseCartelle.h"

#include "core/AnStruct.h"
#include "core/Globali.h"
#include "dbkit/ChkRslt.h"
#include "dbkit/FileIni.h"
#include "dbkit/Money.h"
#include "dbkit/MotoreDB.h"
#include "platform/engine/Blob.h"
#include "platform/engine/Engine.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "rtfedit/Rtf.h"

#include <QTextDocument>

#include <limits>
#include <utility>

namespace clinora::core {

using dbkit::ChkRslt;
namespace rc = engine::rc;
namespace cc = campoCartella;

// Reads and writes the rows of a patient's clinical folders through a cursor and a record buffer
// lent by the caller. Cerca fixes the patient and limits the cursor to its folders, IsCliente
// walks them, and the loads and saves by folder number first bring the row into the buffer with
// PosizionaCartella. That buffer is shared state: Salva and SetGrafico write the row it holds, so
// the caller must position before them. cartella_ keeps the last folder read by the walk or
// appended, and Nuova numbers from it. Engine calls are chained through one result, so the first
// failure stops those after it and is the one reported.
void DatabaseCartelle::SetDB(Cursore* cursore, engine::Record* buffer, engine::Session* db)
{
    cursore_ = cursore;
    buffer_ = buffer;
    db_ = db;
    allaFine_ = false;
}

// The session given to SetDB goes before the process's one. An accessor without cursor or buffer
// answers null even when a session was given.
engine::Session* DatabaseCartelle::Sessione() const
{
    if (!legato()) return nullptr;
    if (db_) return db_;
    engine::Session** ph = dbkit::GetphDb();
    return ph ? *ph : nullptr;
}

// The patient code is taken even when the range then fails. The folder number goes back to -1, so
// a Nuova without a walk in between would number its folder 0.
bool DatabaseCartelle::Cerca(short codice)
{
    codice_ = codice;
    cartella_ = -1;
    allaFine_ = false;
    if (!legato()) return false;
    engine::Record& b = *buffer_;
    engine::Result r = b.putInt(cc::Codice, codice);
    // One record serves as both inclusive bounds, compared on the first key field: with code 57
    // the range holds the rows (57, 0), (57, 1) and so on.
    if (r == rc::Ok) r = (*cursore_)->setRange(&b, 1, true, &b, 1, true);
    return ChkRslt(r, "Range cartel") == rc::Ok;
}

// False means either the end of the range or a failed read, and neither is reported. With `leggi`
// false the cursor and buffer move on but cartella_ stays behind.
bool DatabaseCartelle::IsCliente(TCartellaRec* rec, bool leggi)
{
    if (rec) rec->Pulisci();
    allaFine_ = false;
    if (!legato()) return false;
    if (const engine::Result r = (*cursore_)->next(buffer_); r != rc::Ok) {
        // Set at the end of the range and not on other failures, because ultimaDelGiro steps back
        // from here and must know that the row before is the last one.
        allaFine_ = r == rc::EndOfTable;
        return false;
    }
    if (leggi && rec) {
        LeggiRecord(rec);
        // After a full walk this is the number of the last folder read: with folders 0, 1 and 2 it
        // ends at 2, and Nuova appends 3.
        cartella_ = rec->NumeroCartella;
    }
    return true;
}

// Works from the buffer alone, without moving the cursor, so it gives the row last read there.
void DatabaseCartelle::LeggiRecord(TCartellaRec* rec) const
{
    if (!rec || !buffer_) return;
    const engine::Record& b = *buffer_;
    rec->NumeroCartella = GetShortField(b, cc::Numero);
    rec->Tipo = GetTextField(b, cc::Tipo);
    rec->Disattiva = GetShortField(b, cc::Disattiva);
    GetDateField(b, cc::DataApertura, rec->DataApertura);
    GetDateField(b, cc::DataChiusura, rec->DataChiusura);
    rec->Prezziario = GetTextField(b, cc::Prezziario);
    rec->Grafico = GetTextField(b, cc::Grafico);
    rec->Valuta = GetTextField(b, cc::Valuta);
}

// The flag is cleared by the very test, so the short way serves once per walk; a second call
// answers false and Carica searches by key.
bool DatabaseCartelle::ultimaDelGiro(short cartella)
{
    if (!std::exchange(allaFine_, false) || !legato()) return false;
    // The walk's own rows: no read of the table when the cursor's window still holds them.
    engine::Record& b = *buffer_;
    // The buffer is checked after the step back because the caller may want another folder. After
    // a walk over 0, 1 and 2, asking for 2 ends here, while asking for 1 finds 2, answers false
    // and leaves the search to PosizionaCartella.
    return (*cursore_)->prior(&b) == rc::Ok && GetShortField(b, cc::Codice) == codice_ &&
           GetShortField(b, cc::Numero) == cartella;
}

// Searches on both key fields, code and number. setToKey places the cursor and the next that
// follows reads the row. After a failed search the buffer holds the key looked for over the other
// fields of the earlier row, so nothing may be saved from it.
bool DatabaseCartelle::PosizionaCartella(short cartella)
{
    allaFine_ = false;
    if (!legato()) return false;
    engine::Record& b = *buffer_;
    engine::Result r = b.putInt(cc::Codice, codice_);
    if (r == rc::Ok) r = b.putInt(cc::Numero, cartella);
    if (r == rc::Ok) r = (*cursore_)->setToKey(engine::KeySearch::Exact, 2, b);
    if (ChkRslt(r, "Set Cartella")) return false;
    return (*cursore_)->next(&b) == rc::Ok;
}

// `rec` is both input and output: its NumeroCartella chooses the folder, and the other fields are
// then overwritten.
bool DatabaseCartelle::Leggi(TCartellaRec* rec)
{
    if (!rec || !PosizionaCartella(rec->NumeroCartella)) return false;
    LeggiRecord(rec);
    return true;
}

// The key fields are not put, and rec->NumeroCartella is not compared with the row: the record
// goes into whatever folder the buffer and cursor stand on.
bool DatabaseCartelle::Salva(TCartellaRec* rec)
{
    if (!rec || !legato()) return false;
    engine::Record& b = *buffer_;
    engine::Result r = b.putString(cc::Tipo, rec->Tipo);
    if (r == rc::Ok) r = b.putInt(cc::Disattiva, rec->Disattiva);
    // The two dates stay out of the chain of results, so a date that cannot be put neither stops
    // the save nor is reported.
    PutDateField(b, cc::DataApertura, rec->DataApertura);
    PutDateField(b, cc::DataChiusura, rec->DataChiusura);
    if (r == rc::Ok) r = b.putString(cc::Prezziario, rec->Prezziario);
    if (r == rc::Ok) r = b.putString(cc::Grafico, rec->Grafico);
    if (r == rc::Ok) r = b.putString(cc::Valuta, dbkit::isEuro(rec->Valuta) ? "E" : "");
    if (r == rc::Ok) r = (*cursore_)->modify(b, true);
    return ChkRslt(r, "Modify") == rc::Ok;
}

// The new number comes from cartella_ and not from a look at the table, so the folders must first
// be walked to the end with IsCliente reading each one.
bool DatabaseCartelle::Nuova(TCartellaRec* rec)
{
    if (!rec || !legato()) return false;
    // At 32767 the next number would no longer fit a short.
    if (cartella_ >= std::numeric_limits<short>::max()) return false;
    allaFine_ = false;
    engine::Engine::idle();
    engine::Cursor& c = **cursore_;
    engine::Record& b = *buffer_;
    // The new folder starts as a copy of the last one, when there is one.
    const bool esiste = cartella_ >= 0 && b.putInt(cc::Codice, codice_) == rc::Ok &&
                        b.putInt(cc::Numero, cartella_) == rc::Ok &&
                        c.setToKey(engine::KeySearch::Exact, 2, b) == rc::Ok && c.next(&b) == rc::Ok;
    // Reached with no earlier folder (cartella_ at -1 stops the test above before any engine call)
    // or when the last one could not be read. The blank row also wipes the key values that the
    // failed search left in the buffer.
    if (!esiste && ChkRslt(c.init(&b), "Init")) return false;
    const short nuova = static_cast<short>(cartella_ + 1);
    rec->NumeroCartella = nuova;
    if (ChkRslt(b.putInt(cc::Codice, codice_), "Put Codice")) return false;
    if (ChkRslt(b.putInt(cc::Numero, nuova), "Put Cartella")) return false;
    engine::Result r = b.putString(cc::Tipo, rec->Tipo);
    // The copied row brings the dates of the old folder, and an empty date text leaves a field as
    // it is. Without these blanks a new folder with no opening date would take the old one, and it
    // would start with the old closing date.
    if (r == rc::Ok) r = b.putBlank(cc::DataApertura);
    if (r == rc::Ok) r = b.putBlank(cc::DataChiusura);
    PutDateField(b, cc::DataApertura, rec->DataApertura);
    // These amounts belong to the copied folder and must start from zero. Clin_Scad is not put
    // here, so like the anamnesis it keeps the copied value.
    for (int campo : {cc::Preventivo, cc::PrevConv, cc::Acconti, cc::CureFatte, cc::ScontoImporto})
        if (r == rc::Ok) r = b.putDouble(campo, 0);
    // Discount, price list and chart come from the global records, not from the copied folder;
    // without those records they are 0 and empty.
    if (r == rc::Ok) r = b.putInt(cc::Sconto, _PrezziStruct ? _PrezziStruct->Sconto : 0);
    if (r == rc::Ok) r = b.putInt(cc::Disattiva, 0);
    if (r == rc::Ok) r = b.putString(cc::Prezziario, _AnStruct ? _AnStruct->Prezziario : std::string{});
    if (r == rc::Ok) r = b.putString(cc::Grafico, _AnStruct ? _AnStruct->Grafico : std::string{});
    if (r == rc::Ok) r = b.putString(cc::Valuta, ValutaEuro() ? "E" : "");
    if (r == rc::Ok)
        r = b.putBlank(cc::NoteCliniche); // the notes of the folder it started from are not copied
    if (r == rc::Ok) r = c.append(b);
    if (ChkRslt(r, "Append")) return false;
    // Moves only after the append, so a failed attempt can be repeated with the same number.
    // rec->NumeroCartella has taken the new number by then, even on failure.
    cartella_ = nuova;
    return true;
}

// Tries the row left by a finished walk before searching by key. When the folder is not found the
// records are left as they were.
bool DatabaseCartelle::Carica(TPrincipaleRec* principale, QTextDocument* note, TPrezziStruct* prezzi,
                              short cartella)
{
    if (!ultimaDelGiro(cartella) && !PosizionaCartella(cartella)) return false;
    const engine::Record& b = *buffer_;
    if (principale) principale->Tipo = GetTextField(b, cc::Tipo);
    if (prezzi) {
        // The currency is read first because each amount below is read according to it.
        prezzi->Valuta = dbkit::isEuro(GetTextField(b, cc::Valuta)) ? "E" : "";
        prezzi->Preventivo = GetFloatField(b, cc::Preventivo, prezzi->Valuta);
        prezzi->PrevConv = GetFloatField(b, cc::PrevConv, prezzi->Valuta);
        prezzi->Acconti = GetFloatField(b, cc::Acconti, prezzi->Valuta);
        prezzi->CureFatte = GetFloatField(b, cc::CureFatte, prezzi->Valuta);
        prezzi->ScontoImporto = GetFloatField(b, cc::ScontoImporto, prezzi->Valuta);
        prezzi->Sconto = GetShortField(b, cc::Sconto);
        prezzi->Clin_Scad = GetShortField(b, cc::ClinScad);
    }
    if (principale) {
        principale->Anam1 = GetShortField(b, cc::Anam1);
        // The four anamnesis values lie in consecutive fields, 11 to 14, counted from Anam1.
        principale->Anam2 = GetShortField(b, cc::Anam1 + 1);
        principale->Anam3 = GetShortField(b, cc::Anam1 + 2);
        principale->Anam4 = GetShortField(b, cc::Anam1 + 3);
        principale->NoteAnamnesi = GetTextField(b, cc::NoteAnamnesi);
        principale->Mancanti = GetTextField(b, cc::Mancanti);
        principale->Disattiva = GetShortField(b, cc::Disattiva);
    }
    if (note) {
        std::string bytes;
        if (!CaricaMemo(bytes, cc::NoteCliniche, cursore_, &b)) {
            rtf::resetDocument(*note);
            return true; // the folder itself was loaded; the failure has been reported
        }
        // An empty memo must clear the document too, or it would go on showing the notes of the
        // folder loaded before.
        if (bytes.empty())
            rtf::resetDocument(*note);
        else
            rtf::load(bytes, *note);
    }
    return true;
}

// The row is read again just before the write, so fields not put here go back as the table holds
// them now. Amounts are written as they stand, with no conversion: they must already be in the
// currency of prezzi.Valuta.
bool DatabaseCartelle::SalvaPrezzi(TPrezziStruct& prezzi, short cartella)
{
    if (!PosizionaCartella(cartella)) return false;
    engine::Record& b = *buffer_;
    engine::Result r = b.putDouble(cc::Preventivo, prezzi.Preventivo);
    if (r == rc::Ok) r = b.putDouble(cc::PrevConv, prezzi.PrevConv);
    if (r == rc::Ok) r = b.putDouble(cc::Acconti, prezzi.Acconti);
    if (r == rc::Ok) r = b.putDouble(cc::CureFatte, prezzi.CureFatte);
    if (r == rc::Ok) r = b.putInt(cc::Sconto, prezzi.Sconto);
    if (r == rc::Ok) r = b.putDouble(cc::ScontoImporto, prezzi.ScontoImporto);
    if (r == rc::Ok) r = b.putInt(cc::ClinScad, prezzi.Clin_Scad);
    if (r == rc::Ok) r = b.putString(cc::Valuta, dbkit::isEuro(prezzi.Valuta) ? "E" : "");
    if (r == rc::Ok) r = (*cursore_)->modify(b, true);
    if (ChkRslt(r, "Modify prezzi") != rc::Ok) return false;
    prezzi.Cambiato = false; // only what reached the table counts as saved
    return true;
}

bool DatabaseCartelle::SalvaAcconti(const TPrezziStruct& prezzi, short cartella)
{
    if (!PosizionaCartella(cartella)) return false;
    engine::Record& b = *buffer_;
    engine::Result r = b.putDouble(cc::Acconti, prezzi.Acconti);
    // With any other Clin_Scad the treatments amount just read by PosizionaCartella goes back
    // unchanged.
    if (r == rc::Ok && prezzi.Clin_Scad == 1) r = b.putDouble(cc::CureFatte, prezzi.CureFatte);
    if (r == rc::Ok) r = (*cursore_)->modify(b, true);
    return ChkRslt(r, "Modify prezzi") == rc::Ok;
}

bool DatabaseCartelle::SalvaNoteCliniche(const QTextDocument& note, short cartella)
{
    return ScriviNoteCliniche(rtf::write(note), cartella);
}

// `note` is emptied first, so a missing folder does not leave the text of an earlier call.
bool DatabaseCartelle::LeggiNoteCliniche(std::string& note, short cartella)
{
    note.clear();
    if (!PosizionaCartella(cartella)) return false;
    std::unique_ptr<engine::Blob> blob;
    if (ChkRslt((*cursore_)->openBlob(cc::NoteCliniche, engine::BlobMode::ReadOnly, &blob), "OpenBlob"))
        return false;
    std::int64_t size = 0;
    if (ChkRslt(blob->size(&size), "GetBlobSize")) return false;
    if (size > 0 && ChkRslt(blob->read(0, size, &note), "GetBlob")) return false;
    // Zero bytes at the end are dropped, so "abc" followed by two of them gives "abc"; those
    // inside the text stay.
    while (!note.empty() && note.back() == '\0')
        note.pop_back();
    return true;
}

// The memo is written through the cursor, on its current row, so the positioning must succeed
// first; the other fields are not touched.
bool DatabaseCartelle::ScriviNoteCliniche(std::string_view note, short cartella)
{
    if (!PosizionaCartella(cartella)) return false;
    return SaveBlob(note, cc::NoteCliniche, **cursore_) == rc::Ok;
}

// The null test comes first, so a call without data does not move the cursor or the buffer.
bool DatabaseCartelle::SalvaAnamnesi(const TPrincipaleRec* principale, short cartella)
{
    if (!principale || !PosizionaCartella(cartella)) return false;
    engine::Record& b = *buffer_;
    engine::Result r = b.putInt(cc::Anam1, principale->Anam1);
    if (r == rc::Ok) r = b.putInt(cc::Anam1 + 1, principale->Anam2);
    if (r == rc::Ok) r = b.putInt(cc::Anam1 + 2, principale->Anam3);
    if (r == rc::Ok) r = b.putInt(cc::Anam1 + 3, principale->Anam4);
    if (r == rc::Ok) r = b.putString(cc::NoteAnamnesi, principale->NoteAnamnesi);
    if (r == rc::Ok) r = b.putString(cc::Mancanti, principale->Mancanti);
    if (r == rc::Ok) r = (*cursore_)->modify(b, true);
    return ChkRslt(r, "Modify") == rc::Ok;
}

// The whole buffer is written, so any other change waiting in it is saved together with the chart.
bool DatabaseCartelle::SetGrafico(const std::string& nome)
{
    if (!legato()) return false;
    engine::Result r = buffer_->putString(cc::Grafico, nome);
    if (r == rc::Ok) r = (*cursore_)->modify(*buffer_, true);
    return ChkRslt(r, "Modify") == rc::Ok;
}

void DatabaseCartelle::GetGrafico(std::string& nome) const
{
    nome = buffer_ ? GetTextField(*buffer_, cc::Grafico) : std::string{};
    if (!nome.empty()) return;
    if (dbkit::CFileIni* ini = dbkit::cFileIni()) {
        profile::IniFile grafici(path::toNative(ini->GetFileIni(dbkit::e_sec_type::Grafici)));
        nome = grafici.readString("DeskTop", "Grafico clinica", kGraficoPredefinito);
    }
    // Covers both missing settings and a setting that is present but empty.
    if (nome.empty()) nome = kGraficoPredefinito;
}

void DatabaseCartelle::GetPrezziairo(std::string& nome) const
{
    nome = buffer_ ? GetTextField(*buffer_, cc::Prezziario) : std::string{};
}

// The source cursor stays on the source row while a clone goes to the target, because the notes
// are copied between two current rows. If that last copy fails, the target row has already been
// overwritten.
bool DatabaseCartelle::DuplicaCartella(short cartella, short nuova)
{
    if (!legato() || cartella == nuova) return false;
    Cursore clone;
    if ((*cursore_)->clone(&clone) != rc::Ok) return false;
    if (!PosizionaCartella(cartella)) return false;
    engine::Record copia = *buffer_;
    // Only the number changes, so the copy carries the target's full key and serves both to find
    // that row and to replace it.
    engine::Result r = copia.putInt(cc::Numero, nuova);
    engine::Record destinazione = clone->makeRecord();
    if (r == rc::Ok) r = clone->setToKey(engine::KeySearch::Exact, 2, copia);
    if (ChkRslt(r, "Set Cartella")) return false;
    // Read only to put the clone on the target row; its old content is not used.
    if (clone->next(&destinazione) != rc::Ok) return false;
    if (ChkRslt(clone->modify(copia, true), "duplica cartella")) return false;
    return CopiaBlob(**cursore_, *clone, cc::NoteCliniche);
}

// `campi` says how many key fields of the buffer bound the deletion: 1 takes all of a patient's
// folders, 2 a single folder. The range stays on the cursor afterwards, so a new listing starts
// with Cerca.
bool DatabaseCartelle::cancellaRange(int campi)
{
    engine::Cursor& c = **cursore_;
    // Without its range the walk would reach other rows: nothing is deleted.
    if (ChkRslt(c.setRange(buffer_, campi, true, buffer_, campi, true), "Range cartel")) return false;
    return ChkRslt(c.removeRange(), "Delete") == rc::Ok;
}

// Works on the code passed in and leaves codice_ alone, but overwrites the code in the buffer.
bool DatabaseCartelle::Cancella(short codice)
{
    if (!legato()) return false;
    engine::Engine::idle();
    if (ChkRslt(buffer_->putInt(cc::Codice, codice), "Range cartel")) return false;
    return cancellaRange(1);
}

bool DatabaseCartelle::CancellaCartella(short codice, short cartella)
{
    if (!legato()) return false;
    engine::Engine::idle();
    engine::Result r = buffer_->putInt(cc::Codice, codice);
    if (r == rc::Ok) r = buffer_->putInt(cc::Numero, cartella);
    if (ChkRslt(r, "Range cartel")) return false;
    return cancellaRange(2);
}

// Both cursors must already stand on their rows. The target is opened only after the source has
// been read whole, so a failed read leaves the target's memo intact.
bool CopiaBlob(engine::Cursor& origine, engine::Cursor& destinazione, int campo)
{
    std::unique_ptr<engine::Blob> blob;
    if (ChkRslt(origine.openBlob(campo, engine::BlobMode::ReadOnly, &blob), "OpenBlob")) return false;
    std::int64_t size = 0;
    if (ChkRslt(blob->size(&size), "GetBlobSize")) return false;
    std::string bytes;
    if (size > 0 && ChkRslt(blob->read(0, size, &bytes), "GetBlob")) return false;
    blob->free();
    // An empty source empties the target: a copy never keeps the target's old notes.
    std::unique_ptr<engine::Blob> dest;
    if (ChkRslt(destinazione.openBlob(campo, engine::BlobMode::ReadWrite, &dest), "PutBlob")) return false;
    // Emptied before writing because a shorter text would otherwise keep the old tail: 10 bytes
    // over 40 would leave 30 of the old ones.
    engine::Result r = dest->resize(0);
    if (!r) r = dest->write(0, bytes);
    if (ChkRslt(r, "PutBlob")) return false;
    dest->free();
    (void)destinazione.releaseLock(); // the row's lock when one was held (NotLocked otherwise)
    return true;
}

} // namespace clinora::core
