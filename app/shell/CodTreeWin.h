// The price-list work area "Elenco Prestazioni": the program's open price list shown as a tree of main
// codes with their attachments, edited in memory through the price-list operations of the core library
// (new, open, save, standard file, cut, copy, paste, delete, new code and attachment, edit, percentage,
// euro conversion) and printed or previewed as boxed rows. The file is written only by the save command
// or after the save question.
//
// The tree itself is a view (views/CodTreeView) that shows Voci() and reports the user's selection; the
// logic here runs without widgets, so tests drive it directly.
#pragma once

#include "app/shell/AreaLavoro.h"
#include "app/shell/IdComandi.h"
#include "core/FileDBCod.h"
#include "rtfedit/CommandTable.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPrinter;

namespace clinora::shell {

// One item of the tree: its depth (0 top level), text, image and the code it shows (none for the
// file-name item at the top).
struct VoceCodice
{
    int livello = 0;
    std::string testo;
    int immagine = 0;
    core::ItemCod* codice = nullptr;
};

// The images of the tree's items.
enum ImmagineCodice : int
{
    ImmagineFile = 0,
    ImmaginePrincipale = 1,
    ImmagineAllegatoSenzaPrezzo = 2,
    ImmagineAllegato = 3,
    ImmaginePrincipaleSenzaPrezzo = 4,
};

// The tree window as the logic drives it.
class VistaCodici
{
public:
    virtual ~VistaCodici() = default;
    virtual ui::Owner Finestra() const = 0;
    // The items or the selection changed: show Voci() again and select Selezione().
    virtual void Aggiorna() = 0;
};

class TCodTreeWin final : public AreaLavoro
{
public:
    static constexpr int CmNuovo = id::listino::Nuovo, CmApri = id::listino::Apri,
                         CmImpostaDefault = id::listino::ImpostaDefault, CmSalvaCome = id::listino::SalvaCome,
                         CmStatoFile = id::listino::StatoFile, CmTaglia = id::listino::Taglia,
                         CmCopia = id::listino::Copia, CmIncolla = id::listino::Incolla,
                         CmCancella = id::listino::Cancella,
                         CmNuovaPrestazione = id::listino::NuovaPrestazione,
                         CmModifica = id::listino::Modifica, CmVariaPrezzo = id::listino::VariaPrezzo,
                         CmAggiungiAllegato = id::listino::AggiungiAllegato,
                         CmConvertiEuro = id::listino::ConvertiEuro, CmSalva = id::listino::Salva,
                         CmStampa = id::listino::Stampa, CmAnteprima = id::listino::Anteprima;
    // The application's commands the window turns off while it is open.
    static constexpr int CmElencoPrestazioni = id::ElencoPrestazioni,
                         CmImpostaFileStandard = id::ImpostaFileStandard;

    static constexpr const char* kNessunFile = "Nessun File Aperto";
    static constexpr const char* kDomandaSalva =
        "I dati nel file sono stati variati\n\nConfermi le modifiche";
    static constexpr const char* kDomandaCancella = "Cancellare la linea selezionata";
    static constexpr const char* kAvvisoAllegato =
        "Selezionare la terapia su cui va incollato\n\nl'allegato contenuto della clipboard";
    static constexpr const char* kDomandaEuro =
        "Conferma la conversione in Euro del file corrente\n\nConferma";

    // `codici` and `nomi`: the treatment kinds the code dialogs offer; `stampante` the program's printer
    // (none: print and preview do nothing). Writes the file's name and its number of main codes to the
    // status bar, or "Nessun File Aperto". The view is made by finestre().vistaCodici when installed.
    TCodTreeWin(core::TFileDBCod& listino, std::vector<std::string> codici, std::vector<std::string> nomi,
                QPrinter* stampante);
    ~TCodTreeWin() override;

    // AreaLavoro
    TipoArea Tipo() const override { return TipoArea::Prezzi; }
    ui::Owner Finestra() const override;
    bool Comando(int id) override;
    std::optional<rtfedit::CommandState> StatoComando(int id) const override;
    const MenuArea* Menu() const override;
    // The save question (Cancel keeps the window); then the list is reloaded from the file, dropping
    // what was not saved, and the status bar is cleared.
    bool CanClose() override;

    const rtfedit::CommandTable& Comandi() const { return comandi_; }
    // Where the window's menus send the commands it does not carry out (the frame); none: dropped.
    std::function<void(int)> AltriComandi;
    // The pop-up menu of the right button.
    static const std::vector<VoceMenu>& MenuPopup();

    // The items in tree order: the file-name item, then each main code followed by its attachments.
    std::vector<VoceCodice> Voci() const;
    // The selected item: nothing, the file-name item (null) or a code.
    std::optional<core::ItemCod*> Selezione() const;
    void Seleziona(std::optional<core::ItemCod*> voce);

    bool Modificato() const { return modificato_; }
    // Asks the save question when the list is modified; false when the user cancelled (or the save
    // failed, so nothing is lost).
    bool DomandaSalvataggio();
    // The lines the printout prints: heading, file, "^L", then the list's print lines.
    std::vector<std::string> RigheStampa() const;
    // The process-wide copied flag: set by the first copy, never cleared.
    static bool Copiato();

private:
    void aggiungiComandi();
    void aggiorna();
    void dopoApertura();
    void contaCodici();
    bool aperto() const { return listino_.Aperto(); }
    ui::Owner owner() const;
    core::ItemCod* codiceSelezionato() const;

    void cmNuovo();
    void cmApri();
    void cmImpostaDefault();
    void cmSalvaCome();
    void cmSalva();
    void cmModifica();
    void cmAggiungiAllegato();
    void cmNuovaPrestazione();
    void cmCancella();
    bool cmCopia();
    void cmIncolla();
    void cmVariaPrezzo();
    void cmConvertiEuro();
    void stampa(bool anteprima);

    core::TFileDBCod& listino_;
    std::vector<std::string> codici_, nomi_;
    QPrinter* stampante_;
    bool modificato_ = false;
    bool fileSelezionato_ = false;
    core::ItemCod* selezionato_ = nullptr;
    rtfedit::CommandTable comandi_;
    std::unique_ptr<VistaCodici> vista_;
};

} // namespace clinora::shell
