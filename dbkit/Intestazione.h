// Letterheads: the practice's fiscal header at the top of invoices, statements, quotes and letters. Up to
// ten lines, the first in a larger font, aligned left, centred or right; several letterheads may be kept
// under names, one of them the default.
//
// Each letterhead is a text file "<name>.txt" in the letterhead folder: a first line with the three
// alignment flags ("1 0 0"), then the ten lines, each ended by a single line feed. "[Intestazioni]" of
// the letterheads' settings file lists the names; "[Intestazione default]" "File" of the user's file
// names the default; the fonts are "[Font]" "Stampa Intest1" and "Stampa Intest2" of the workstation's.
#pragma once

#include "platform/gdi/Canvas.h"
#include "platform/gdi/Printout.h"
#include "platform/text/Text.h"
#include "platform/ui/Ui.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

class QPrinter;

namespace clinora::dbkit {

// Where the letterheads and their settings are (native paths).
struct LuoghiIntestazione
{
    std::filesystem::path cartella;   // the letterhead files (the settings' kind-6 folder)
    std::filesystem::path fileElenco; // "[Intestazioni]" (the kind-6 settings file)
    std::filesystem::path fileUtente; // "[Intestazione default]", "[Stampante]" (the user's file)
    std::filesystem::path fileLocale; // "[Font]" (the workstation's file)
};

class TIntestazione
{
public:
    static constexpr int kRighe = 10;
    static constexpr std::size_t kLunghezzaRiga = 79; // characters a line keeps
    static constexpr std::size_t kLunghezzaNome = 19; // characters of a name typed in the dialog
    static constexpr const char* kNomeStandard = "intest";
    static constexpr const char* kSezioneElenco = "Intestazioni";
    static constexpr const char* kSezioneDefault = "Intestazione default";
    static constexpr const char* kChiaveDefault = "File";
    static constexpr const char* kFontPrimaRiga = "Stampa Intest1";
    static constexpr const char* kFontAltreRighe = "Stampa Intest2";

    enum class Allineamento
    {
        Sinistro,
        Centrato,
        Destro
    };

    // Makes sure the user's file names a default letterhead ("intest" when it names none), then holds the
    // letterhead "intest". The dialog and the documents load the one they need with Leggi.
    explicit TIntestazione(LuoghiIntestazione luoghi);

    const LuoghiIntestazione& luoghi() const { return luoghi_; }

    // Lines 0..9; a line is cut to kLunghezzaRiga characters and to its first line break.
    const std::string& riga(int i) const;
    void setRiga(int i, std::string_view testo);
    const std::array<std::string, kRighe>& righe() const { return righe_; }
    Allineamento allineamento() const { return allineamento_; }
    void setAllineamento(Allineamento a) { allineamento_ = a; }
    // The three radio states (left, centred, right): exactly one is 1.
    std::array<std::uint16_t, 3> flag() const;
    const std::string& nome() const { return nome_; }

    // The file of a letterhead name (empty: "intest").
    std::filesystem::path FileIntestazione(std::string_view nome) const;
    // True when `nome` can be a letterhead's file name (a plain name, see path::isPlainName); otherwise
    // tells the user and gives false.
    static bool NomeValido(std::string_view nome, ui::Owner owner = {});

    // Holds the letterhead `nome` (empty: "intest"). Nothing happens when `nome` is the held name. A
    // missing file gives an empty letterhead aligned left; in every case the held name becomes `nome`.
    // A name that is not a plain name is refused with a box and false, and the held letterhead stays.
    bool Leggi(std::string_view nome = {});
    // Reads the letterhead `nome` even when it is the held one (after its file was replaced).
    bool Ricarica(std::string_view nome);
    // Writes the held letterhead as `nome` (empty: "intest"). A file that cannot be written is reported
    // with the "Errore" box; a name that is not plain is refused. False in both cases.
    bool Salva(std::string_view nome = {});

    // Runs the letterhead dialog over this object; `stampante` (may be null) serves its print and
    // preview buttons.
    void Modifica(ui::Owner owner = {}, QPrinter* stampante = nullptr);

    // Prints the first line at `punto` in the canvas's font; with both `pagina` (the page size) and
    // `numero` also "Pag. n" right-aligned at the page width. Moves `punto` down by `altezza` and
    // returns it.
    int Stampa1linea(gdi::Canvas& dc, gdi::Point& punto, int altezza, const gdi::Size* pagina,
                     const int* numero) const;
    // Prints the whole letterhead with its top-left at `origine` and advances `y` by seven lines of the
    // small font; `fontFinale` (may be null) is selected at the end.
    void StampaCompleta(gdi::Canvas& dc, const gdi::Size& origine, int& y,
                        const gdi::LogFont* fontFinale) const;

private:
    bool carica(std::string_view nome);
    void svuota();

    LuoghiIntestazione luoghi_;
    std::array<std::string, kRighe> righe_;
    Allineamento allineamento_ = Allineamento::Sinistro;
    std::string nome_;
};

// The printout of the held letterhead at the first print margin (title "Intestazione"). The margins are
// the caller's: a change made in the preview reaches the printout.
class TIntesPrintout : public gdi::Printout
{
public:
    TIntesPrintout(const TIntestazione& intestazione, gdi::Size& margine1, gdi::Size& margine2);
    void printPage(int page, gdi::Rect& rect, unsigned flags) override;

private:
    const TIntestazione& intestazione_;
    gdi::Size& margine1_;
    gdi::Size& margine2_;
};

} // namespace clinora::dbkit
