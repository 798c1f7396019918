// The accessor of the clinical entries table (see Database.h).
#include "core/Database.h"

#include "core/TestiPaziente.h"
#include "dbkit/ChkRslt.h"
#include "dbkit/Money.h"
#include "dbkit/RaccoltaErrori.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Ui.h"

namespace clinora::core {

using dbkit::ChkRslt;
namespace rc = engine::rc;
namespace cl = campoClinica;

namespace {
constexpr int kPrimaLettura = 32; // rows of the first read of a walk
} // namespace

// Both dates must be valid, and the 0 returned otherwise looks the same as the age of a patient
// under one year old.
std::int16_t EtaAllaData(const dbkit::TData& data, const dbkit::TData& nascita)
{
    if (!data.isValid() || !nascita.isValid()) return 0;
    return static_cast<std::int16_t>(AnniCompiuti(nascita, data));
}

std::int16_t EtaAllaData(std::string_view data, std::string_view nascita)
{
    dbkit::EngineDate d = 0, n = 0;
    // FormatPutDate returns non-zero when a text makes no date, so one unreadable text is enough
    // to give 0.
    if (dbkit::FormatPutDate(d, data) || dbkit::FormatPutDate(n, nascita)) return 0;
    return EtaAllaData(dbkit::TData::fromEngineDate(d), dbkit::TData::fromEngineDate(n));
}

// Only the pointers are kept, so cursor and buffer must outlive their use here. legato() looks
// through cursore_ at each call. The patient and folder of the last search stay as they were.
void Database::SetDB(Cursore* cursore, engine::Record* buffer)
{
    cursore_ = cursore;
    buffer_ = buffer;
}

// Besides setting the range, this fixes the patient and folder that NuovoRecord and CercaRecord
// put in their keys, so it comes before them. codice_ changes even when the call then fails, while
// a negative cartella leaves cartella_ at its earlier value.
bool Database::Cerca(short codice, short cartella)
{
    engine::Engine::idle();
    codice_ = codice;
    if (!legato()) return false;
    engine::Record& b = *buffer_;
    engine::Result r = b.putInt(cl::Codice, codice);
    int campi = 1;
    if (cartella >= 0) {
        cartella_ = cartella;
        if (r == rc::Ok) r = b.putInt(cl::Cartella, cartella);
        campi = 2;
    }
    // The same record serves as both ends, each inclusive, so the range holds just the rows whose
    // first `campi` key fields equal it: 1 for the whole patient, 2 for one folder.
    if (r == rc::Ok) r = (*cursore_)->setRange(&b, campi, true, &b, campi, true);
    // The walk reads the patient's entries whole: a folder's usual rows come in one read.
    if (r == rc::Ok) r = (*cursore_)->setFirstBatch(kPrimaLettura);
    return ChkRslt(r, "Range clinic") == rc::Ok;
}

// Called repeatedly after Cerca to walk the range. False means that no row was read, and `rec` is
// then left cleared. A null `rec` still moves the cursor forward and fills the buffer.
bool Database::IsCliente(TClinicaRec* rec, std::string_view tipo)
{
    if (rec) rec->Pulisci();
    if (!legato() || (*cursore_)->next(buffer_) != rc::Ok) return false;
    if (!rec) return true;
    const engine::Record& b = *buffer_;
    rec->Dente = GetTextField(b, cl::Dente);
    rec->Terapia = GetTextField(b, cl::Terapia);
    rec->Auto = GetAutoIncField(b, cl::Auto);
    rec->Progressivo = GetShortField(b, cl::Progressivo);
    rec->Descrizione = GetTextField(b, cl::Descrizione);
    rec->Fatto = GetShortField(b, cl::Fatto);
    rec->Valuta = GetTextField(b, cl::Valuta);
    // The price is read with the row's currency, so Valuta has to be filled first.
    rec->Prezzo = GetFloatField(b, cl::Prezzo, rec->Valuta);
    GetDateField(b, cl::Data, rec->Data);
    GetDateField(b, cl::DataFatto, rec->DataFatto);
    rec->Dottore = GetTextField(b, cl::Dottore);
    rec->Tempo = GetTextField(b, cl::Tempo);
    rec->Colore = GetInt32Field(b, cl::Colore);
    rec->Link = GetShortField(b, cl::Link);
    rec->Tipo = b.isBlank(cl::Tipo) ? std::string(tipo) : GetTextField(b, cl::Tipo);
    rec->Stato = GetShortField(b, cl::Stato);
    bool conv = false, blank = true;
    // A blank or unreadable field counts as 0; only a stored true gives 1.
    rec->Convenzione = (b.getBool(cl::Convenzione, &conv, &blank) == rc::Ok && !blank && conv) ? 1 : 0;
    rec->Note = GetTextField(b, cl::Note);
    return true;
}

// Fills the shared buffer without writing to the table. The key fields, Progressivo, Eta and Sesso
// are not touched, so a rewritten row keeps the values CercaRecord read for them.
engine::Result Database::scriviCampi(const TClinicaRec& rec)
{
    engine::Record& b = *buffer_;
    engine::Result r = b.putString(cl::Descrizione, rec.Descrizione);
    if (r == rc::Ok) r = b.putInt(cl::Fatto, rec.Fatto);
    if (r == rc::Ok) r = b.putDouble(cl::Prezzo, rec.Prezzo);
    PutDateField(b, cl::Data, rec.Data);
    // On a rewrite the buffer still holds the old row: without the blank, an entry set back to not
    // done would keep its former date.
    if (r == rc::Ok && rec.DataFatto.empty()) r = b.putBlank(cl::DataFatto);
    if (!rec.DataFatto.empty()) PutDateField(b, cl::DataFatto, rec.DataFatto);
    if (r == rc::Ok) r = b.putString(cl::Dottore, rec.Dottore);
    if (r == rc::Ok) r = b.putString(cl::Tempo, rec.Tempo);
    if (r == rc::Ok) r = b.putInt(cl::Colore, rec.Colore);
    if (r == rc::Ok) r = b.putInt(cl::Link, rec.Link);
    if (r == rc::Ok) r = b.putString(cl::Tipo, rec.Tipo);
    if (r == rc::Ok) r = b.putInt(cl::Stato, rec.Stato);
    if (r == rc::Ok) r = b.putBool(cl::Convenzione, rec.Convenzione != 0);
    if (r == rc::Ok) r = b.putString(cl::Valuta, dbkit::isEuro(rec.Valuta) ? "E" : "");
    if (r == rc::Ok) r = b.putString(cl::Note, rec.Note);
    return r;
}

bool Database::NuovoRecord(TClinicaRec* rec, std::uint32_t etaSesso)
{
    if (!rec || !legato()) return false;
    engine::Cursor& c = **cursore_;
    engine::Record& b = *buffer_;
    engine::Result r = c.init(&b); // a new row never inherits what the buffer held of another row
    if (r == rc::Ok) r = b.putInt(cl::Codice, codice_);
    if (r == rc::Ok) r = b.putInt(cl::Cartella, cartella_);
    if (r == rc::Ok) r = b.putString(cl::Dente, rec->Dente);
    if (r == rc::Ok) r = b.putString(cl::Terapia, rec->Terapia);
    // Left blank so that the engine assigns the number, which is read back after the append.
    if (r == rc::Ok) r = b.putBlank(cl::Auto);
    if (r == rc::Ok) r = b.putInt(cl::Progressivo, rec->Progressivo);
    if (r == rc::Ok) r = scriviCampi(*rec);
    // For a woman of 34 EtaSesso gives 0x10022: the low 16 bits are 34, and the high part, 1,
    // selects "F".
    if (r == rc::Ok) r = b.putInt(cl::Eta, static_cast<std::int16_t>(etaSesso & 0xFFFFu));
    if (r == rc::Ok) r = b.putString(cl::Sesso, (etaSesso >> 16) == 0 ? "M" : "F");
    if (r == rc::Ok) r = c.append(b);
    if (ChkRslt(r, "Append Clinic")) return false;
    // The row is already in the table here, so a failed reread still returns true and leaves
    // rec->Auto as the caller passed it.
    if (c.getRecord(&b) == rc::Ok) rec->Auto = GetAutoIncField(b, cl::Auto);
    return true;
}

// Patient and folder come from the last Cerca, not from `rec`, and rec->Auto must be the number of
// a stored row. On success the buffer holds the whole row, which ModificaRecord and
// ModificaEtaSesso then alter and write back.
bool Database::CercaRecord(const TClinicaRec* rec)
{
    if (!rec || !legato()) return false;
    engine::Record& b = *buffer_;
    engine::Cursor& c = **cursore_;
    // The five puts build the key in the buffer; setToKey finds the exact match, and next reads
    // that row over the key.
    return b.putInt(cl::Codice, codice_) == rc::Ok && b.putInt(cl::Cartella, cartella_) == rc::Ok &&
           b.putString(cl::Dente, rec->Dente) == rc::Ok && b.putString(cl::Terapia, rec->Terapia) == rc::Ok &&
           b.putInt(cl::Auto, rec->Auto) == rc::Ok && c.setToKey(engine::KeySearch::Exact, 5, b) == rc::Ok &&
           c.next(&b) == rc::Ok;
}

bool Database::ModificaRecord(const TClinicaRec* rec)
{
    if (!rec) return false;
    if (!CercaRecord(rec)) {
        // within a save it becomes part of the save's message
        dbkit::Segnala("Impossibile individuare record clinico", rec->Descrizione, ui::Icon::Information);
        return false;
    }
    engine::Result r = scriviCampi(*rec);
    if (r == rc::Ok) r = (*cursore_)->modify(*buffer_, true);
    return ChkRslt(r, "Modify") == rc::Ok;
}

// A null `rec` or a row not found gives false without a message, unlike ModificaRecord.
bool Database::CancellaRecord(const TClinicaRec* rec)
{
    return CercaRecord(rec) && (*cursore_)->remove() == rc::Ok;
}

// The age is the one on the entry's own date, not today's: born 10 June 1980, an entry of 9 June
// 2020 gets 39. A row without a date keeps its age but still takes the new sex.
bool Database::ModificaEtaSesso(const TClinicaRec* rec, std::string_view sesso, std::string_view nascita)
{
    if (!CercaRecord(rec)) return false;
    engine::Record& b = *buffer_;
    std::int32_t giorno = 0;
    bool blank = true;
    engine::Result r = rc::Ok;
    if (b.getDate(cl::Data, &giorno, &blank) == rc::Ok && !blank) {
        dbkit::EngineDate n = 0;
        const dbkit::TData nato =
            dbkit::FormatPutDate(n, nascita) ? dbkit::TData{} : dbkit::TData::fromEngineDate(n);
        r = b.putInt(cl::Eta, EtaAllaData(dbkit::TData::fromEngineDate(giorno), nato));
    }
    if (r == rc::Ok) r = b.putString(cl::Sesso, sesso);
    if (r == rc::Ok) r = (*cursore_)->modify(b, true);
    return ChkRslt(r, "Modify") == rc::Ok;
}

// Removes whatever the cursor's current range covers, so the caller must have set that range
// successfully just before.
bool Database::cancellaTutto()
{
    return ChkRslt((*cursore_)->removeRange(), "Delete") == rc::Ok;
}

// Sets its own one-field range instead of calling Cerca, so codice_ and cartella_ keep their
// values.
bool Database::Cancella(short codice)
{
    if (!legato()) return false;
    engine::Result r = buffer_->putInt(cl::Codice, codice);
    // Without its range the walk would reach other patients' rows: nothing is deleted.
    if (r == rc::Ok) r = (*cursore_)->setRange(buffer_, 1, true, buffer_, 1, true);
    if (ChkRslt(r, "Range clinic")) return false;
    return cancellaTutto();
}

// `cartella` must be 0 or more, because Cerca takes a negative one as the patient's whole set of
// rows. The accessor stays on this patient and folder afterwards.
bool Database::CancellaCartella(short codice, short cartella)
{
    if (!Cerca(codice, cartella)) return false;
    return cancellaTutto();
}

bool Database::DuplicaCartella(short codice, short cartella, short nuova)
{
    // With equal numbers the copies would fall inside the range being walked.
    if (!legato() || cartella == nuova) return false;
    Cursore clone;
    // Appends go through a second cursor, so the walk on the archive's cursor keeps its place.
    if ((*cursore_)->clone(&clone) != rc::Ok) return false;
    if (!Cerca(codice, cartella)) return false;
    engine::Cursor& c = **cursore_;
    while (c.next(buffer_) == rc::Ok) {
        engine::Record copia = *buffer_;
        engine::Result r = copia.putInt(cl::Cartella, nuova);
        // Each copy gets a number of its own; the other fields, age and sex included, are carried
        // over as read.
        if (r == rc::Ok) r = copia.putBlank(cl::Auto);
        if (r == rc::Ok) r = clone->append(copia);
        // The first failed append ends the copy, and this method does not take back the rows
        // already appended to `nuova`.
        if (ChkRslt(r, "Append Clinica")) return false;
    }
    return true;
}

} // namespace clinora::core
