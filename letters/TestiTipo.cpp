// The ready-made texts' files and commands (see TestiTipo.h).
#include "letters/TestiTipo.h"

#include "dbkit/FileIni.h"
#include "dbkit/SostituisciFile.h"
#include "platform/path/Path.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace clinora::letters {

namespace fs = std::filesystem;

namespace {

// The line end a text uses: CR LF unless it has line feeds without carriage returns.
std::string fineRigaDi(std::string_view testo)
{
    // One CR LF pair anywhere decides for the whole text: "a\r\nb\nc" gives CR LF, "a\nb" gives a
    // line feed, and a text without line ends gets CR LF for the lines typed later. The pair is
    // looked for first because the search for "\n" would also match inside it.
    if (testo.find("\r\n") != std::string_view::npos) return "\r\n";
    if (testo.find('\n') != std::string_view::npos) return "\n";
    return "\r\n";
}

// Goes through the source once and resumes after each match there, not in the output, so turning
// "\n" into "\r\n" never meets the line feed it has just written. `da` must not be empty: an empty
// match would not move `inizio` on and the loop would not end.
std::string sostituisci(std::string_view testo, std::string_view da, std::string_view a)
{
    std::string out;
    out.reserve(testo.size());
    std::size_t inizio = 0;
    for (std::size_t pos = testo.find(da); pos != std::string_view::npos; pos = testo.find(da, inizio)) {
        out.append(testo.substr(inizio, pos - inizio));
        out.append(a);
        inizio = pos + da.size();
    }
    out.append(testo.substr(inizio));
    return out;
}

// True only for a file directly in the folder, not in a sub-folder. Both sides are resolved first,
// so links or ".." do not make one folder look like two. An empty folder or a path that cannot be
// resolved counts as outside.
bool inCartella(const fs::path& file, const fs::path& cartella)
{
    if (cartella.empty()) return false;
    std::error_code ec;
    const fs::path a = fs::weakly_canonical(file.parent_path(), ec);
    if (ec) return false;
    const fs::path b = fs::weakly_canonical(cartella, ec);
    return !ec && a == b;
}

std::vector<ui::FileFilter> filtri()
{
    return {{TTestiTipo::kFiltro, {"*.txt"}}};
}

// ScriviTesto only returns false, so both save commands tell the user through here.
void erroreScrittura(const fs::path& file, ui::Owner owner)
{
    ui::messageBox("Impossibile salvare il file " + file.string() + "\n\nLe modifiche non sono state salvate",
                   "Errore", ui::Icon::Error, ui::Buttons::Ok, owner);
}

} // namespace

TTestiTipo::TTestiTipo(std::string cartella) : cartella_(std::move(cartella))
{
    // Checked before the name is used for a path. The member is tested because the parameter has
    // already been moved from.
    if (!path::isPlainName(cartella_))
        throw std::invalid_argument("cartella dei testi non valida: " + cartella_);
    // Without the settings object the path stays empty until RiempiListaTesti asks again. The last
    // argument is false here and true there, the call that creates the folder.
    if (dbkit::CFileIni* ini = dbkit::cFileIni())
        cartellaTesti_ =
            path::toNative(ini->ChangeCartella(dbkit::e_sec_type::Lettere, cartella_, false, false));
}

TTestiTipo::~TTestiTipo() = default;

// Text, encoding and line end change together because TestoDaEdit and ScriviTesto rely on all
// three belonging to the same file. The file name is left to the callers.
void TTestiTipo::impostaTesto(std::string testo, text::Encoding codifica, std::string fineRiga)
{
    testo_ = std::move(testo);
    codifica_ = codifica;
    fineRiga_ = std::move(fineRiga);
    modificato_ = false;
    ++versione_;
}

std::string TTestiTipo::TestoPerEdit() const
{
    return sostituisci(testo_, "\r\n", "\n");
}

