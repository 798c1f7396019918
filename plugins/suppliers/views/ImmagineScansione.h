// The picture control of the suppliers' window and dialogs ("Scansione documento" on a row's
// "ScanDoc", "Foto" on a supplier's "Foto"): its caption, a tool bar (cut, copy, paste, delete, load,
// save, zoom), the data-aware picture control and its pop-up menu with "&Scan" and "Seleziona &Twain".
// It is bound either to a stored row (table and key: shown from the table, every change written at
// once under the row's lock) or to the buffer of a row a dialog is entering or editing (the dialog
// stores it or cancels it). A scan always goes to the row the control showed when it was asked for.
//
// Embedding it: construct it with the window's TScansione, bind it with MostraRiga or MostraBuffer
// whenever the row changes and, in a dialog, call Metti before the row is stored.
#pragma once

#include "imaging/components/views/DBImageEx.h"
#include "plugins/suppliers/Scansione.h"

#include <QDialog>
#include <QWidget>

#include <memory>
#include <optional>

class QAction;
class QLabel;
class QToolButton;

namespace clinora::suppliers {

// "Picture Preview": a picture at its own size in a scroll box, the window as wide and tall as the
// picture (plus a small margin), or the desktop's size for a picture at least that large.
class TfmPreview : public QDialog
{
public:
    // `desktop`: the desktop's size (the screen's available area when not given).
    TfmPreview(const QImage& image, QWidget* owner = nullptr, QSize desktop = {});
    QWidget* Immagine() const { return immagine_; }

private:
    QWidget* immagine_ = nullptr;
};

class TImmagineScansione : public QWidget
{
public:
    // `titolo` the caption ("Scansione documento", "Foto"), `zoom` the zoom button's text.
    TImmagineScansione(TScansione& scansione, const QString& titolo, const QString& zoom,
                       QWidget* parent = nullptr);
    ~TImmagineScansione() override;

    // The stored row `b` names, its table opened in `sessione` (not owned); `b.chiave` 0: no row.
    void MostraRiga(engine::Session& sessione, Bersaglio b);
    // The buffer of a row a dialog holds (`buffer` of `cursor`'s table, not owned; `letta` the stored row
    // it was read from, for a picture the buffer left in the table). `b` names the row when it is stored.
    void MostraBuffer(engine::Cursor* cursor, engine::Record* buffer, std::optional<engine::Bookmark> letta,
                      Bersaglio b);
    // No field (the panel is hidden).
    void Scollega();
    // A row got its picture: shown again when it is this control's.
    void Scritto(const Bersaglio& b);
    // In a dialog: the picture the user changed goes into the buffer (before the row is stored).
    bool Metti();

    const std::optional<Bersaglio>& Legato() const { return bersaglio_; }
    imaging::TDBImageEx* Immagine() const { return immagine_; }
    QAction* AzioneScan() const { return scan_; }
    QAction* AzioneTwain() const { return twain_; }
    QToolButton* PulsanteZoom() const { return zoom_; }

    // "&Scan": a picture for the row in view; a box says why none came (nothing for a cancel).
    void Scan();
    // "Seleziona &Twain": the proxy's chooser, else the scanners' list to choose the device from.
    void SelezionaTwain();
    // The zoom button: the picture in "Picture Preview", modally.
    void Zoom();
    // "Salva": the picture to a file (a JPEG as its bytes, a bitmap as a BMP file).
    void Salva();

private:
    void scrivi();
    void avvisa(const std::string& testo) const;

    TScansione& scansione_;
    imaging::TDBImageEx* immagine_ = nullptr;
    QAction* scan_ = nullptr;
    QAction* twain_ = nullptr;
    QToolButton* zoom_ = nullptr;
    engine::Session* sessione_ = nullptr;
    std::unique_ptr<engine::Cursor> cursore_; // the stored row's table
    std::optional<Bersaglio> bersaglio_;
    std::shared_ptr<Bersaglio::Riga> riga_; // while bound to a dialog's buffer
    engine::Record* buffer_ = nullptr;
    bool scrivendo_ = false;
    int osservatore_ = 0;
};

} // namespace clinora::suppliers
