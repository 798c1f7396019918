// The appointment dialog's look-up of a patient in the main program: the dialog gets a window address of
// its own for the time it lives, posts "CERCAPAZIENTENOM" to the main program ("ORDIVA_WINDOW") naming
// that address, and the main program answers it with copy-data 0: the patient's name text
// ("Cognome Nome,badge", NUL-terminated). A reply counts only while a question is pending, only from the
// window that was asked, and only up to its bound; anything else is refused and changes nothing.
//
// User-interface thread only; the reply arrives through the event loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace clinora::ipc {
struct CopyData;
class Endpoint;
struct Window;
} // namespace clinora::ipc

namespace clinora::agenda {

class RichiestaNome
{
public:
    // The longest reply taken, terminator included: the main program's name texts are shorter.
    static constexpr std::size_t kMassimoRisposta = 256;
    inline static const char* kClassePrincipale = "ORDIVA_WINDOW";
    inline static const char* kMessaggio = "CERCAPAZIENTENOM";

    // `risposta` gets the text of an accepted reply (up to its NUL).
    explicit RichiestaNome(std::function<void(const std::string&)> risposta);
    ~RichiestaNome();
    RichiestaNome(const RichiestaNome&) = delete;
    RichiestaNome& operator=(const RichiestaNome&) = delete;

    // Asks the main program; false when no main program listens or the address cannot be opened.
    bool Chiedi();
    bool InAttesa() const { return chiesto_ != nullptr; }
    // The decision on one copy-data: true when taken (and `risposta` ran).
    bool Ricevi(const ipc::CopyData& c);
    // The dialog's address, once asked.
    const ipc::Endpoint* Indirizzo() const { return indirizzo_.get(); }

private:
    std::function<void(const std::string&)> risposta_;
    std::unique_ptr<ipc::Endpoint> indirizzo_;
    std::unique_ptr<ipc::Window> chiesto_; // the main program's window asked, while pending
};

// The name text split at its last comma: the appointment text before, the badge after (none without a
// comma).
struct NomePaziente
{
    std::string testo;
    std::string badge;
};
NomePaziente DividiNomePaziente(std::string_view testo);

} // namespace clinora::agenda
