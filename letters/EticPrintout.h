// The printout base of the letters library: it walks an engine cursor of addresses page by page, reads
// the addresses of a page in one block and prints them as a sheet of address labels (TLetterePrintout
// prints them as the address of a letter). It also owns the address blocks (full and short) and the
// field map that reads any registry cursor as six address fields.
//
// The printout reads through a clone of the caller's cursor (same index, range and order), so the
// caller's cursor keeps its position and its own field choice. Label sheets are drawn in tenths of a
// millimetre with y upwards: the grid is centred across the page and starts at the top of the printable
// area; a layout that cannot be printed (no column or row, or a label larger than the page) is refused
// with an Italian message instead of being printed or divided by.
#pragma once

#include "platform/engine/Cursor.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Printout.h"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::letters {

// The address fields, in the order of the field map, with the characters each keeps.
struct CampoIndirizzo
{
    const char* nome;
    std::size_t larghezza;
};
inline constexpr std::array<CampoIndirizzo, 6> kCampiIndirizzo = {
    {{"Cognome", 30}, {"Nome", 30}, {"Indirizzo", 40}, {"CAP", 5}, {"Citta", 30}, {"Provincia", 2}}};

// The numbers of the cursor's fields named as kCampiIndirizzo (without regard to case), in that order.
using MappaIndirizzo = std::array<int, kCampiIndirizzo.size()>;
// Nothing when the cursor lacks one of the six fields.
std::optional<MappaIndirizzo> MappaCampiIndirizzo(const engine::Cursor& cursore);

// The address read from one record; a blank field is an empty text.
struct TIndirizzoRec
{
    std::string Cognome, Nome, Indirizzo, CAP, Citta, Provincia;
    friend bool operator==(const TIndirizzoRec&, const TIndirizzoRec&) = default;
};

// The label layout.
struct TEtichetteRec
{
    static constexpr std::size_t kLunghezzaIntestazione = 10;
    int colonne = 0;          // labels per row
    int righe = 0;            // rows of labels per page
    int larghezza = 0;        // label width, millimetres
    int altezza = 0;          // label height, millimetres
    std::string intestazione; // first line of every label, none when empty (at most 10 characters)
    bool cornice = false;     // draw each label's outline
};

// Why `etichette` cannot be printed on a printable area of `pagina` (tenths of a millimetre), or
// nothing when it can.
std::optional<std::string> ControllaEtichette(const TEtichetteRec& etichette, gdi::Size pagina);

// The printout's settings, the caller's.
struct TEticStruct
{
    std::string chiaveFont;                 // key under "[Font]" of the workstation's settings file
    std::optional<TEtichetteRec> etichette; // none: no label sheet (the letters)
    engine::Cursor* cursore = nullptr;      // the addresses; none: a test sheet, or one letter
};

// The full address block: the first line when not empty; surname and name; the street when not empty;
// postcode and town when either is there; the province in brackets after the last line. Lines are
// separated by line feeds; at most kLunghezzaIndirizzo characters.
std::string TestoIndirizzo(const TIndirizzoRec& indirizzo, std::string_view primaRiga);

class TEticPrintout : public gdi::Printout
{
public:
    static constexpr int kPunti = 8;
    static constexpr std::size_t kLunghezzaIndirizzo = 160;
    // Addresses are printed as they stand: an "&" in a name is no mnemonic.
    static constexpr unsigned kFormatoIndirizzo =
        gdi::dt::ExternalLeading | gdi::dt::NoClip | gdi::dt::NoPrefix;

    // The margins are the caller's (a change in the preview reaches the printout). With a cursor the
    // printout reads a clone of it. Throws gdi::GdiError when the cursor lacks an address field or
    // cannot be cloned (the engine's failure reported first).
    TEticPrintout(std::string titolo, gdi::Size& margine1, gdi::Size& margine2, TEticStruct impostazioni);
    ~TEticPrintout() override;

    // Pages from 1 to 1; with a cursor and a label layout, to as many pages as the records fill (0 for
    // none). Throws gdi::GdiError, with the reason, for a layout that does not fit the page.
    void setPrintParams(gdi::Canvas* canvas, gdi::Size pageSize) override;
    // With more than one page, the range of the pages.
    void getDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) override;
    bool hasPage(int page) override;
    // A sheet of labels; nothing without a label layout.
    void printPage(int page, gdi::Rect& rect, unsigned flags) override;

    int daPagina() const { return da_; }
    int aPagina() const { return a_; }
    bool conCursore() const { return cursore_ != nullptr; }
    const TEticStruct& impostazioni() const { return impostazioni_; }

    // Reads the `n` records of page `pagina` (records n * (pagina - 1) + 1 on) into the block and gives
    // how many were read. An engine failure is reported ("ReadBlock") and gives 0.
    int LeggiBlocco(int pagina, int n);
    // The address of record `k` of the block (an empty one past its end).
    TIndirizzoRec Indirizzo(int k) const;

    // The full block centred in `rettangolo` (any mapping mode), drawn left-aligned.
    static void StampaIndirizzo(gdi::Canvas& dc, const gdi::Rect& rettangolo, const TIndirizzoRec& indirizzo,
                                std::string_view primaRiga);
    // Surname and name at the top left of `rettangolo`.
    static void StampaIndirizzoBreve(gdi::Canvas& dc, const gdi::Rect& rettangolo,
                                     const TIndirizzoRec& indirizzo);

protected:
    gdi::Size& margine1() const { return m1_; }
    gdi::Size& margine2() const { return m2_; }
    // The records within the cursor's range (0 without a cursor).
    std::int64_t contaRecord();
    // The workstation's settings file, where the fonts are kept (empty before the settings object).
    static std::filesystem::path fileFont();

    int da_ = 1;
    int a_ = 1;

private:
    gdi::Size& m1_;
    gdi::Size& m2_;
    TEticStruct impostazioni_;
    std::unique_ptr<engine::Cursor> cursore_;
    MappaIndirizzo mappa_{};
    std::vector<engine::Record> blocco_;
    // Records the cursor stands after when it is known (a page read in order continues from there).
    std::optional<std::int64_t> passati_;
};

} // namespace clinora::letters
