// Publishing a background: the checks in order, the message that reaches a local SMTP sink (subject,
// body lines, attachments decoded back to the files' bytes), the status texts and the closing
// question, and the failures (a refused recipient, a server that never answers, missing settings).
#include "tools/zones/MainZonePubDlg.h"
#include "platform/gdi/Picture.h"
#include "platform/mail/tests/SmtpSink.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tools/zones/MainZoneFrm.h"
#include "tools/zones/views/MainZonePubView.h"

#include <QByteArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace clinora;
using namespace clinora::zones;
using mail::test::SmtpSink;
namespace fs = std::filesystem;

namespace {

// Sends real mail to an SMTP server inside the test and takes the received message apart again.
// The fixture writes a picture and points the redirected registry at that server, compilato()
// gives a dialog with every field valid, and a test then changes one thing and calls Pubblica().
// The outcome is read in four places: the returned Esito, the status texts, the boxes recorded by
// RecordingUi, and what the server received. The helpers at the top split the message into parts,
// so attachments can be compared with the files' bytes.
struct Parte
{
    std::string intestazione;
    std::string corpo;
};

// The parts of a multipart message, headers and body apart (CRLF kept inside the body).
std::vector<Parte> parti(const std::string& messaggio)
{
    // The boundary is the quoted text after this key in the message headers; each delimiter line
    // is that text with two hyphens in front. A message without it has no parts and gives an empty
    // list.
    const std::string chiave = "boundary=\"";
    const auto b = messaggio.find(chiave);
    if (b == std::string::npos) return {};
    const std::string confine =
        "--" +
        messaggio.substr(b + chiave.size(), messaggio.find('"', b + chiave.size()) - b - chiave.size());
    std::vector<Parte> out;
    // The line end is part of the search, so the closing delimiter, which has two more hyphens
    // before its line end, never opens a part.
    std::size_t pos = messaggio.find(confine + "\r\n");
    while (pos != std::string::npos) {
        const std::size_t inizio = pos + confine.size() + 2;
        const std::size_t fine = messaggio.find("\r\n" + confine, inizio);
        // A part without a delimiter after it is left out: a message cut short gives fewer parts
        // and fails the count in the test.
        if (fine == std::string::npos) break;
        // The extra 2 keeps the line end before the next delimiter, which is why the expected text
        // body ends in CRLF.
        const std::string parte = messaggio.substr(inizio, fine - inizio + 2);
        // The first blank line parts headers from body: the header text stops before it and the
        // body starts 4 characters later, after its two line ends.
        const auto vuota = parte.find("\r\n\r\n");
        out.push_back({parte.substr(0, vuota), parte.substr(vuota + 4)});
        // The delimiter that ended this part may also open the next, so the search resumes on it,
        // just past its leading line end.
        pos = messaggio.find(confine + "\r\n", fine + 2);
    }
    return out;
}

std::string decodifica(const std::string& base64)
{
    // Qt's decoder skips characters outside the base64 alphabet by default, so the line breaks
    // inside an attachment need no removal.
    return QByteArray::fromBase64(QByteArray::fromStdString(base64)).toStdString();
}

std::string intestazione(const std::string& messaggio, const std::string& nome)
{
    // A line end put in front lets the very first header match the same pattern as the others,
    // which must start a line.
    const std::string righe = "\r\n" + messaggio;
    const auto p = righe.find("\r\n" + nome + ": ");
    if (p == std::string::npos) return {};
    // The 4 covers the line end before the name and the colon and blank after it: for "Subject"
    // the value starts 11 characters past the match.
    const auto inizio = p + nome.size() + 4;
    return righe.substr(inizio, righe.find("\r\n", inizio) - inizio);
}

class MainZonePubDlgTest : public ::testing::Test
{
protected:
    MainZonePubDlgTest()
    {
        gdi::Picture(40, 30).saveBmp(immagine_);
        // The server already listens when the constructor's body runs, because members are built
        // first, so its port can go into the settings.
        imposta(sink_.port());
    }

