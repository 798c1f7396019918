// Scanning into the suppliers' picture fields: through SANE's "test" backend and through the fake
// scanner program of the photo window's tests. The stored form ("BM", twelve zero bytes, the DIB as
// acquired), the row each picture goes to whatever happened meanwhile, and the replies refused.
#include "plugins/suppliers/Scansione.h"
#include "imaging/acquire/TwainProxy.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "plugins/suppliers/tests/Fornitori.h"
#include "plugins/suppliers/views/ClFornMainView.h"
#include "plugins/suppliers/views/DocumentoDlgView.h"
#include "plugins/suppliers/views/SchedaFornitoreView.h"
#include "tests/support/SaneProva.h"
#include "tests/support/Wait.h"

#include <QBuffer>
#include <QMenu>
#include <QTest>

#include <unistd.h>

using namespace clinora;
using namespace clinora::suppliers;
using namespace clinora::suppliers::test;

namespace {

// The initialiser runs before main, so the environment is registered before any test starts.
// GoogleTest takes ownership of it and deletes it, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const kSane =
    ::testing::AddGlobalTestEnvironment(new clinora::test::SaneTestBackend);

// qWaitFor takes its limit as an int number of milliseconds, hence the cast.
constexpr int kAttesa = static_cast<int>(clinora::test::kWaitLimit.count());

// The DIB the fake scanner program sends in its "mono" mode.
std::string dibMono()
{
    // Must stay equal to what the fake program draws, since a test compares sizes and header bytes
    // with it. Nine one-bit pixels need 2 bytes, which a DIB pads to 4, so the five rows take 20
    // bytes.
    QImage image(9, 5, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 0)});
    image.fill(1);
    return DibDi(image);
}

// A scanner whose user always cancels.
class Annullato final : public imaging::Scanner
{
public:
    // Reports itself available so that a scan gets as far as acquire, where the cancelling
    // happens.
    bool available() override { return true; }
    std::vector<imaging::ScannerDevice> devices() override { return {{"finto", "Finto"}}; }
    // A cancelled scan is a null image together with a message. The message pointer is written
    // without a check, so the caller must pass a valid one.
    QImage acquire(const std::string&, std::string* errore) override
    {
        *errore = "Acquisizione annullata.";
        return {};
    }
};

// Gives every test supplier -1 and two documents, whose automatic keys are 1 and 2. Tests scan
// into one of the rows and use the other to show that nothing was written there.
class Scansioni : public Fornitori
{
protected:
    void SetUp() override
    {
        Fornitori::SetUp();
        fornitore(-1, "Dental Srl");
        riga({});
        riga({.numero = "2"});
    }

    std::string contabile() const { return dbkit::PercorsoInSottocartella(percorso("FORN.db"), "contab"); }

    // The field of the row whose `chiave` field holds `valore`.
    std::string campo(const std::string& tabella, const char* chiave, std::int64_t valore, const char* nome)
    {
        std::unique_ptr<engine::Cursor> c;
        EXPECT_EQ(sessione->openTable(tabella, &c), 0);
        engine::Record r = c->makeRecord();
        while (c->next(&r) == 0) {
            std::int64_t v = 0;
            // Rows whose key can't be read are passed over like those with another key.
            if (r.getInt64(r.fieldNumber(chiave), &v) != 0 || v != valore) continue;
            std::unique_ptr<engine::Blob> blob;
            EXPECT_EQ(c->openBlob(r.fieldNumber(nome), engine::BlobMode::ReadOnly, &blob), 0);
            std::int64_t size = 0;
            std::string out;
            EXPECT_EQ(blob->size(&size), 0);
            if (size > 0) {
                EXPECT_EQ(blob->read(0, size, &out), 0);
            }
            return out;
        }
        ADD_FAILURE() << "no row " << valore;
        return {};
    }

    // The target names the table, the picture field, the key field and the key value. The last
    // member is left empty, which means that the picture is written to the stored row and not
    // handed to a dialog.
    Bersaglio foto() const { return {percorso("FORN.db"), kCampoFoto, kCampoCodiceCliente, -1, {}}; }
    Bersaglio documento(std::int64_t id) const { return {contabile(), kCampoScanDoc, kCampoAuto, id, {}}; }

