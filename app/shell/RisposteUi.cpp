// Prompts and boxes answered from a file named by the environment.
#include "app/shell/RisposteUi.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace clinora::shell {

namespace {

// Bytes kept of one line. riga() still reads to the newline and drops the excess, so an overlong
// answer cannot spill into the next prompt.
constexpr std::size_t kMaxRiga = 4096;

// Exact match only: "OK" or "ok " gives nothing, and messageBox then takes the box's refusal.
std::optional<ui::Answer> risposta(std::string_view parola)
{
    static constexpr std::pair<std::string_view, ui::Answer> kParole[] = {
        {"ok", ui::Answer::Ok},        {"annulla", ui::Answer::Cancel}, {"si", ui::Answer::Yes},
        {"no", ui::Answer::No},        {"riprova", ui::Answer::Retry},  {"interrompi", ui::Answer::Abort},
        {"ignora", ui::Answer::Ignore}};
    for (const auto& [p, a] : kParole)
        if (p == parola) return a;
    return std::nullopt;
}

} // namespace

UiRisposte::UiRisposte(ui::Ui& sotto, int descrittore)
    : sotto_(sotto), descrittore_(descrittore), precedente_(ui::install(this))
{
}

UiRisposte::~UiRisposte()
{
    // Reinstalled before the descriptor closes, so no prompt can reach this object with its input
    // gone.
    ui::install(precedente_);
    ::close(descrittore_);
}

std::optional<std::string> UiRisposte::riga()
{
    std::string testo;
    char c = 0;
    for (;;) {
        // One byte at a time, so nothing beyond the current line is taken from the descriptor; on
        // a pipe the call waits for the starter to write.
        const ssize_t n = ::read(descrittore_, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        // A last line without a newline still counts. An empty line is an empty text, not a
        // cancellation.
        if (n <= 0) return testo.empty() ? std::nullopt : std::optional<std::string>(testo);
        if (c == '\n') return testo;
        if (testo.size() < kMaxRiga) testo += c;
    }
}

ui::Answer UiRisposte::messageBox(const ui::Box& box)
{
    // The line is used up even when it fits no button, so answers must follow the order of the
    // prompts.
    const std::optional<std::string> r = riga();
    const std::optional<ui::Answer> scelta = r ? risposta(*r) : std::nullopt;
    const std::vector<ui::Answer> offerte = ui::buttonsOf(box.buttons);
    const ui::Answer a = scelta && std::find(offerte.begin(), offerte.end(), *scelta) != offerte.end()
                             ? *scelta
                             : ui::refusal(box.buttons);
    std::fprintf(stderr, "[%s] %s\n", box.caption.c_str(), box.text.c_str());
    std::fflush(stderr);
    return a;
}

std::optional<std::string> UiRisposte::inputText(const ui::InputRequest&)
{
    return riga();
}

std::unique_ptr<UiRisposte> UiRisposteDaAmbiente(ui::Ui& sotto)
{
    const char* percorso = std::getenv(kVariabileRisposte);
    if (!percorso || !*percorso) return nullptr;
    const auto rifiuta = [&](const char* perche) {
        std::fprintf(stderr, "%s: %s ignorato: %s\n", kVariabileRisposte, percorso, perche);
        return nullptr;
    };
    const int fd = ::open(percorso, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return rifiuta(std::strerror(errno));
    struct stat st
    {
    };
    // Checked on the open descriptor, so the file examined is the one read. Mode 0600 passes, 0640
    // is refused.
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0 ||
        !(S_ISFIFO(st.st_mode) || S_ISREG(st.st_mode))) {
        ::close(fd);
        return rifiuta("deve essere un file o una pipe dell'utente, chiusa a gruppo e altri");
    }
    return std::make_unique<UiRisposte>(sotto, fd);
}

} // namespace clinora::shell
