// The photo window's logic: the patient's row, the placement, the packed bitmaps and the write on OK.
#include "imaging/acquire/FotoPaziente.h"

#include "imaging/acquire/TwainProxy.h"
#include "platform/registry/Registry.h"

#include <QFile>

#include <cstdint>

namespace clinora::imaging {

namespace {

namespace rc = engine::rc;

// Apri looks this column up by name, then uses its number to choose an index and to check that the
// row it lands on has the right code.
constexpr const char* kCampoCodice = "Codice Cliente";

} // namespace

PosizioneFoto LeggiPosizioneFoto()
{
    // Every value starts out absent, so a missing key gives an empty placement and the caller can
    // tell "never stored" from a stored zero.
    PosizioneFoto p;
    const registry::Registry reg(registry::Hive::CurrentUser);
    if (!reg.openKey(kChiaveFotoDlg)) return p;
    // One guard for all: the first missing value ends the reading, what came before stays.
    if (!(p.top = reg.readInt(kChiaveFotoDlg, "Top"))) return p;
    // The test is on the optional, not on the number: a stored Left of 0 counts as present and the
    // reading goes on to Width.
    if (!(p.left = reg.readInt(kChiaveFotoDlg, "Left"))) return p;
    if (!(p.width = reg.readInt(kChiaveFotoDlg, "Width"))) return p;
    if (!(p.height = reg.readInt(kChiaveFotoDlg, "Height"))) return p;
    // Any non-zero number means true. When it is missing, the four numbers already read are still
    // returned.
    if (const std::optional<int> m = reg.readInt(kChiaveFotoDlg, "InitMax")) p.initMax = *m != 0;
    return p;
}

void ScriviPosizioneFoto(int top, int left, int width, int height, bool initMax)
{
    // Same key and value names as LeggiPosizioneFoto, with the flag stored as 0 or 1. The two must
    // change together, since a renamed value would stop the reader at that point.
    registry::Registry reg(registry::Hive::CurrentUser);
    // A hive that cannot be written only loses the placement.
    if (!reg.createKey(kChiaveFotoDlg)) return;
    (void)reg.writeInt(kChiaveFotoDlg, "Top", top);
    (void)reg.writeInt(kChiaveFotoDlg, "Left", left);
    (void)reg.writeInt(kChiaveFotoDlg, "Width", width);
    (void)reg.writeInt(kChiaveFotoDlg, "Height", height);
    (void)reg.writeInt(kChiaveFotoDlg, "InitMax", initMax ? 1 : 0);
}

// Finds the row by index, or failing that by a walk, and leaves cursor_ standing on it for Salva.
// Every failure drops the cursor, so a later Salva with a new picture is refused instead of
// writing to some other row.
bool FotoPaziente::Apri(engine::Session& session, std::string_view tablePath, std::string_view blobField,
                        int codice)
{
    cursor_.reset();
    campo_ = std::string(blobField);
    if (const engine::Result r = session.openTable(tablePath, &cursor_)) {
        errore_ = engine::message(r);
        cursor_.reset();
        return false;
    }
    engine::Record key = cursor_->makeRecord();
    const int campoCodice = key.fieldNumber(kCampoCodice);
    // Both numbers are checked together below: zero or less means the table has no such field, and
    // the code field is named first when both are missing.
    numeroCampo_ = key.fieldNumber(campo_);
    if (campoCodice <= 0 || numeroCampo_ <= 0) {
        errore_ = "L'archivio dei pazienti non ha il campo " +
                  std::string(campoCodice <= 0 ? kCampoCodice : campo_) + ".";
        cursor_.reset();
        return false;
    }
    // Field numbers count from 1 and the vector from 0: field 3 is described by fields()[2]. The
    // check above keeps the index from going negative.
    const engine::FieldDesc& f = cursor_->fields()[static_cast<std::size_t>(numeroCampo_ - 1)];
    if (f.type != engine::FieldType::Graphic && f.type != engine::FieldType::Memo) {
        errore_ = "Il campo " + campo_ + " non può contenere una foto.";
        cursor_.reset();
        return false;
    }
    // Remembered for metti, which passes it to storedForm so that the bytes suit a Graphic or a
    // Memo field.
    grafico_ = f.type == engine::FieldType::Graphic;

    // An index led by the code finds the row at once; without one the rows are walked.
    bool trovato = false;
    // Only the first index that begins with the code is tried: past the `continue`, every path
    // leaves the loop.
    for (const engine::IndexDesc& i : cursor_->indexes()) {
        if (i.fields.empty() || i.fields.front() != campoCodice) continue;
        if (cursor_->switchIndex(i.id) != rc::Ok) break;
        if (key.putInt(campoCodice, codice) != rc::Ok) break;
        // The key is matched on its first field alone, so an index with further fields after the
        // code serves too. setToKey only positions; next() steps onto the row.
        trovato = cursor_->setToKey(engine::KeySearch::Exact, 1, key) == rc::Ok && cursor_->next() == rc::Ok;
        if (!trovato) break;
        std::int32_t letto = 0;
        // The row is read back and its code compared, so a position that landed on another patient
        // is not taken for a match.
        engine::Record row = cursor_->makeRecord();
        trovato = cursor_->getRecord(&row) == rc::Ok && row.getInt(campoCodice, &letto) == rc::Ok &&
                  letto == codice;
        break;
    }
    // Reached also when an index was tried without success, so a code is reported as absent only
    // after the walk has failed as well.
    if (!trovato) {
        if (cursor_->switchIndex(-1) != rc::Ok) {
            errore_ = engine::message(engine::lastError().code);
            cursor_.reset();
            return false;
        }
        engine::Record row = cursor_->makeRecord();
        // `trovato` is tested before next(), so the cursor stops on the matching row and does not
        // step past it.
        while (!trovato && cursor_->next(&row) == rc::Ok) {
            std::int32_t letto = 0;
            bool vuoto = false;
            // A blank code is not taken for 0: when 0 is asked for, a row whose code was never
            // filled in is passed over.
            trovato = row.getInt(campoCodice, &letto, &vuoto) == rc::Ok && !vuoto && letto == codice;
        }
    }
    if (!trovato) {
        errore_ = "Il paziente con codice " + std::to_string(codice) + " non è nell'archivio.";
        cursor_.reset();
        return false;
    }
    // A picture still waiting from an earlier Apri is dropped, or Salva would write it to this
    // patient.
    nuova_.reset();
    errore_.clear();
    return true;
}

// Common end of all the loading methods. An empty picture changes nothing, so a picture loaded
// before stays pending. It sets no reason, which is left to the callers, and it needs the field
// type found by Apri.
bool FotoPaziente::metti(const HeldPicture& picture)
{
    if (picture.empty()) return false;
    nuova_ = storedForm(picture, grafico_);
    return true;
}

bool FotoPaziente::CaricaDib(std::string_view block)
{
    // dibInImmagine puts the reason in errore_ when it refuses the block; metti then only sees an
    // empty picture and answers false.
    const HeldPicture p = dibInImmagine(block, &errore_);
    return metti(p);
}

bool FotoPaziente::CaricaFile(const std::filesystem::path& file)
{
    std::string bytes;
    {
        std::error_code ec;
        // The size is asked before opening, so a file over the limit is refused without being
        // loaded into memory. On an error the returned size means nothing, so `ec` is tested first
        // and also picks the message.
        const auto size = std::filesystem::file_size(file, ec);
        if (ec || static_cast<std::int64_t>(size) > kMaxPictureBytes) {
            errore_ = ec ? "Il file " + file.string() + " non si può leggere."
                         : "Il file " + file.string() + " è troppo grande.";
            return false;
        }
        QFile f(QString::fromStdString(file.string()));
        if (!f.open(QIODevice::ReadOnly)) {
            errore_ = "Il file " + file.string() + " non si può leggere.";
            return false;
        }
        const QByteArray all = f.readAll();
        bytes.assign(all.constData(), static_cast<std::size_t>(all.size()));
    }
    const HeldPicture p = decodePicture(bytes, &errore_);
    return metti(p);
}

bool FotoPaziente::CaricaImmagine(const QImage& image)
{
    // bitmapOf gives no reason, so one text covers both an empty frame and one it could not turn
    // into a bitmap.
    if (!metti(bitmapOf(image))) {
        errore_ = "Nessuna immagine acquisita.";
        return false;
    }
    return true;
}

Scanner& FotoPaziente::ScannerInUso()
{
    // One SANE scanner shared by all windows, built on the first call. It is used only while no
    // other has been set with UsaScanner.
    static SaneScanner sane;
    return scanner_ ? *scanner_ : sane;
}

std::vector<std::string> FotoPaziente::ComandoProxy() const
{
    // An explicit choice wins, even an empty one: an empty vector means the scanner service, while
    // no value at all leaves the decision to UsaProxy.
    if (comandoProxy_) return *comandoProxy_;
    if (!UsaProxy()) return {};
    return {ProgrammaProxy()->string()};
}

HeldPicture FotoPaziente::DaScanner()
{
    // A null image comes with the scanner's own reason in errore_. The text below is for a frame
    // that did arrive but gave no bitmap.
    const QImage image = ScannerInUso().acquire(dispositivo_, &errore_);
    if (image.isNull()) return {};
    HeldPicture p = bitmapOf(image);
    if (p.empty()) errore_ = "L'immagine acquisita è troppo grande.";
    return p;
}

bool FotoPaziente::Scansiona()
{
    return metti(DaScanner());
}

bool FotoPaziente::Salva()
{
    // Tested before the cursor, so OK with nothing new succeeds even when no table is open.
    if (!nuova_) return true;
    if (!cursor_) {
        errore_ = "L'archivio dei pazienti non è aperto.";
        return false;
    }
    engine::Record row = cursor_->makeRecord();
    // Reading and locking are one call, so the row that is changed is the current one and not the
    // copy seen by Apri.
    const engine::Result r = cursor_->getRecord(&row, engine::LockType::Write);
    if (r == rc::LockedByOther) {
        // The third context string is shown as who holds the lock. When it is empty, the " da ..."
        // part is left out of the message.
        const std::string chi = engine::lastError().contexts[2];
        errore_ = "La foto non è stata salvata: la scheda del paziente è in uso" +
                  (chi.empty() ? std::string() : " da " + chi) + ". Riprovare più tardi.";
        return false;
    }
    if (r == rc::RecordNotFound) {
        errore_ =
            "La foto non è stata salvata: la scheda del paziente è stata cancellata da un altro utente.";
        return false;
    }
    // AlreadyLocked is let through like Ok.
    if (r != rc::Ok && r != rc::AlreadyLocked) {
        errore_ = "La foto non è stata salvata: " + engine::message(r);
        return false;
    }
    // Only the picture changes; the rest is the row as committed when the lock was granted.
    engine::Result w = nuova_->empty() ? row.putBlank(numeroCampo_) : row.putBytes(numeroCampo_, *nuova_);
    // The row is written only if the field took its bytes; `w` keeps the first failure, and that
    // is the one reported.
    if (w == rc::Ok) w = cursor_->modify(row);
    if (w != rc::Ok) {
        (void)cursor_->releaseLock(); // the write failed; the lock must not outlive the window
        errore_ = "La foto non è stata salvata: " + engine::message(w);
        return false;
    }
    // Dropped only after a successful write: a failed Salva can be tried again with the same
    // picture, and a second Salva after success writes nothing.
    nuova_.reset();
    return true;
}

} // namespace clinora::imaging
