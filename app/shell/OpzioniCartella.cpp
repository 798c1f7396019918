// The pages of the folder window's options and their sheet.
#include "app/shell/OpzioniCartella.h"

#include "app/shell/LiteApp.h"
#include "app/shell/Programma.h"
#include "core/AnStruct.h"
#include "core/Globali.h"
#include "core/PercentualeDial.h"
#include "core/PrezziStruct.h"
#include "dbkit/Money.h"
#include "platform/module/Module.h"
#include "platform/path/Path.h"
#include "platform/text/Text.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace clinora::shell {

using dbkit::e_sec_type;

namespace {

// Boolean settings are kept as text; letto takes a non-zero number for true, so "1" and "0" read
// back as the value that was written.
const char* flag(bool b)
{
    return b ? "1" : "0";
}

// Writes that stop at the first failure, told once.
class Scrittura
{
public:
    // One object serves one Scrivi call: ok_ starts true and nothing sets it back after a failure,
    // so each new attempt needs a new Scrittura.
    Scrittura(ui::Owner owner) : owner_(owner) {}
    void operator()(e_sec_type tipo, std::string_view sezione, std::string_view chiave,
                    std::string_view valore)
    {
        // After a failure the remaining calls do nothing, so a page can list its writes without
        // testing each one and the user sees a single box. Keys already written before the failure
        // stay written.
        if (!ok_) return;
        profile::IniFile f = Impostazioni(tipo);
        if (!f.writeString(sezione, chiave, valore)) fallita(f);
    }
    // A key that is not there counts as removed: find is asked first, so only a removal that
    // really fails reaches fallita.
    void rimuovi(e_sec_type tipo, std::string_view sezione, std::string_view chiave)
    {
        if (!ok_) return;
        profile::IniFile f = Impostazioni(tipo);
        if (f.find(sezione, chiave) && !f.removeKey(sezione, chiave)) fallita(f);
    }
    bool fine() { return ok_; }

private:
    // Takes the same IniFile object that failed, because the path and the error text shown in the
    // box are read from it.
    void fallita(const profile::IniFile& f)
    {
        ok_ = false;
        ui::messageBox("Impossibile salvare le impostazioni in " + f.path().string() + ":\n" + f.error(),
                       "Errore", ui::Icon::Error, ui::Buttons::Ok, owner_);
    }
    ui::Owner owner_;
    bool ok_ = true;
};

// Any number other than 0 counts as true, so a stored 2 reads as true. Callers pass 1 or 0 as the
// default of the option.
bool letto(e_sec_type tipo, std::string_view sezione, std::string_view chiave, int predefinito)
{
    return Impostazioni(tipo).readInt(sezione, chiave, predefinito) != 0;
}

// Gives bare names, not paths. A folder that cannot be opened sets ec and yields an empty list
// instead of an exception.
std::vector<std::string> fileBmp(const std::string& cartella)
{
    std::vector<std::string> nomi;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(path::toNative(cartella), ec)) {
        const std::string nome = e.path().filename().string();
        // The length test keeps substr in range and leaves out a file named just ".bmp". The
        // extension is compared without case, so "a.BMP" is taken.
        if (e.is_regular_file(ec) && nome.size() > 4 &&
            text::equalsNoCase(std::string_view(nome).substr(nome.size() - 4), ".bmp"))
            nomi.push_back(nome);
    }
    // Directory order is unspecified, and PrimoCheInizia takes the first match, so sorting keeps
    // both the list and that choice stable. The order is by character code, upper case before
    // lower case.
    std::sort(nomi.begin(), nomi.end());
    return nomi;
}

} // namespace

bool PaginaOpzioni::Applica(ui::Owner owner)
{
    // A page with nothing to do answers true, which lets the sheet go on to the next one.
    if (!mostrata_ || !cambiata_) return true;
    if (!Scrivi(owner)) return false;
    // Cleared only after Scrivi succeeded, so a refused page stays changed and is tried again at
    // the next OK or Apply. The callback runs last, when the new settings are already stored.
    cambiata_ = false;
    if (richiamo_) richiamo_();
    return true;
}

