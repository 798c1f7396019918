// Handing a list of people to the outside SMS program (window class "TRelaySms"): the list is built
// from a summary's table, the program's window is found, or the program started and waited for, and
// the list goes over as one copy-data message. The program is not part of the suite; only the message
// is fixed.
#pragma once

#include "platform/process/Process.h"
#include "platform/report/MemTable.h"
#include "platform/ui/Ui.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace clinora::plugins {

inline constexpr std::string_view kClasseSms = "TRelaySms";
// Where the program's command line is kept (string value "APP"); without it, "smsrelay" beside the host.
inline constexpr std::string_view kChiaveSms = "\\Software\\morvane software\\RelaySms";
inline constexpr std::string_view kProgrammaSms = "smsrelay";

// The list of the rows whose `Sms` is true and whose `TelCell` is not empty (blanks count as a number):
// "Cognome, Nome,TelCell" and CR LF each, the values as stored. The table is walked from its first row
// with its views frozen and stays after its last.
std::string ListaSms(report::MemTable& tabella);

struct OpzioniAvvio
{
    std::filesystem::path cartellaProgramma; // where a bare program name is; the host's folder if empty
    std::chrono::milliseconds limite = std::chrono::seconds(20);
    ui::Owner owner;
};

// Starts the stored command line `riga` (split as the old launcher did; a program given by bare name
// is the one in the host's folder, never one found in the search path) and waits until `pronto`
// answers (or, without it, until the program is idle) within the limit, and with `attendiFine` also
// until it ends. False, told in a box, when it cannot be started or does not get ready in time.
bool AvviaProgramma(std::string_view riga, bool attendiFine, process::Show mostra,
                    const OpzioniAvvio& opzioni = {}, const std::function<bool()>& pronto = {});

// Sends the list of `tabella` to the SMS program, starting it first when it is not running. Nothing is
// searched or started when nobody is to be sent. True once the program has received the list; false
// when there was nobody, or (told in a box) the program could not be started or did not take the list.
bool InviaListaSms(report::MemTable* tabella, const OpzioniAvvio& opzioni = {});

} // namespace clinora::plugins
