// The entry points of the letters library (see Lettere.h).
#include "letters/Lettere.h"

#include "letters/LettereDialog.h"

namespace {

// Closes the caller's cursor when asked, however the dialog ends.
class ChiusuraCursore
{
public:
    // The cursor is kept just when it must be closed; a null pointer makes the destructor do
    // nothing.
    ChiusuraCursore(clinora::core::Cursore* cursore, bool chiudi) : cursore_(chiudi ? cursore : nullptr) {}
    ~ChiusuraCursore()
    {
        if (cursore_) clinora::core::ChiudiCursore(cursore_);
    }
    // A copy would close the same cursor a second time.
    ChiusuraCursore(const ChiusuraCursore&) = delete;
    ChiusuraCursore& operator=(const ChiusuraCursore&) = delete;

private:
    clinora::core::Cursore* cursore_;
};

void esegui(const char* cartella, clinora::ui::Owner parent, QPrinter* stampante,
            clinora::core::Cursore* cursore, bool chiudi)
{
    // Declared before the dialog so that it is destroyed after it: the dialog holds the engine
    // cursor inside `cursore`, which must stay open until the dialog is gone. It also runs when
    // building the dialog throws.
    const ChiusuraCursore chiusura(cursore, chiudi);
    clinora::letters::TLettereDialog dialogo(parent, stampante, cursore ? cursore->get() : nullptr, cartella);
    dialogo.Execute();
}

} // namespace

extern "C" {

// The C linkage keeps the plain name for the linker. This entry and the next differ just in the
// folder, which selects the templates, the options and the font.
void STAMPALETTERE(clinora::ui::Owner parent, QPrinter* stampante, clinora::core::Cursore* cursore,
                   bool chiudiCursore)
{
    esegui(clinora::letters::TLettereDialog::kLettere, parent, stampante, cursore, chiudiCursore);
}

void STAMPARICETTA(clinora::ui::Owner parent, QPrinter* stampante, clinora::core::Cursore* cursore,
                   bool chiudiCursore)
{
    esegui(clinora::letters::TLettereDialog::kRicette, parent, stampante, cursore, chiudiCursore);
}
}
