// Scanning a paper document (an accounting row's "ScanDoc") or a supplier's picture ("Foto"): the
// scanner through SANE or the outside scanner program through the photo window's proxy link, chosen
// as the photo window chooses ([Scanner] "OLDTWAIN" = 1 the scanner service, else the proxy when it
// is installed). A scan is kept as "BM", twelve zero bytes and the packed DIB as acquired.
//
// Every scan is bound to the row it was asked for: a stored row is named by its table and key and
// written under its record lock when the picture comes, whatever row the window shows by then; a row
// being entered in a dialog gets the picture in its buffer while the dialog is open, and a picture
// that comes after the dialog closed is dropped.
#pragma once

#include "imaging/acquire/Scanner.h"
#include "imaging/components/StoredPicture.h"
#include "platform/engine/Engine.h"
#include "platform/profile/IniFile.h"

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace clinora::ipc {
class Endpoint;
}

namespace clinora::imaging {
class TwainProxy;
}

namespace clinora::suppliers {

inline constexpr const char* kCampoScanDoc = "ScanDoc";
inline constexpr const char* kCampoFoto = "Foto";
inline constexpr const char* kCampoAuto = "Auto";
inline constexpr const char* kCampoCodiceCliente = "Codice Cliente";

// The stored form of a scan: the 14-byte file header "BM" and twelve zero bytes, then the DIB.
std::string FormaScansione(std::string_view dib);
// The packed DIB of `image` (its BMP file less the file header); empty when it cannot be written.
std::string DibDi(const QImage& image);
// The kind a picture field is read as: a bitmap when its first 16-bit word is 0x4D42 ("BM") or 0x0001
// (the graphic header), or when it is empty; anything else a JPEG.
imaging::PictureKind TipoImmagine(std::string_view bytes);

// Where a scan goes.
struct Bersaglio
{
    using Riga = std::function<void(const std::string& bytes)>;

    std::string tabella;     // the table's path, as the session opens it
    std::string campo;       // "ScanDoc" or "Foto"
    std::string campoChiave; // "Auto" or "Codice Cliente"
    std::int64_t chiave = 0;
    // A row being entered or edited in a dialog: it takes the bytes while the dialog holds it.
    std::weak_ptr<Riga> riga;
};

// Puts `c` on the stored row `b` names (its key field equal to b.chiave), read into `riga`: through an
// index led by the key field when the table has one, else by a walk. False when the table has no such
// key field or no such row.
bool VaiARiga(engine::Cursor& c, const Bersaglio& b, engine::Record& riga);

// Writes `bytes` into the field of the stored row `b` names (empty: the field blank), under the row's
// record lock. False, with an
// Italian reason in `errore`, when the table, the field or the row is missing, or the row is in use.
bool ScriviImmagine(engine::Session& sessione, const Bersaglio& b, std::string_view bytes,
                    std::string* errore);

class TScansione
{
public:
    // `ordiva` (not owned, may be null: the settings beside the program) holds [Scanner] "OLDTWAIN";
    // the proxy program is looked for in `cartella` (empty: the program's folder), then in PATH.
    explicit TScansione(engine::Session* sessione, const profile::IniFile* ordiva = nullptr,
                        std::filesystem::path cartella = {});
    ~TScansione();
    TScansione(const TScansione&) = delete;
    TScansione& operator=(const TScansione&) = delete;

    // The scanner used without the proxy (not owned; null: SANE), and the device chosen (empty: the first).
    void UsaScanner(imaging::Scanner* scanner);
    imaging::Scanner& ScannerInUso();
    void ScegliDispositivo(std::string device) { dispositivo_ = std::move(device); }
    const std::string& Dispositivo() const { return dispositivo_; }
    // The proxy program's command when scanning goes through it, else empty (the scanner service). Tests
    // and set-up choose it with UsaComandoProxy ({} for the service).
    std::vector<std::string> ComandoProxy() const;
    void UsaComandoProxy(std::vector<std::string> command);
    // Whether "&Scan" can do anything here: the proxy is installed or the scanner service answers.
    bool Disponibile();

    // "&Scan" on `b`. Through the scanner service the picture is stored before the call returns; through
    // the proxy it comes later (a reply to an older request is dropped). False, with the reason in
    // errore() (empty when the user cancelled), when nothing was or will be stored.
    bool Scan(Bersaglio b);
    // "Seleziona &Twain" through the proxy: its own source chooser. False when scanning does not go
    // through the proxy (the view then offers Dispositivi()) or the proxy did not answer (errore()).
    bool SelezionaTwain();
    std::vector<imaging::ScannerDevice> Dispositivi() { return ScannerInUso().devices(); }

    bool InAttesa() const;
    imaging::TwainProxy* Proxy() const { return proxy_.get(); }
    const std::string& errore() const { return errore_; }

    // Who is told that a stored row got its picture (each picture control showing it shows it again):
    // Osserva gives the token that Smetti takes back.
    int Osserva(std::function<void(const Bersaglio&)> osservatore);
    void Smetti(int token);
    // A scan through the proxy ended without a picture, or its picture could not be stored: the reason.
    std::function<void(const std::string&)> onErrore;

private:
    bool consegna(const Bersaglio& b, const std::string& dib);
    imaging::TwainProxy& proxy();

    engine::Session* sessione_;
    const profile::IniFile* ordiva_;
    std::filesystem::path cartella_;
    imaging::Scanner* scanner_ = nullptr;
    std::string dispositivo_;
    std::optional<std::vector<std::string>> comandoProxy_;
    std::optional<bool> disponibile_;
    std::unique_ptr<ipc::Endpoint> endpoint_; // where the proxy's reply arrives
    std::unique_ptr<imaging::TwainProxy> proxy_;
    std::optional<Bersaglio> inAttesa_;
    std::string errore_;
    std::vector<std::pair<int, std::function<void(const Bersaglio&)>>> osservatori_;
    int prossimo_ = 0;
};

} // namespace clinora::suppliers