    // A limit generous for a busy machine, unless the test waits for a silent server.
    void imposta(int porta, int timeout = 30)
    {
        // The current user's hive is redirected into the test's folder by registro_, so these
        // settings never reach the real one.
        registry::Registry utente(registry::Hive::CurrentUser);
        ASSERT_TRUE(utente.writeString(kChiavePosta, "Server", "127.0.0.1"));
        ASSERT_TRUE(utente.writeInt(kChiavePosta, "Porta", porta));
        ASSERT_TRUE(utente.writeString(kChiavePosta, "Destinatario", "sfondi@example.org"));
        ASSERT_TRUE(utente.writeString(kChiavePosta, "Sicurezza", "Nessuna")); // the sink speaks plain SMTP
        ASSERT_TRUE(utente.writeInt(kChiavePosta, "Timeout", timeout));
    }

    // A dialog that passes every check, so that a test can change or delete one thing and know the
    // result comes from it. Day and month are single digits to show the padding and their order: 7
    // March 2026 is written 07/03/2026.
    TMainZonePubDlg compilato()
    {
        TMainZonePubDlg dlg;
        dlg.Immagine = immagine_;
        dlg.EditName = "Anna Bianchi";
        dlg.EditEmail = "anna@example.org";
        dlg.DateRev = std::chrono::year(2026) / 3 / 7;
        dlg.EditRev = "2";
        dlg.MemoCom = "Arcata superiore\r\nnuove zone\r\ncorrette";
        return dlg;
    }

    test::TempFolder dir_{"pub"};
    test::RedirectedRegistry registro_{dir_ / "config", dir_ / "machine" / "registry.ini"};
    fs::path immagine_ = dir_ / "sfondo.bmp";
    SmtpSink sink_;
    test::RecordingUi ui_;
};

} // namespace

TEST_F(MainZonePubDlgTest, ChecksComeInOrderAndStopBeforeAnythingIsSent)
{
    struct Caso
    {
        std::string nome, email, revisione, descrizione;
        const char* messaggio;
        TMainZonePubDlg::Campo fuoco;
    };
    using C = TMainZonePubDlg::Campo;
    // The first cases leave several fields wrong at once, and the box must name the earliest: a
    // name of one blank counts as missing and is reported before the bad email "x". The later
    // cases put line breaks in fields that end up in headers or on single body lines, where a
    // break would start a new line such as a Bcc header.
    const Caso casi[] = {
        {"", "", "", "", "Inserire il nome", C::Nome},
        {" ", "x", "", "d", "Inserire il nome", C::Nome},
        {"Anna", "", "", "", "Inserire l'email", C::Email},
        {"Anna", "anna@example.org", "", "", "Inserire una breve descrizione", C::Descrizione},
        {"Anna\r\nBcc: altri@example.org", "anna@example.org", "", "d", "Il nome deve stare su una sola riga",
         C::Nome},
        {"Anna", "anna@example.org\nBcc: altri@example.org", "", "d", "L'email non è un indirizzo valido",
         C::Email},
        {"Anna", "non un indirizzo", "", "d", "L'email non è un indirizzo valido", C::Email},
        {"Anna", "anna@example.org", "1\n2", "d", "La revisione deve stare su una sola riga", C::Revisione},
    };
    for (const Caso& c : casi) {
        ui_.boxes.clear();
        TMainZonePubDlg dlg;
        dlg.Immagine = immagine_;
        dlg.EditName = c.nome;
        dlg.EditEmail = c.email;
        dlg.EditRev = c.revisione;
        dlg.MemoCom = c.descrizione;
        EXPECT_EQ(dlg.Pubblica(), TMainZonePubDlg::Esito::Fermato) << c.messaggio;
        // One box for each attempt: the first failed check ends it, and the field to focus is the
        // one the box speaks of.
        ASSERT_EQ(ui_.boxes.size(), 1u) << c.messaggio;
        EXPECT_EQ(ui_.boxes[0].text, c.messaggio);
        EXPECT_EQ(dlg.Fuoco(), c.fuoco) << c.messaggio;
        // No status text has appeared, so the stop comes before the connection is tried.
        EXPECT_TRUE(dlg.Stato().empty());
    }
    EXPECT_TRUE(sink_.received().empty());
}

