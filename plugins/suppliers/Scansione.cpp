// Scanning into the suppliers' picture fields (see Scansione.h).
#include "plugins/suppliers/Scansione.h"

#include "imaging/acquire/TwainProxy.h"
#include "platform/ipc/Endpoint.h"
#include "plugins/suppliers/LibroFornitori.h"

namespace clinora::suppliers {

namespace rc = engine::rc;

std::string FormaScansione(std::string_view dib)
{
    std::string out(14, '\0');
    out[0] = 'B';
    out[1] = 'M';
    out.append(dib);
    return out;
}

std::string DibDi(const QImage& image)
{
    const std::string bmp = imaging::encodeImage(image, "BMP");
    return bmp.size() > 14 ? bmp.substr(14) : std::string();
}

imaging::PictureKind TipoImmagine(std::string_view bytes)
{
    if (bytes.size() < 2) return imaging::PictureKind::Bitmap;
    const unsigned parola =
        static_cast<unsigned char>(bytes[0]) | (static_cast<unsigned char>(bytes[1]) << 8);
    return parola == 0x4D42 || parola == 0x0001 ? imaging::PictureKind::Bitmap : imaging::PictureKind::Jpeg;
}

bool VaiARiga(engine::Cursor& c, const Bersaglio& b, engine::Record& riga)
{
    const int chiave = riga.fieldNumber(b.campoChiave);
    if (chiave <= 0) return false;
    const auto suaChiave = [&] {
        std::int64_t v = 0;
        bool vuoto = false;
        return riga.getInt64(chiave, &v, &vuoto) == rc::Ok && !vuoto && v == b.chiave;
    };
    // An index led by the key finds the row at once (the panel follows every move of the grid);
    // without one, the rows are walked.
    for (const engine::IndexDesc& indice : c.indexes()) {
        if (indice.fields.empty() || indice.fields.front() != chiave) continue;
        engine::Record k = c.makeRecord();
        if (c.switchIndex(indice.id) != rc::Ok || k.putInt(chiave, b.chiave) != rc::Ok) break;
        const engine::Result r = c.setToKey(engine::KeySearch::Exact, 1, k);
        if (r == rc::RecordNotFound) return false;
        if (r != rc::Ok) break;
        return c.next(&riga) == rc::Ok && suaChiave();
    }
    (void)c.setToBegin();
    while (c.next(&riga) == rc::Ok)
        if (suaChiave()) return true;
    return false;
}

bool ScriviImmagine(engine::Session& sessione, const Bersaglio& b, std::string_view bytes,
                    std::string* errore)
{
    const auto rifiuta = [&](std::string perche) {
        if (errore) *errore = std::move(perche);
        return false;
    };
    std::unique_ptr<engine::Cursor> c;
    if (const engine::Result r = sessione.openTable(b.tabella, &c))
        return rifiuta("L'immagine non è stata registrata: " + engine::message(r));
    engine::Record riga = c->makeRecord();
    const int chiave = riga.fieldNumber(b.campoChiave);
    const int campo = riga.fieldNumber(b.campo);
    if (chiave <= 0 || campo <= 0)
        return rifiuta("L'immagine non è stata registrata: l'archivio non ha il campo " +
                       (chiave <= 0 ? b.campoChiave : b.campo) + ".");
    if (!VaiARiga(*c, b, riga))
        return rifiuta("L'immagine non è stata registrata: la scheda è stata eliminata.");
    // The row as it is now, under its lock: only the picture changes.
    engine::Result r = c->getRecord(&riga, engine::LockType::Write);
    if (r == rc::LockedByOther)
        return rifiuta("L'immagine non è stata registrata: la scheda è in uso da " + ChiLoTiene() + ".");
    // A lock this session holds already (the card being edited) stays with its holder.
    const bool preso = r == rc::Ok;
    if (r == rc::AlreadyLocked) r = rc::Ok;
    if (r == rc::Ok) r = bytes.empty() ? riga.putBlank(campo) : riga.putBytes(campo, bytes);
    if (r == rc::Ok) r = c->modify(riga, preso);
    if (r != rc::Ok) {
        if (preso) (void)c->releaseLock();
        return rifiuta("L'immagine non è stata registrata: " + engine::message(r));
    }
    if (errore) errore->clear();
    return true;
}

TScansione::TScansione(engine::Session* sessione, const profile::IniFile* ordiva,
                       std::filesystem::path cartella)
    : sessione_(sessione), ordiva_(ordiva), cartella_(std::move(cartella))
{
}

TScansione::~TScansione()
{
    proxy_.reset(); // no proxy outlives the window that started it
}

void TScansione::UsaScanner(imaging::Scanner* scanner)
{
    scanner_ = scanner;
    disponibile_.reset();
}

imaging::Scanner& TScansione::ScannerInUso()
{
    static imaging::SaneScanner sane;
    return scanner_ ? *scanner_ : sane;
}

std::vector<std::string> TScansione::ComandoProxy() const
{
    if (comandoProxy_) return *comandoProxy_;
    if (!ordiva_ || cartella_.empty()) {
        if (!imaging::UsaProxy()) return {};
        return {imaging::ProgrammaProxy()->string()};
    }
    // The photo window's rule and names, on the host's own settings and folder.
    if (!imaging::UsaProxy(*ordiva_, cartella_)) return {};
    return {imaging::ProgrammaProxy(cartella_)->string()};
}

void TScansione::UsaComandoProxy(std::vector<std::string> command)
{
    proxy_.reset(); // a link made for another program goes
    comandoProxy_ = std::move(command);
    disponibile_.reset();
}

bool TScansione::Disponibile()
{
    // Asking the scanner service opens it: once per window is enough.
    if (!disponibile_) disponibile_ = !ComandoProxy().empty() || ScannerInUso().available();
    return *disponibile_;
}

int TScansione::Osserva(std::function<void(const Bersaglio&)> osservatore)
{
    osservatori_.emplace_back(++prossimo_, std::move(osservatore));
    return prossimo_;
}

void TScansione::Smetti(int token)
{
    std::erase_if(osservatori_, [token](const auto& o) { return o.first == token; });
}

bool TScansione::InAttesa() const
{
    return proxy_ && proxy_->InAttesa();
}

imaging::TwainProxy& TScansione::proxy()
{
    if (!endpoint_) endpoint_ = std::make_unique<ipc::Endpoint>("Clinora_Fornitori");
    if (!proxy_) {
        proxy_ = std::make_unique<imaging::TwainProxy>(*endpoint_, ComandoProxy());
        proxy_->onRisposta = [this](const imaging::HeldPicture& p) {
            // The reply is the proxy's to the request it was started for; it goes to that row only.
            const std::optional<Bersaglio> b = std::exchange(inAttesa_, std::nullopt);
            if (p.empty() || !b) {
                if (!proxy_->errore().empty() && onErrore) onErrore(proxy_->errore());
                return;
            }
            if (!consegna(*b, proxy_->UltimoDib()) && onErrore) onErrore(errore_);
        };
    }
    return *proxy_;
}

bool TScansione::consegna(const Bersaglio& b, const std::string& dib)
{
    const std::string bytes = FormaScansione(dib);
    if (!b.riga.expired()) {
        if (const std::shared_ptr<Bersaglio::Riga> riga = b.riga.lock()) (*riga)(bytes);
        return true;
    }
    if (b.chiave == 0) {
        errore_.clear(); // the dialog that asked is gone: its row was never stored
        return true;
    }
    if (!sessione_) {
        errore_ = "L'immagine non è stata registrata: nessun archivio aperto.";
        return false;
    }
    if (!ScriviImmagine(*sessione_, b, bytes, &errore_)) return false;
    // A copy: an observer may go (or come) while it is told.
    const auto osservatori = osservatori_;
    for (const auto& [token, o] : osservatori)
        if (o) o(b);
    return true;
}

bool TScansione::Scan(Bersaglio b)
{
    errore_.clear();
    const std::vector<std::string> command = ComandoProxy();
    if (!command.empty()) {
        imaging::TwainProxy& link = proxy();
        // A newer scan takes the place of one still waiting: the proxy is started afresh for it, so the
        // older one's picture can no longer arrive.
        inAttesa_ = std::move(b);
        if (!link.Acquisisci()) {
            inAttesa_.reset();
            errore_ = link.errore();
            return false;
        }
        return true;
    }
    const QImage image = ScannerInUso().acquire(dispositivo_, &errore_);
    if (image.isNull()) return false;
    const std::string dib = DibDi(image);
    if (dib.empty() || imaging::bmpFileOfDib(dib, nullptr).empty()) {
        errore_ = "L'immagine acquisita è troppo grande.";
        return false;
    }
    return consegna(b, dib);
}

bool TScansione::SelezionaTwain()
{
    errore_.clear();
    if (ComandoProxy().empty()) return false;
    inAttesa_.reset(); // the chooser's proxy replaces one that was still scanning
    if (proxy().ScegliSorgente()) return true;
    errore_ = proxy().errore();
    return false;
}

} // namespace clinora::suppliers
