// The logic of the background chooser "Seleziona Sfondo": one row per bitmap of a folder with its name,
// the description of the ".inf" file beside it and a thumbnail, and the name the user chose. Its view is
// views/SelectsfondoView; MOSTRASFONDI runs it through ui::dialogs().
#pragma once

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

namespace clinora::imaging {

class TForm2
{
public:
    static constexpr const char* kCaption = "Seleziona Sfondo";
    static constexpr const char* kIntestazioni[] = {"File", "Informazioni", "Immagine"};
    // Of a description file only this much is shown.
    static constexpr std::size_t kMaxInfo = 256;
    // The picture cell of a row, and the margin a thumbnail keeps inside it.
    static constexpr int kLarghezzaImmagine = 247;
    static constexpr int kAltezzaRiga = 150;
    static constexpr int kMargine = 20;

    struct RigaSfondo
    {
        std::string File;         // the bare file name; empty for an emptied row
        std::string Informazioni; // the first bytes of the ".inf" file, as text
        QImage Immagine;          // the thumbnail; null when there is none
    };

    std::string Cartella; // the folder as the caller stored it (no trailing separator)
    std::vector<RigaSfondo> Righe;
    int Riga = -1; // the selected row, -1 none

    // Fills the rows from the folder: every "*.bmp" (any case of the extension), by name.
    void FormShow();
    // Row `riga` (from 0, the rows grown to hold it) for the file `nome` of the folder; a picture or a
    // description that cannot be read empties the row.
    void AggiungiRigaSfondo(const std::string& nome, std::size_t riga);
    // The first kMaxInfo bytes of `file` as text; throws std::runtime_error when it cannot be read.
    static std::string LeggiInfoSfondo(const std::filesystem::path& file);
    // `image` shrunk, its proportions kept, into a picture cell with its margin.
    static QImage Miniatura(const QImage& image);

    // OK: the name of the selected row; empty with no row selected or an emptied row.
    std::string Risultato() const;
};

} // namespace clinora::imaging