TEST_F(MainZonePubDlgTest, PictureWithBothZoneFilesArrivesWithThreeAttachmentsAndExactBody)
{
    const std::string zone = "zone\r\n10 20 30 40 0 12 22 18\r\n";
    // The length is given because the text holds a zero byte, at which a plain literal would end.
    // The seven bytes, one of them above 127, show that attachments travel as raw bytes and not as
    // text.
    const std::string nomi = std::string("nomi\xE8\0\x01", 7);
    test::writeFile(dir_ / "sfondo.txt", zone);
    test::writeFile(dir_ / "sfondo.ncz", nomi);
    TMainZonePubDlg dlg = compilato();
    std::vector<std::string> stati;
    dlg.onStato = [&](const std::string& s) { stati.push_back(s); };
    // Ok answers the closing question and turns the result into Esci; Cancel, in the next test,
    // gives Inviato for a message that was sent just the same.
    ui_.answer(ui::Answer::Ok);

    EXPECT_EQ(dlg.Pubblica(), TMainZonePubDlg::Esito::Esci);

    const auto arrivati = sink_.received();
    ASSERT_EQ(arrivati.size(), 1u);
    const std::string& m = arrivati[0].data;
    EXPECT_EQ(arrivati[0].to, std::vector<std::string>{"<sfondi@example.org>"});
    EXPECT_EQ(arrivati[0].from, "<anna@example.org>");
    EXPECT_EQ(intestazione(m, "Subject"), "Pubblicazione sfondo");
    EXPECT_EQ(intestazione(m, "From"), "\"Anna Bianchi\" <anna@example.org>");
    const auto p = parti(m);
    // The text comes first, then the picture, the zones and the names, so attachment i is part i +
    // 1.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].corpo,
              "Autore: Anna Bianchi\r\nEmail: anna@example.org\r\nData: 07/03/2026\r\nRevisione: 2\r\n"
              "Descrizione:\r\nArcata superiore\r\nnuove zone\r\ncorrette\r\n");
    const std::string attesi[] = {test::readFile(immagine_), zone, nomi};
    const char* nomiFile[] = {"sfondo.bmp", "sfondo.txt", "sfondo.ncz"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NE(p[i + 1].intestazione.find(std::string("filename=\"") + nomiFile[i] + "\""),
                  std::string::npos);
        EXPECT_EQ(decodifica(p[i + 1].corpo), attesi[i]) << nomiFile[i];
    }

    ASSERT_GE(stati.size(), 4u);
    EXPECT_EQ(stati[0], "Connessione al server Morvane in corso...");
    EXPECT_EQ(stati[1], "Connessione effettuata");
    EXPECT_EQ(stati[2], "Invio in corso...");
    // The status before the last is a progress line: rfind at position 0 tests that it begins with
    // these words and two blanks, which the plain "Invio in corso..." does not have.
    EXPECT_EQ(stati[stati.size() - 2].rfind("Invio in corso...  ", 0), 0u);
    EXPECT_NE(stati[stati.size() - 2].find(" bytes of "), std::string::npos);
    EXPECT_EQ(stati.back(), "Invio effettuato con successo");
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text,
              "L'invio è stato effettuato con successo.\r\rVuoi uscire dalla publicazione su Web?");
    EXPECT_EQ(ui_.boxes[0].caption, kCaptionPub);
    EXPECT_EQ(ui_.boxes[0].buttons, ui::Buttons::OkCancel);
    EXPECT_EQ(ui_.boxes[0].icon, ui::Icon::Information);
}