// ---- Cartella clinica ----

TVisalizzaDlg::TVisalizzaDlg(std::function<void()> richiamo) : PaginaOpzioni(std::move(richiamo))
{
    casellaTerapie = letto(e_sec_type::Utente, "DeskTop", "Caselle Terapie", 1);
    casellaOperatori = letto(e_sec_type::Utente, "DeskTop", "Caselle Operatori", 1);
    tieniOperatore = letto(e_sec_type::Locale, "DeskTop", "Tieni Operatore", 0);
    cambioOperatore = letto(e_sec_type::Locale, "DeskTop", "Cambio Operatore", 1);
    fineCura = letto(e_sec_type::Fatture, "Fattura", "Fine cura", 1);
    riportaPrest = letto(e_sec_type::Locale, "DeskTop", "Riporta prest", 1);
    confermaCambioOp = letto(e_sec_type::Locale, "DeskTop", "Conferma camio op", 1);
    anagraficaCompleta = letto(e_sec_type::Utente, "DeskTop", "Anagrafica completa", 1);
    // The page keeps its own copy of the list; operatore is an index into this copy.
    operatori = programma().operatori.Strings;
    // The setting holds the short code that Scrivi stores, not the whole text, hence the search by
    // beginning: "00" finds "00 - Medico 1".
    operatore = PrimoCheInizia(
        operatori, core::primiCaratteri(
                       Impostazioni(e_sec_type::Utente).readString("DeskTop", "Operatore Corrente"), 31));
    // Item 0 is the empty choice, so the files found start at index 1. Without a settings object
    // it is the only item.
    grafici = {""};
    if (const dbkit::CFileIni* ini = dbkit::cFileIni())
        for (std::string& n : fileBmp(ini->GetDefaultDir(e_sec_type::Grafici)))
            grafici.push_back(std::move(n));
    // A missing or empty setting gives -1 here, not item 0, and Scrivi then leaves the key as it
    // is.
    grafico = PrimoCheInizia(
        grafici,
        core::primiCaratteri(Impostazioni(e_sec_type::Grafici).readString("DeskTop", "Grafico clinica"), 31));
    // Clamped because the value is one of two choices: a stored 7 becomes 1, a stored -3 becomes
    // 0.
    descrivi = std::clamp(Impostazioni(e_sec_type::Locale).readInt("DeskTop", "Descrivi", 1), 0, 1);
    layout = std::clamp(Impostazioni(e_sec_type::Utente).readInt("DeskTop", "Layout", 0), 0, 1);
}

int TVisalizzaDlg::PrimoCheInizia(const std::vector<std::string>& voci, std::string_view inizio)
{
    // Every string begins with the empty one, so without this test a missing setting would select
    // the first item.
    if (inizio.empty()) return -1;
    for (std::size_t i = 0; i < voci.size(); ++i)
        if (std::string_view(voci[i]).starts_with(inizio)) return static_cast<int>(i);
    return -1;
}

std::optional<std::string> ScegliSfondoGrafici(ui::Owner owner)
{
    // Lives until the function returns, so it also covers the time the chooser is open.
    const ui::WaitCursor attesa;
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    if (!ini) return std::nullopt;
    try {
        // A local object: the entry point taken from it is used only while it is alive, and the
        // name is copied into a string before the return.
        const module::Module immagini = module::Module::load("climg5");
        const auto mostraSfondi = immagini.entry<int(char*, void*)>("MOSTRASFONDI");
        // The chooser takes the folder and gives back the picture's name in the same buffer.
        std::array<char, 261> buffer{};
        const std::string cartella = ini->GetDefaultDir(e_sec_type::Grafici);
        // copy adds no terminator. The buffer starts zeroed and at most 260 of its 261 characters
        // are filled, so the text handed over still ends with a zero.
        cartella.copy(buffer.data(), buffer.size() - 1);
        if (mostraSfondi(buffer.data(), owner.widget) == 0) return std::nullopt;
        // The library wrote into the buffer; closing the last position keeps the string built from
        // it within the array.
        buffer.back() = '\0';
        return std::string(buffer.data());
    } catch (const module::ModuleError&) {
        return std::nullopt;
    }
}

