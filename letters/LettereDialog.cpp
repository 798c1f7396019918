// What the letters dialog's buttons do (see LettereDialog.h).
#include "letters/LettereDialog.h"

#include "platform/ui/Dialogs.h"

#include "core/CodiciRec.h"
#include "dbkit/FileIni.h"
#include "dbkit/LuoghiStampa.h"
#include "dbkit/Preview.h"
#include "platform/profile/IniFile.h"

#include <new>
#include <utility>

namespace clinora::letters {

namespace fs = std::filesystem;

namespace {

// Gives an empty path while there is no settings object; SalvaOpzioni tests for it before writing.
fs::path fileImpostazioni(dbkit::e_sec_type tipo)
{
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    return ini ? dbkit::FileImpostazioni(*ini, tipo) : fs::path();
}

} // namespace

// The folder name is also the font's key, the same one CreaPrintout passes on, so the text is
// edited and printed in the same font.
TLettereDialog::TLettereDialog(ui::Owner parent, QPrinter* stampante, engine::Cursor* cursore,
                               std::string cartella)
    : TTestiTipo(cartella), parent_(parent), stampante_(stampante), cursore_(cursore),
      font_(cartella, TEticPrintout::kPunti, nullptr, fileImpostazioni(dbkit::e_sec_type::Locale))
{
    setOwner(parent);
}

TLettereDialog::~TLettereDialog() = default;

std::string TLettereDialog::Caption() const
{
    return Cartella() == kRicette ? kCaptionRicette : kCaption;
}

int TLettereDialog::Execute()
{
    // Checked before the window opens; otherwise the same missing field would come up only when
    // the printout is built, after the user had written the text.
    if (cursore_ && !MappaCampiIndirizzo(*cursore_)) {
        ui::Box box;
        box.text = kCampiNonCompleti;
        box.caption = "Avvertenza";
        box.icon = ui::Icon::Information;
        box.beep = true;
        // The dialog has no window yet, so the box belongs to the parent.
        box.owner = parent_;
        ui::current().messageBox(box);
        return 0;
    }
    return ui::dialogs().run(*this) ? 1 : 0;
}

void TLettereDialog::SetupWindow()
{
    // Back to the defaults first, so a missing line does not leave the options of an earlier
    // opening.
    opzioni_ = TLettereRec{};
    const profile::IniFile ini(fileImpostazioni(dbkit::e_sec_type::Lettere));
    // The options are replaced as a whole or not at all: a line that LeggiOpzioni refuses leaves
    // the defaults.
    if (const auto testo = ini.find(kSezioneOpzioni, Cartella()))
        if (const auto lette = LeggiOpzioni(*testo)) opzioni_ = *lette;
    RiempiListaTesti();
}

void TLettereDialog::SalvaOpzioni()
{
    // The suffix is cut in the options themselves, not in a copy, so the page prints the same
    // suffix that is saved.
    opzioni_.suffisso = core::TagliaCaratteri(opzioni_.suffisso, TLettereRec::kLunghezzaSuffisso);
    profile::IniFile ini(fileImpostazioni(dbkit::e_sec_type::Lettere));
    // With no settings file the options still hold for this dialog, and nothing is said to the
    // user.
    if (ini.path().empty()) return;
    if (!ini.writeString(kSezioneOpzioni, Cartella(), TestoOpzioni(opzioni_)))
        ui::messageBox("Impossibile salvare le impostazioni delle lettere in " + ini.path().string() +
                           "\n\n" + ini.error(),
                       "Errore", ui::Icon::Error, ui::Buttons::Ok, owner());
}

bool TLettereDialog::CmCarattere()
{
    return font_.DlgSelezionaFont(owner());
}

// The printout keeps references to the options and to both margins, so it must not outlive the
// dialog or the caller's margins. Building it may throw gdi::GdiError, which stampa catches.
std::unique_ptr<TLetterePrintout> TLettereDialog::CreaPrintout(gdi::Size& margine1, gdi::Size& margine2) const
{
    TEticStruct impostazioni;
    impostazioni.chiaveFont = Cartella();
    impostazioni.cursore = cursore_;
    return std::make_unique<TLetterePrintout>(Cartella(), margine1, margine2, std::move(impostazioni),
                                              Testo(), opzioni_);
}

void TLettereDialog::stampa(const std::function<void(TLetterePrintout&, gdi::Size&, gdi::Size&)>& verso)
{
    if (!stampante_) return;
    // Saved before anything can fail, so the options are kept even when the print is cancelled or
    // goes wrong.
    SalvaOpzioni();
    try {
        // Declared before the printout, which refers to them, so they are destroyed after it.
        gdi::Size m1, m2;
        dbkit::GetPrintMargin(m1, m2);
        const auto printout = CreaPrintout(m1, m2);
        verso(*printout, m1, m2);
    } catch (const std::bad_alloc&) {
        // By the time a box is shown the printout has been destroyed, and its clone of the cursor
        // with it. Exceptions of other kinds pass on to the caller.
        ui::messageBox(kMemoriaInsufficiente, "Errore", ui::Icon::Error, ui::Buttons::Ok, owner());
    } catch (const gdi::GdiError& e) {
        ui::messageBox(e.what(), "Errore", ui::Icon::Error, ui::Buttons::Ok, owner());
    }
}

void TLettereDialog::CmAnteprima()
{
    stampa([this](TLetterePrintout& printout, gdi::Size& m1, gdi::Size& m2) {
        dbkit::RichiestaAnteprima richiesta;
        richiesta.printout = &printout;
        richiesta.stampante = stampante_;
        // These are the very margins the printout refers to, so a change made through the pointers
        // shows in the next page drawn. They are locals of stampa and must not be kept after the
        // call.
        richiesta.margine1 = &m1;
        richiesta.margine2 = &m2;
        richiesta.titolo = kCaptionAnteprima;
        richiesta.fileUtente = fileImpostazioni(dbkit::e_sec_type::Utente);
        richiesta.owner = owner();
        dbkit::MostraAnteprima(richiesta);
    });
}

void TLettereDialog::CmStampa()
{
    stampa([this](TLetterePrintout& printout, gdi::Size&, gdi::Size&) {
        // The printer can be dereferenced here because stampa returns before calling this when
        // there is none.
        dbkit::StampaConDialogo(printout, *stampante_, owner());
    });
}

bool TLettereDialog::CanClose()
{
    // The options are written before the question about the text, so they are saved even if the
    // user then decides to stay.
    SalvaOpzioni();
    return ChiediSalvataggio();
}

} // namespace clinora::letters