void TTestiTipo::TestoDaEdit(std::string_view testo)
{
    // Expects line feeds only: with CR LF as the line end, a "\r\n" passed in would become
    // "\r\r\n". The comparison comes after the conversion, so an edit that hands back "uno\n" for
    // a held "uno\r\n" does not mark the text as modified.
    std::string nuovo = fineRiga_ == "\n" ? std::string(testo) : sostituisci(testo, "\n", fineRiga_);
    if (nuovo == testo_) return;
    testo_ = std::move(nuovo);
    modificato_ = true;
}

void TTestiTipo::RiempiListaTesti()
{
    // Emptied before the settings are checked, so a missing settings object leaves no stale names.
    // The selection is an index into the list and has to go with it.
    lista_.clear();
    selezione_ = -1;
    dbkit::CFileIni* ini = dbkit::cFileIni();
    if (!ini) return;
    cartellaTesti_ = path::toNative(ini->ChangeCartella(dbkit::e_sec_type::Lettere, cartella_, false, true));
    std::error_code ec;
    for (fs::directory_iterator it(cartellaTesti_, ec), fine; !ec && it != fine; it.increment(ec)) {
        const std::string nome = it->path().filename().string();
        // Its own error code: an entry that cannot be examined is skipped, while an error in `ec`
        // ends the scan.
        std::error_code ef;
        if (it->is_regular_file(ef) && text::equalsNoCase(it->path().extension().string(), kEstensione))
            lista_.push_back(nome);
    }
    std::sort(lista_.begin(), lista_.end(),
              [](const std::string& a, const std::string& b) { return text::compareNoCase(a, b) < 0; });
}

void TTestiTipo::CmSceltaTesto(int indice)
{
    // The question comes first because opening replaces the text. The selection moves only after a
    // successful load, so Cancel, a failed read or an index such as -1 leaves it as it was.
    if (!ChiediSalvataggio()) return;
    if (indice < 0 || indice >= static_cast<int>(lista_.size())) return;
    if (ApriTesto(lista_[static_cast<std::size_t>(indice)])) selezione_ = indice;
}

bool TTestiTipo::ApriTesto(std::string_view nome)
{
    if (!path::isPlainName(nome)) {
        ui::messageBox("Il nome \"" + std::string(nome) + "\" non è il nome di un file della cartella " +
                           cartella_,
                       "Attenzione", ui::Icon::Warning, ui::Buttons::Ok, owner_);
        return false;
    }
    // A name in another case still finds its file. When there is no match the plain joined path
    // goes on to LeggiTesto, which shows the box for a file that cannot be opened.
    const fs::path file = path::findNoCase(cartellaTesti_, nome).value_or(cartellaTesti_ / std::string(nome));
    if (!LeggiTesto(file)) return false;
    // Set only after the read succeeded, so a failed open does not redirect the next save. Neither
    // the save question nor the selection is handled here; CmSceltaTesto does both.
    nomeFile_ = file;
    return true;
}

void TTestiTipo::CmApri()
{
    if (!ChiediSalvataggio()) return;
    ui::FileRequest richiesta;
    richiesta.caption = "Apri";
    richiesta.folder = cartellaTesti_;
    richiesta.filters = filtri();
    richiesta.defaultSuffix = "txt";
    richiesta.owner = owner_;
    const auto scelta = ui::current().openFile(richiesta);
    if (!scelta || !LeggiTesto(scelta->path)) return;
    nomeFile_ = scelta->path;
    selezione_ = -1;
    // The list holds bare names, so the folder is compared first: an "a.txt" opened from elsewhere
    // would otherwise select the template called "a.txt".
    if (inCartella(nomeFile_, cartellaTesti_)) {
        const auto it = std::find(lista_.begin(), lista_.end(), nomeFile_.filename().string());
        if (it != lista_.end()) selezione_ = static_cast<int>(it - lista_.begin());
    }
}

bool TTestiTipo::CmSalva()
{
    if (nomeFile_.empty()) return CmSalvaCome();
    if (ScriviTesto(nomeFile_)) return true;
    erroreScrittura(nomeFile_, owner_);
    return false;
}

