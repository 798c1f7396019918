// The list box with columns: each row is a text whose columns end with tabs, drawn as a grid (texts
// with their alignments, gray grid lines, the selection highlighted) under a header strip of 20 pixels
// with the column titles. Dragging a column boundary in the header moves it and every later one; the
// header scrolls with the list. When the list has a settings key, its layout is restored from the
// user's settings when the columns are set, and saved when the dialog it sits in closes with OK
// (CanClose). The column logic is GridLayout; this is only the widget.
#pragma once

#include "lists/grid/GridLayout.h"
#include "lists/grid/ListaRighe.h"
#include "lists/grid/RigheElenco.h"

#include <QListWidget>

#include <cstdint>

#include <optional>
#include <string>
#include <vector>

namespace clinora::engine {
class Cursor;
}

namespace clinora::grid {

class TGridListBox;

// The header strip above a grid list: the titles, the raised separators, and the boundary drag.
class TMyControl : public QWidget
{
public:
    static constexpr int kAltezza = 20;

    explicit TMyControl(TGridListBox& lista);

    // The column whose boundary is under the mouse, or -1.
    int confine() const { return confine_; }
    // The header's horizontal scroll position: the list's.
    int scorrimento() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TGridListBox& lista_;
    int confine_ = -1;
};

class TGridListBox : public QListWidget, public RigheElenco, public ListaRighe
{
public:
    explicit TGridListBox(QWidget* parent = nullptr);

    // The key of the layout under "[Grid]"; none: no layout is read or written.
    void setChiave(std::optional<std::string> chiave) { colonne_.setChiave(std::move(chiave)); }

    // The columns, as GridLayout sets them; the view follows (header, horizontal extent).
    void InitTabs(std::vector<int> posizioni, std::optional<std::vector<int>> allineamenti,
                  std::optional<std::string> testata);
    void AddTab(int larghezza, int allineamento, const std::string& titolo);
    // Removes every row first; the columns stay when `testata` equals the current titles.
    void SetTabs(std::vector<int> posizioni, std::optional<std::vector<int>> allineamenti,
                 std::optional<std::string> testata);

    // Places the header above the rows, across the list's width.
    void MoveMyControl();
    void InvalidateHeader();
    TMyControl* header() const { return header_; }
    // Saves the layout when it changed (see GridLayout::CanClose); true in every case.
    bool CanClose() { return colonne_.CanClose(); }

    // Adds a row at the end; `dati` is the number it stands for (ItemData).
    void AggiungiRiga(const std::string& riga) { AggiungiRiga(riga, 0); }
    void AggiungiRiga(const std::string& riga, std::int32_t dati) override;
    std::int32_t ItemData(int indice) const;

    GridLayout& colonne() { return colonne_; }
    int ContaRighe() const override { return count(); }
    std::string Riga(int indice) const override;
    const GridLayout& Colonne() const override { return colonne_; }

    // Height of one row in pixels.
    int altezzaRiga() const;
    // The view after a change of the columns: extent, header, rows.
    void aggiorna();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    GridLayout colonne_;
    TMyControl* header_ = nullptr;
    bool collegato_ = false; // the dialog's OK saves the layout
};

// Sets the columns of `lista` from the fields of `cursore` (titles, widths by type in the list font,
// numbers right-aligned); the list is emptied.
void CalcolaTabs(TGridListBox& lista, const engine::Cursor& cursore);

} // namespace clinora::grid