    // The command is the fake program, the mode that decides how it answers, and a log file. Tests
    // later look in that log for the word the program writes when it is closed.
    std::vector<std::string> proxy(const char* modo) const
    {
        return {FAKE_TWAIN_PROXY, modo, (tmp / "proxy.log").string()};
    }
};

TEST_F(Scansioni, SaneScanStoresIntoTheSuppliersPictureInTheScanForm)
{
    TScansione s(sessione.get());
    // An empty command means no proxy program, so the scan goes through the scanner service. That
    // path finishes before Scan returns, so the result can be checked without waiting.
    s.UsaComandoProxy({});
    ASSERT_TRUE(s.Disponibile());
    int scritti = 0;
    s.Osserva([&](const Bersaglio& b) {
        EXPECT_EQ(b.campo, kCampoFoto);
        ++scritti;
    });
    ASSERT_TRUE(s.Scan(foto())) << s.errore();
    EXPECT_EQ(scritti, 1);
    const std::string stored = campo(percorso("FORN.db"), kCampoCodiceCliente, -1, kCampoFoto);
    // 14 bytes of file header and 40 of info header come before any pixel, so a stored picture
    // must be longer than 54 bytes.
    ASSERT_GT(stored.size(), 14u + 40u);
    EXPECT_EQ(stored.substr(0, 14), std::string("BM") + std::string(12, '\0'));
    EXPECT_EQ(TipoImmagine(stored), imaging::PictureKind::Bitmap);
    // In an ordinary bitmap file the header gives the file size and where the pixels begin. Here
    // those fields are zero, so a picture that isn't empty shows that the reader manages without
    // them.
    const imaging::HeldPicture p = imaging::readStoredPicture(stored);
    EXPECT_EQ(p.kind, imaging::PictureKind::Bitmap);
    EXPECT_FALSE(p.empty());
}

TEST_F(Scansioni, ARowBeingEnteredTakesTheScanOnlyWhileItsDialogHoldsIt)
{
    TScansione s(sessione.get());
    s.UsaComandoProxy({});
    std::string preso;
    // The callback stands in for the dialog's row. While this shared pointer lives, the scanned
    // bytes are handed to it instead of being written to a table.
    auto riga = std::make_shared<Bersaglio::Riga>([&](const std::string& bytes) { preso = bytes; });
    Bersaglio b{contabile(), kCampoScanDoc, kCampoAuto, 0, riga};
    ASSERT_TRUE(s.Scan(b)) << s.errore();
    EXPECT_EQ(preso.substr(0, 2), "BM");
    // Nothing is written to the table: the dialog stores or cancels its row.
    EXPECT_TRUE(campo(contabile(), kCampoAuto, 1, kCampoScanDoc).empty());
    EXPECT_TRUE(campo(contabile(), kCampoAuto, 2, kCampoScanDoc).empty());

    // Once the dialog is gone its picture is dropped.
    preso.clear();
    // The target b still exists at this point, so it must not keep the row alive by itself. The
    // next scan still succeeds, but its picture has nowhere to go and is dropped.
    riga.reset();
    ASSERT_TRUE(s.Scan(b)) << s.errore();
    EXPECT_TRUE(preso.empty());
    EXPECT_TRUE(campo(contabile(), kCampoAuto, 1, kCampoScanDoc).empty());
}

TEST_F(Scansioni, ACancelledScanLeavesTheFieldAsItWas)
{
    TScansione s(sessione.get());
    Annullato annullato;
    s.UsaComandoProxy({});
    s.UsaScanner(&annullato);
    std::string errore;
    // The text is no picture at all, and it is read back exactly as given: ScriviImmagine stores
    // the bytes without checking or converting them.
    ASSERT_TRUE(ScriviImmagine(*sessione, documento(1), "vecchia", &errore)) << errore;
    const std::string prima = campo(contabile(), kCampoAuto, 1, kCampoScanDoc);
    ASSERT_EQ(prima, "vecchia");
    // The refusal comes back at once as false, with the scanner's own message available from
    // errore().
    EXPECT_FALSE(s.Scan(documento(1)));
    EXPECT_EQ(s.errore(), "Acquisizione annullata.");
    EXPECT_EQ(campo(contabile(), kCampoAuto, 1, kCampoScanDoc), prima);
}

