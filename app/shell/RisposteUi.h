// Answers to the program's prompts and boxes read from a file the caller names, for a program started
// by a test (offscreen, nobody at the keyboard). Off unless the environment's CLINORA_RISPOSTE_UI names
// the file, typically a pipe the starter keeps open; the file must belong to the user and be closed to
// group and others, else the hook is refused and the program runs as usual. Each input dialog takes
// one line as the typed text (end of file: cancelled); each message box takes one line as its answer
// ("ok", "annulla", "si", "no", "riprova", "interrompi", "ignora"; anything else or end of file: the
// box's refusal) and is written to standard error, caption and text. Typed texts are never written
// anywhere. Everything else goes to the user interface it stands over.
#pragma once

#include "platform/ui/Ui.h"

#include <memory>
#include <string>

namespace clinora::shell {

inline constexpr const char* kVariabileRisposte = "CLINORA_RISPOSTE_UI";

class UiRisposte final : public ui::Ui
{
public:
    // Over `sotto`, reading `descrittore` (an open file, owned). Installed while it lives.
    UiRisposte(ui::Ui& sotto, int descrittore);
    ~UiRisposte() override;
    UiRisposte(const UiRisposte&) = delete;
    UiRisposte& operator=(const UiRisposte&) = delete;

    ui::Answer messageBox(const ui::Box& box) override;
    std::optional<std::string> inputText(const ui::InputRequest& request) override;

    std::optional<ui::FileChoice> openFile(const ui::FileRequest& r) override { return sotto_.openFile(r); }
    std::optional<ui::FileChoice> saveFile(const ui::FileRequest& r) override { return sotto_.saveFile(r); }
    std::optional<std::filesystem::path> chooseFolder(const ui::FolderRequest& r) override
    {
        return sotto_.chooseFolder(r);
    }
    std::optional<ui::Colour> chooseColour(ui::ColourRequest& r) override { return sotto_.chooseColour(r); }
    std::optional<ui::FontRecord> chooseFont(const ui::FontRequest& r) override
    {
        return sotto_.chooseFont(r);
    }
    std::optional<ui::PrintSettings> printDialog(const ui::PrintRequest& r) override
    {
        return sotto_.printDialog(r);
    }
    std::optional<ui::PrintSettings> pageSetup(const ui::PrintRequest& r) override
    {
        return sotto_.pageSetup(r);
    }
    void beginWait() override { sotto_.beginWait(); }
    void endWait() override { sotto_.endWait(); }
    void setStatus(ui::StatusField f, std::string_view t) override { sotto_.setStatus(f, t); }
    std::string status(ui::StatusField f) const override { return sotto_.status(f); }
    bool setClipboard(const ui::ClipboardContent& c) override { return sotto_.setClipboard(c); }
    std::optional<std::string> clipboardText() const override { return sotto_.clipboardText(); }
    std::optional<ui::Bytes> clipboardData(std::string_view m) const override
    {
        return sotto_.clipboardData(m);
    }
    std::optional<ui::Bytes> clipboardImagePng() const override { return sotto_.clipboardImagePng(); }
    bool clipboardHas(std::string_view m) const override { return sotto_.clipboardHas(m); }

private:
    std::optional<std::string> riga();

    ui::Ui& sotto_;
    int descrittore_;
    ui::Ui* precedente_;
};

// The hook when the environment asks for it and its file passes the checks; null otherwise (a refused
// file is told on standard error).
std::unique_ptr<UiRisposte> UiRisposteDaAmbiente(ui::Ui& sotto);

} // namespace clinora::shell