bool TTestiTipo::CmSalvaCome()
{
    ui::FileRequest richiesta;
    richiesta.caption = "Salva come";
    richiesta.folder = nomeFile_.empty() ? cartellaTesti_ : nomeFile_.parent_path();
    richiesta.fileName = nomeFile_.filename().string();
    richiesta.filters = filtri();
    richiesta.defaultSuffix = "txt";
    // Another template of the same name is not replaced without asking.
    richiesta.confirmOverwrite = true;
    richiesta.owner = owner_;
    const auto scelta = ui::current().saveFile(richiesta);
    if (!scelta) return false;
    if (!ScriviTesto(scelta->path)) {
        erroreScrittura(scelta->path, owner_);
        return false;
    }
    // Changed only after the write, so a failed or cancelled Save As keeps the former file as the
    // current one.
    nomeFile_ = scelta->path;
    selezione_ = -1;
    // Only a file of the templates folder is one of its templates; one saved elsewhere stays current
    // without joining the list, whose names are opened from the folder.
    if (inCartella(nomeFile_, cartellaTesti_)) {
        lista_.push_back(nomeFile_.filename().string());
        selezione_ = static_cast<int>(lista_.size() - 1);
    }
    return true;
}

void TTestiTipo::CmNuovo()
{
    // Asked while the file name is still set, since it is the caption of the question and the
    // target of a Yes.
    if (!ChiediSalvataggio()) return;
    selezione_ = -1;
    nomeFile_.clear();
    impostaTesto({}, text::Encoding::Utf8, "\r\n");
}

bool TTestiTipo::ChiediSalvataggio()
{
    if (!modificato_) return true;
    const std::string caption = nomeFile_.empty() ? std::string(kNuovo) : nomeFile_.string();
    switch (
        ui::messageBox(kChiediSalvataggio, caption, ui::Icon::Question, ui::Buttons::YesNoCancel, owner_)) {
    case ui::Answer::Yes:
        return CmSalva();
    case ui::Answer::No:
        return true;
    // Cancel and any answer other than Yes or No stop the action.
    default:
        return false;
    }
}

bool TTestiTipo::ScriviTesto(const fs::path& file)
{
    text::Encoding codifica = codifica_;
    std::string bytes;
    if (codifica == text::Encoding::Windows1252) {
        bool senzaPerdite = true;
        // The '?' version is used only when nothing was lost. Otherwise it is dropped and the held
        // UTF-8 is written, and after a successful write the text stays UTF-8 for later saves too.
        bytes = text::toWindows1252(testo_, '?', &senzaPerdite);
        if (!senzaPerdite) {
            codifica = text::Encoding::Utf8;
            bytes = testo_;
        }
    } else {
        bytes = testo_;
    }

    if (!dbkit::SostituisciFile(file, bytes)) return false;
    // Encoding and modified mark change only once the file is replaced, so a failed write can be
    // tried again from the same state.
    codifica_ = codifica;
    modificato_ = false;
    return true;
}

bool TTestiTipo::LeggiTesto(const fs::path& file)
{
    const std::string caption = file.string();
    try {
        std::error_code ec;
        std::ifstream in;
        // On some platforms a stream opens a folder without complaint, so only a regular file is
        // tried; everything else falls into the box below.
        if (fs::is_regular_file(file, ec)) in.open(file, std::ios::binary);
        if (!in.is_open() || !in) {
            ui::messageBox(kImpossibileAprire, caption, ui::Icon::Error, ui::Buttons::Ok, owner_);
            return false;
        }
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in.bad()) {
            ui::messageBox(kImpossibileAprire, caption, ui::Icon::Error, ui::Buttons::Ok, owner_);
            return false;
        }
        text::Encoding codifica = text::Encoding::Utf8;
        std::string testo = text::decode(bytes, &codifica);
        std::string fineRiga = fineRigaDi(testo);
        // The steps that allocate for the new content come before this call, so running out of
        // memory there leaves the old text in place. The line end is worked out earlier because
        // the move empties `testo`.
        impostaTesto(std::move(testo), codifica, std::move(fineRiga));
        return true;
    } catch (const std::bad_alloc&) {
        ui::messageBox(kMemoriaInsufficiente, caption, ui::Icon::Error, ui::Buttons::Ok, owner_);
        return false;
    }
}

} // namespace clinora::letters