TEST_F(Scansioni, AScanOfARowThisWorkstationEditsKeepsItsLock)
{
    // The card holds the supplier's row under its lock while it is edited: the scan is written and the
    // lock stays the card's, so its own write later still holds it.
    std::unique_ptr<engine::Cursor> carta;
    ASSERT_EQ(sessione->openTable(percorso("FORN.db"), &carta), 0);
    engine::Record r = carta->makeRecord();
    ASSERT_EQ(carta->next(&r), 0);
    // From here on the row is write-locked by the card's cursor, while the picture is written
    // through another path of the same session.
    ASSERT_EQ(carta->getRecord(&r, engine::LockType::Write), 0);
    std::string errore;
    ASSERT_TRUE(ScriviImmagine(*sessione, foto(), FormaScansione(dibMono()), &errore)) << errore;
    EXPECT_EQ(campo(percorso("FORN.db"), kCampoCodiceCliente, -1, kCampoFoto).substr(0, 2), "BM");
    // Asking again for the lock must answer that it is already held. A zero here would mean that
    // writing the picture had released the card's lock.
    EXPECT_EQ(carta->getRecord(&r, engine::LockType::Write), engine::rc::AlreadyLocked);
    // The lock has to go before the second session tries to take its own on the same row.
    ASSERT_EQ(carta->releaseLock(), 0);

    // Another workstation's lock refuses the scan, saying who holds the row.
    auto altra = clinora::test::startTestSession(tmp / "lock", tmp / "privata2", "altro");
    ASSERT_NE(altra, nullptr);
    {
        // The cursor belongs to the second session, so the block closes it before that session is
        // stopped below.
        std::unique_ptr<engine::Cursor> sua;
        ASSERT_EQ(altra->openTable(percorso("FORN.db"), &sua), 0);
        engine::Record s = sua->makeRecord();
        ASSERT_EQ(sua->next(&s), 0);
        ASSERT_EQ(sua->getRecord(&s, engine::LockType::Write), 0);
        EXPECT_FALSE(ScriviImmagine(*sessione, foto(), "nuova", &errore));
        EXPECT_NE(errore.find("in uso"), std::string::npos) << errore;
        // The refused bytes don't begin with "BM", so finding those letters shows that the earlier
        // picture is still there.
        EXPECT_EQ(campo(percorso("FORN.db"), kCampoCodiceCliente, -1, kCampoFoto).substr(0, 2), "BM");
        (void)sua->releaseLock();
    }
    clinora::test::stopTestSession(altra);
}

TEST_F(Scansioni, OldTwainOneChoosesTheScannerServiceOtherValuesTheInstalledProxy)
{
    // The proxy program installed in the host's folder, the key written in any case.
    scrivi(host / "TwainBridge", "#!/bin/sh\n");
    struct Caso
    {
        const char* ini;
        bool proxy;
    };
    // Only the value 1 chooses the scanner service. The values 0 and 2 and a file without the key
    // all lead to the proxy, and section and key are matched in any case.
    for (const Caso& c :
         {Caso{"[Scanner]\nOLDTWAIN=1\n", false}, Caso{"[scanner]\noldtwain=1\n", false},
          Caso{"[Scanner]\nOLDTWAIN=0\n", true}, Caso{"[SCANNER]\nOldTwain=2\n", true}, Caso{"", true}}) {
        SCOPED_TRACE(c.ini);
        // Written before the IniFile below is built on it, so each pass reads its own settings.
        scrivi(host / "ordiva.ini", c.ini);
        const profile::IniFile ordiva(host / "ordiva.ini");
        TScansione s(sessione.get(), &ordiva, host);
        const std::vector<std::string> comando = s.ComandoProxy();
        EXPECT_EQ(!comando.empty(), c.proxy);
        if (c.proxy) {
            // The installed program is started by its path alone, with no arguments.
            EXPECT_EQ(comando, std::vector<std::string>{(host / "TwainBridge").string()});
        }
    }
    // Without the program the scanner service is used whatever the key says.
    fs::remove(host / "TwainBridge");
    // The settings left by the last pass are ones that chose the proxy, so an empty command here
    // can only come from the program being gone.
    const profile::IniFile ordiva(host / "ordiva.ini");
    EXPECT_TRUE(TScansione(sessione.get(), &ordiva, host).ComandoProxy().empty());
}

