// "Pubblicazione sfondo grafico su Web": sends a chart background picture, with its zone file (".txt")
// and zone-names file (".ncz") when they exist, by e-mail to the receiving mailbox of the settings,
// with the author's name, e-mail, a date, a revision and a description in the body. The server,
// port, mailbox, sender, login and encryption are settings of the user hive under `kChiavePosta`;
// none is built in. A password is asked at each send and kept nowhere. What the user types never
// becomes a header line: one-line fields with a line break and an e-mail that is not an address are
// refused before anything is sent.
#pragma once

#include "platform/mail/Mail.h"
#include "platform/ui/Ui.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace clinora::zones {

inline constexpr const char* kCaptionPub = "Pubblicazione sfondo grafico su Web";
inline constexpr const char* kOggettoPub = "Pubblicazione sfondo";
inline constexpr const char* kChiavePosta = "SOFTWARE\\Morvane Software\\Clareas\\Pubblicazione";

// The mail settings as read from the user hive: "Server", "Porta" (25), "Destinatario", "Mittente"
// (the envelope sender; empty: the author's e-mail), "Utente" (empty: no login), "Sicurezza"
// ("TLS", the default, or "Nessuna" for plain SMTP), "Timeout" (seconds, 30).
struct ImpostazioniPosta
{
    mail::Server server;
    std::string destinatario;
    std::string mittente;
};
ImpostazioniPosta LeggiImpostazioniPosta();

class TMainZonePubDlg
{
public:
    enum class Campo
    {
        Nessuno,
        Nome,
        Email,
        Revisione,
        Descrizione
    };
    enum class Esito
    {
        Fermato, // a check or a missing setting stopped it: nothing was sent
        Fallito, // the server refused or did not answer: told, the dialog stays open
        Inviato, // sent; the user chose to stay
        Esci     // sent, and the user chose to leave: the dialog closes
    };

    explicit TMainZonePubDlg(ui::Owner owner = {});

    // "Scelta sfondo": the picture dialog ("Bitmap|*.bmp", in the current folder); true when a
    // picture was chosen, which enables "Pubblica".
    bool SceltaSfondo();
    bool PubblicaAbilitato() const { return !Immagine.empty(); }

    // "Pubblica": the checks in order (each stops with its message and puts the focus on its field),
    // the message, the sending with its status texts, the error or the closing question.
    Esito Pubblica();

    // The message as it will be sent (attachments that exist, body lines).
    mail::Message Messaggio() const;

    Campo Fuoco() const { return fuoco_; }
    const std::string& Stato() const { return stato_; }
    ui::Owner owner() const { return owner_; }

    std::filesystem::path Immagine;
    std::string EditName;
    std::string EditEmail;
    std::chrono::year_month_day DateRev;
    std::string EditRev;
    std::string MemoCom; // lines separated by "\n" (a "\r" before it is dropped)

    // After each status text; the view shows it (and lets the window repaint).
    std::function<void(const std::string&)> onStato;

private:
    bool ferma(const char* testo, Campo campo);
    void stato(std::string testo);

    ui::Owner owner_;
    Campo fuoco_ = Campo::Nessuno;
    std::string stato_;
};

// "dd/mm/yyyy", the short date of the Italian set-up.
std::string DataBreve(std::chrono::year_month_day d);

} // namespace clinora::zones
