// The logic of the period dialog ("Scelta Periodo"): two dates, from and to, typed as dd/mm/yyyy (an
// empty field is today). OK stores them in the caller's dates when both are dates and the first is not
// after the second; otherwise the dialog stays open after a box.
#pragma once

#include "dbkit/Data.h"
#include "platform/ui/Ui.h"

#include <string>

namespace clinora::agenda {

class TFileDBAg;

class TPeriodoDialog
{
public:
    static constexpr int Risorsa = 205, IdDal = 101, IdAl = 102;
    static constexpr const char* kCaption = "Scelta Periodo";
    static constexpr const char* kEtichettaDal = "Periodo dal:";
    static constexpr const char* kEtichettaAl = "al:";
    static constexpr const char* kPeriodoRovesciato = "Data iniziale maggiore della finale";

    TPeriodoDialog(dbkit::TData& da, dbkit::TData& a, ui::Owner owner = {});
    void setOwner(ui::Owner owner) { owner_ = owner; }
    ui::Owner owner() const { return owner_; }

    std::string TestoDal, TestoAl;

    // The fields := the two dates.
    void SetupWindow();
    bool CanClose();

private:
    dbkit::TData& da_;
    dbkit::TData& a_;
    ui::Owner owner_;
};

// Command "Cancella Periodo": the period dialog on today, then the deletion of that period in every
// open agenda of `agende` (which asks first). True when appointments were deleted.
bool SceltaECancellaPeriodo(TFileDBAg& agende, ui::Owner owner = {});

} // namespace clinora::agenda
