// TDBImageEx: the data-aware picture control. It shows the picture of a BLOB field of the current row
// (a bitmap in the graphic form or a JPEG, see StoredPicture.h), lets the user copy, paste, cut, delete
// and load a picture from a file, and opens the full-size preview. Drawing goes through the canvas
// (Paint), so every mode can be checked without a screen:
//   resize  - the fit rule (Fit.h), centred with Center, "Waiting..." written before the picture;
//   stretch - the picture over the whole client area;
//   natural - the picture at its size, at the top-left or centred.
// A change of picture needs the field link's edit state; the field is written only when the user
// changed the picture, and only with a picture that was checked first.
#pragma once

#include "imaging/components/FieldLink.h"
#include "imaging/components/StoredPicture.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Picture.h"

#include <QFrame>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

class QAction;
class QMenu;

namespace clinora::imaging {

class TFormImg;

class TDBImageEx : public QFrame
{
public:
    enum class BorderStyle
    {
        None,
        Single
    };

    explicit TDBImageEx(QWidget* parent = nullptr);
    ~TDBImageEx() override;

    // Binds the control to field `fieldName` of the rows of `cursor` (null: unbound) and shows the current
    // row's picture when AutoDisplay is on.
    void SetDataField(engine::Cursor* cursor, std::string_view fieldName);
    // The same with a link made by the caller (a row buffer's, see FieldLink).
    void SetDataLink(FieldLink link);
    FieldLink& DataLink() { return link_; }
    const engine::FieldDesc* Field() const { return link_.field(); }
    // Tells the control that the row moved (or the field changed under it).
    void DataChange() { link_.dataChanged(); }

    bool ReadOnly() const { return link_.readOnly(); }
    void SetReadOnly(bool v) { link_.setReadOnly(v); }
    bool AutoDisplay() const { return autoDisplay_; }
    void SetAutoDisplay(bool v);
    BorderStyle Border() const { return border_; }
    void SetBorderStyle(BorderStyle v);
    bool Center() const { return center_; }
    void SetCenter(bool v);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool v);
    bool Resize() const { return resize_; }
    void SetResize(bool v);
    bool QuickDraw() const { return quickDraw_; }
    void SetQuickDraw(bool v) { quickDraw_ = v; }
    gdi::Colour Color() const { return colour_; }
    void SetColor(gdi::Colour c);

    const HeldPicture& Picture() const { return picture_; }
    bool PictureLoaded() const { return loaded_; }
    // The field holds bytes that are no picture: it shows empty and is left as it is.
    bool Damaged() const { return damaged_; }
    // Assigning copies the picture; refused (false) when the link cannot enter edit state.
    bool SetPicture(const HeldPicture& picture);

    void CopyToClipboard();
    void CutToClipboard();
    // Takes the clipboard's picture once it is checked (size, decodable); an Italian box says why not.
    void PasteFromClipboard();
    // Loads the field's picture when it is not loaded yet.
    void LoadPicture();
    // "Carica da file": the open-picture dialog, then LoadFile.
    void LoadFromFile();
    // Takes the picture in `path` once it is checked; false, with an Italian box, when it is refused.
    bool LoadFile(const std::filesystem::path& path);
    // "Elimina".
    void DeletePicture();
    // "Apri": the preview of the picture as the table holds it (not a change that is not written yet);
    // null when there is none to show.
    TFormImg* Preview();

    // The control's client area drawn onto `canvas` in client pixels.
    void Paint(gdi::Canvas& canvas) const;
    // The pop-up menu; its check marks are refreshed each time it opens.
    QMenu* PopupMenu() const { return menu_; }
    void RefreshMenu();

    // Told after the user changed the picture (pasted, cut, deleted, loaded): for an owner that writes
    // the row at once.
    std::function<void()> onPictureChanged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void buildMenu();
    void clearPicture();
    // A change made by the user: edit state first, then the field marked modified.
    bool changePicture(HeldPicture picture);
    engine::Result updateData();
    void refused(const std::string& text) const;

    FieldLink link_;
    HeldPicture picture_;
    gdi::Picture drawn_; // picture_.image as the canvas draws it
    bool loaded_ = false;
    bool damaged_ = false;
    bool autoDisplay_ = true;
    BorderStyle border_ = BorderStyle::Single;
    bool center_ = true;
    bool stretch_ = false;
    bool resize_ = true;
    bool quickDraw_ = true;
    gdi::Colour colour_ = gdi::colours::White;

    QMenu* menu_ = nullptr;
    QAction* resizeAction_ = nullptr;
    QAction* stretchAction_ = nullptr;
    QAction* centerAction_ = nullptr;
};

} // namespace clinora::imaging
