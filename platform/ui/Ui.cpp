// The process-wide choice of user interface and the headless default that refuses everything, so a
// program or test without a screen never blocks on a box nobody can answer.
#include "platform/ui/Ui.h"

#include "platform/log/Log.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <string>

namespace clinora::ui {

namespace {

const char* answerName(Answer a)
{
    switch (a) {
    case Answer::Ok:
        return "OK";
    case Answer::Cancel:
        return "Annulla";
    case Answer::Yes:
        return "Sì";
    case Answer::No:
        return "No";
    case Answer::Retry:
        return "Riprova";
    case Answer::Abort:
        return "Interrompi";
    case Answer::Ignore:
        return "Ignora";
    }
    // Reached only by a value outside the enumeration. Without a default label the compiler can
    // warn when a new Answer has no case here.
    return "?";
}

// Without a screen: every box goes to standard error with the answer it got.
class HeadlessUi final : public Ui
{
public:
    Answer messageBox(const Box& box) override
    {
        const Answer a = refusal(box.buttons);
        std::fprintf(stderr, "[%s] %s -> %s\n", box.caption.c_str(), box.text.c_str(), answerName(a));
        return a;
    }
};

HeadlessUi& headless()
{
    // Built at the first call, so a box asked for while other static objects are being constructed
    // still finds it.
    static HeadlessUi instance;
    return instance;
}

// Not owned; null means the headless default.
std::atomic<Ui*> installed{nullptr};

} // namespace

Ui& current()
{
    // The acquire pairs with the exchange in install: a thread that sees the new pointer also sees
    // the object as it was built before being installed.
    Ui* ui = installed.load(std::memory_order_acquire);
    return ui ? *ui : headless();
}

Ui* install(Ui* ui)
{
    // One atomic step swaps and fetches the old pointer, so a caller can put the earlier interface
    // back later by installing the returned value.
    return installed.exchange(ui, std::memory_order_acq_rel);
}

Answer messageBox(std::string_view text, std::string_view caption, Icon icon, Buttons buttons, Owner owner)
{
    // The default button, beep, toFront and topmost keep the defaults of Box; a caller that needs
    // them fills a Box and passes it to current() itself.
    Box box;
    box.text = std::string(text);
    box.caption = std::string(caption);
    box.icon = icon;
    box.buttons = buttons;
    box.owner = owner;
    return current().messageBox(box);
}

std::vector<Answer> buttonsOf(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return {Answer::Ok};
    case Buttons::OkCancel:
        return {Answer::Ok, Answer::Cancel};
    case Buttons::YesNo:
        return {Answer::Yes, Answer::No};
    case Buttons::YesNoCancel:
        return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::RetryCancel:
        return {Answer::Retry, Answer::Cancel};
    case Buttons::AbortRetryIgnore:
        return {Answer::Abort, Answer::Retry, Answer::Ignore};
    }
    // The list is never empty, which refusal relies on when it takes the front.
    return {Answer::Ok};
}

Answer refusal(Buttons buttons)
{
    const auto offered = buttonsOf(buttons);
    // The outer loop sets the preference, whatever the display order: YesNoCancel gives Cancel
    // although No stands before it, and AbortRetryIgnore gives Abort. Only a lone OK falls through
    // to the front.
    for (Answer wanted : {Answer::Cancel, Answer::No, Answer::Abort})
        for (Answer a : offered)
            if (a == wanted) return a;
    return offered.front();
}

// ---- Defaults of the optional calls: refuse ----

std::optional<FileChoice> Ui::openFile(const FileRequest&)
{
    return std::nullopt;
}
std::optional<FileChoice> Ui::saveFile(const FileRequest&)
{
    return std::nullopt;
}
std::optional<std::filesystem::path> Ui::chooseFolder(const FolderRequest&)
{
    return std::nullopt;
}
std::optional<Colour> Ui::chooseColour(ColourRequest&)
{
    return std::nullopt;
}
std::optional<FontRecord> Ui::chooseFont(const FontRequest&)
{
    return std::nullopt;
}
std::optional<PrintSettings> Ui::printDialog(const PrintRequest&)
{
    return std::nullopt;
}
std::optional<PrintSettings> Ui::pageSetup(const PrintRequest&)
{
    return std::nullopt;
}
std::optional<std::string> Ui::inputText(const InputRequest&)
{
    return std::nullopt;
}
void Ui::beginWait() {}
void Ui::endWait() {}
void Ui::beep() {}
void Ui::setStatus(StatusField, std::string_view) {}
std::string Ui::status(StatusField) const
{
    return {};
}
bool Ui::setClipboard(const ClipboardContent&)
{
    return false;
}
std::optional<std::string> Ui::clipboardText() const
{
    return std::nullopt;
}
std::optional<Bytes> Ui::clipboardData(std::string_view) const
{
    return std::nullopt;
}
std::optional<Bytes> Ui::clipboardImagePng() const
{
    return std::nullopt;
}
bool Ui::clipboardHas(std::string_view) const
{
    return false;
}

// The interface is held by plain pointer, so it must outlive this object even when another one
// replaces it meanwhile.
WaitCursor::WaitCursor() : ui_(&current())
{
    ui_->beginWait();
}
WaitCursor::~WaitCursor()
{
    ui_->endWait();
}

void reportCaught(std::string_view where, const std::string& caption) noexcept
{
    log::caught(where);
    std::string testo = "Errore imprevisto";
    try {
        // Rethrows the exception being handled to get at its text. This works only inside a catch
        // block; with no exception in flight it would end the program.
        throw;
    } catch (const std::exception& e) {
        testo = e.what();
    } catch (...) {
    }
    // The box may throw too, and an exception leaving a noexcept function ends the program, so it
    // is caught and logged here.
    try {
        (void)messageBox(testo, caption, Icon::Error); // the only answer is OK
    } catch (...) {
        log::caught(where);
    }
}

void reportFailed(std::string_view where, Owner owner) noexcept
{
    log::caught(where);
    // The user gets a fixed sentence; the details of the exception go to the log only.
    try {
        (void)messageBox("Operazione non riuscita", std::string(where), Icon::Error, Buttons::Ok, owner);
    } catch (...) {
        log::caught(where);
    }
}

} // namespace clinora::ui
