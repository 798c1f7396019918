// A user interface for paths whose boxes a test does not pin down one by one (engine reports whose
// number depends on the engine's detail, forked workstations with no test framework in them): it
// answers every box (the queued answers in order, then Ok), keeps them, and answers the file dialogs
// from a queue (empty: cancelled). It installs itself while it lives. Where every box matters, use
// ui::ScriptedUi, which fails the test on a box nobody expected.
#pragma once

#include "platform/ui/Ui.h"

#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace clinora::test {

class RecordingUi final : public ui::Ui
{
public:
    RecordingUi();
    ~RecordingUi() override;
    RecordingUi(const RecordingUi&) = delete;
    RecordingUi& operator=(const RecordingUi&) = delete;

    // The next box not yet answered gets `a`.
    RecordingUi& answer(ui::Answer a);
    // True when a box kept so far holds `fragment` in its text.
    bool hasText(const std::string& fragment) const;

    ui::Answer messageBox(const ui::Box& box) override;
    std::optional<ui::FileChoice> openFile(const ui::FileRequest& request) override;
    std::optional<ui::FileChoice> saveFile(const ui::FileRequest& request) override;
    // The folder and input dialogs answer from `folders` and `inputs` in order (empty: cancelled); the
    // input dialog keeps what it was asked.
    std::optional<std::filesystem::path> chooseFolder(const ui::FolderRequest& request) override;
    std::optional<std::string> inputText(const ui::InputRequest& request) override;
    // The status line keeps what it is given.
    void setStatus(ui::StatusField field, std::string_view text) override;
    // Beeps are counted.
    void beep() override { ++beeps; }
    std::string status(ui::StatusField field) const override;

    std::vector<ui::Box> boxes;                                     // every box shown, in order
    std::deque<std::filesystem::path> files;                        // answers of the file dialogs
    std::deque<std::vector<std::filesystem::path>> multipleChoices; // answered before `files`
    std::vector<ui::FileRequest> fileRequests;                      // what the file dialogs were asked
    std::deque<std::filesystem::path> folders;                      // answers of the folder dialog
    std::deque<std::optional<std::string>> inputs;                  // answers of the input dialog
    std::vector<ui::InputRequest> inputRequests;                    // what the input dialog was asked
    std::map<ui::StatusField, std::string> statusTexts;             // the status line's fields
    int beeps = 0;                                                  // beeps sounded

private:
    std::optional<ui::FileChoice> choose(const ui::FileRequest& request);

    ui::Ui* previous_;
    std::deque<ui::Answer> answers_;
};

} // namespace clinora::test