TEST_F(Scansioni, TheProxysDibIsStoredBehindTheZeroedHeaderOnTheRowItWasAskedFor)
{
    TScansione s(sessione.get());
    s.UsaComandoProxy(proxy("mono"));
    ASSERT_TRUE(s.Disponibile());
    std::vector<std::int64_t> scritti;
    s.Osserva([&](const Bersaglio& b) { scritti.push_back(b.chiave); });
    // The user moves on to row 2 while the picture of row 1 is coming: it still lands on row 1.
    ASSERT_TRUE(s.Scan(documento(1))) << s.errore();
    // Scan returns as soon as the request has been sent, and the picture arrives later as a
    // message. Waiting this way keeps the event loop running, and without that the message would
    // not be handled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scritti.empty(); }, kAttesa));
    EXPECT_EQ(scritti, std::vector<std::int64_t>{1});
    // The block as it came: the same size and info header (the resolution is the sender's own).
    const std::string stored = campo(contabile(), kCampoAuto, 1, kCampoScanDoc);
    const std::string dib = dibMono();
    // The stored field is the 14-byte header followed by the block, with nothing added or cut.
    ASSERT_EQ(stored.size(), 14 + dib.size());
    EXPECT_EQ(stored.substr(0, 14), std::string("BM") + std::string(12, '\0'));
    // The first 24 bytes of the info header are its size, width, height, planes, bit depth,
    // compression and image size (4 + 4 + 4 + 2 + 2 + 4 + 4). The resolution starts right after
    // them and is left out of the comparison.
    EXPECT_EQ(stored.substr(14, 24), dib.substr(0, 24));
    EXPECT_TRUE(campo(contabile(), kCampoAuto, 2, kCampoScanDoc).empty());
    EXPECT_EQ(imaging::readStoredPicture(campo(contabile(), kCampoAuto, 1, kCampoScanDoc)).image.size(),
              QSize(9, 5));
}

TEST_F(Scansioni, ANewerScanTakesThePlaceOfOneStillWaiting)
{
    TScansione s(sessione.get());
    s.UsaComandoProxy(proxy("late"));
    std::vector<std::int64_t> scritti;
    s.Osserva([&](const Bersaglio& b) { scritti.push_back(b.chiave); });
    ASSERT_TRUE(s.Scan(documento(1))) << s.errore();
    // If the first answer had already come, the second scan would replace nothing and the test
    // would prove nothing, so it stops here.
    ASSERT_TRUE(s.InAttesa());
    // The first proxy is closed before it answers; only the second one's picture is taken, for row 2.
    ASSERT_TRUE(s.Scan(documento(2))) << s.errore();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scritti.empty(); }, kAttesa));
    // Waited for separately, because the closed program may write to its log after the second
    // picture has been stored.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return clinora::test::readFile(tmp / "proxy.log").find("chiuso") != std::string::npos; },
        kAttesa));
    // Exactly one write: the answer to the first request must not arrive late and reach row 1 or
    // row 2.
    EXPECT_EQ(scritti, std::vector<std::int64_t>{2});
    EXPECT_TRUE(campo(contabile(), kCampoAuto, 1, kCampoScanDoc).empty());
    EXPECT_FALSE(campo(contabile(), kCampoAuto, 2, kCampoScanDoc).empty());
}

