// Scripted answers for tests; see ScriptedUi.h.
#include "platform/ui/scripted/ScriptedUi.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace clinora::ui {

namespace {

// The names go into the failure texts of take() and of the destructor.
const char* dialogName(Dialog kind)
{
    switch (kind) {
    case Dialog::OpenFile:
        return "apertura file";
    case Dialog::SaveFile:
        return "salvataggio file";
    case Dialog::Folder:
        return "scelta cartella";
    case Dialog::Colour:
        return "colore";
    case Dialog::Font:
        return "carattere";
    case Dialog::Print:
        return "stampa";
    case Dialog::PageSetup:
        return "imposta pagina";
    case Dialog::Input:
        return "inserimento testo";
    }
    // Reached only by a value outside the enumerators, since each of them has its case above.
    return "?";
}

std::string describe(const Box& box)
{
    return "caption \"" + box.caption + "\", text \"" + box.text + "\"";
}

} // namespace

// Keeps the implementation that install() hands back, for the destructor to restore. Nested
// objects must therefore end in the reverse order of their creation.
ScriptedUi::ScriptedUi() : previous_(install(this)) {}

// Turns whatever the test left over into failures: unused box answers, unused dialog answers and a
// wait cursor still on.
ScriptedUi::~ScriptedUi()
{
    install(previous_);
    std::lock_guard lock(mutex_);
    // One failure per leftover. An entry queued by answer() has no criteria, so its message ends
    // after the first sentence.
    for (const auto& e : expectations_)
        ADD_FAILURE() << "A box answer was queued but no box came"
                      << (e.caption ? " (caption \"" + *e.caption + "\")" : std::string())
                      << (e.text ? " (text \"" + *e.text + "\")" : std::string())
                      << (e.textContains ? " (text containing \"" + *e.textContains + "\")" : std::string());
    // A kind whose answers were all used keeps its empty queue in the map, hence the test for
    // empty.
    for (const auto& [kind, answers] : dialogAnswers_)
        if (!answers.empty())
            ADD_FAILURE() << answers.size() << " answer(s) for the dialog \"" << dialogName(kind)
                          << "\" were queued but not used";
    // Two beginWait() calls with one endWait(), for example, leave depth 1 and fail here.
    if (waitDepth_ != 0) ADD_FAILURE() << "The wait cursor was left on (depth " << waitDepth_ << ")";
}

// ---- Boxes ----

ScriptedUi& ScriptedUi::answer(Answer a)
{
    // No criterion is set, so messageBox() compares nothing but still checks that the box offers
    // this answer.
    BoxExpectation e;
    e.answer = a;
    return expect(std::move(e));
}

ScriptedUi& ScriptedUi::expect(BoxExpectation e)
{
    std::lock_guard lock(mutex_);
    expectations_.push_back(std::move(e));
    return *this;
}

// Icon and buttons stay unset and are not compared.
ScriptedUi& ScriptedUi::expect(std::string caption, std::string text, Answer a)
{
    BoxExpectation e;
    e.caption = std::move(caption);
    e.text = std::move(text);
    e.answer = a;
    return expect(std::move(e));
}

// Queued cancels count too: two box answers, one file and one cancel give 4.
std::size_t ScriptedUi::pendingAnswers() const
{
    std::lock_guard lock(mutex_);
    std::size_t n = expectations_.size();
    for (const auto& [kind, answers] : dialogAnswers_)
        n += answers.size();
    return n;
}

// Uses up one expectation per box, oldest first. ADD_FAILURE does not end the test or this call,
// so one box can report several mismatches and the calling code still gets an answer.
Answer ScriptedUi::messageBox(const Box& box)
{
    std::lock_guard lock(mutex_);
    // Recorded before any check, so boxes() also holds the unexpected ones.
    boxes_.push_back(box);
    if (expectations_.empty()) {
        const Answer a = refusal(box.buttons);
        ADD_FAILURE() << "Unexpected box: " << describe(box);
        return a;
    }
    // Taken off the queue before the comparisons: a box that does not match still uses up its
    // expectation, and the next box meets the next one.
    BoxExpectation e = std::move(expectations_.front());
    expectations_.pop_front();
    if (e.caption && *e.caption != box.caption)
        ADD_FAILURE() << "Box caption \"" << box.caption << "\", expected \"" << *e.caption << "\" ("
                      << describe(box) << ")";
    if (e.text && *e.text != box.text)
        ADD_FAILURE() << "Box text \"" << box.text << "\", expected \"" << *e.text << "\" (" << describe(box)
                      << ")";
    // Checked independently of `text`; an expectation may set both.
    if (e.textContains && box.text.find(*e.textContains) == std::string::npos)
        ADD_FAILURE() << "Box text \"" << box.text << "\" lacks \"" << *e.textContains << "\"";
    if (e.icon && *e.icon != box.icon)
        ADD_FAILURE() << "Box icon " << static_cast<int>(box.icon) << ", expected "
                      << static_cast<int>(*e.icon) << " (" << describe(box) << ")";
    if (e.buttons && *e.buttons != box.buttons)
        ADD_FAILURE() << "Box buttons " << static_cast<int>(box.buttons) << ", expected "
                      << static_cast<int>(*e.buttons) << " (" << describe(box) << ")";
    // The code under test must never receive a button the box did not show. An expectation left at
    // its default Answer::Ok, met by a box without Ok, fails here and the box gets the refusal
    // instead.
    const auto offered = buttonsOf(box.buttons);
    if (std::find(offered.begin(), offered.end(), e.answer) == offered.end()) {
        ADD_FAILURE() << "The queued answer " << static_cast<int>(e.answer) << " is not a button of the box ("
                      << describe(box) << ")";
        return refusal(box.buttons);
    }
    return e.answer;
}