bool TVisalizzaDlg::ScegliGrafico(ui::Owner owner)
{
    const std::optional<std::string> scelto = ScegliSfondoGrafici(owner);
    if (!scelto) return false;
    // The name is looked up in the list read when the page was made, with case counting. A picture
    // that is not in it leaves the choice and the changed mark alone.
    const int i = PrimoCheInizia(grafici, *scelto);
    if (i < 0) return false;
    grafico = i;
    Tocca();
    return true;
}

// The operator check comes before the first write, so a refusal leaves every key untouched.
bool TVisalizzaDlg::Scrivi(ui::Owner owner)
{
    const bool sceltoOperatore = operatore >= 0 && operatore < static_cast<int>(operatori.size());
    if (tieniOperatore && !sceltoOperatore) {
        ui::messageBox("Selezionare un operatore", kNomeApplicazione, ui::Icon::Warning, ui::Buttons::Ok,
                       owner);
        return false;
    }
    // Only the first two characters are stored: "00 - Medico 1" gives "00", which the constructor
    // searches for at the next opening.
    const std::string codice =
        sceltoOperatore ? std::string(core::primiCaratteri(operatori[static_cast<std::size_t>(operatore)], 2))
                        : "";
    Scrittura w(owner);
    w(e_sec_type::Utente, "DeskTop", "Caselle Terapie", flag(casellaTerapie));
    w(e_sec_type::Utente, "DeskTop", "Caselle Operatori", flag(casellaOperatori));
    w(e_sec_type::Locale, "DeskTop", "Tieni Operatore", flag(tieniOperatore));
    w(e_sec_type::Locale, "DeskTop", "Cambio Operatore", flag(cambioOperatore));
    w(e_sec_type::Locale, "DeskTop", "Riporta prest", flag(riportaPrest));
    w(e_sec_type::Locale, "DeskTop", "Conferma camio op", flag(confermaCambioOp));
    w(e_sec_type::Utente, "DeskTop", "Anagrafica completa", flag(anagraficaCompleta));
    w(e_sec_type::Fatture, "Fattura", "Fine cura", flag(fineCura));
    w(e_sec_type::Locale, "DeskTop", "Descrivi", std::to_string(descrivi));
    w(e_sec_type::Utente, "DeskTop", "Layout", std::to_string(layout));
    // The key exists only while the operator is held fixed. Otherwise it is removed, and the next
    // opening finds no operator selected.
    if (sceltoOperatore && tieniOperatore)
        w(e_sec_type::Utente, "DeskTop", "Operatore Corrente", codice);
    else
        w.rimuovi(e_sec_type::Utente, "DeskTop", "Operatore Corrente");
    // With no selection (-1) the stored picture is kept; item 0 instead writes an empty name.
    if (grafico >= 0 && grafico < static_cast<int>(grafici.size()))
        w(e_sec_type::Grafici, "DeskTop", "Grafico clinica", grafici[static_cast<std::size_t>(grafico)]);
    return w.fine();
}

// ---- Stampa cartella clinica ----

TStampeDlg::TStampeDlg()
{
    std::istringstream in(Impostazioni(e_sec_type::Utente).readString("Impostazioni", "Stampa Clinica"));
    int v[3];
    // All three numbers are read before stampa is touched, so a missing or short text such as "1
    // 0" leaves the three defaults on. "1 0 1" turns off only the second.
    if (in >> v[0] >> v[1] >> v[2])
        for (std::size_t i = 0; i < 3; ++i)
            stampa[i] = v[i] != 0;
}