TEST_F(Scansioni, AMalformedOrForeignReplyLoadsNothing)
{
    {
        // The proxy sends bytes that are no DIB: nothing is stored, the user is told.
        TScansione s(sessione.get());
        s.UsaComandoProxy(proxy("garbage"));
        std::string errore;
        s.onErrore = [&](const std::string& e) { errore = e; };
        // Starting the proxy succeeds, so Scan returns true. The bad reply is noticed later and
        // reported through onErrore, which therefore has to be set before the scan.
        ASSERT_TRUE(s.Scan(documento(1))) << s.errore();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !errore.empty(); }, kAttesa));
        EXPECT_NE(errore.find("non è valida"), std::string::npos) << errore;
        EXPECT_TRUE(campo(contabile(), kCampoAuto, 1, kCampoScanDoc).empty());
    }
    {
        // While our proxy keeps silent, another program of the proxy's class sends a picture: refused.
        TScansione s(sessione.get());
        s.UsaComandoProxy(proxy("silent"));
        int scritti = 0;
        s.Osserva([&](const Bersaglio&) { ++scritti; });
        ASSERT_TRUE(s.Scan(documento(1))) << s.errore();
        // The endpoint carries the same window class as the real proxy. The class alone would not
        // tell them apart, so the refusal must rest on who the sender is.
        ipc::Endpoint estraneo(imaging::kClasseProxy);
        // Our window (other test programs running beside this one have theirs).
        std::vector<ipc::Window> noi = ipc::findWindows("Clinora_Fornitori");
        std::erase_if(noi, [](const ipc::Window& w) { return w.pid != ::getpid(); });
        // The scanner object of the block above is already destroyed and its window gone with it,
        // so just one window of this process is left to receive the message.
        ASSERT_EQ(noi.size(), 1u);
        ipc::CallOptions o;
        o.from = &estraneo;
        o.timeout = clinora::test::kWaitLimit;
        const auto risposta = ipc::sendCopyData(noi.front(), 0, dibMono(), o);
        // An answer must come back at all, and its value must be 0. A lost message would also
        // store nothing, but it would not show a refusal.
        ASSERT_TRUE(risposta.has_value());
        EXPECT_EQ(*risposta, 0);
        EXPECT_EQ(scritti, 0);
        // The foreign message must not use up the request: the real proxy can still answer it.
        EXPECT_TRUE(s.InAttesa());
        EXPECT_TRUE(campo(contabile(), kCampoAuto, 1, kCampoScanDoc).empty());
    }
}

// The window on the supplier's two documents, the second (the newest) current.
class FinestraScansioni : public Scansioni
{
protected:
    // Points the machine settings at a file in the test's temporary folder before any window is
    // built, so tests neither read nor change the settings of the computer they run on.
    clinora::test::ScopedEnv macchina{"CLINORA_MACHINE_REGISTRY", (tmp / "macchina.ini").string()};
    ui::ScriptedUi ui;

    std::unique_ptr<ClFornMainView> finestra()
    {
        auto f = std::make_unique<ClFornMainView>(ambiente());
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros can't be used in a function
        // that returns a value.
        EXPECT_TRUE(f->logica().CambioArchivio());
        return f;
    }
};

TEST_F(FinestraScansioni, APictureAskedFromThePanelLandsOnItsRowWhereverTheUserMoved)
{
    auto f = finestra();
    TLibroFornitori& libro = f->logica().Libro;
    ASSERT_EQ(libro.AutoCorrente(), 2);
    TImmagineScansione& pannello = f->immagineDocumento();
    ASSERT_TRUE(pannello.Legato());
    EXPECT_EQ(pannello.Legato()->chiave, 2);
    f->logica().Scansione->UsaComandoProxy(proxy("late"));
    // The scan action's enabled state is worked out in aggiorna, so it is called after the command
    // changes and before the action is checked.
    f->aggiorna();
    EXPECT_TRUE(f->azione(ActionScan)->isEnabled());
    // The Scan entry is expected in the last place but one of the picture's popup menu.
    EXPECT_EQ(pannello.Immagine()->PopupMenu()->actions().at(
                  pannello.Immagine()->PopupMenu()->actions().size() - 2),
              pannello.AzioneScan());

    ASSERT_TRUE(f->esegui(ActionScan));
    libro.VaiARiga(0); // the user moves on before the picture comes
    // The panel is already bound to row 1 while the request still belongs to row 2. Had the target
    // been read when the picture arrived, it would be stored in the wrong row.
    ASSERT_EQ(pannello.Legato()->chiave, 1);
    ASSERT_TRUE(f->logica().Scansione->InAttesa());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !campo(contabile(), kCampoAuto, 2, kCampoScanDoc).empty(); }, kAttesa));
    EXPECT_TRUE(campo(contabile(), kCampoAuto, 1, kCampoScanDoc).empty());
    EXPECT_TRUE(pannello.Immagine()->Picture().empty()) << "the row in view keeps its own picture";
    // Rows are counted from 0 in view order, while keys start at 1: index 1 is the document with
    // key 2. Coming back to it loads the picture that was stored while another row was in view.
    libro.VaiARiga(1);
    EXPECT_EQ(pannello.Immagine()->Picture().kind, imaging::PictureKind::Bitmap);
    EXPECT_EQ(pannello.Immagine()->Picture().image.size(), QSize(9, 5));
    EXPECT_EQ(ui.pendingAnswers(), 0u);
    // The window's proxy goes with the window.
    f.reset();
    // The program ends by itself after the window is destroyed, so its log is polled and not read
    // just once.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return clinora::test::readFile(tmp / "proxy.log").find("chiuso") != std::string::npos; },
        kAttesa));
}