TEST_F(MainZonePubDlgTest, PictureWithoutZoneFilesIsTheOnlyAttachmentAndCancelStays)
{
    TMainZonePubDlg dlg = compilato();
    ui_.answer(ui::Answer::Cancel);
    EXPECT_EQ(dlg.Pubblica(), TMainZonePubDlg::Esito::Inviato);
    const auto arrivati = sink_.received();
    ASSERT_EQ(arrivati.size(), 1u);
    const auto p = parti(arrivati[0].data);
    // Neither zone file exists beside the picture here, and their absence is no error: the parts
    // are the text and the bitmap.
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(decodifica(p[1].corpo), test::readFile(immagine_));
}

TEST_F(MainZonePubDlgTest, RefusalAndSilenceAreToldWithTheServersAnswerAndNothingIsSent)
{
    struct Caso
    {
        SmtpSink::Mode modo;
        const char* stato;
        std::vector<std::string> testi; // one of them is a piece of the error box
    };
    const Caso casi[] = {
        {SmtpSink::Mode::RefuseRecipient, "Invio fallito", {"550 5.1.1 Casella inesistente"}},
        // The limit of the server's answer or, on a busy machine, of the whole exchange.
        {SmtpSink::Mode::Silent, "Connessione fallita", {"imeout", "timed out"}}};
    for (const Caso& c : casi) {
        SmtpSink server(c.modo);
        // The silent server is given one second so the test need not sit out the usual 30; the
        // refusing one answers at once and keeps the generous limit.
        imposta(server.port(), c.modo == SmtpSink::Mode::Silent ? 1 : 30);
        ui_.boxes.clear();
        TMainZonePubDlg dlg = compilato();
        EXPECT_EQ(dlg.Pubblica(), TMainZonePubDlg::Esito::Fallito) << c.stato;
        // The two failures come at different stages: silence stops the connection itself, while a
        // refused recipient stops a sending already begun.
        EXPECT_EQ(dlg.Stato(), c.stato);
        ASSERT_EQ(ui_.boxes.size(), 1u) << c.stato;
        EXPECT_EQ(ui_.boxes[0].icon, ui::Icon::Error);
        const std::string& testo = ui_.boxes[0].text;
        // "imeout" without its first letter matches both "Timeout" and "timeout"; either wording
        // is enough.
        EXPECT_TRUE(std::ranges::any_of(c.testi, [&](const std::string& t) {
            return testo.find(t) != std::string::npos;
        })) << testo;
        EXPECT_TRUE(server.received().empty());
    }
}

TEST_F(MainZonePubDlgTest, MissingSettingsAreToldAndNothingIsBuiltIn)
{
    registry::Registry utente(registry::Hive::CurrentUser);
    // Only the recipient is removed; server and port stay valid, so the stop comes from this
    // value, and the box has to name it.
    ASSERT_TRUE(utente.deleteValue(kChiavePosta, "Destinatario"));
    TMainZonePubDlg dlg = compilato();
    EXPECT_EQ(dlg.Pubblica(), TMainZonePubDlg::Esito::Fermato);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_NE(ui_.boxes[0].text.find("Destinatario"), std::string::npos);
    EXPECT_TRUE(sink_.received().empty());

    ASSERT_TRUE(utente.deleteKey(kChiavePosta));
    // With the whole key gone the reader still returns a value: host and recipient are empty,
    // which Pubblica() refuses, and only port and security have defaults.
    const ImpostazioniPosta p = LeggiImpostazioniPosta();
    EXPECT_TRUE(p.server.host.empty());
    EXPECT_TRUE(p.destinatario.empty());
    EXPECT_EQ(p.server.port, 25);
    EXPECT_EQ(p.server.security, mail::Security::Tls); // encrypted unless a setting says otherwise
}

