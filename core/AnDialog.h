// The logic of the patient page of the registry sheet ("Anagrafica"): every field of the patient's
// registry record as the page's controls hold it, the archive, operator, chart-background, price-list
// and revenue-account combos that fill hidden fields, the age shown from the birth date, and the checks
// of Apply (a valid birth date, a surname); Salva writes the record through the registry accessor
// (DatabaseAn). TNewAnDialog (NewAnDialog.h) is the page of a new patient.
//
// The controls are texts by control id. SetupWindow fills them from the record; only an Apply that
// passes writes them back, so a refused or cancelled sheet leaves the record as it was (except the age
// that set-up computes). The archive of the patient is kept by identity, so that an archive closed or
// renumbered while the sheet is open never receives the patient of another one.
#pragma once

#include "core/AnStruct.h"
#include "core/FileDB.h"
#include "platform/ui/Ui.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::core {

class DatabaseAn;

// One edit control of a registry page: its id, label, the record member it transfers, the most
// characters it takes and the characters it accepts (empty: any).
template <class Record> struct ControlloPagina
{
    int id;
    std::string_view etichetta; // empty for a hidden control
    std::string Record::*membro;
    std::size_t caratteri;
    std::string_view ammessi;
};

// The text of a birth-date control as the picture "##/##/####" takes it while typing: digits in the
// digit places, the slashes added as soon as the text reaches them. Nothing when the text cannot fit.
std::optional<std::string> CompletaData(std::string_view testo);

class TAnDialog
{
public:
    // What Apply answers: the sheet goes on, or stays on this page.
    static constexpr int kApplyOk = 0, kApplyInvalido = 2;
    static constexpr int Risorsa = 154;
    static constexpr int IdCognome = 101, IdNome = 102, IdDataNascita = 109, IdEta = 110, IdDottore = 115,
                         IdSesso = 117, IdPrezziarioNascosto = 131, IdGraficoNascosto = 126,
                         IdContoNascosto = 142, IdSMS = 141;
    static constexpr int IdArchivio = 114, IdOperatore = 116, IdGrafico = 128, IdPrezziario = 130,
                         IdConto = 144;
    static constexpr const char* kCaption = "Dati Anagrafici";
    static constexpr const char* kCognomeNonInserito = "Cognome non inserito";
    static constexpr const char* kArchivioChiuso = "L'archivio del paziente e' stato chiuso";
    static constexpr const char* kEtichettaSMS = "Accetta Sms";
    // The framework's default caption of the page's boxes (the program's own name is shown).
    static constexpr const char* kCaptionBox = "";
    // The most characters of a chart-background name.
    static constexpr std::size_t kMaxGrafico = 59;

    // `archivio` is the caller's archive number (in and out); `operatori` the operators list, each line
    // starting with the operator's two-character code (may be null). `flag` is kept for the caller.
    TAnDialog(ui::Owner owner, TAnStruct& rec, short& archivio, TFileDB* fileDB,
              const std::vector<std::string>* operatori, bool flag = false,
              TFileDB::Tipo tipo = TFileDB::Pazienti);
    virtual ~TAnDialog() = default;
    TAnDialog(const TAnDialog&) = delete;
    TAnDialog& operator=(const TAnDialog&) = delete;

    void setOwner(ui::Owner owner) { owner_ = owner; }
    ui::Owner owner() const { return owner_; }
    bool flag() const { return flag_; }
    TFileDB::Tipo tipo() const { return tipo_; }

    // The edit controls in transfer order.
    static std::span<const ControlloPagina<TAnStruct>> Controlli();
    // The control `id`, or nullptr.
    static const ControlloPagina<TAnStruct>* Controllo(int id);
    // True when `testo` may stand in control `id`: within its width and of its characters (the birth
    // date as its picture allows).
    static bool Ammesso(int id, std::string_view testo);

    // The revenue accounts as "code-name" lines. By default those of RiempiContiRicavo (Casse.h); a caller
    // may give its own source.
    std::function<std::vector<std::string>()> ContiRicavo;

    // Fills the controls and the combos from the record (see the .cpp for the rules).
    virtual void SetupWindow();
    // Checks the page and, when it passes, writes every control into the record.
    virtual int Apply();

    // The text of control `id` (an empty text for an id that is not an edit control).
    std::string& Testo(int id);
    const std::string& Testo(int id) const;
    std::int16_t SMS = 0; // check box 141

    struct Combo
    {
        std::vector<std::string> voci;
        int selezione = -1;
        bool abilitato = true;
    };
    Combo& combo(int id) { return combo_[id]; }
    const Combo& combo(int id) const;
    // The user chose entry `indice` of combo `id`: the hidden control behind it takes the choice.
    void SelezioneCombo(int id, int indice);

    // The birth-date control changed; `modificata` is its modified flag. From the tenth character the
    // age is shown in 110. A date that makes no age (after the date service's box) empties the control and
    // clears the flag: the answer is then true, and the focus goes back to it.
    bool CambiaDataNascita();
    bool DataModificata = false;

    // After an Apply that passed: saves the patient and `pagante` through the caller's registry accessor,
    // which holds the patient's row (and its lock); the accessor's records take these when they are
    // other ones. False when the accessor refused (reported).
    bool Salva(DatabaseAn& registro, const TAnStructFiscale& pagante);

    // The archive the patient belongs to (its identity), 0 when none.
    std::uint64_t IdentitaArchivio() const { return idArchivio_; }

protected:
    // Steps 1 and 2 of Apply: a valid birth date and a surname; false (with the box shown) otherwise.
    bool controlla();
    void trasferisci();
    // The current number of the archive chosen in 114, or -1 when it has been closed.
    short archivioScelto() const;

    ui::Owner owner_;
    TAnStruct& rec_;
    short& archivio_;
    TFileDB* fileDB_;
    const std::vector<std::string>* operatori_;
    bool flag_;
    TFileDB::Tipo tipo_;
    std::map<int, std::string> testi_;
    std::map<int, Combo> combo_;
    std::vector<std::uint64_t> idArchivi_; // the archives of combo 114, by identity
    std::uint64_t idArchivio_ = 0;
};

// The names of the files in `cartella` whose extension is `estensione` (no letter case), sorted; empty
// when the folder is missing.
std::vector<std::string> FileConEstensione(const std::filesystem::path& cartella,
                                           std::string_view estensione);

} // namespace clinora::core
