// The background chooser's rows and result.
#include "imaging/acquire/Selectsfondodlg.h"

#include "platform/gdi/Picture.h"
#include "platform/path/Path.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace clinora::imaging {

namespace fs = std::filesystem;

// Names are gathered and sorted before a row is built, so a row's index is its place in the sorted
// list. A folder that cannot be opened sets ec, which ends the loop at once: no rows, and Riga
// stays -1.
void TForm2::FormShow()
{
    Righe.clear();
    Riga = -1;
    std::vector<std::string> nomi;
    std::error_code ec;
    const fs::path cartella = path::toNative(Cartella);
    for (fs::directory_iterator it(cartella, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (text::equalsNoCase(p.extension().string(), ".bmp") && !it->is_directory(ec))
            nomi.push_back(p.filename().string());
    }
    // The file system's order differs between machines: the list goes by name.
    std::sort(nomi.begin(), nomi.end(),
              [](const std::string& a, const std::string& b) { return text::compareNoCase(a, b) < 0; });
    for (std::size_t i = 0; i < nomi.size(); ++i)
        AggiungiRigaSfondo(nomi[i], i);
    // The first row is selected even if its file failed to load; Risultato() then gives an empty
    // name.
    if (!Righe.empty()) Riga = 0;
}

std::string TForm2::LeggiInfoSfondo(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("Impossibile leggere " + file.string());
    std::string bytes(kMaxInfo, '\0');
    // A file shorter than the buffer sets eofbit and failbit but not badbit, so it is no error: a
    // 40-byte file gives gcount() 40 and the text is cut to that.
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) throw std::runtime_error("Impossibile leggere " + file.string());
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return text::decode(bytes);
}

QImage TForm2::Miniatura(const QImage& image)
{
    const int bw = kLarghezzaImmagine - 2 * kMargine;
    const int bh = kAltezzaRiga - 2 * kMargine;
    if (image.isNull()) return {};
    if (image.width() <= bw && image.height() <= bh) return image;
    // The tighter side decides. The box is 207 x 110, so 800 x 600 gives min(0.259, 0.183) and
    // becomes 147 x 110.
    const double scala = std::min(double(bw) / image.width(), double(bh) / image.height());
    // A very thin picture could round to nothing: 4000 x 5 scales to 207 x 0.26, and the height is
    // held at 1.
    const int w = std::max(1, static_cast<int>(std::lround(image.width() * scala)));
    const int h = std::max(1, static_cast<int>(std::lround(image.height() * scala)));
    return image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void TForm2::AggiungiRigaSfondo(const std::string& nome, std::size_t riga)
{
    if (Righe.size() <= riga) Righe.resize(riga + 1);
    RigaSfondo& r = Righe[riga];
    // The name goes in first, so a bitmap that no longer exists keeps its row, without a
    // thumbnail.
    r = {nome, {}, {}};
    try {
        const fs::path file = path::toNative(path::join(Cartella, nome));
        std::error_code ec;
        if (fs::exists(file, ec)) r.Immagine = Miniatura(gdi::Picture::load(file).image());
        // "mare.bmp" looks for "mare.inf"; without that file the description stays empty.
        fs::path info = file;
        info.replace_extension(".inf");
        if (fs::is_regular_file(info, ec)) r.Informazioni = LeggiInfoSfondo(info);
    } catch (const std::exception&) {
        r = {}; // one bad file empties its row; the others are still listed
    }
}

std::string TForm2::Risultato() const
{
    if (Riga < 0 || static_cast<std::size_t>(Riga) >= Righe.size()) return {};
    return Righe[static_cast<std::size_t>(Riga)].File;
}

} // namespace clinora::imaging
