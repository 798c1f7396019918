// Fields of an agenda row (see CampiRiga.h).
#include "agenda/CampiRiga.h"

#include "agenda/TabellaAgenda.h"
#include "platform/engine/Blob.h"
#include "platform/text/Text.h"
#include "platform/ui/Ui.h"

#include <memory>

namespace clinora::agenda::campi {

using engine::Record;
using engine::Result;
namespace rc = engine::rc;
namespace cf = campoAgenda;

// The conversion and its error box live together here, so on false the caller only has to stop:
// the user has already been told which text was refused. The same contract holds for convertiOra.
bool convertiData(std::string_view testo, dbkit::EngineDate* data)
{
    if (TestoInData(data, testo) == rc::Ok) return true;
    ui::messageBox("La data \"" + std::string(testo) + "\" non è valida: l'operazione non è stata eseguita.",
                   "Errore", ui::Icon::Error, ui::Buttons::Ok);
    return false;
}

bool convertiOra(std::string_view testo, OraMotore* ora)
{
    if (TestoInOra(ora, testo) == rc::Ok) return true;
    ui::messageBox("L'ora \"" + std::string(testo) + "\" non è valida: l'operazione non è stata eseguita.",
                   "Errore", ui::Icon::Error, ui::Buttons::Ok);
    return false;
}

std::string testo(const Record& r, int campo)
{
    std::string s;
    [[maybe_unused]] const Result esito = r.getString(campo, &s); // a blank field reads as empty
    return s;
}

std::int32_t intero(const Record& r, int campo)
{
    std::int32_t v = 0;
    [[maybe_unused]] const Result esito = r.getInt(campo, &v); // a blank field reads as 0
    return v;
}

bool vuoto(std::string_view s)
{
    return text::trim(s).empty();
}

void riempi(const Record& riga, TAppuntamentoRec* rec)
{
    rec->Testo = testo(riga, cf::Appunt);
    rec->Colore = intero(riga, cf::Colore);
    // The field is read as 32 bits and narrowed to the 16 bits of the record.
    rec->Tempo = static_cast<std::int16_t>(intero(riga, cf::Tempo));
    rec->Badge = testo(riga, cf::Badge);
    rec->Stato = testo(riga, cf::Stato);
    // Only the heading is made here, from the view of the note that the row gives; leggiNota is
    // the way to the whole text.
    rec->Nota = IntestazioneNota(riga.textView(cf::Note));
}

std::string notaGrezza(engine::Cursor& c, const Record& riga)
{
    std::string byte;
    // Any result but Ok leads to the BLOB handle, not only the one for a note too big for the row.
    if (riga.getBytes(cf::Note, &byte) == rc::Ok) return byte;
    std::unique_ptr<engine::Blob> blob;
    if (ErroreMotore(c.openBlob(cf::Note, engine::BlobMode::ReadOnly, &blob), "Open Blob") != rc::Ok)
        return {};
    std::int64_t dimensione = 0;
    // A size of 0 skips the read. When the size or the read fails the buffer is emptied, so part
    // of a note is never taken for the whole.
    if (ErroreMotore(blob->size(&dimensione), "GetBlob") != rc::Ok ||
        (dimensione > 0 && ErroreMotore(blob->read(0, dimensione, &byte), "GetBlob") != rc::Ok))
        byte.clear();
    return byte;
}

void leggiNota(engine::Cursor& c, const Record& riga, std::string* nota)
{
    std::string byte = notaGrezza(c, riga);
    // Cut at the first NUL: the four stored bytes "abc" plus NUL give "abc", and whatever follows
    // the NUL is dropped. Bytes without a NUL are kept whole.
    if (const std::size_t nul = byte.find('\0'); nul != std::string::npos) byte.resize(nul);
    *nota = std::move(byte);
}

} // namespace clinora::agenda::campi