// The card's "Foto": a scan through the card's own control lands in the supplier's row.
TEST_F(FinestraScansioni, AScanFromTheCardStoresIntoTheSuppliersFoto)
{
    auto f = finestra();
    f->logica().Scansione->UsaComandoProxy(proxy("mono"));
    TImmagineScansione& foto = f->scheda().foto();
    ASSERT_TRUE(foto.Legato());
    EXPECT_EQ(foto.Legato()->chiave, -1);
    // Goes through the card's control and not through TScansione directly, so the binding to the
    // supplier's key is tested as well.
    foto.Scan();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !campo(percorso("FORN.db"), kCampoCodiceCliente, -1, kCampoFoto).empty(); }, kAttesa));
    EXPECT_EQ(campo(percorso("FORN.db"), kCampoCodiceCliente, -1, kCampoFoto).substr(0, 14),
              std::string("BM") + std::string(12, '\0'));
    // The control must show the new picture without the card being opened again or moved to
    // another row.
    EXPECT_EQ(foto.Immagine()->Picture().kind, imaging::PictureKind::Bitmap);
    EXPECT_EQ(ui.pendingAnswers(), 0u);
}

TEST_F(FinestraScansioni, WithoutScannerProgramOrServiceScanIsDisabled)
{
    class Nessuno final : public imaging::Scanner
    {
    public:
        // No service here and, further down, no proxy command: one of the two would be enough to
        // enable scanning.
        bool available() override { return false; }
        std::vector<imaging::ScannerDevice> devices() override { return {}; }
        QImage acquire(const std::string&, std::string*) override { return {}; }
    } nessuno;
    // Declared after the scanner it will point to, so the window is destroyed first and doesn't
    // outlive it.
    auto f = finestra();
    f->logica().Scansione->UsaComandoProxy({});
    f->logica().Scansione->UsaScanner(&nessuno);
    f->aggiorna();
    EXPECT_FALSE(f->azione(ActionScan)->isEnabled());
    TImmagineScansione& pannello = f->immagineDocumento();
    // The menu entry is brought up to date when the menu is about to open. Sending the signal by
    // hand triggers this without showing a menu, which would wait for the user.
    emit pannello.Immagine()->PopupMenu()->aboutToShow();
    EXPECT_FALSE(pannello.AzioneScan()->isEnabled());
    // The scanner still reports itself unavailable, so the action is enabled again by the proxy
    // command alone.
    f->logica().Scansione->UsaComandoProxy(proxy("mono"));
    f->aggiorna();
    EXPECT_TRUE(f->azione(ActionScan)->isEnabled());
    emit pannello.Immagine()->PopupMenu()->aboutToShow();
    EXPECT_TRUE(pannello.AzioneScan()->isEnabled());
}

TEST_F(FinestraScansioni, BitmapsAndJpegsShowAsTheirKind)
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(qRgb(200, 10, 10));
    std::string errore;
    // The JPEG is stored as encoded, without the bitmap header, and both pictures are written
    // before the window opens so that it finds them already in place.
    ASSERT_TRUE(ScriviImmagine(*sessione, documento(1), imaging::encodeImage(image, "JPEG"), &errore))
        << errore;
    ASSERT_TRUE(ScriviImmagine(*sessione, documento(2), FormaScansione(DibDi(image)), &errore)) << errore;
    auto f = finestra();
    TImmagineScansione& pannello = f->immagineDocumento();
    EXPECT_EQ(pannello.Immagine()->Picture().kind, imaging::PictureKind::Bitmap);
    // The exact colour is compared for the bitmap only. JPEG compression loses detail, so for that
    // picture the kind and the size are checked.
    EXPECT_EQ(pannello.Immagine()->Picture().image.pixel(1, 1), qRgb(200, 10, 10));
    f->logica().Libro.VaiARiga(0);
    EXPECT_EQ(pannello.Immagine()->Picture().kind, imaging::PictureKind::Jpeg);
    EXPECT_EQ(pannello.Immagine()->Picture().image.size(), QSize(6, 4));
}

