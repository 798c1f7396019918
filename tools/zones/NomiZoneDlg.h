// "Nomi zone per i dialoghi d'inserimento dati": the 55 names of a chart background's zone-names
// file, read when the dialog shows and written on OK (the old file kept as ".~ncz"). A name the file
// could not keep is refused, and so is OK when the file cannot be written: the dialog stays open and
// nothing typed is lost.
#pragma once

#include "platform/ui/Ui.h"
#include "tools/zones/FileNomiZone.h"

#include <filesystem>

namespace clinora::zones {

inline constexpr const char* kCaptionNomi = "Nomi zone per i dialoghi d'inserimento dati";

class TOKBottomDlg1
{
public:
    // `fileZone`: the zone file (or picture) path; the names file is it with ".ncz".
    explicit TOKBottomDlg1(const std::filesystem::path& fileZone, ui::Owner owner = {});

    // Fills the fields from the file, or with the default names when it does not exist.
    void FormShow();
    // Checks every field and writes the file; true when the dialog may end with OK.
    bool OKBtnClick();

    const std::filesystem::path& File() const { return file_; }
    ui::Owner owner() const { return owner_; }

    std::array<std::string, kNomiZone> Edit; // Edit1..Edit55 are Edit[0]..Edit[54]

private:
    std::filesystem::path file_;
    text::Encoding codifica_ = text::Encoding::Utf8;
    ui::Owner owner_;
};

} // namespace clinora::zones
