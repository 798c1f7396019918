// Command "Invia Sms" of the book: the text-message dialog, then the list of the appointments of the
// chosen period in the chosen agendas (ListaNomiAgenda) handed to the main program, which finds the
// patients and passes them to the text-message program.
//
// ListaNomiAgenda is a text of lines, each ended by a line feed: the appointment's text, a comma and
// its badge, or two blanks when it has none. One line per appointment: groups in the order of
// "[Gruppi]", agendas in the order of their group's section, appointments by date and time.
#pragma once

#include "agenda/Globali.h"
#include "agenda/SelectSMS.h"
#include "platform/engine/Session.h"

#include <string>
#include <vector>

namespace clinora::agenda {

// The list for the chosen agendas of `gruppi` from `da` to `a`, each group's agendas opened for it on
// the session `*db` and closed again (the book's own open agendas are not touched). A chosen agenda is
// found by its name among those its group opens: one that is left out or cannot be opened (its box
// shown) gives no lines.
std::string ListaNomiAgenda(const std::vector<GruppoSms>& gruppi, const dbkit::TData& da,
                            const dbkit::TData& a, engine::Session* const* db = &DatabaseAgende);

// The command: the dialog on tomorrow for both dates; on OK the list is made and sent as copy-data
// kind 0 through the main program's link. True when the main program took it; false when the dialog
// was cancelled or there is no main program (then the list goes nowhere).
bool CmInviaSms(ui::Owner owner = {}, engine::Session* const* db = &DatabaseAgende);

} // namespace clinora::agenda
