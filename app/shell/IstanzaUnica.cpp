// The instance lock and the look-up of the first instance.
#include "app/shell/IstanzaUnica.h"

#include "app/shell/Messaggi.h"
#include "platform/ipc/IpcError.h"
#include "platform/ipc/RuntimeFolder.h"
#include "platform/ipc/Window.h"

#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace clinora::shell {

// Decides whether this process is the first instance, and lets a later one bring the first
// forward. The constructor takes a write lock without waiting, and fd_ stays open for as long as
// the lock is held. Only a lock held elsewhere clears prima_; other failures just fill errore_.
IstanzaUnica::IstanzaUnica()
{
    std::filesystem::path cartella;
    try {
        cartella = ipc::ensureRuntimeFolder();
    } catch (const ipc::IpcError& e) {
        errore_ = e.what();
        return;
    }
    const std::filesystem::path file = cartella / ("l." + ipc::encodeName(kClasseFrame));
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        errore_ = "Impossibile aprire " + file.string() + ": " + std::strerror(errno);
        return;
    }
    struct flock blocco
    {
    };
    // The empty braces zero the rest: this kind of lock requires l_pid 0, and start and length 0
    // cover the whole file.
    blocco.l_type = F_WRLCK;
    blocco.l_whence = SEEK_SET;
    if (::fcntl(fd_, F_OFD_SETLK, &blocco) == 0) return;
    if (errno != EAGAIN && errno != EACCES)
        errore_ = "Impossibile bloccare " + file.string() + ": " + std::strerror(errno);
    else
        prima_ = false;
    ::close(fd_);
    fd_ = -1;
}

IstanzaUnica::~IstanzaUnica()
{
    if (fd_ >= 0) ::close(fd_); // closing the only descriptor frees the lock
}

bool PortaAvantiPrimaIstanza(std::chrono::milliseconds limite)
{
    const auto fine = std::chrono::steady_clock::now() + limite;
    for (;;) {
        if (const std::optional<ipc::Window> w = ipc::findWindow(kClasseFrame)) return ipc::bringToFront(*w);
        // Tested after the look-up, so even a zero limit looks once.
        if (std::chrono::steady_clock::now() >= fine) return false;
        QThread::msleep(50);
    }
}

} // namespace clinora::shell
