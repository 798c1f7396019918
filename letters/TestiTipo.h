// Ready-made texts kept as files in a sub-folder of the letters folder: the list of the folder's "*.txt"
// files, the text being edited with its file name and modified mark, and the commands that open, choose,
// create and save a text. The letters and prescriptions dialog works on the folders "Lettere" and
// "Ricette"; the accounting library's text-insert dialog runs the same routines on "Preventivo".
//
// The text is held as UTF-8 and written back in the encoding and with the line ends the file had (old
// files are Windows-1252 with CR LF), so a file that is opened and saved unchanged keeps its bytes. New
// files are UTF-8 with CR LF. A text that Windows-1252 cannot hold whole is written as UTF-8 instead, so
// nothing typed is lost.
#pragma once

#include "platform/text/Text.h"
#include "platform/ui/Ui.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::letters {

class TTestiTipo
{
public:
    static constexpr const char* kEstensione = ".txt";
    static constexpr const char* kFiltro = "File Testo *.txt";
    static constexpr const char* kChiediSalvataggio = "Salvare le modifiche fatte";
    static constexpr const char* kNuovo = "Nuovo";
    static constexpr const char* kImpossibileAprire = "Impossibile aprire il file";
    static constexpr const char* kMemoriaInsufficiente = "Memoria insufficiente";

    // `cartella`: the sub-folder of the letters folder (settings kind 2) that holds the texts; it must be
    // a plain folder name.
    explicit TTestiTipo(std::string cartella);
    virtual ~TTestiTipo();
    TTestiTipo(const TTestiTipo&) = delete;
    TTestiTipo& operator=(const TTestiTipo&) = delete;

    void setOwner(ui::Owner owner) { owner_ = owner; }
    ui::Owner owner() const { return owner_; }

    const std::string& Cartella() const { return cartella_; }
    // <letters folder>/<sub-folder> as a native path (created by RiempiListaTesti); empty before the
    // settings object exists.
    const std::filesystem::path& CartellaTesti() const { return cartellaTesti_; }

    // The template list: names with extension, without folder; -1 for no selection.
    const std::vector<std::string>& Lista() const { return lista_; }
    int Selezione() const { return selezione_; }
    // The file being edited; empty for a new text.
    const std::filesystem::path& NomeFile() const { return nomeFile_; }

    // The text as held (the file's own line ends).
    const std::string& Testo() const { return testo_; }
    bool Modificato() const { return modificato_; }
    // Raised each time the text is replaced by a load or a new text, so that a window knows when to show
    // it again (and when what it shows is the user's own typing).
    std::uint64_t Versione() const { return versione_; }
    // The text with line feeds only, as a text edit shows it.
    std::string TestoPerEdit() const;
    // The text typed in the edit (line feeds only) becomes the text, with the file's line ends, and is
    // marked as modified when it differs.
    void TestoDaEdit(std::string_view testo);
    // The encoding the next write uses.
    text::Encoding Codifica() const { return codifica_; }

    // Makes sure the templates folder exists, then lists its "*.txt" files by name (ignoring case, as
    // the old workstations' folders listed them). A folder that cannot be made leaves the list empty.
    void RiempiListaTesti();
    // A selection change of the list: asks to save, then opens the chosen template. With Cancel the
    // selection goes back to the previous one.
    void CmSceltaTesto(int indice);
    // Opens the template `nome` of the folder. Only a plain file name is joined to the folder: any other
    // text is refused with a box. False when nothing was opened.
    bool ApriTesto(std::string_view nome);
    // Asks to save, then lets the user open any text file.
    void CmApri();
    // Writes the text to its file (Save As without one). A file that cannot be written is told in an
    // "Errore" box and the text stays modified. True when the text was written.
    bool CmSalva();
    // Lets the user choose a file and writes the text there; that file becomes the current one and,
    // when it lies in the templates folder, its name is added to the list and selected. True when
    // written.
    bool CmSalvaCome();
    // Asks to save, then starts an empty new text with no file.
    void CmNuovo();
    // True to go on with the action that asked. A modified text asks "Salvare le modifiche fatte"
    // (caption: the file name, or "Nuovo"): Yes saves and goes on only when the text was written, so a
    // failed or cancelled save keeps it; No goes on; Cancel stops.
    bool ChiediSalvataggio();

    // Writes the whole text to `file`, replacing it in one step (a failed write leaves the old file as
    // it was), and clears the modified mark. False, without a box, when it cannot be written.
    bool ScriviTesto(const std::filesystem::path& file);
    // Reads the whole file as the text, not modified. A file that cannot be opened gives the box
    // "Impossibile aprire il file", a lack of memory "Memoria insufficiente", both captioned with the
    // path; the text then stays as it was. False in both cases.
    bool LeggiTesto(const std::filesystem::path& file);

private:
    void impostaTesto(std::string testo, text::Encoding codifica, std::string fineRiga);

    std::string cartella_;
    std::filesystem::path cartellaTesti_;
    ui::Owner owner_;
    std::vector<std::string> lista_;
    int selezione_ = -1;
    std::filesystem::path nomeFile_;
    std::string testo_;
    bool modificato_ = false;
    std::uint64_t versione_ = 0;
    text::Encoding codifica_ = text::Encoding::Utf8;
    std::string fineRiga_ = "\r\n";
};

} // namespace clinora::letters
