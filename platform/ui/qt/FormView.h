// What every dialog view of the suite does once its controls are laid out, so that a form works from
// the keyboard and on a small screen: it opens on its first input field, Tab walks the controls in
// reading order (the order of the layouts: rows top to bottom, each left to right, a column of buttons
// after the fields beside it, a tab bar before its pages), the window stays inside the screen's work
// area, combos are no wider than a line of text whatever they hold, and text fields show the start of
// their text. A view calls settleForm at the end of its constructor; the rest happens when the window
// is first shown. The other functions serve views with particular needs (paths, lists of columns) and
// the tests that check the forms.
#pragma once

#include <QString>

#include <vector>

class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QTreeView;
class QWidget;

namespace clinora::ui {

// The widest a combo grows for what it holds, in characters.
inline constexpr int kCaratteriCombo = 30;

// Gives `window` (a dialog view, its controls made and filled) the shared behaviour: caps the combos'
// widths now; on the first show fits the window to the screen, sets the tab chain to the reading order,
// puts the cursor of every text field at its start (a field entered by Tab keeps its text selected but
// shows its start too) and the focus on the first input (unless the view already focused an input of
// its own choice).
void settleForm(QWidget* window);

// The controls Tab can reach under `root`, hidden ones included, in reading order.
std::vector<QWidget*> readingOrder(QWidget* root);
// Where a form opens: the first visible, enabled text field, combo, spin box or list in reading order;
// failing that the checked radio button, then the default button, then the first control that is not
// a check box or a radio button. Null when there is none.
QWidget* firstInput(QWidget* root);
// True for the controls a form may open on (the kinds firstInput looks for, and a checked radio button).
bool isInput(const QWidget* w);
// Sets the tab chain of `root`'s controls to their reading order.
void applyReadingOrder(QWidget* root);
// Shrinks a top-level window that is larger than its screen's work area (frame included) and moves it
// inside the area; a window already inside is left as it is.
void fitToScreen(QWidget* window);

// Items that are paths: shown cut in the middle ("/home/…/dati/ROSSI.db") so the file name shows, the
// whole path as the tip. A plain list (not a tree or table) gets lines as wide as itself for that, in
// place of its own item delegate.
void elideMiddle(QComboBox* combo);
void elideMiddle(QAbstractItemView* view);
// Sets a field's text showing its start; the same text leaves the field (and its cursor) alone.
void setFieldText(QLineEdit* field, const QString& text);
// Widths for a list's columns in characters of its font; every column can be widened by the
// user and column `stretch` (when in range) takes the width the others leave. The list asks for the
// sum as its minimum width, so its dialog gives it room.
void setColumnWidths(QTreeView* view, const std::vector<int>& characters, int stretch = 0);
// The pixels `characters` characters take in `w`'s font, reckoned in capitals (as names and codes are
// kept), so a field of that many characters shows whole.
int charactersWidth(const QWidget* w, int characters);

} // namespace clinora::ui
