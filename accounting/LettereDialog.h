// The text-insert dialog of invoices and quotes, "Inserisci testo in preventivo" (dialog 182): a reduced
// variant of the letters library's template dialog, run on the templates of the sub-folder "Preventivo"
// of the letters folder with the letters library's own template routines (TTestiTipo). The user picks,
// opens, edits, creates or saves a template; OK hands the whole text to the caller as the dialog's
// result, which the caller inserts at its caret. The clipboard is never used for it.
#pragma once

#include "letters/TestiTipo.h"

#include <optional>
#include <string>
#include <string_view>

namespace clinora::accounting {

class TLettereDialog : public letters::TTestiTipo
{
public:
    static constexpr int Risorsa = 182, IdTesto = 105, IdLista = 106, IdApri = 108, IdSalvaCome = 109,
                         IdSalva = 111, IdNuovo = 112;
    static constexpr const char* kCaption = "Inserisci testo in preventivo";
    static constexpr const char* kCartella = "Preventivo";

    explicit TLettereDialog(ui::Owner parent);

    ui::Owner parent() const { return parent_; }

    // Creates the templates folder when missing and lists its templates.
    void SetupWindow();
    // OK: a modified text asks "Salvare le modifiche fatte" (caption: the file name, or "Nuovo"). Cancel
    // keeps the dialog open; Yes saves (a failed or cancelled save is no reason to keep the text from
    // the caller) and goes on; No goes on. Then the text becomes the result.
    bool CanClose();
    // The text for the caller (line feeds only); empty before OK.
    const std::string& Risultato() const { return risultato_; }

private:
    ui::Owner parent_;
    std::string risultato_;
};

// Runs the dialog over `parent`: the text to insert after OK; nothing after Cancel, when no window can
// show the dialog, or when the text is empty.
std::optional<std::string> InserisciTesto(ui::Owner parent);

// The caller's side: `testo` replaces the selection [inizio, fine) of `documento` (byte offsets, a caret
// when equal; out-of-range offsets are taken as the end). Returns the caret after the inserted text. An
// empty `testo` changes nothing and leaves the caret at `fine`.
std::size_t InserisciAlCursore(std::string& documento, std::size_t inizio, std::size_t fine,
                               std::string_view testo);

} // namespace clinora::accounting