TEST_F(MainZonePubDlgTest, PasswordIsAskedHiddenAtEachSendAndNeverShown)
{
    registry::Registry utente(registry::Hive::CurrentUser);
    // A user name in the settings is what makes the dialog ask for a password; the other tests set
    // none and are asked nothing.
    ASSERT_TRUE(utente.writeString(kChiavePosta, "Utente", "studio"));
    TMainZonePubDlg dlg = compilato();
    // An input without a value is a cancelled box; it ends the attempt before the server receives
    // a message.
    ui_.inputs.push_back(std::nullopt); // cancelled: nothing goes out
    EXPECT_EQ(dlg.Pubblica(), TMainZonePubDlg::Esito::Fermato);
    ASSERT_EQ(ui_.inputRequests.size(), 1u);
    EXPECT_TRUE(ui_.inputRequests[0].password);
    EXPECT_TRUE(sink_.received().empty());

    std::vector<std::string> stati;
    dlg.onStato = [&](const std::string& s) { stati.push_back(s); };
    ui_.inputs.push_back(std::string("segreta-123"));
    ui_.answer(ui::Answer::Ok);
    EXPECT_EQ(dlg.Pubblica(), TMainZonePubDlg::Esito::Esci);
    // The same dialog asks again at its second attempt, so no answer is kept from one sending to
    // the next.
    EXPECT_EQ(ui_.inputRequests.size(), 2u);
    EXPECT_FALSE(ui_.hasText("segreta-123"));
    for (const auto& s : stati)
        EXPECT_EQ(s.find("segreta-123"), std::string::npos);
    // The password must leave no trace in the boxes, the status texts, the settings or the message
    // itself, and each place is checked apart.
    EXPECT_FALSE(registry::Registry(registry::Hive::CurrentUser).readString(kChiavePosta, "Password"));
    ASSERT_EQ(sink_.received().size(), 1u);
    EXPECT_EQ(sink_.received()[0].data.find("segreta-123"), std::string::npos);
}

TEST_F(MainZonePubDlgTest, EditorOpensTheDialogWithoutAPictureInTheBackgroundsFolder)
{
    const fs::path prima = fs::current_path();
    TMainZoneFrm frm(dir_);
    // Publishing is open without a picture, unlike adding or zooming, because the picture is
    // chosen in the dialog itself.
    EXPECT_TRUE(frm.Abilitato(Comando::Pubblica));
    // Starts from another folder, so the check inside the dialog shows that the editor changed the
    // current folder and did not just find it right.
    fs::current_path(fs::temp_directory_path());
    int aperture = 0;
    ui::ScopedDialog<TMainZonePubDlg> finto([&](TMainZonePubDlg& d) {
        ++aperture;
        EXPECT_FALSE(d.PubblicaAbilitato());
        EXPECT_EQ(fs::current_path(), frm.CartellaSfondi());
        // False closes the dialog without a result; the test needs only what was true while it was
        // open.
        return false;
    });
    frm.Esegui(Comando::Pubblica);
    EXPECT_EQ(aperture, 1);
    fs::current_path(prima); // the backgrounds folder goes with the test
}

TEST_F(MainZonePubDlgTest, ViewEnablesPublishOnceAPictureIsChosenAndFocusesTheMissingField)
{
    // Declared before the view, which works on this dialog, so it is destroyed after it.
    TMainZonePubDlg dlg;
    MainZonePubView v(dlg, nullptr);
    EXPECT_FALSE(v.Pubblica->isEnabled());
    // Queued for the file box that sceltaClick() opens; the chosen picture is what enables the
    // button.
    ui_.files.push_back(immagine_);
    v.sceltaClick();
    EXPECT_TRUE(v.Pubblica->isEnabled());
    ASSERT_EQ(ui_.fileRequests.size(), 1u);
    ASSERT_EQ(ui_.fileRequests[0].filters.size(), 1u);
    EXPECT_EQ(ui_.fileRequests[0].filters[0].patterns, std::vector<std::string>{"*.bmp"});
    v.show();
    // The name goes into the widget and not into the dialog, so the check can pass the name and
    // stop at the email only if the click carries the fields over first.
    v.EditName->setText(QStringLiteral("Anna"));
    v.pubblicaClick();
    EXPECT_TRUE(ui_.hasText("Inserire l'email"));
    EXPECT_EQ(v.focusWidget(), v.EditEmail);
    v.grab().save(QString(CLINORA_SCREENSHOTS) + "/zones-pubblica.png");
    EXPECT_TRUE(sink_.received().empty());
}
