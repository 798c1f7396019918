// The logic of the dialog "Dati richiamo paziente" (dialog 157) over a patient's recall record: whether
// the patient is in recall, the reason, the month and year of the recall, the frequency of the later
// recalls and whether the patient came to the last one. The dialog works on its own fields: the record
// changes only when the dialog closes with OK (CanClose), never after Cancel.
#pragma once

#include "core/AnStruct.h"
#include "core/ListBoxData.h"
#include "platform/ui/Ui.h"

#include <array>
#include <cstddef>
#include <string>

namespace clinora::pick {

class TRichDlg
{
public:
    static constexpr int Risorsa = 157;
    static constexpr int IdInRichiamo = 203, IdVenuto = 205, IdMotivo = 201, IdMese = 202, IdAnno = 204;
    // The frequency radios: the id of each is IdNessuno plus its frequency in months.
    static constexpr int IdNessuno = 101;
    static constexpr std::size_t kMaxMotivo = 15;
    static constexpr const char* kCaption = "Dati richiamo paziente";
    static constexpr const char* kGruppo = "Ricorrenza richiami successivi";

    struct Ricorrenza
    {
        int mesi;
        const char* testo;
    };
    static constexpr std::array<Ricorrenza, 7> kRicorrenze = {{{0, "&Nessuno"},
                                                               {1, "&Mensile"},
                                                               {2, "&Bimestrale"},
                                                               {3, "&Trimestrale"},
                                                               {4, "&Quadrimestrale"},
                                                               {6, "&Semestrale"},
                                                               {12, "Ann&uale"}}};
    static constexpr std::array<const char*, 12> kMesi = {"Gennaio",   "Febbraio", "Marzo",    "Aprile",
                                                          "Maggio",    "Giugno",   "Luglio",   "Agosto",
                                                          "Settembre", "Ottobre",  "Novembre", "Dicembre"};

    // `record` is the caller's and must outlive the dialog; `annoCorrente` is this year (the year list
    // holds the one before, it and the one after).
    TRichDlg(ui::Owner owner, core::TRichiamoRec& record, int annoCorrente);
    // The same for this year on the local calendar.
    TRichDlg(ui::Owner owner, core::TRichiamoRec& record);

    ui::Owner owner() const { return owner_; }
    void setOwner(ui::Owner owner) { owner_ = owner; }

    // The fields from the record: the checks and the reason, the frequency radio (IdNessuno for a
    // frequency without its own), the month and year lists and their selections (this year when the
    // record's year is not in the list).
    void SetupWindow();
    // OK: the fields into the record (the reason cut to kMaxMotivo characters). A frequency, month or
    // year with nothing chosen stays as it was. Always true.
    bool CanClose();

    // True when `id` is the id of a frequency radio.
    static bool EsisteRadio(int id);

    // The fields the view shows and edits.
    bool InRichiamo = false;
    bool Venuto = false;
    std::string Motivo;
    int Radio = IdNessuno; // the id of the checked frequency radio, 0 for none
    core::TComboBoxData Mesi;
    core::TComboBoxData Anni;

private:
    ui::Owner owner_;
    core::TRichiamoRec& record_;
    int annoCorrente_;
};

} // namespace clinora::pick
