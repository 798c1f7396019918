// The logic of the dialog "Lettere tipo": the options of the printed page, the templates of one folder
// ("Lettere" or "Ricette", see TTestiTipo) with the text being edited, the font of the editing and the
// printing, and the preview and print of the text once per record of the caller's address cursor.
// The window (views/LettereDialogView) copies its controls into Opzioni() and the text into the
// template routines before forwarding a command, and shows them again after it.
#pragma once

#include "dbkit/FontIni.h"
#include "letters/LetterePrintout.h"
#include "letters/LettereRec.h"
#include "letters/TestiTipo.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QPrinter;

namespace clinora::letters {

class TLettereDialog : public TTestiTipo
{
public:
    static constexpr int IdStudio = 113, IdCompleta = 114, IdRidotta = 115, IdPaziente = 116,
                         IdSuffisso = 117, IdData = 118, IdTesto = 105, IdLista = 106, IdStampa = 107,
                         IdApri = 108, IdSalvaCome = 109, IdAnteprima = 110, IdSalva = 111, IdNuovo = 112,
                         IdCarattere = 402, IdEsci = 1;
    static constexpr const char* kCaption = "Lettere tipo";
    static constexpr const char* kCaptionRicette = "Ricette";
    static constexpr const char* kLettere = "Lettere";
    static constexpr const char* kRicette = "Ricette";
    static constexpr const char* kSezioneOpzioni = "Impostazioni";
    static constexpr const char* kCaptionAnteprima = "Anteprima di stampa";
    static constexpr const char* kCampiNonCompleti = "Campi non completi per la stampa delle lettere";

    // `cartella` is "Lettere" or "Ricette". `stampante` (may be null: no printing) and `cursore` (may be
    // null: one page without address) are the caller's and must outlive the dialog.
    TLettereDialog(ui::Owner parent, QPrinter* stampante, engine::Cursor* cursore, std::string cartella);
    ~TLettereDialog() override;

    ui::Owner parent() const { return parent_; }
    std::string Caption() const;
    TLettereRec& Opzioni() { return opzioni_; }
    const TLettereRec& Opzioni() const { return opzioni_; }
    bool conStampante() const { return stampante_ != nullptr; }
    engine::Cursor* cursore() const { return cursore_; }
    // The font of the edit (screen-sized) and, at the printer's size, of the printed text.
    const dbkit::TFontIni& Font() const { return font_; }

    // With a cursor that lacks an address field: a beep and the box "Campi non completi per la stampa
    // delle lettere" ("Avvertenza"), and 0 without opening. Otherwise runs the dialog modally and gives
    // its window's result (0 when no window can show it).
    int Execute();

    // The saved options of the folder (the defaults when there are none) and the template list.
    void SetupWindow();
    // Writes the options under "[Impostazioni]" <folder> of the letters settings file; a file that
    // cannot be written is told ("Errore").
    void SalvaOpzioni();
    // "&Carattere >>": the font dialog; true when a new font was chosen (and stored).
    bool CmCarattere();
    // "An&teprima" and "Sta&mpa": the options saved, the text printed into the preview or through the
    // printer after its print dialog. Nothing without a printer.
    void CmAnteprima();
    void CmStampa();
    // "&Esci": saves the options, asks to save the text; false when the user cancelled.
    bool CanClose();

    // The printout of the current text and options over the dialog's cursor (the caller keeps the
    // margins alive while it is used).
    std::unique_ptr<TLetterePrintout> CreaPrintout(gdi::Size& margine1, gdi::Size& margine2) const;

private:
    // The options saved, then the printout of the text handed to `verso` with the print margins; a
    // failure is told in an "Errore" box. Nothing without a printer.
    void stampa(const std::function<void(TLetterePrintout&, gdi::Size&, gdi::Size&)>& verso);

    ui::Owner parent_;
    QPrinter* stampante_;
    engine::Cursor* cursore_;
    TLettereRec opzioni_;
    dbkit::TFontIni font_;
};

} // namespace clinora::letters