bool TStampeDlg::Scrivi(ui::Owner owner)
{
    Scrittura w(owner);
    // Three flags separated by blanks, in the order the constructor reads them. The first is made
    // a std::string because two plain character pointers cannot be added.
    w(e_sec_type::Utente, "Impostazioni", "Stampa Clinica",
      std::string(flag(stampa[0])) + " " + flag(stampa[1]) + " " + flag(stampa[2]));
    return w.fine();
}

// ---- Calcolo sconto ----

const std::array<std::string, 5>& TCureFatteDlg::kArrotondamenti = core::TPercentualeDial::kArrotondamenti;

TCureFatteDlg::TCureFatteDlg()
{
    // The price object in use has precedence when there is one; otherwise a temporary one supplies
    // the values and is dropped.
    if (core::_PrezziStruct) {
        calcolo = core::_PrezziStruct->Calcolo;
        arrotondamento = core::_PrezziStruct->ArrotondamentoE;
    } else {
        const core::TPrezziStruct letti;
        calcolo = letti.Calcolo;
        arrotondamento = letti.ArrotondamentoE;
    }
}

bool TCureFatteDlg::Scrivi(ui::Owner owner)
{
    // The rounding list has five entries, so 0 to 4 are accepted. The test precedes the writes,
    // and a refusal changes neither the file nor the object in memory.
    if (calcolo < 0 || calcolo > 2 || arrotondamento < 0 ||
        arrotondamento >= static_cast<int>(kArrotondamenti.size())) {
        ui::messageBox("Scegliere il calcolo dello sconto e un arrotondamento dell'elenco", "Attenzione",
                       ui::Icon::Warning, ui::Buttons::Ok, owner);
        return false;
    }
    Scrittura w(owner);
    w(e_sec_type::Fatture, "Cure Fatte", core::kChiaveCalcolo, std::to_string(calcolo));
    w(e_sec_type::Fatture, "Cure Fatte", core::kChiaveArrotondamento, std::to_string(arrotondamento));
    if (!w.fine()) return false;
    // The object in memory follows only after both keys were stored, so a failed write does not
    // change the values in use.
    if (core::_PrezziStruct) {
        core::_PrezziStruct->Calcolo = calcolo;
        core::_PrezziStruct->ArrotondamentoE = arrotondamento;
        core::_PrezziStruct->SetMessageBar();
    }
    return true;
}

// ---- Barra Strumenti ----

TToolBarDlg::TToolBarDlg(std::function<void()> richiamo) : PaginaOpzioni(std::move(richiamo))
{
    visualizza = letto(e_sec_type::Utente, "DeskTop", "Visualizza Toolbar", 1);
    toolTip = letto(e_sec_type::Utente, "DeskTop", "ToolTip", 1);
    hintMode = letto(e_sec_type::Utente, "DeskTop", "HintMode", 1);
    // The size option lives under the key "Toolbar", while showing the bar has its own key,
    // "Visualizza Toolbar"; Scrivi must keep the same pairing.
    grandi = letto(e_sec_type::Utente, "DeskTop", "Toolbar", 1);
    prezzitool = letto(e_sec_type::Utente, "DeskTop", "prezzitool", 0);
    timerag = letto(e_sec_type::Locale, "DeskTop", "timerag", 0);
}

bool TToolBarDlg::Scrivi(ui::Owner owner)
{
    Scrittura w(owner);
    w(e_sec_type::Utente, "DeskTop", "Toolbar", flag(grandi));
    w(e_sec_type::Utente, "DeskTop", "Visualizza Toolbar", flag(visualizza));
    w(e_sec_type::Utente, "DeskTop", "ToolTip", flag(toolTip));
    w(e_sec_type::Utente, "DeskTop", "HintMode", flag(hintMode));
    w(e_sec_type::Utente, "DeskTop", "prezzitool", flag(prezzitool));
    w(e_sec_type::Locale, "DeskTop", "timerag", flag(timerag));
    return w.fine();
}

// ---- Avvio ----

