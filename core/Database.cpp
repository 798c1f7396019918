// The accessor of the clinical entries table (see Database.h).
#include "core/Database.h"

#include "core/TestiPaziente.h"
#include "dbkit/ChkRslt.h"
#include "dbkit/Money.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Ui.h"

namespace clinora::core {

using dbkit::ChkRslt;
namespace rc = engine::rc;
namespace cl = campoClinica;

std::int16_t EtaAllaData(const dbkit::TData& data, const dbkit::TData& nascita)
{
    if (!data.isValid() || !nascita.isValid()) return 0;
    return static_cast<std::int16_t>(AnniCompiuti(nascita, data));
}

std::int16_t EtaAllaData(std::string_view data, std::string_view nascita)
{
    dbkit::EngineDate d = 0, n = 0;
    if (dbkit::FormatPutDate(d, data) || dbkit::FormatPutDate(n, nascita)) return 0;
    return EtaAllaData(dbkit::TData::fromEngineDate(d), dbkit::TData::fromEngineDate(n));
}

void Database::SetDB(Cursore* cursore, engine::Record* buffer)
{
    cursore_ = cursore;
    buffer_ = buffer;
}

bool Database::Cerca(short codice, short cartella)
{
    engine::Engine::idle();
    codice_ = codice;
    if (!legato()) return false;
    engine::Record& b = *buffer_;
    b.putInt(cl::Codice, codice);
    int campi = 1;
    if (cartella >= 0) {
        cartella_ = cartella;
        b.putInt(cl::Cartella, cartella);
        campi = 2;
    }
    return ChkRslt((*cursore_)->setRange(&b, campi, true, &b, campi, true), "Range clinic") == rc::Ok;
}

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
    rec->Convenzione = (b.getBool(cl::Convenzione, &conv, &blank) == rc::Ok && !blank && conv) ? 1 : 0;
    rec->Note = GetTextField(b, cl::Note);
    return true;
}

void Database::scriviCampi(const TClinicaRec& rec)
{
    engine::Record& b = *buffer_;
    b.putString(cl::Descrizione, rec.Descrizione);
    b.putInt(cl::Fatto, rec.Fatto);
    b.putDouble(cl::Prezzo, rec.Prezzo);
    PutDateField(b, cl::Data, rec.Data);
    if (rec.DataFatto.empty())
        b.putBlank(cl::DataFatto);
    else
        PutDateField(b, cl::DataFatto, rec.DataFatto);
    b.putString(cl::Dottore, rec.Dottore);
    b.putString(cl::Tempo, rec.Tempo);
    b.putInt(cl::Colore, rec.Colore);
    b.putInt(cl::Link, rec.Link);
    b.putString(cl::Tipo, rec.Tipo);
    b.putInt(cl::Stato, rec.Stato);
    b.putBool(cl::Convenzione, rec.Convenzione != 0);
    b.putString(cl::Valuta, dbkit::isEuro(rec.Valuta) ? "E" : "");
    b.putString(cl::Note, rec.Note);
}

bool Database::NuovoRecord(TClinicaRec* rec, std::uint32_t etaSesso)
{
    if (!rec || !legato()) return false;
    engine::Cursor& c = **cursore_;
    engine::Record& b = *buffer_;
    c.init(&b); // a new row never inherits what the buffer held of another row
    b.putInt(cl::Codice, codice_);
    b.putInt(cl::Cartella, cartella_);
    b.putString(cl::Dente, rec->Dente);
    b.putString(cl::Terapia, rec->Terapia);
    b.putBlank(cl::Auto);
    b.putInt(cl::Progressivo, rec->Progressivo);
    scriviCampi(*rec);
    b.putInt(cl::Eta, static_cast<std::int16_t>(etaSesso & 0xFFFFu));
    b.putString(cl::Sesso, (etaSesso >> 16) == 0 ? "M" : "F");
    if (ChkRslt(c.append(b), "Append Clinic")) return false;
    if (c.getRecord(&b) == rc::Ok) rec->Auto = GetAutoIncField(b, cl::Auto);
    return true;
}

bool Database::CercaRecord(const TClinicaRec* rec)
{
    if (!rec || !legato()) return false;
    engine::Record& b = *buffer_;
    b.putInt(cl::Codice, codice_);
    b.putInt(cl::Cartella, cartella_);
    b.putString(cl::Dente, rec->Dente);
    b.putString(cl::Terapia, rec->Terapia);
    b.putInt(cl::Auto, rec->Auto);
    engine::Cursor& c = **cursore_;
    return c.setToKey(engine::KeySearch::Exact, 5, b) == rc::Ok && c.next(&b) == rc::Ok;
}

bool Database::ModificaRecord(const TClinicaRec* rec)
{
    if (!rec) return false;
    if (!CercaRecord(rec)) {
        ui::messageBox("Impossibile individuare record clinico", rec->Descrizione, ui::Icon::Information);
        return false;
    }
    scriviCampi(*rec);
    return ChkRslt((*cursore_)->modify(*buffer_, true), "Modify") == rc::Ok;
}

bool Database::CancellaRecord(const TClinicaRec* rec)
{
    return CercaRecord(rec) && (*cursore_)->remove() == rc::Ok;
}

bool Database::ModificaEtaSesso(const TClinicaRec* rec, std::string_view sesso, std::string_view nascita)
{
    if (!CercaRecord(rec)) return false;
    engine::Record& b = *buffer_;
    std::int32_t giorno = 0;
    bool blank = true;
    if (b.getDate(cl::Data, &giorno, &blank) == rc::Ok && !blank) {
        dbkit::EngineDate n = 0;
        const dbkit::TData nato =
            dbkit::FormatPutDate(n, nascita) ? dbkit::TData{} : dbkit::TData::fromEngineDate(n);
        b.putInt(cl::Eta, EtaAllaData(dbkit::TData::fromEngineDate(giorno), nato));
    }
    b.putString(cl::Sesso, sesso);
    return ChkRslt((*cursore_)->modify(b, true), "Modify") == rc::Ok;
}

bool Database::cancellaTutto()
{
    engine::Cursor& c = **cursore_;
    while (c.next(buffer_) == rc::Ok)
        if (ChkRslt(c.remove(), "Delete")) return false;
    return true;
}

bool Database::Cancella(short codice)
{
    if (!legato()) return false;
    buffer_->putInt(cl::Codice, codice);
    // Without its range the walk would reach other patients' rows: nothing is deleted.
    if (ChkRslt((*cursore_)->setRange(buffer_, 1, true, buffer_, 1, true), "Range clinic")) return false;
    return cancellaTutto();
}

bool Database::CancellaCartella(short codice, short cartella)
{
    if (!Cerca(codice, cartella)) return false;
    return cancellaTutto();
}

bool Database::DuplicaCartella(short codice, short cartella, short nuova)
{
    if (!legato() || cartella == nuova) return false;
    Cursore clone;
    if ((*cursore_)->clone(&clone) != rc::Ok) return false;
    if (!Cerca(codice, cartella)) return false;
    engine::Cursor& c = **cursore_;
    while (c.next(buffer_) == rc::Ok) {
        engine::Record copia = *buffer_;
        copia.putInt(cl::Cartella, nuova);
        copia.putBlank(cl::Auto);
        if (ChkRslt(clone->append(copia), "Append Clinica")) return false;
    }
    return true;
}

} // namespace clinora::core
