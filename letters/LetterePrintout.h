// The printout of a letter or prescription: the template text once per record of the address cursor
// (one page per record, in the cursor's order), each page with the surgery's letterhead, the patient's
// address in full or short form and the date line as the options ask. Without a cursor it is one page
// with no address. The text is printed as it stands: lines end at line breaks, tabs go to the device's
// default tab stops, nothing is wrapped or carried to another page, and "&" is an ordinary character.
#pragma once

#include "dbkit/Data.h"
#include "letters/EticPrintout.h"
#include "letters/LettereRec.h"

#include <string>

namespace clinora::letters {

class TLetterePrintout : public TEticPrintout
{
public:
    static constexpr const char* kData = "Data, ";
    static constexpr unsigned kFormatoTesto =
        gdi::dt::ExpandTabs | gdi::dt::NoClip | gdi::dt::ExternalLeading | gdi::dt::NoPrefix;

    // `testo` and `opzioni` are the caller's and must outlive the printout; `impostazioni` carry the
    // folder name as font key and the cursor (no label layout). The title is the folder name.
    TLetterePrintout(std::string titolo, gdi::Size& margine1, gdi::Size& margine2, TEticStruct impostazioni,
                     const std::string& testo, const TLettereRec& opzioni);

    // Pages 1 to 1; with a cursor, 1 to its record count.
    void setPrintParams(gdi::Canvas* canvas, gdi::Size pageSize) override;
    void printPage(int page, gdi::Rect& rect, unsigned flags) override;

    // The date of the date line (today unless set).
    void setOggi(dbkit::TData oggi) { oggi_ = oggi; }

private:
    const std::string& testo_;
    const TLettereRec& opzioni_;
    dbkit::TData oggi_ = dbkit::TData::today();
};

} // namespace clinora::letters
