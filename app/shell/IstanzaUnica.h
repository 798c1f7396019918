// The single-instance rule of the main program. A window look-up alone lets two programs started
// together both find nothing and both go on, so the first instance is the one that holds a lock: an
// open-file-description lock on a file in the user's runtime folder (mode 0700), held while the
// object lives and freed by the system when the process ends, however it ends. The frame's window
// class is then what a later instance looks for to bring the first one to the front.
#pragma once

#include <chrono>
#include <string>

namespace clinora::shell {

class IstanzaUnica
{
public:
    // Tries to take the lock at once (no waiting).
    IstanzaUnica();
    ~IstanzaUnica();
    IstanzaUnica(const IstanzaUnica&) = delete;
    IstanzaUnica& operator=(const IstanzaUnica&) = delete;

    // True when this object holds the lock: no other instance runs. Also true when the runtime folder
    // cannot be used (Errore tells why): nothing could find this instance then, and refusing to start
    // would leave the user with no program at all.
    bool Prima() const { return prima_; }
    const std::string& Errore() const { return errore_; }

private:
    int fd_ = -1;
    bool prima_ = true;
    std::string errore_;
};

// Waits, at most `limite`, for the first instance's frame to answer (it may still be starting) and asks
// it to come to the front. True when it was found and asked.
bool PortaAvantiPrimaIstanza(std::chrono::milliseconds limite);

} // namespace clinora::shell
