// Notes: any bytes load (as RTF or as plain text); what the writer makes of the document always reads
// again as RTF, with the same plain text, and writing that again gives the same RTF.
#include "fuzz/FuzzGui.h"
#include "rtfedit/Rtf.h"

#include <QTextDocument>

using namespace clinora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QTextDocument doc;
    (void)rtf::load(fuzz::bytes(data, size), doc); // either format is an answer
    if (!doc.toPlainText().isEmpty()) fuzz::reached("testo");
    const std::string written = rtf::write(doc);
    QTextDocument again;
    std::string error;
    fuzz::check(rtf::read(written, again, &error), "the writer's output reads", error);
    fuzz::check(again.toPlainText() == doc.toPlainText(), "plain text survives",
                doc.toPlainText().left(200).toStdString());
    fuzz::check(rtf::write(again) == written, "written twice, the same RTF");
    return 0;
}
