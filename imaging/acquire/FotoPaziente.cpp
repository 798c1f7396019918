// The photo window's logic: the patient's row, the placement, the packed bitmaps and the write on OK.
#include "imaging/acquire/FotoPaziente.h"

#include "imaging/acquire/TwainProxy.h"
#include "platform/registry/Registry.h"

#include <QFile>

#include <cstdint>

namespace clinora::imaging {

namespace {

namespace rc = engine::rc;

constexpr const char* kCampoCodice = "Codice Cliente";

std::uint32_t le32(std::string_view b, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

std::uint16_t le16(std::string_view b, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}

} // namespace

PosizioneFoto LeggiPosizioneFoto()
{
    PosizioneFoto p;
    const registry::Registry reg(registry::Hive::CurrentUser);
    if (!reg.openKey(kChiaveFotoDlg)) return p;
    // One guard for all: the first missing value ends the reading, what came before stays.
    if (!(p.top = reg.readInt(kChiaveFotoDlg, "Top"))) return p;
    if (!(p.left = reg.readInt(kChiaveFotoDlg, "Left"))) return p;
    if (!(p.width = reg.readInt(kChiaveFotoDlg, "Width"))) return p;
    if (!(p.height = reg.readInt(kChiaveFotoDlg, "Height"))) return p;
    if (const std::optional<int> m = reg.readInt(kChiaveFotoDlg, "InitMax")) p.initMax = *m != 0;
    return p;
}

void ScriviPosizioneFoto(int top, int left, int width, int height, bool initMax)
{
    registry::Registry reg(registry::Hive::CurrentUser);
    // A hive that cannot be written only loses the placement.
    if (!reg.createKey(kChiaveFotoDlg)) return;
    (void)reg.writeInt(kChiaveFotoDlg, "Top", top);
    (void)reg.writeInt(kChiaveFotoDlg, "Left", left);
    (void)reg.writeInt(kChiaveFotoDlg, "Width", width);
    (void)reg.writeInt(kChiaveFotoDlg, "Height", height);
    (void)reg.writeInt(kChiaveFotoDlg, "InitMax", initMax ? 1 : 0);
}

HeldPicture dibInImmagine(std::string_view block, std::string* errore)
{
    const auto rifiuta = [&](const char* perche) {
        if (errore) *errore = perche;
        return HeldPicture{};
    };
    if (block.empty()) return rifiuta("Nessuna immagine ricevuta.");
    if (static_cast<std::int64_t>(block.size()) > kMaxPictureBytes)
        return rifiuta("L'immagine ricevuta è troppo grande.");
    // BITMAPINFOHEADER (40 bytes) or one of its later forms (V4 108, V5 124).
    if (block.size() < 40) return rifiuta("L'immagine ricevuta non è valida.");
    const std::uint32_t headerSize = le32(block, 0);
    if (headerSize != 40 && headerSize != 108 && headerSize != 124)
        return rifiuta("L'immagine ricevuta non è valida.");
    if (headerSize > block.size()) return rifiuta("L'immagine ricevuta non è valida.");
    const auto width = static_cast<std::int32_t>(le32(block, 4));
    const auto height = static_cast<std::int32_t>(le32(block, 8));
    const std::uint16_t planes = le16(block, 12);
    const std::uint16_t bits = le16(block, 14);
    if (planes != 1 || width <= 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
        height < -kMaxPictureSide)
        return rifiuta("L'immagine ricevuta non è valida.");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return rifiuta("L'immagine ricevuta non è valida.");
    const std::uint32_t compression = le32(block, 16);
    std::uint32_t colours = le32(block, 32);
    if (bits <= 8 && colours == 0) colours = 1u << bits;
    if (colours > 256) return rifiuta("L'immagine ricevuta non è valida.");
    std::uint64_t bitsOffset = headerSize + std::uint64_t{colours} * 4;
    if (compression == 3 && headerSize == 40) bitsOffset += 12; // the three masks after the header
    if (compression == 0 || compression == 3) {
        const std::uint64_t stride =
            ((std::uint64_t{static_cast<std::uint32_t>(width)} * bits + 31) / 32) * 4;
        const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -std::int64_t{height} : height);
        if (bitsOffset + stride * rows > block.size()) return rifiuta("L'immagine ricevuta è incompleta.");
    } else if (bitsOffset > block.size()) {
        return rifiuta("L'immagine ricevuta è incompleta.");
    }

