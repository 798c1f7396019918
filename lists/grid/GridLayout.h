// The columns of a grid list box without the widget: the right boundary of each column in pixels from
// the row's left edge, their alignments, the column titles ("Data\tData F\tDente\t", each title ended by
// a tab), the finding and dragging of a boundary in the header strip, and the layout kept per list under
// "[Grid]" <key> of the user's settings file as the positions each followed by a blank ("60 120 160 ").
//
// Boundaries always increase by at least kLarghezzaMinima pixels from the left edge on and stay within
// kPosizioneMassima: a drag stops there, and a stored layout that breaks the rule is corrected when it
// is read (a stored number past the limit is damage, read as a missing one).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::grid {

class GridLayout
{
public:
    static constexpr const char* kSezione = "Grid";
    // The narrowest a column can be made, in pixels.
    static constexpr int kLarghezzaMinima = 4;
    // The farthest a boundary may lie from the row's left edge, in pixels: twice an 8K screen, so any
    // layout a user can drag stays, and a damaged one cannot push the columns out of reach.
    static constexpr int kPosizioneMassima = 16384;

    // The key of the layout in "[Grid]"; none: the layout is neither read nor written.
    void setChiave(std::optional<std::string> chiave) { chiave_ = std::move(chiave); }
    const std::optional<std::string>& chiave() const { return chiave_; }
    // The settings file the layout goes to; by default the user's file of the settings object (none
    // before the settings object exists).
    void setFileImpostazioni(std::filesystem::path file) { file_ = std::move(file); }
    std::optional<std::filesystem::path> fileImpostazioni() const;

    // Sets the columns: one per position; `allineamenti` (one per column, a shorter list is completed
    // with left) or none for all left; `testata` the titles or none. With a key, the stored layout then
    // replaces the positions it holds numbers for. The old titles go in any case.
    void InitTabs(std::vector<int> posizioni, std::optional<std::vector<int>> allineamenti,
                  std::optional<std::string> testata);
    // Appends a column `larghezza` wide after the last (at least kLarghezzaMinima); its title joins
    // the titles only when there are titles. Nothing happens to a list without columns; false then.
    bool AddTab(int larghezza, int allineamento, std::string_view titolo);
    // InitTabs again, unless `testata` is given and equal to the current titles: then the columns stay
    // as they are (dragged positions included) and false is returned.
    bool SetTabs(std::vector<int> posizioni, std::optional<std::vector<int>> allineamenti,
                 std::optional<std::string> testata);

    int colonne() const { return static_cast<int>(posizioni_.size()); }
    const std::vector<int>& posizioni() const { return posizioni_; }
    // Empty when the list has no alignments (all left).
    const std::vector<int>& allineamenti() const { return allineamenti_; }
    const std::optional<std::string>& testata() const { return testata_; }
    // The right boundary of the last column; 0 without columns.
    int ultimaPosizione() const { return posizioni_.empty() ? 0 : posizioni_.back(); }

    // The column whose right boundary is within one pixel of `x` (lowest first), or -1.
    int confineA(int x) const;
    // Dragging boundary `colonna` from `x`: every later boundary moves with it, the column never gets
    // narrower than kLarghezzaMinima. trascina returns the left edge of the part that changed.
    void iniziaTrascina(int colonna, int x);
    int trascina(int x);
    void fineTrascina() { trascinato_ = -1; }
    bool trascinando() const { return trascinato_ >= 0; }
    // True once a drag moved a boundary, until the layout is saved.
    bool cambiato() const { return cambiato_; }

    // Writes the layout when the list has a key and it changed; true in every case (closing goes on).
    bool CanClose();

    // The stored form of positions: each in decimal followed by one blank.
    static std::string TestoLayout(const std::vector<int>& posizioni);
    // `posizioni` with the numbers of a stored value in place, from the first: one integer per column,
    // one character skipped after each; the rest keep their values once a number is missing (or lies
    // outside 0 to kPosizioneMassima, which only damage writes).
    static std::vector<int> LeggiLayout(std::string_view testo, std::vector<int> posizioni);
    // The positions made increasing by at least kLarghezzaMinima from 0 on, none past
    // kPosizioneMassima (the last columns kept narrowest-wide before it).
    static void Correggi(std::vector<int>& posizioni);

private:
    void applicaLayoutSalvato();

    std::optional<std::string> chiave_;
    std::optional<std::filesystem::path> file_;
    std::vector<int> posizioni_;
    std::vector<int> allineamenti_;
    std::optional<std::string> testata_;
    bool cambiato_ = false;
    int trascinato_ = -1;
    int xInizio_ = 0;
    std::vector<int> prima_; // the positions when the drag started
};

} // namespace clinora::grid
