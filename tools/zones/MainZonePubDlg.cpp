// The publishing dialog's logic.
#include "tools/zones/MainZonePubDlg.h"

#include "platform/registry/Registry.h"
#include "tools/zones/MainZoneFrm.h"

#include <cstdio>

namespace clinora::zones {

namespace {

// Sends a picture, with whichever of its companion files exist, by e-mail to the mailbox named in
// the user's settings. Choosing a picture fills the attachment path; publishing then checks the
// typed fields, reads the settings afresh, asks for a password when a login is set, builds the
// message and sends it. Each refusal records which field should get the focus, and each stage
// passes its text through one status routine that also tells the view.
std::vector<std::string> righe(const std::string& testo)
{
    std::vector<std::string> out;
    std::size_t inizio = 0;
    // The "<=" gives an empty text one pass, and so one empty line. With "a\r\nb\n" the passes
    // yield "a", "b" and an empty piece, which is dropped after the loop.
    while (inizio <= testo.size()) {
        // Without a further break find returns npos, which min cuts to the text's end; fine + 1
        // then ends the loop.
        const std::size_t fine = std::min(testo.find('\n', inizio), testo.size());
        std::string r = testo.substr(inizio, fine - inizio);
        if (!r.empty() && r.back() == '\r') r.pop_back();
        out.push_back(std::move(r));
        inizio = fine + 1;
    }
    // A last line break ends the last line; it does not start an empty one.
    if (out.size() > 1 && out.back().empty()) out.pop_back();
    return out;
}

bool vuoto(const std::string& s)
{
    return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

} // namespace

std::string DataBreve(std::chrono::year_month_day d)
{
    char testo[16];
    // The zero padding keeps the width fixed: 5 March 2024 becomes "05/03/2024", ten characters
    // and the terminator.
    std::snprintf(testo, sizeof testo, "%02u/%02u/%04d", static_cast<unsigned>(d.day()),
                  static_cast<unsigned>(d.month()), static_cast<int>(d.year()));
    return testo;
}

ImpostazioniPosta LeggiImpostazioniPosta()
{
    const registry::Registry utente(registry::Hive::CurrentUser);
    auto testo = [&](const char* nome) { return utente.readString(kChiavePosta, nome).value_or(""); };
    ImpostazioniPosta p;
    p.server.host = testo("Server");
    p.server.port = utente.readInt(kChiavePosta, "Porta").value_or(25);
    p.server.user = testo("Utente");
    const std::string sicurezza = testo("Sicurezza");
    // Plain needs one of these two exact spellings; a missing value or any other text selects TLS.
    p.server.security =
        sicurezza == "Nessuna" || sicurezza == "nessuna" ? mail::Security::Plain : mail::Security::Tls;
    p.server.timeoutSeconds = utente.readInt(kChiavePosta, "Timeout").value_or(30);
    // A stored zero or negative timeout counts as unset and becomes 30 seconds.
    if (p.server.timeoutSeconds <= 0) p.server.timeoutSeconds = 30;
    p.destinatario = testo("Destinatario");
    p.mittente = testo("Mittente");
    return p;
}

TMainZonePubDlg::TMainZonePubDlg(ui::Owner owner)
    : DateRev(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())), owner_(owner)
{
}

bool TMainZonePubDlg::SceltaSfondo()
{
    ui::FileRequest richiesta;
    std::error_code ec; // a current folder that is gone leaves the dialog its own choice
    richiesta.folder = std::filesystem::current_path(ec);
    richiesta.filters = {{"Bitmap", {"*.bmp"}}};
    richiesta.owner = owner_;
    const auto scelta = ui::current().openFile(richiesta);
    // Cancelling leaves an earlier choice in place.
    if (!scelta) return false;
    Immagine = scelta->path;
    return true;
}

// Returns false for its callers to discard: Pubblica writes "return ferma(...), Esito::Fermato",
// where the comma operator shows the message first and then yields the result.
bool TMainZonePubDlg::ferma(const char* testo, Campo campo)
{
    ui::messageBox(testo, kTitolo, ui::Icon::None, ui::Buttons::Ok, owner_);
    fuoco_ = campo;
    return false;
}

void TMainZonePubDlg::stato(std::string testo)
{
    stato_ = std::move(testo);
    if (onStato) onStato(stato_);
}

// Leaves the recipient and envelope sender unset, since they come from the settings; Pubblica adds
// both before sending.
mail::Message TMainZonePubDlg::Messaggio() const
{
    mail::Message m;
    m.subject = kOggettoPub;
    m.fromAddress = EditEmail;
    m.fromName = EditName;
    m.attachments.push_back(Immagine);
    for (const char* estensione : {".txt", ".ncz"}) {
        // A fresh copy each time keeps Immagine intact: "a.bmp" gives "a.txt", then "a.ncz".
        std::filesystem::path p = Immagine;
        p.replace_extension(estensione);
        std::error_code ec;
        // With the error code, a path that cannot be examined is left out instead of throwing.
        if (std::filesystem::is_regular_file(p, ec)) m.attachments.push_back(p);
    }
    m.bodyLines = {"Autore: " + EditName, "Email: " + EditEmail, "Data: " + DataBreve(DateRev),
                   "Revisione: " + EditRev, "Descrizione:"};
    for (std::string& r : righe(MemoCom))
        m.bodyLines.push_back(std::move(r));
    return m;
}

TMainZonePubDlg::Esito TMainZonePubDlg::Pubblica()
{
    // Clears the focus left by an earlier refusal, so a stop without a field reports Nessuno.
    fuoco_ = Campo::Nessuno;
    if (Immagine.empty()) return Esito::Fermato;
    if (vuoto(EditName)) return ferma("Inserire il nome", Campo::Nome), Esito::Fermato;
    if (vuoto(EditEmail)) return ferma("Inserire l'email", Campo::Email), Esito::Fermato;
    if (vuoto(MemoCom)) return ferma("Inserire una breve descrizione", Campo::Descrizione), Esito::Fermato;
    if (!mail::isOneLine(EditName))
        return ferma("Il nome deve stare su una sola riga", Campo::Nome), Esito::Fermato;
    if (!mail::isAddress(EditEmail))
        return ferma("L'email non è un indirizzo valido", Campo::Email), Esito::Fermato;
    if (!mail::isOneLine(EditRev))
        return ferma("La revisione deve stare su una sola riga", Campo::Revisione), Esito::Fermato;

    ImpostazioniPosta posta = LeggiImpostazioniPosta();
    // Checked before the password question, so nobody types one for a sending that cannot start.
    if (posta.server.host.empty() || !mail::isAddress(posta.destinatario)) {
        ui::messageBox("Il server di posta e la casella di destinazione non sono impostati.\r\r"
                       "Impostare \"Server\" e \"Destinatario\" nella chiave " +
                           std::string(kChiavePosta) + ".",
                       kCaptionPub, ui::Icon::Warning, ui::Buttons::Ok, owner_);
        return Esito::Fermato;
    }
    // An empty user means no login, and so no question; cancelling the question stops before any
    // connection.
    if (!posta.server.user.empty()) {
        ui::InputRequest richiesta;
        richiesta.caption = kCaptionPub;
        richiesta.label = "Password di " + posta.server.user + " per " + posta.server.host;
        richiesta.password = true;
        richiesta.owner = owner_;
        auto password = ui::current().inputText(richiesta);
        if (!password) return Esito::Fermato;
        posta.server.password = std::move(*password);
    }

    mail::Message m = Messaggio();
    m.to = posta.destinatario;
    m.envelopeFrom = posta.mittente;

    stato("Connessione al server Morvane in corso...");
    // The callbacks hold references to this local and to the dialog, so they must not be called
    // after Pubblica returns. The flag makes the plain "Invio in corso..." appear once, before the
    // first byte count.
    bool avviato = false;
    mail::Observer o;
    o.connected = [&] { stato("Connessione effettuata"); };
    o.progress = [&](std::size_t inviati, std::size_t totale) {
        if (!avviato) stato("Invio in corso...");
        avviato = true;
        stato("Invio in corso...  " + std::to_string(inviati) + " bytes of " + std::to_string(totale) +
              " sent");
    };
    const mail::Outcome esito = mail::send(posta.server, m, o);
    // Overwritten with zeros of the same length before the outcome is examined, so it happens on
    // failure and success alike and ahead of the message boxes that wait for the user.
    posta.server.password.assign(posta.server.password.size(), '\0');
    if (!esito.sent) {
        // The connected flag tells a refusal during sending from a server that was never reached.
        stato(esito.connected ? "Invio fallito" : "Connessione fallita");
        ui::messageBox(esito.error, kTitolo, ui::Icon::Error, ui::Buttons::Ok, owner_);
        return Esito::Fallito;
    }
    stato("Invio effettuato con successo");
    const ui::Answer a =
        ui::messageBox("L'invio è stato effettuato con successo.\r\rVuoi uscire dalla publicazione su Web?",
                       kCaptionPub, ui::Icon::Information, ui::Buttons::OkCancel, owner_);
    // Any answer other than Ok keeps the dialog open.
    return a == ui::Answer::Ok ? Esito::Esci : Esito::Inviato;
}

} // namespace clinora::zones