    // The 14-byte file header, with the offset of the bits filled in so that every reader finds them.
    std::string file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    const auto put32 = [&](std::size_t at, std::uint64_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
    };
    put32(2, 14 + block.size());
    put32(10, 14 + bitsOffset);
    file.append(block);
    std::string motivo;
    HeldPicture p = decodePicture(file, &motivo);
    if (p.empty()) return rifiuta("L'immagine ricevuta non è valida.");
    return p;
}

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
    numeroCampo_ = key.fieldNumber(campo_);
    if (campoCodice <= 0 || numeroCampo_ <= 0) {
        errore_ = "L'archivio dei pazienti non ha il campo " +
                  std::string(campoCodice <= 0 ? kCampoCodice : campo_) + ".";
        cursor_.reset();
        return false;
    }
    const engine::FieldDesc& f = cursor_->fields()[static_cast<std::size_t>(numeroCampo_ - 1)];
    if (f.type != engine::FieldType::Graphic && f.type != engine::FieldType::Memo) {
        errore_ = "Il campo " + campo_ + " non può contenere una foto.";
        cursor_.reset();
        return false;
    }
    grafico_ = f.type == engine::FieldType::Graphic;

    // An index led by the code finds the row at once; without one the rows are walked.
    bool trovato = false;
    for (const engine::IndexDesc& i : cursor_->indexes()) {
        if (i.fields.empty() || i.fields.front() != campoCodice) continue;
        if (cursor_->switchIndex(i.id) != rc::Ok) break;
        if (key.putInt(campoCodice, codice) != rc::Ok) break;
        trovato = cursor_->setToKey(engine::KeySearch::Exact, 1, key) == rc::Ok && cursor_->next() == rc::Ok;
        if (!trovato) break;
        std::int32_t letto = 0;
        engine::Record row = cursor_->makeRecord();
        trovato = cursor_->getRecord(&row) == rc::Ok && row.getInt(campoCodice, &letto) == rc::Ok &&
                  letto == codice;
        break;
    }
    if (!trovato) {
        if (cursor_->switchIndex(-1) != rc::Ok) {
            errore_ = engine::message(engine::lastError().code);
            cursor_.reset();
            return false;
        }
        engine::Record row = cursor_->makeRecord();
        while (!trovato && cursor_->next(&row) == rc::Ok) {
            std::int32_t letto = 0;
            bool vuoto = false;
            trovato = row.getInt(campoCodice, &letto, &vuoto) == rc::Ok && !vuoto && letto == codice;
        }
    }
    if (!trovato) {
        errore_ = "Il paziente con codice " + std::to_string(codice) + " non è nell'archivio.";
        cursor_.reset();
        return false;
    }
    nuova_.reset();
    errore_.clear();
    return true;
}

bool FotoPaziente::metti(const HeldPicture& picture)
{
    if (picture.empty()) return false;
    nuova_ = storedForm(picture, grafico_);
    return true;
}

bool FotoPaziente::CaricaDib(std::string_view block)
{
    const HeldPicture p = dibInImmagine(block, &errore_);
    return metti(p);
}

bool FotoPaziente::CaricaFile(const std::filesystem::path& file)
{
    std::string bytes;
    {
        std::error_code ec;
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
    if (!metti(bitmapOf(image))) {
        errore_ = "Nessuna immagine acquisita.";
        return false;
    }
    return true;
}

Scanner& FotoPaziente::ScannerInUso()
{
    static SaneScanner sane;
    return scanner_ ? *scanner_ : sane;
}

std::vector<std::string> FotoPaziente::ComandoProxy() const
{
    if (comandoProxy_) return *comandoProxy_;
    if (!UsaProxy()) return {};
    return {ProgrammaProxy()->string()};
}

HeldPicture FotoPaziente::DaScanner()
{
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
    if (!nuova_) return true;
    if (!cursor_) {
        errore_ = "L'archivio dei pazienti non è aperto.";
        return false;
    }
    engine::Record row = cursor_->makeRecord();
    const engine::Result r = cursor_->getRecord(&row, engine::LockType::Write);
    if (r == rc::LockedByOther) {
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
    if (r != rc::Ok && r != rc::AlreadyLocked) {
        errore_ = "La foto non è stata salvata: " + engine::message(r);
        return false;
    }
    // Only the picture changes; the rest is the row as committed when the lock was granted.
    engine::Result w = nuova_->empty() ? row.putBlank(numeroCampo_) : row.putBytes(numeroCampo_, *nuova_);
    if (w == rc::Ok) w = cursor_->modify(row);
    if (w != rc::Ok) {
        (void)cursor_->releaseLock(); // the write failed; the lock must not outlive the window
        errore_ = "La foto non è stata salvata: " + engine::message(w);
        return false;
    }
    nuova_.reset();
    return true;
}

} // namespace clinora::imaging
