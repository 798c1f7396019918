// The patient page of the registry sheet (see AnDialog.h).
#include "core/AnDialog.h"

#include "core/Casse.h"
#include "core/DatabaseAn.h"
#include "core/TestiPaziente.h"
#include "dbkit/Data.h"
#include "dbkit/FileIni.h"
#include "platform/path/Path.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <array>
#include <system_error>

namespace clinora::core {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCifre = "0123456789";
constexpr std::string_view kLettere = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// CompletaData takes from this picture the slash positions, 2 and 5, and the greatest length, ten;
// at the other positions it accepts a digit.
constexpr std::string_view kPictureData = "##/##/####";

using C = ControlloPagina<TAnStruct>;
// Widths are those of the page's controls (the field's width); the age is shown whole, even past 99.
const std::array<C, 28> kControlli = {{
    {101, "Cognome", &TAnStruct::Cognome, 25, {}},
    {102, "Nome", &TAnStruct::Nome, 25, {}},
    {103, "Indirizzo", &TAnStruct::Indirizzo, 40, {}},
    {104, "Città", &TAnStruct::Citta, 30, {}},
    {105, "CAP", &TAnStruct::CAP, 5, kCifre},
    {106, "Prov", &TAnStruct::Provincia, 2, kLettere},
    {108, "Nato a", &TAnStruct::NatoA, 30, {}},
    {109, "Data di nasc.", &TAnStruct::DataDiNascita, 11, {}},
    {110, "Età", &TAnStruct::Eta, 3, kCifre},
    {112, "CF / PIVA", &TAnStruct::CF, 16, {}},
    {107, "Telefono Abitazione", &TAnStruct::Telefono, 30, {}},
    {111, "Inviato da", &TAnStruct::InviatoDa, 30, {}},
    {115, {}, &TAnStruct::Dottore, 2, {}},
    {117, "Sesso", &TAnStruct::Sesso, 1, "MF"},
    {118, "Telefono Ufficio", &TAnStruct::TelUfficio, 30, {}},
    {120, "Cellulare", &TAnStruct::TelCell, 30, {}},
    {122, "Fax", &TAnStruct::Fax, 30, {}},
    {124, "E-Mail", &TAnStruct::Email, 30, {}},
    {131, {}, &TAnStruct::Prezziario, 30, {}},
    {126, {}, &TAnStruct::Grafico, 30, {}},
    {125, "Coniuge", &TAnStruct::Coniuge, 30, {}},
    {133, "Professione", &TAnStruct::Professione, 30, {}},
    {134, "N. Tessera SSN", &TAnStruct::TesseraSSN, 30, {}},
    {136, "Convenzione", &TAnStruct::Convenzionato, 30, {}},
    {138, "Colore protesi", &TAnStruct::ColProtesi, 30, {}},
    {140, "Altro", &TAnStruct::Altro, 60, {}},
    {142, {}, &TAnStruct::Conto, 4, {}},
    {143, "Cod. SmartCard o Badge magnetico", &TAnStruct::Badge, 15, {}},
}};

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "Età" is four bytes but
// counts as 3. Field widths are in characters, so size() would refuse accented texts that fit.
std::size_t caratteri(std::string_view s)
{
    std::size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// Both lengths are counted in characters, so the cut never falls inside an accented letter. An
// empty `inizio` matches any entry, so cercaInizio then returns 0 on a non-empty list.
bool iniziaCon(std::string_view voce, std::string_view inizio)
{
    const std::size_t n = caratteri(inizio);
    return caratteri(voce) >= n && text::equalsNoCase(primiCaratteri(voce, n), inizio);
}

// The first entry that begins with `inizio` (no letter case), or -1.
int cercaInizio(const std::vector<std::string>& voci, std::string_view inizio)
{
    for (std::size_t i = 0; i < voci.size(); ++i)
        if (iniziaCon(voci[i], inizio)) return static_cast<int>(i);
    return -1;
}

// The file names of a settings folder of kind `tipo` (+ `sotto`) with an empty entry in front, or
// nothing when there is none.
std::vector<std::string> vociFile(dbkit::e_sec_type tipo, std::string_view sotto, std::string_view estensione)
{
    dbkit::CFileIni* ini = dbkit::cFileIni();
    if (!ini) return {};
    std::string cartella = ini->GetDefaultDir(tipo);
    if (!sotto.empty()) {
        // The folder is joined with a backslash, added only when missing; path::toNative converts
        // the result before the file system sees it.
        if (!cartella.empty() && cartella.back() != '\\') cartella += '\\';
        cartella += sotto;
    }
    std::vector<std::string> nomi = FileConEstensione(path::toNative(cartella), estensione);
    if (!nomi.empty()) nomi.insert(nomi.begin(), std::string{});
    return nomi;
}

// The revenue accounts as the tills and accounts code lists them ("code-name").
std::vector<std::string> contiDalleImpostazioni()
{
    TListBoxData conti;
    RiempiContiRicavo(conti);
    // Strings is a member of a local, so without std::move the return would copy the list.
    return std::move(conti.Strings);
}

} // namespace

// Completes a date while it is typed: "1205" becomes "12/05/" and "12051980" becomes "12/05/1980".
// Text that cannot grow into the picture, such as "1/" or an eleventh character, gives nullopt;
// empty text stays empty. Only the shape is tested, so "99/99/" passes.
std::optional<std::string> CompletaData(std::string_view testo)
{
    std::string out;
    for (char c : testo) {
        if (out.size() >= kPictureData.size()) return std::nullopt;
        if (kPictureData[out.size()] == '/') {
            if (c == '/') {
                out += c;
                continue;
            }
            out += '/'; // a digit typed where the slash goes: the slash comes first
        }
        if (c < '0' || c > '9') return std::nullopt;
        out += c;
    }
    // The length is tested first because a full date would index past the picture's end.
    if (out.size() < kPictureData.size() && kPictureData[out.size()] == '/' && !out.empty()) out += '/';
    return out;
}

// Lists the regular files with the given ending, in any letter case. Errors go to `ec` instead of
// being thrown: a missing folder gives an empty list, and a failure midway ends the list with the
// names found so far.
std::vector<std::string> FileConEstensione(const fs::path& cartella, std::string_view estensione)
{
    std::vector<std::string> nomi;
    std::error_code ec;
    for (fs::directory_iterator it(cartella, ec), fine; !ec && it != fine; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string nome = it->path().filename().string();
        // The strict comparison leaves out a file named by the extension alone, such as ".bmp",
        // and keeps substr from starting before the name.
        if (nome.size() > estensione.size() &&
            text::equalsNoCase(std::string_view(nome).substr(nome.size() - estensione.size()), estensione))
            nomi.push_back(nome);
    }
    // Directory order is unspecified, so sorting keeps the list stable between runs. The order is
    // by bytes, capitals before small letters.
    std::sort(nomi.begin(), nomi.end());
    return nomi;
}

// `fileDB` and `operatori` may be null, which leaves their lists empty. ContiRicavo starts as the
// reader of the settings and is called in SetupWindow, so another source must be set before that.
TAnDialog::TAnDialog(ui::Owner owner, TAnStruct& rec, short& archivio, TFileDB* fileDB,
                     const std::vector<std::string>* operatori, bool flag, TFileDB::Tipo tipo)
    : ContiRicavo(contiDalleImpostazioni), owner_(owner), rec_(rec), archivio_(archivio), fileDB_(fileDB),
      operatori_(operatori), flag_(flag), tipo_(tipo)
{
}

std::span<const ControlloPagina<TAnStruct>> TAnDialog::Controlli()
{
    return kControlli;
}

const ControlloPagina<TAnStruct>* TAnDialog::Controllo(int id)
{
    for (const C& c : kControlli)
        if (c.id == id) return &c;
    return nullptr;
}

// Tells whether a text may stand in a control, even half typed; empty text passes for a known id.
// The date field is 11 wide, yet "12/05/19801" is refused by CompletaData. Matching the allowed
// sets byte by byte works because they are plain ASCII.
bool TAnDialog::Ammesso(int id, std::string_view testo)
{
    const C* c = Controllo(id);
    if (!c) return false;
    if (caratteri(testo) > c->caratteri) return false;
    if (id == IdDataNascita) return CompletaData(testo).has_value();
    if (c->ammessi.empty()) return true;
    return std::all_of(testo.begin(), testo.end(),
                       [&](char ch) { return c->ammessi.find(ch) != std::string_view::npos; });
}

std::string& TAnDialog::Testo(int id)
{
    return testi_[id];
}

const std::string& TAnDialog::Testo(int id) const
{
    // Static, so the reference returned for an unknown id stays valid after the call.
    static const std::string vuoto;
    const auto it = testi_.find(id);
    return it == testi_.end() ? vuoto : it->second;
}

const TAnDialog::Combo& TAnDialog::combo(int id) const
{
    static const Combo vuoto;
    const auto it = combo_.find(id);
    return it == combo_.end() ? vuoto : it->second;
}

// Loads the record into the page's texts and builds the lists. It must run before Apply:
// trasferisci writes back each control's text, so one not loaded here would empty its field.
void TAnDialog::SetupWindow()
{
    for (const C& c : kControlli)
        testi_[c.id] = rec_.*c.membro;
    SMS = rec_.SMS;
    DataModificata = false;

    Combo& archivi = combo_[IdArchivio];
    archivi = {};
    // Kept parallel to archivi.voci: the same index gives the path shown and the archive's
    // identity, which archivioScelto later turns into its current number.
    idArchivi_.clear();
    if (fileDB_) {
        for (const auto& a : fileDB_->Archivi) {
            archivi.voci.push_back(a->Percorso);
            idArchivi_.push_back(a->Id());
        }
    }
    if (archivio_ >= 0 && static_cast<std::size_t>(archivio_) < idArchivi_.size()) {
        archivi.selezione = archivio_;
        idArchivio_ = idArchivi_[static_cast<std::size_t>(archivio_)];
    }
    archivi.abilitato = false; // an existing patient stays in its archive

    Combo& operatori = combo_[IdOperatore];
    operatori = {};
    if (operatori_) operatori.voci = *operatori_;
    operatori.selezione = cercaInizio(operatori.voci, rec_.Dottore);

    // A computable age replaces the stored one, in the record too and before any OK. When
    // CalcolaEta gives -1 the stored age stays. With neither date nor age, "0" goes into the text
    // alone.
    if (!rec_.DataDiNascita.empty()) {
        const int eta = CalcolaEta(rec_.DataDiNascita, owner_);
        if (eta != -1) {
            rec_.Eta = std::to_string(eta);
            testi_[IdEta] = rec_.Eta;
        }
    } else if (rec_.Eta.empty()) {
        testi_[IdEta].assign(1, '0');
    }

    Combo& grafici = combo_[IdGrafico];
    grafici = {vociFile(dbkit::e_sec_type::Grafici, {}, ".bmp"), -1, true};
    // SelezioneCombo stores at most kMaxGrafico characters of the name, so a longer file name can
    // be found again only by its beginning.
    grafici.selezione = cercaInizio(grafici.voci, rec_.Grafico);

    Combo& prezziari = combo_[IdPrezziario];
    prezziari = {vociFile(dbkit::e_sec_type::Listini, "codici", ".db"), -1, true};
    prezziari.selezione = cercaInizio(prezziari.voci, rec_.Prezziario);

    Combo& conti = combo_[IdConto];
    conti = {};
    if (ContiRicavo) conti.voci = ContiRicavo();
    conti.voci.insert(conti.voci.begin(), std::string{});
    // Without this test an empty code would match the blank entry just inserted.
    if (!rec_.Conto.empty()) conti.selezione = cercaInizio(conti.voci, rec_.Conto);
}

// Records the choice and copies it into the hidden text kept for that list. An index out of range
// becomes -1 and clears that text. The archive list has no such text; archivioScelto reads its
// selection directly.
void TAnDialog::SelezioneCombo(int id, int indice)
{
    Combo& c = combo_[id];
    c.selezione = indice >= 0 && static_cast<std::size_t>(indice) < c.voci.size() ? indice : -1;
    const std::string voce = c.selezione >= 0 ? c.voci[static_cast<std::size_t>(c.selezione)] : std::string{};
    switch (id) {
    case IdOperatore:
        // An entry such as "00 - Medico 1" leaves "00", the code SetupWindow searches for.
        testi_[IdDottore] = std::string(primiCaratteri(voce, 2));
        break;
    case IdGrafico:
        testi_[IdGraficoNascosto] = std::string(primiCaratteri(voce, kMaxGrafico));
        break;
    case IdPrezziario:
        testi_[IdPrezziarioNascosto] = voce;
        break;
    case IdConto:
        testi_[IdContoNascosto] = SiglaConto(voce); // the code as the tills and accounts code cuts it
        break;
    default:
        break;
    }
}

// Returns true only when a complete, edited date was refused and cleared. False covers an
// untouched or unfinished date as well as an accepted one, whose age is then updated.
bool TAnDialog::CambiaDataNascita()
{
    std::string& data = testi_[IdDataNascita];
    if (!DataModificata || caratteri(data) < 10) return false;
    const int eta = CalcolaEta(primiCaratteri(data, 11), owner_);
    if (eta == -1) {
        DataModificata = false;
        data.clear();
        return true;
    }
    testi_[IdEta] = std::to_string(eta);
    return false;
}

// Gives the chosen archive's present number, or -1 without archives or a selection. controlla
// reads a negative number, when something is selected, as a closed archive.
short TAnDialog::archivioScelto() const
{
    const Combo& archivi = combo(IdArchivio);
    if (!fileDB_ || archivi.selezione < 0 || static_cast<std::size_t>(archivi.selezione) >= idArchivi_.size())
        return -1;
    return fileDB_->NumeroArchivio(idArchivi_[static_cast<std::size_t>(archivi.selezione)]);
}

// Stops at the first failed check and changes nothing in the record. A surname made of blanks
// counts as missing.
bool TAnDialog::controlla()
{
    if (!dbkit::ControllaData(Testo(IdDataNascita), owner_)) return false;
    if (text::trim(Testo(IdCognome)).empty()) {
        ui::messageBox(kCognomeNonInserito, kCaptionBox, ui::Icon::Warning, ui::Buttons::Ok, owner_);
        return false;
    }
    // The archive of the patient must still be open: saving by a number that now names another archive
    // would put the patient there.
    if (fileDB_ && combo(IdArchivio).selezione >= 0 && archivioScelto() < 0) {
        ui::messageBox(kArchivioChiuso, kCaptionBox, ui::Icon::Warning, ui::Buttons::Ok, owner_);
        return false;
    }
    return true;
}

void TAnDialog::trasferisci()
{
    // Cutting by characters keeps a multibyte letter whole at the field's limit. Limita comes
    // last, so it works on the new values.
    for (const C& c : kControlli)
        rec_.*c.membro = std::string(primiCaratteri(Testo(c.id), c.caratteri));
    rec_.SMS = SMS;
    rec_.Limita();
}

// Checks come first, so a refused page leaves the record and the archive number as they were.
// Without an archive list the number is kept.
int TAnDialog::Apply()
{
    if (!controlla()) return kApplyInvalido;
    const short n = archivioScelto();
    if (n >= 0) archivio_ = n; // the same archive, maybe under a new number
    trasferisci();
    return kApplyOk;
}

// Saves what the record holds, so edits reach the registry only after Apply has succeeded. The
// registry's own records are filled before SalvaAnagrafica; a null target, or one that is already
// the source, is skipped.
bool TAnDialog::Salva(DatabaseAn& registro, const TAnStructFiscale& pagante)
{
    if (registro.An && registro.An != &rec_) *registro.An = rec_;
    if (registro.AnF && registro.AnF != &pagante) *registro.AnF = pagante;
    return registro.SalvaAnagrafica(false);
}

} // namespace clinora::core
