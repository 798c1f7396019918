// A user interface that answers and keeps every box; see RecordingUi.h.
#include "tests/support/RecordingUi.h"

namespace clinora::test {

// Plays the user's part in a test: a dialog call takes its answer from the front of its own queue,
// and an empty queue gives a default instead of waiting. The constructor keeps what ui::install
// returns so that the destructor can install it again; nested instances therefore have to go in
// the reverse order of their creation.
RecordingUi::RecordingUi() : previous_(ui::install(this)) {}

RecordingUi::~RecordingUi()
{
    ui::install(previous_);
}

RecordingUi& RecordingUi::answer(ui::Answer a)
{
    answers_.push_back(a);
    return *this;
}

bool RecordingUi::hasText(const std::string& fragment) const
{
    for (const ui::Box& b : boxes)
        if (b.text.find(fragment) != std::string::npos) return true;
    return false;
}

ui::Answer RecordingUi::messageBox(const ui::Box& box)
{
    // Kept before the answer is chosen, so hasText also finds a box that got the default Ok.
    boxes.push_back(box);
    if (answers_.empty()) return ui::Answer::Ok;
    const ui::Answer a = answers_.front();
    answers_.pop_front();
    return a;
}

std::optional<ui::FileChoice> RecordingUi::openFile(const ui::FileRequest& request)
{
    return choose(request);
}

std::optional<ui::FileChoice> RecordingUi::saveFile(const ui::FileRequest& request)
{
    return choose(request);
}

std::optional<std::string> RecordingUi::inputText(const ui::InputRequest& request)
{
    inputRequests.push_back(request);
    if (inputs.empty()) return std::nullopt;
    // An entry may itself be nullopt: it cancels this one request and leaves the later entries for
    // the next ones.
    std::optional<std::string> a = inputs.front();
    inputs.pop_front();
    return a;
}

void RecordingUi::setStatus(ui::StatusField field, std::string_view text)
{
    statusTexts[field] = std::string(text);
}

std::string RecordingUi::status(ui::StatusField field) const
{
    const auto i = statusTexts.find(field);
    return i == statusTexts.end() ? std::string() : i->second;
}

std::optional<ui::FileChoice> RecordingUi::choose(const ui::FileRequest& request)
{
    fileRequests.push_back(request);
    if (!multipleChoices.empty()) {
        // The entry's first path serves as the single choice and the whole entry as the list, so
        // every entry queued must hold at least one path.
        ui::FileChoice c{multipleChoices.front().front(), multipleChoices.front(), 0};
        multipleChoices.pop_front();
        return c;
    }
    if (files.empty()) return std::nullopt;
    ui::FileChoice c{files.front(), {files.front()}, 0};
    files.pop_front();
    return c;
}

std::optional<std::filesystem::path> RecordingUi::chooseFolder(const ui::FolderRequest&)
{
    if (folders.empty()) return std::nullopt;
    std::filesystem::path p = folders.front();
    folders.pop_front();
    return p;
}

} // namespace clinora::test
