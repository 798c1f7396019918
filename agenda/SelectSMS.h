// The logic of the text-message dialog ("Invio Sms"): the groups of agendas and, within each, the
// agendas whose appointments of a period become the list of names handed to the main program. Every
// group and agenda starts chosen; each group keeps its own marks while the user moves between groups.
// OK keeps only the chosen groups, and the period, once both dates are dates in order.
#pragma once

#include "dbkit/Data.h"
#include "platform/ui/Ui.h"

#include <string>
#include <vector>

namespace clinora::agenda {

struct VoceAgendaSms
{
    std::string Nome;
    bool Scelta = true;
};

struct GruppoSms
{
    std::string Nome;
    bool Scelto = true;
    std::vector<VoceAgendaSms> Agende;
};

class TSelectSMS
{
public:
    static constexpr int Risorsa = 1, IdDal = 101, IdAl = 103, IdAgende = 104, IdGruppi = 105;
    static constexpr const char* kCaption = "Invio Sms";
    static constexpr const char* kTesto = "Estrai i nominativi dalle agende selezionate";
    static constexpr const char* kEtichettaDal = "Dal";
    static constexpr const char* kEtichettaAl = "al";
    static constexpr const char* kEtichettaAgende = "Agende";
    static constexpr const char* kEtichettaGruppi = "Gruppo";

    // Reads the groups of "[Gruppi]" (the one group "Agenda" when none) and each group's agendas (the
    // one agenda "Agenda" when its section lists none) from the agenda definitions file.
    TSelectSMS(dbkit::TData& da, dbkit::TData& a, ui::Owner owner = {});
    void setOwner(ui::Owner owner) { owner_ = owner; }
    ui::Owner owner() const { return owner_; }

    std::vector<GruppoSms> Gruppi; // after OK: only the chosen ones, in order
    int GruppoMostrato = 0;        // the group whose agendas the agenda list shows
    bool GruppoAttivo = false;     // two or more groups
    std::string TestoDal, TestoAl;

    // Both fields := the from date; the first group shown.
    void SetupWindow();
    void EvGruppo(int indice);
    // The agendas of the group shown.
    std::vector<VoceAgendaSms>& AgendeMostrate()
    {
        return Gruppi[static_cast<std::size_t>(GruppoMostrato)].Agende;
    }
    // OK: false, the dialog open, after a box when a date makes none (empty is today) or the period is
    // reversed; otherwise drops the groups not chosen and stores the period.
    bool CanClose();

private:
    dbkit::TData& da_;
    dbkit::TData& a_;
    ui::Owner owner_;
};

} // namespace clinora::agenda