// ---- Dialogs ----

ScriptedUi& ScriptedUi::queue(Dialog kind, DialogAnswer a)
{
    // Each kind has its own queue, so the order between kinds is not checked: an open and a save
    // answer may be used in either order.
    std::lock_guard lock(mutex_);
    dialogAnswers_[kind].push_back(std::move(a));
    return *this;
}

ScriptedUi& ScriptedUi::queueOpenFile(std::filesystem::path path, int filterIndex)
{
    return queueOpenFiles({std::move(path)}, filterIndex);
}

ScriptedUi& ScriptedUi::queueOpenFiles(std::vector<std::filesystem::path> paths, int filterIndex)
{
    DialogAnswer a;
    // Braced initialisers are evaluated left to right, so front() is read before `paths` is moved
    // from. An empty list leaves `file` unset, and openFile() then returns nullopt as for a
    // cancel.
    if (!paths.empty()) a.file = FileChoice{paths.front(), std::move(paths), filterIndex};
    return queue(Dialog::OpenFile, std::move(a));
}

ScriptedUi& ScriptedUi::queueSaveFile(std::filesystem::path path, int filterIndex)
{
    DialogAnswer a;
    a.file = FileChoice{path, {path}, filterIndex};
    return queue(Dialog::SaveFile, std::move(a));
}

ScriptedUi& ScriptedUi::queueFolder(std::filesystem::path path)
{
    DialogAnswer a;
    a.folder = std::move(path);
    return queue(Dialog::Folder, std::move(a));
}

ScriptedUi& ScriptedUi::queueColour(Colour colour, std::optional<std::array<Colour, kCustomColours>> custom)
{
    DialogAnswer a;
    a.colour = colour;
    // When unset, chooseColour() leaves the caller's custom colours alone.
    a.custom = custom;
    return queue(Dialog::Colour, std::move(a));
}

ScriptedUi& ScriptedUi::queueFont(FontRecord font)
{
    DialogAnswer a;
    a.font = std::move(font);
    return queue(Dialog::Font, std::move(a));
}

ScriptedUi& ScriptedUi::queuePrint(PrintSettings settings)
{
    DialogAnswer a;
    a.print = std::move(settings);
    return queue(Dialog::Print, std::move(a));
}

ScriptedUi& ScriptedUi::queuePageSetup(PrintSettings settings)
{
    DialogAnswer a;
    // Shares the `print` field with queuePrint(); only the kind keeps the two apart.
    a.print = std::move(settings);
    return queue(Dialog::PageSetup, std::move(a));
}

ScriptedUi& ScriptedUi::queueInput(std::string text)
{
    DialogAnswer a;
    a.text = std::move(text);
    return queue(Dialog::Input, std::move(a));
}

ScriptedUi& ScriptedUi::queueCancel(Dialog kind)
{
    DialogAnswer a;
    a.cancel = true;
    return queue(kind, std::move(a));
}

// The caller must already hold mutex_, which is not recursive and so is not locked here. A nullopt
// means either a queued cancel or, after a failure, an empty queue.
std::optional<ScriptedUi::DialogAnswer> ScriptedUi::take(Dialog kind, std::string_view what)
{
    auto& answers = dialogAnswers_[kind];
    if (answers.empty()) {
        ADD_FAILURE() << "Unexpected dialog \"" << dialogName(kind) << "\": " << what;
        return std::nullopt;
    }
    DialogAnswer a = std::move(answers.front());
    answers.pop_front();
    // Tested after the pop, so a cancel is used up like any other answer.
    if (a.cancel) return std::nullopt;
    return a;
}

std::optional<FileChoice> ScriptedUi::openFile(const FileRequest& request)
{
    std::lock_guard lock(mutex_);
    openRequests_.push_back(request);
    auto a = take(Dialog::OpenFile, request.caption);
    // Only reported: the caller still receives all the paths.
    if (a && a->file && a->file->paths.size() > 1 && !request.multiple)
        ADD_FAILURE() << "Several files answered to an open dialog that takes one: " << request.caption;
    return a ? a->file : std::nullopt;
}