TEST_F(FinestraScansioni, APictureChangedInThePanelIsWrittenToItsRowAtOnce)
{
    auto f = finestra();
    TImmagineScansione& pannello = f->immagineDocumento();
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    ASSERT_TRUE(pannello.Immagine()->SetPicture(imaging::bitmapOf(image))); // as a paste does
    // Read from the table straight after the change, with no move to another row and no save in
    // between.
    const std::string stored = campo(contabile(), kCampoAuto, 2, kCampoScanDoc);
    EXPECT_EQ(imaging::readStoredPicture(stored).image.size(), QSize(5, 4));
    EXPECT_EQ(TipoImmagine(stored), imaging::PictureKind::Bitmap);
    // Nothing may be left pending in the control, otherwise a later move to another row could
    // write the picture a second time.
    EXPECT_FALSE(pannello.Immagine()->DataLink().isModified());
    // An empty picture is written like any other and clears the stored field.
    ASSERT_TRUE(pannello.Immagine()->SetPicture({})); // "Elimina"
    EXPECT_TRUE(campo(contabile(), kCampoAuto, 2, kCampoScanDoc).empty());
    EXPECT_TRUE(campo(contabile(), kCampoAuto, 1, kCampoScanDoc).empty());
}

TEST_F(FinestraScansioni, TheHiddenPanelStaysHiddenAndUnbound)
{
    {
        auto f = finestra();
        EXPECT_FALSE(f->pannelloScansione().isHidden());
        ASSERT_TRUE(f->esegui(ActionFinDoc));
        EXPECT_TRUE(f->pannelloScansione().isHidden());
        // Hiding the panel also removes its target and its field, so moving through the documents
        // doesn't load pictures nobody sees.
        EXPECT_FALSE(f->immagineDocumento().Legato());
        EXPECT_EQ(f->immagineDocumento().Immagine()->Field(), nullptr);
    }
    // The first window is closed by now. The new one starts hidden without being told, so the
    // choice must have been kept outside the window.
    auto f = finestra();
    EXPECT_TRUE(f->pannelloScansione().isHidden());
    EXPECT_EQ(f->immagineDocumento().Immagine()->Field(), nullptr);
    ASSERT_TRUE(f->esegui(ActionFinDoc));
    EXPECT_FALSE(f->pannelloScansione().isHidden());
    ASSERT_NE(f->immagineDocumento().Immagine()->Field(), nullptr);
    EXPECT_EQ(f->immagineDocumento().Immagine()->Field()->name, kCampoScanDoc);
}

