// The user interface of tests: it records every box and dialog asked for and gives the answers the test
// queued, in order. A box or dialog nobody queued an answer for fails the test (and is refused), and so
// do answers still queued when the object goes away, so a test sees exactly which boxes a path shows.
// It installs itself while it lives and puts the previous implementation back afterwards.
#pragma once

#include "platform/ui/Ui.h"

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace clinora::ui {

// What the next box must look like and how to answer it. Unset fields match anything.
struct BoxExpectation
{
    Answer answer = Answer::Ok;
    std::optional<std::string> caption;      // exact
    std::optional<std::string> text;         // exact
    std::optional<std::string> textContains; // a fragment of the text
    std::optional<Icon> icon;
    std::optional<Buttons> buttons;
};

enum class Dialog
{
    OpenFile,
    SaveFile,
    Folder,
    Colour,
    Font,
    Print,
    PageSetup,
    Input
};

class ScriptedUi final : public Ui
{
public:
    ScriptedUi();
    ~ScriptedUi() override;
    ScriptedUi(const ScriptedUi&) = delete;
    ScriptedUi& operator=(const ScriptedUi&) = delete;

    // ---- Boxes ----
    // The next box is answered `a`, whatever it shows.
    ScriptedUi& answer(Answer a);
    // The next box must match `e` (a mismatch fails the test; the box still gets e.answer).
    ScriptedUi& expect(BoxExpectation e);
    // Shorthand: caption and text exact.
    ScriptedUi& expect(std::string caption, std::string text, Answer a = Answer::Ok);

    const std::vector<Box>& boxes() const { return boxes_; }
    std::size_t pendingAnswers() const;

    // ---- Dialogs: one queued answer per call, in order per kind ----
    ScriptedUi& queueOpenFile(std::filesystem::path path, int filterIndex = 0);
    // The answer of an open dialog that allows several files: `paths` chosen together.
    ScriptedUi& queueOpenFiles(std::vector<std::filesystem::path> paths, int filterIndex = 0);
    ScriptedUi& queueSaveFile(std::filesystem::path path, int filterIndex = 0);
    ScriptedUi& queueFolder(std::filesystem::path path);
    // `custom`, when given, is what the user left in the custom colours.
    ScriptedUi& queueColour(Colour colour, std::optional<std::array<Colour, kCustomColours>> custom = {});
    ScriptedUi& queueFont(FontRecord font);
    ScriptedUi& queuePrint(PrintSettings settings);
    ScriptedUi& queuePageSetup(PrintSettings settings);
    ScriptedUi& queueInput(std::string text);
    // The next dialog of this kind is cancelled.
    ScriptedUi& queueCancel(Dialog kind);

    // What the code asked for, in order.
    const std::vector<FileRequest>& openFileRequests() const { return openRequests_; }
    const std::vector<FileRequest>& saveFileRequests() const { return saveRequests_; }
    const std::vector<FolderRequest>& folderRequests() const { return folderRequests_; }
    const std::vector<ColourRequest>& colourRequests() const { return colourRequests_; }
    const std::vector<FontRequest>& fontRequests() const { return fontRequests_; }
    const std::vector<PrintRequest>& printRequests() const { return printRequests_; }
    const std::vector<PrintRequest>& pageSetupRequests() const { return pageSetupRequests_; }
    const std::vector<InputRequest>& inputRequests() const { return inputRequests_; }

    // ---- Wait cursor, status line ----
    int waitDepth() const;
    int waitCount() const; // how many times the wait cursor was begun

    // ---- Ui ----
    Answer messageBox(const Box& box) override;
    std::optional<FileChoice> openFile(const FileRequest& request) override;
    std::optional<FileChoice> saveFile(const FileRequest& request) override;
    std::optional<std::filesystem::path> chooseFolder(const FolderRequest& request) override;
    std::optional<Colour> chooseColour(ColourRequest& request) override;
    std::optional<FontRecord> chooseFont(const FontRequest& request) override;
    std::optional<PrintSettings> printDialog(const PrintRequest& request) override;
    std::optional<PrintSettings> pageSetup(const PrintRequest& request) override;
    std::optional<std::string> inputText(const InputRequest& request) override;
    void beginWait() override;
    void endWait() override;
    void setStatus(StatusField field, std::string_view text) override;
    std::string status(StatusField field) const override;
    // An in-memory clipboard of this process, so copy and paste can be tested.
    bool setClipboard(const ClipboardContent& content) override;
    std::optional<std::string> clipboardText() const override;
    std::optional<Bytes> clipboardData(std::string_view mimeType) const override;
    std::optional<Bytes> clipboardImagePng() const override;
    bool clipboardHas(std::string_view mimeType) const override;

private:
    // A queued dialog answer: nullopt is a cancel.
    struct DialogAnswer
    {
        std::optional<FileChoice> file;
        std::optional<std::filesystem::path> folder;
        std::optional<Colour> colour;
        std::optional<std::array<Colour, kCustomColours>> custom;
        std::optional<FontRecord> font;
        std::optional<PrintSettings> print;
        std::optional<std::string> text;
        bool cancel = false;
    };
    ScriptedUi& queue(Dialog kind, DialogAnswer a);
    // The next answer for `kind`, or nullopt (after failing the test) when none was queued.
    std::optional<DialogAnswer> take(Dialog kind, std::string_view what);

    Ui* previous_ = nullptr;
    mutable std::mutex mutex_;
    std::deque<BoxExpectation> expectations_;
    std::vector<Box> boxes_;
    std::map<Dialog, std::deque<DialogAnswer>> dialogAnswers_;
    std::vector<FileRequest> openRequests_, saveRequests_;
    std::vector<FolderRequest> folderRequests_;
    std::vector<ColourRequest> colourRequests_;
    std::vector<FontRequest> fontRequests_;
    std::vector<PrintRequest> printRequests_, pageSetupRequests_;
    std::vector<InputRequest> inputRequests_;
    int waitDepth_ = 0;
    int waitCount_ = 0;
    std::map<StatusField, std::string> status_;
    ClipboardContent clipboard_;
};

} // namespace clinora::ui