std::optional<FileChoice> ScriptedUi::saveFile(const FileRequest& request)
{
    std::lock_guard lock(mutex_);
    saveRequests_.push_back(request);
    auto a = take(Dialog::SaveFile, request.caption);
    return a ? a->file : std::nullopt;
}

std::optional<std::filesystem::path> ScriptedUi::chooseFolder(const FolderRequest& request)
{
    std::lock_guard lock(mutex_);
    folderRequests_.push_back(request);
    auto a = take(Dialog::Folder, request.caption);
    return a ? a->folder : std::nullopt;
}

std::optional<Colour> ScriptedUi::chooseColour(ColourRequest& request)
{
    std::lock_guard lock(mutex_);
    // Copied before the custom colours are overwritten below, so colourRequests() shows them as
    // the caller passed them.
    colourRequests_.push_back(request);
    // A queued cancel leaves the custom colours as they came in.
    auto a = take(Dialog::Colour, "");
    if (!a) return std::nullopt;
    if (a->custom) request.custom = *a->custom;
    return a->colour;
}

std::optional<FontRecord> ScriptedUi::chooseFont(const FontRequest& request)
{
    std::lock_guard lock(mutex_);
    fontRequests_.push_back(request);
    auto a = take(Dialog::Font, request.caption);
    return a ? a->font : std::nullopt;
}

std::optional<PrintSettings> ScriptedUi::printDialog(const PrintRequest& request)
{
    std::lock_guard lock(mutex_);
    printRequests_.push_back(request);
    auto a = take(Dialog::Print, "");
    return a ? a->print : std::nullopt;
}

std::optional<PrintSettings> ScriptedUi::pageSetup(const PrintRequest& request)
{
    std::lock_guard lock(mutex_);
    pageSetupRequests_.push_back(request);
    auto a = take(Dialog::PageSetup, "");
    return a ? a->print : std::nullopt;
}

std::optional<std::string> ScriptedUi::inputText(const InputRequest& request)
{
    std::lock_guard lock(mutex_);
    inputRequests_.push_back(request);
    auto a = take(Dialog::Input, request.caption);
    return a ? a->text : std::nullopt;
}

// ---- Wait cursor, status, clipboard ----

void ScriptedUi::beginWait()
{
    std::lock_guard lock(mutex_);
    ++waitDepth_;
    // Never goes down: begin, end, begin leaves depth 1 and count 2.
    ++waitCount_;
}

void ScriptedUi::endWait()
{
    std::lock_guard lock(mutex_);
    // The depth stays at 0 after a surplus end, so a later beginWait() still counts from there.
    if (waitDepth_ == 0) {
        ADD_FAILURE() << "The wait cursor was ended more often than begun";
        return;
    }
    --waitDepth_;
}

int ScriptedUi::waitDepth() const
{
    std::lock_guard lock(mutex_);
    return waitDepth_;
}

int ScriptedUi::waitCount() const
{
    std::lock_guard lock(mutex_);
    return waitCount_;
}

void ScriptedUi::setStatus(StatusField field, std::string_view text)
{
    std::lock_guard lock(mutex_);
    status_[field] = std::string(text);
}

std::string ScriptedUi::status(StatusField field) const
{
    std::lock_guard lock(mutex_);
    // A field never set reads as an empty string, and looking it up adds no entry.
    auto it = status_.find(field);
    return it == status_.end() ? std::string() : it->second;
}

bool ScriptedUi::setClipboard(const ClipboardContent& content)
{
    std::lock_guard lock(mutex_);
    // Replaces the whole content: text from an earlier copy is gone when the new content has none.
    clipboard_ = content;
    return true;
}

std::optional<std::string> ScriptedUi::clipboardText() const
{
    std::lock_guard lock(mutex_);
    return clipboard_.text;
}

// Searches only `items`, where the first entry of the type wins; the text and the PNG image have
// their own getters.
std::optional<Bytes> ScriptedUi::clipboardData(std::string_view mimeType) const
{
    std::lock_guard lock(mutex_);
    for (const auto& item : clipboard_.items)
        if (item.mimeType == mimeType) return item.data;
    return std::nullopt;
}

std::optional<Bytes> ScriptedUi::clipboardImagePng() const
{
    std::lock_guard lock(mutex_);
    return clipboard_.imagePng;
}

bool ScriptedUi::clipboardHas(std::string_view mimeType) const
{
    std::lock_guard lock(mutex_);
    // These two types are answered from their own fields alone; `items` is not searched for them.
    if (mimeType == "text/plain") return clipboard_.text.has_value();
    if (mimeType == "image/png") return clipboard_.imagePng.has_value();
    for (const auto& item : clipboard_.items)
        if (item.mimeType == mimeType) return true;
    return false;
}

} // namespace clinora::ui