TEST_F(FinestraScansioni, AScanFromTheDocumentDialogGoesToTheRowBeingEnteredWhichTheDialogStores)
{
    auto f = finestra();
    TLibroFornitori& libro = f->logica().Libro;
    f->logica().Scansione->UsaComandoProxy({});
    // Cancel comes first on purpose. Both passes expect two stored rows during the scan, and
    // confirming first would leave a third for the second pass.
    for (const bool conferma : {false, true}) {
        SCOPED_TRACE(conferma ? "OK" : "Annulla");
        ASSERT_TRUE(libro.Nuova());
        TNewDocDlg dialogo(libro, {d(1, 1, 2026), true, false});
        dialogo.Scansione = f->logica().Scansione.get();
        {
            // The view lives in its own block and is gone before the row is stored or cancelled,
            // as when a dialog closes.
            NewDocDlgView v(dialogo, f.get());
            ASSERT_NE(v.immagine(), nullptr);
            v.immagine()->Scan();
            EXPECT_EQ(v.immagine()->Immagine()->Picture().kind, imaging::PictureKind::Bitmap);
            std::string bytes;
            // The scan must have reached the buffer of the new row, not just the control: the
            // buffer is what Registra stores.
            ASSERT_EQ(libro.Buffer().getBytes(libro.Buffer().fieldNumber(kCampoScanDoc), &bytes), 0);
            EXPECT_EQ(bytes.substr(0, 14), std::string("BM") + std::string(12, '\0'));
            std::int64_t righe = 0;
            ASSERT_EQ(contab()->recordCount(&righe), 0);
            EXPECT_EQ(righe, 2) << "the dialog's row is not stored by the scan";
            EXPECT_TRUE(v.immagine()->Metti());
        }
        if (conferma) {
            ASSERT_TRUE(libro.Registra());
            // The new row's key isn't known beforehand, so it is taken from UltimoAuto once the
            // row has been stored.
            EXPECT_EQ(campo(contabile(), kCampoAuto, libro.UltimoAuto(), kCampoScanDoc).substr(0, 2), "BM");
        } else {
            libro.Annulla();
        }
    }
    EXPECT_TRUE(campo(contabile(), kCampoAuto, 1, kCampoScanDoc).empty());
    EXPECT_TRUE(campo(contabile(), kCampoAuto, 2, kCampoScanDoc).empty());
}

TEST_F(Scansioni, TheCardsPictureControlScansIntoTheSupplierAndShowsIt)
{
    // The card and its dialog embed the control on the supplier's row as the window does.
    TScansione s(sessione.get());
    s.UsaComandoProxy({});
    TImmagineScansione foto(s, "Foto", "Zoom");
    // this-> is needed because the local control hides the fixture's method of the same name.
    foto.MostraRiga(*sessione, this->foto());
    ASSERT_TRUE(foto.Legato());
    EXPECT_TRUE(foto.Immagine()->Picture().empty());
    foto.Scan();
    EXPECT_EQ(campo(percorso("FORN.db"), kCampoCodiceCliente, -1, kCampoFoto).substr(0, 14),
              std::string("BM") + std::string(12, '\0'));
    EXPECT_EQ(foto.Immagine()->Picture().kind, imaging::PictureKind::Bitmap);
    EXPECT_FALSE(foto.Immagine()->Picture().empty());
}

TEST(TfmPreview, ThePictureSizeOrTheDesktopsWithScrollBars)
{
    const QSize desktop(1366, 768);
    QImage piccola(300, 200, QImage::Format_RGB32);
    piccola.fill(Qt::white);
    TfmPreview a(piccola, nullptr, desktop);
    EXPECT_EQ(a.windowTitle(), "Picture Preview");
    // The window is 5 pixels larger than the picture each way: 300 + 5 = 305 and 200 + 5 = 205.
    EXPECT_EQ(a.size(), QSize(305, 205));
    EXPECT_EQ(a.Immagine()->size(), QSize(300, 200));
    QImage grande(3000, 2000, QImage::Format_RGB32);
    grande.fill(Qt::white);
    TfmPreview b(grande, nullptr, desktop);
    // 3000 by 2000 doesn't fit on 1366 by 768, so the window takes the desktop's size. The picture
    // inside keeps its full size and is reached by scrolling.
    EXPECT_EQ(b.size(), desktop);
    EXPECT_EQ(b.Immagine()->size(), QSize(3000, 2000));
}

TEST(TipoImmagine, TheFirstWordChoosesTheReader)
{
    EXPECT_EQ(TipoImmagine(""), imaging::PictureKind::Bitmap);
    EXPECT_EQ(TipoImmagine(std::string("BM") + std::string(12, '\0')), imaging::PictureKind::Bitmap);
    // The length is given because the bytes contain zeros, and a plain literal would be cut at the
    // first one. An unknown beginning is treated as a bitmap.
    EXPECT_EQ(TipoImmagine(std::string("\x01\x00\x00\x01", 4)), imaging::PictureKind::Bitmap);
    // FF D8 is the marker that opens a JPEG stream. None of the four bytes is zero, so the literal
    // needs no length.
    EXPECT_EQ(TipoImmagine("\xFF\xD8\xFF\xE0"), imaging::PictureKind::Jpeg);
}

} // namespace