TAvvioDlg::TAvvioDlg(std::function<void()> richiamo) : PaginaOpzioni(std::move(richiamo))
{
    massimizza = letto(e_sec_type::Utente, "Avvio", "Massimizza", 1);
    // OwlMain reads this key before it makes the application object, so a change counts from the
    // next start.
    multiple = letto(e_sec_type::Utente, "Avvio", "Multiple", 0);
    cache = letto(e_sec_type::Locale, "Cache", "Dati", 0);
}

bool TAvvioDlg::Scrivi(ui::Owner owner)
{
    Scrittura w(owner);
    w(e_sec_type::Utente, "Avvio", "Massimizza", flag(massimizza));
    w(e_sec_type::Utente, "Avvio", "Multiple", flag(multiple));
    w(e_sec_type::Locale, "Cache", "Dati", flag(cache));
    return w.fine();
}

// ---- Valuta ----

TValutaDlg::TValutaDlg()
{
    const profile::IniFile f = Impostazioni(e_sec_type::Fatture);
    euro = f.readInt("Valuta", "euro", 0) != 0;
    // Kept as text, so the box shows the rate as it was stored; Scrivi turns it into a number.
    convert = f.readString("Valuta", "Convert", "1936,27");
}

// The text is trimmed before its length is measured. "1936,27" has 7 characters and passes, while
// "1.936,27" is refused for its point.
std::optional<double> TValutaDlg::Cambio(std::string_view testo)
{
    testo = text::trim(testo);
    if (testo.empty() || testo.size() > kMaxConvert ||
        testo.find_first_not_of(kCaratteriConvert) != std::string_view::npos)
        return std::nullopt;
    const double v = dbkit::atolE(testo);
    // The minus sign is an accepted character, so negative rates are stopped here, together with
    // zero and values that are not finite.
    if (!std::isfinite(v) || v <= 0) return std::nullopt;
    return v;
}

bool TValutaDlg::Scrivi(ui::Owner owner)
{
    const std::optional<double> cambio = Cambio(convert);
    if (!cambio) {
        ui::messageBox("Il moltiplicatore deve essere un numero maggiore di zero (per esempio 1936,27)",
                       "Attenzione", ui::Icon::Warning, ui::Buttons::Ok, owner);
        return false;
    }
    Scrittura w(owner);
    w(e_sec_type::Fatture, "Valuta", "Convert", convert);
    // The two keys are written as opposites, but the constructor reads only "euro".
    w(e_sec_type::Fatture, "Valuta", "lire", flag(!euro));
    w(e_sec_type::Fatture, "Valuta", "euro", flag(euro));
    if (!w.fine()) return false;
    // The running conversion rate changes last, after the three keys were stored.
    dbkit::setEuroCvt(*cambio);
    return true;
}

// ---- The sheet ----

TImpostazioniCartella::TImpostazioniCartella(ui::Owner owner, Richiami richiami)
    : visualizza(std::move(richiami.visualizza)), toolbar(std::move(richiami.toolbar)),
      avvio(std::move(richiami.avvio)), owner_(owner)
{
}

// Stops at the first refusal: earlier pages stay applied and later ones are not tried. A bad rate
// on the last page returns 5 with the other five done, and a second try skips those because they
// are no longer marked changed.
int TImpostazioniCartella::Applica()
{
    const std::array<PaginaOpzioni*, 6> pagine = Pagine();
    for (std::size_t i = 0; i < pagine.size(); ++i)
        if (!pagine[i]->Applica(owner_)) return static_cast<int>(i);
    return -1;
}

void MostraImpostazioniCartella(ui::Owner owner, TImpostazioniCartella::Richiami richiami)
{
    // The sheet is made anew each time, so its pages start from the stored settings and unsaved
    // changes end with it.
    TImpostazioniCartella foglio(owner, std::move(richiami));
    (void)ui::dialogs().run(foglio); // the pages wrote what they had to on OK or Apply
}

} // namespace clinora::shell
