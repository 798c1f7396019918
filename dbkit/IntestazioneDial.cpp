// What the letterhead dialog's buttons do.
#include "dbkit/IntestazioneDial.h"

#include "dbkit/Preview.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"

#include <new>
#include <system_error>
#include <utility>

namespace clinora::dbkit {

namespace fs = std::filesystem;

namespace {

// Carries out the letterhead dialog's commands on one TIntestazione held by reference, with campi_
// as the editing copy. leggiCampi moves the fields into the letterhead and mostra moves them back,
// so commands that save or print call the first beforehand, and loading another letterhead is
// followed by the second. SetupWindow has to run after the constructor, because until then the
// list is empty and nothing is selected. Nuova and Importa both end in passaA, which loads, lists
// and selects the new name.
std::size_t caratteri(std::string_view s)
{
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "è" (C3 A8) counts once:
    // C3 is counted, A8 is not.
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

} // namespace

// The letterhead is kept by reference and the printer by pointer, so both must outlive the dialog.
TIntestazioneDial::TIntestazioneDial(TIntestazione& intestazione, QPrinter* stampante)
    : intestazione_(intestazione), stampante_(stampante),
      font1_(TIntestazione::kFontPrimaRiga, 8, nullptr, intestazione.luoghi().fileLocale),
      font2_(TIntestazione::kFontAltreRighe, 8, nullptr, intestazione.luoghi().fileLocale)
{
    predefinita_ = profile::IniFile(intestazione_.luoghi().fileUtente)
                       .readString(TIntestazione::kSezioneDefault, TIntestazione::kChiaveDefault,
                                   TIntestazione::kNomeStandard);
    // An empty name falls back too, so predefinita_ always has a name for Elimina to protect.
    if (predefinita_.empty()) predefinita_ = TIntestazione::kNomeStandard;
    // Leggi does nothing when this name is already held; mostra then shows the object's current
    // lines.
    intestazione_.Leggi(predefinita_);
    mostra();
}

void TIntestazioneDial::leggiCampi()
{
    // setRiga cuts a line to 79 characters and at its first line break, so the letterhead can hold
    // less than the field until mostra copies it back.
    for (int i = 0; i < TIntestazione::kRighe; ++i)
        intestazione_.setRiga(i, campi_.righe[static_cast<std::size_t>(i)]);
    intestazione_.setAllineamento(campi_.allineamento);
}

void TIntestazioneDial::mostra()
{
    campi_.righe = intestazione_.righe();
    campi_.allineamento = intestazione_.allineamento();
}

// Gives the first index whose name matches without regard to case, or -1; "INTEST" finds "intest".
int TIntestazioneDial::trova(std::string_view nome) const
{
    for (std::size_t i = 0; i < elenco_.size(); ++i)
        if (text::equalsNoCase(elenco_[i], nome)) return static_cast<int>(i);
    return -1;
}

bool TIntestazioneDial::scriviElenco()
{
    profile::IniFile ini(intestazione_.luoghi().fileElenco);
    const bool ok = ini.update([this](profile::IniDocument& doc) -> profile::Error {
        // The whole section is rebuilt from elenco_: setting only the remaining names would leave
        // a deleted name's key in the file.
        doc.removeSection(TIntestazione::kSezioneElenco);
        if (auto e = doc.addSection(TIntestazione::kSezioneElenco)) return e;
        for (const auto& nome : elenco_)
            if (auto e = doc.set(TIntestazione::kSezioneElenco, nome, "")) return e;
        return std::nullopt;
    });
    ini.flush();
    if (!ok)
        ui::messageBox("Impossibile aggiornare l'elenco delle intestazioni in " + ini.path().string() +
                           "\n\n" + ini.error(),
                       "Errore", ui::Icon::Error, ui::Buttons::Ok, owner_);
    return ok;
}

void TIntestazioneDial::SetupWindow()
{
    profile::IniFile ini(intestazione_.luoghi().fileElenco);
    // The names are the section's keys and their values are empty, the form in which scriviElenco
    // and passaA write them.
    elenco_ = ini.keys(TIntestazione::kSezioneElenco);
    if (elenco_.empty()) {
        ini.writeString(TIntestazione::kSezioneElenco, TIntestazione::kNomeStandard, "");
        ini.flush();
        elenco_.push_back(TIntestazione::kNomeStandard);
    }
    // Stays -1 when the held name is not listed, for instance a default that "[Intestazioni]"
    // lacks.
    selezione_ = trova(intestazione_.nome());
}

void TIntestazioneDial::passaA(const std::string& nome, bool ricarica)
{
    // Leggi skips a name that is already held, so a file just replaced under that name needs
    // Ricarica to be read again.
    if (ricarica)
        intestazione_.Ricarica(nome);
    else
        intestazione_.Leggi(nome);
    mostra();
    if (trova(nome) < 0) {
        profile::IniFile ini(intestazione_.luoghi().fileElenco);
        if (!ini.writeString(TIntestazione::kSezioneElenco, nome, ""))
            ui::messageBox("Impossibile aggiungere l'intestazione " + nome + " all'elenco in " +
                               ini.path().string(),
                           "Errore", ui::Icon::Error, ui::Buttons::Ok, owner_);
        ini.flush();
        // The name joins the list in memory even when the write above was refused, so the
        // selection below finds it.
        elenco_.push_back(nome);
    }
    selezione_ = trova(nome);
}

void TIntestazioneDial::Seleziona(int indice)
{
    // Choosing the current entry again returns here, before anything is saved or loaded.
    if (indice < 0 || indice >= static_cast<int>(elenco_.size()) || indice == selezione_) return;
    // The fields go into the letterhead before the save, and the save comes before Leggi, which
    // replaces the held lines.
    leggiCampi();
    // A letterhead that cannot be saved stays on screen rather than lose what was typed.
    if (!intestazione_.Salva(intestazione_.nome())) return;
    intestazione_.Leggi(elenco_[static_cast<std::size_t>(indice)]);
    mostra();
    selezione_ = indice;
}

void TIntestazioneDial::Nuova()
{
    ui::InputRequest richiesta;
    richiesta.caption = "Nuova Intestazione";
    richiesta.label = "Nome";
    richiesta.owner = owner_;
    const auto risposta = ui::current().inputText(richiesta);
    if (!risposta) return;
    const std::string nome = text::trimmed(*risposta);
    // The limit is on characters, not bytes: 19 times "è" is 38 bytes and still passes.
    if (caratteri(nome) > TIntestazione::kLunghezzaNome) {
        ui::messageBox("Il nome di un'intestazione può avere al massimo 19 caratteri", "Nuova Intestazione",
                       ui::Icon::Warning, ui::Buttons::Ok, owner_);
        return;
    }
    if (!TIntestazione::NomeValido(nome, owner_)) return;
    // The name also becomes a key of the settings file, so being a plain file name is not enough.
    if (const auto errore = profile::IniDocument::checkKey(nome)) {
        ui::messageBox("Il nome \"" + nome + "\" non è valido per un'intestazione.\n\n" + *errore, "Errore",
                       ui::Icon::Warning, ui::Buttons::Ok, owner_);
        return;
    }
    if (trova(nome) >= 0) {
        ui::messageBox("Impossibile aggiungere un'intestazione\n\ngià presente in elenco",
                       "Nuova Intestazione", ui::Icon::Warning, ui::Buttons::Ok, owner_);
        return;
    }
    // Saving starts only after every check on the name, so a refused name leaves the held
    // letterhead and its file as they were.
    leggiCampi();
    if (!intestazione_.Salva(intestazione_.nome())) return;
    // With no file of this name the new letterhead starts empty. Elimina leaves files in place, so
    // reusing a deleted name brings its old lines back.
    passaA(nome, false);
}

void TIntestazioneDial::Importa()
{
    ui::FileRequest richiesta;
    richiesta.caption = "Importa";
    richiesta.folder = intestazione_.luoghi().cartella;
    richiesta.filters = {{"File testo", {"*.txt"}}};
    richiesta.defaultSuffix = "txt";
    richiesta.owner = owner_;
    const auto scelta = ui::current().openFile(richiesta);
    if (!scelta) return;
    std::error_code ec;
    const fs::path origine = scelta->path;
    if (!fs::is_regular_file(origine, ec)) {
        ui::messageBox("Il file " + origine.string() + " non esiste", "Importa", ui::Icon::Warning,
                       ui::Buttons::Ok, owner_);
        return;
    }
    // Only the last extension is dropped: "studio.2.txt" becomes "studio.2".
    const std::string nome = origine.stem().string();
    if (!TIntestazione::NomeValido(nome, owner_)) return;
    if (const auto errore = profile::IniDocument::checkKey(nome)) {
        ui::messageBox("Il nome \"" + nome + "\" non è valido per un'intestazione.\n\n" + *errore, "Errore",
                       ui::Icon::Warning, ui::Buttons::Ok, owner_);
        return;
    }
    const fs::path destinazione = path::toNative(intestazione_.FileIntestazione(nome).string());
    if (fs::exists(destinazione, ec)) {
        // The chosen file may already be the letterhead's own, and copy_file reports an error when
        // source and destination are the same file.
        if (fs::equivalent(origine, destinazione, ec)) return;
        if (ui::messageBox("L'intestazione \"" + nome +
                               "\" esiste già.\n\nSostituirla con il file importato?",
                           "Importa", ui::Icon::Question, ui::Buttons::YesNo, owner_) != ui::Answer::Yes)
            return;
    }
    leggiCampi();
    // The held letterhead is saved first, unless it is the one being replaced.
    const bool stessa = text::equalsNoCase(nome, intestazione_.nome());
    if (!stessa && !intestazione_.Salva(intestazione_.nome())) return;
    // Without overwrite_existing the copy would fail on a letterhead the user has just agreed to
    // replace.
    fs::copy_file(origine, destinazione, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        ui::messageBox("Impossibile copiare il file " + origine.string() + " in " + destinazione.string() +
                           "\n\n" + ec.message(),
                       "Errore", ui::Icon::Error, ui::Buttons::Ok, owner_);
        return;
    }
    passaA(nome, true);
}

void TIntestazioneDial::Elimina()
{
    if (selezione_ < 0 || selezione_ >= static_cast<int>(elenco_.size())) return;
    // A copy, because the list element is erased below while the name is still needed.
    const std::string nome = elenco_[static_cast<std::size_t>(selezione_)];
    if (text::equalsNoCase(nome, predefinita_)) {
        ui::messageBox("Impossibile eliminare l'intestazione di default", nome, ui::Icon::Warning,
                       ui::Buttons::Ok, owner_);
        return;
    }
    if (ui::messageBox("Eliminare l'intestazione fiscale " + nome, "Elimina", ui::Icon::Question,
                       ui::Buttons::OkCancel, owner_) != ui::Answer::Ok)
        return;
    elenco_.erase(elenco_.begin() + selezione_);
    scriviElenco();
    // The file stays, and keeps what was typed; the dialog goes on with the default (or the first).
    leggiCampi();
    if (text::equalsNoCase(nome, intestazione_.nome())) intestazione_.Salva(intestazione_.nome());
    selezione_ = -1;
    // Searched again after the erase because indices shift: with "intest" and "studio" listed and
    // "studio" the default, deleting "intest" moves the default from 1 to 0. With an empty list
    // the result is -1 and the fields stay as they are.
    const int dopo = trova(predefinita_) >= 0 ? trova(predefinita_) : (elenco_.empty() ? -1 : 0);
    if (dopo >= 0) {
        intestazione_.Leggi(elenco_[static_cast<std::size_t>(dopo)]);
        mostra();
        selezione_ = dopo;
    }
}

void TIntestazioneDial::Predefinita()
{
    profile::IniFile ini(intestazione_.luoghi().fileUtente);
    if (!ini.writeString(TIntestazione::kSezioneDefault, TIntestazione::kChiaveDefault,
                         intestazione_.nome())) {
        ui::messageBox("Impossibile impostare l'intestazione predefinita in " + ini.path().string(), "Errore",
                       ui::Icon::Error, ui::Buttons::Ok, owner_);
        return;
    }
    ini.flush();
    // Changed only after the write succeeded, so a failed one leaves Elimina protecting the
    // previous default.
    predefinita_ = intestazione_.nome();
}

bool TIntestazioneDial::FontPrimaRiga()
{
    return font1_.DlgSelezionaFont(owner_);
}

bool TIntestazioneDial::FontAltreRighe()
{
    return font2_.DlgSelezionaFont(owner_);
}

void TIntestazioneDial::Anteprima()
{
    if (!stampante_) return;
    try {
        leggiCampi();
        gdi::Size m1, m2;
        GetPrintMargin(m1, m2, intestazione_.luoghi().fileUtente);
        // The printout and the request refer to the same m1 and m2, which is how margins changed
        // in the preview reach the printed page. They are locals, so they must stay alive until
        // MostraAnteprima returns.
        TIntesPrintout printout(intestazione_, m1, m2);
        RichiestaAnteprima richiesta;
        richiesta.printout = &printout;
        richiesta.stampante = stampante_;
        richiesta.margine1 = &m1;
        richiesta.margine2 = &m2;
        richiesta.titolo = kCaptionAnteprima;
        richiesta.fileUtente = intestazione_.luoghi().fileUtente;
        richiesta.owner = owner_;
        MostraAnteprima(richiesta);
    } catch (const std::bad_alloc&) {
        ui::messageBox("Out of memory", "Errore", ui::Icon::Error, ui::Buttons::Ok, owner_);
    }
}

void TIntestazioneDial::Stampa()
{
    if (!stampante_) return;
    try {
        // Prints what is typed now: the fields reach the letterhead in memory, but its file is not
        // written.
        leggiCampi();
        gdi::Size m1, m2;
        GetPrintMargin(m1, m2, intestazione_.luoghi().fileUtente);
        TIntesPrintout printout(intestazione_, m1, m2);
        StampaConDialogo(printout, *stampante_, owner_);
    } catch (const std::bad_alloc&) {
        ui::messageBox("Out of memory", "Errore", ui::Icon::Error, ui::Buttons::Ok, owner_);
    }
}

bool TIntestazioneDial::Esci()
{
    // Without this step Salva would write the lines as they were before the latest typing.
    leggiCampi();
    return intestazione_.Salva(intestazione_.nome());
}

} // namespace clinora::dbkit
