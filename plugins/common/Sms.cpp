/*
 * Turns the chosen rows of a table into text lines and passes them to another program's window.
 * InviaListaSms drives the sequence: ListaSms builds the text, a window of class kClasseSms is
 * looked for, AvviaProgramma starts the program when there is none, and the window is looked up
 * again before sending. Failures of starting or sending go through avvisa, while an empty list
 * ends quietly before any window is searched.
 */
#include "plugins/common/Sms.h"

#include "platform/ipc/ProcessHooks.h"
#include "platform/ipc/Window.h"
#include "platform/log/Log.h"
#include "platform/module/Module.h"
#include "platform/path/Path.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"

#include <QCoreApplication>

namespace clinora::plugins {

namespace {

// A string value is returned as stored; the table's own text form is used just for values of other
// types.
std::string testo(const report::MemTable& t, std::string_view campo)
{
    const report::Value v = t.value(campo);
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return t.text(campo);
}

// Accepts a boolean or a non-zero integer. A value of another type, such as the string "1", counts
// as false.
bool vero(const report::MemTable& t, std::string_view campo)
{
    const report::Value v = t.value(campo);
    if (const auto* b = std::get_if<bool>(&v)) return *b;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i != 0;
    return false;
}

// A failure of a hand-off: in a box for the user, and in the log for when nobody is there.
void avvisa(const std::string& messaggio, const OpzioniAvvio& opzioni)
{
    log::warning("sms", messaggio);
    ui::messageBox(messaggio, "Attenzione", ui::Icon::Warning, ui::Buttons::Ok, opzioni.owner);
}

} // namespace

std::string ListaSms(report::MemTable& tabella)
{
    std::string lista;
    tabella.DisableControls();
    tabella.first();
    while (!tabella.eof()) {
        const std::string cell = testo(tabella, "TelCell");
        if (vero(tabella, "Sms") && !cell.empty())
            lista += testo(tabella, "Cognome") + ", " + testo(tabella, "Nome") + "," + cell + "\r\n";
        tabella.next();
    }
    tabella.EnableControls();
    return lista;
}

bool AvviaProgramma(std::string_view riga, bool attendiFine, process::Show mostra,
                    const OpzioniAvvio& opzioni, const std::function<bool()>& pronto)
{
    std::vector<std::string> argomenti = process::splitCommandLine(text::trim(riga));
    // A blank command line gives no usable first argument, and the code below relies on front()
    // being there.
    if (argomenti.empty() || argomenti.front().empty()) {
        avvisa("Nessun programma da avviare", opzioni);
        return false;
    }
    const std::string nome = argomenti.front();
    process::Command comando;
    if (path::isPlainName(nome)) {
        const auto cartella =
            opzioni.cartellaProgramma.empty() ? module::programFolder() : opzioni.cartellaProgramma;
        comando.folder = cartella;
        // The file is matched without regard to case. If none matches, the path is still built
        // inside cartella, so the start is tried there and not through the search path.
        argomenti.front() = (path::findNoCase(cartella, nome).value_or(cartella / nome)).string();
    } else {
        const auto nativo = path::toNative(nome);
        comando.folder = nativo.parent_path();
        argomenti.front() = nativo.string();
    }
    comando.arguments = std::move(argomenti);
    comando.show = mostra;
    try {
        // From here a ProcessError, whether from starting or waiting, ends in the catch below as a
        // warning and false.
        process::Process p = process::Process::start(comando);
        // the windows keep painting while the program starts, but take no input
        const std::function<bool()> attesa = [&] {
            // Events can be processed only when a Qt application object exists; without one the
            // callback just asks pronto.
            if (QCoreApplication::instance())
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return pronto ? pronto() : true;
        };
        const ui::WaitCursor cursore;
        const process::Readiness stato = p.waitUntilReady(attesa, opzioni.limite);
        // A program that ends before it was seen ready is a success for a caller that wanted to
        // wait for its end. For a caller that did not, the same state is reported below as having
        // closed at once.
        if (stato == process::Readiness::Exited && attendiFine) return true;
        if (stato != process::Readiness::Ready) {
            p.release();
            avvisa(stato == process::Readiness::Exited ? "Il programma " + nome + " si è chiuso subito"
                                                       : "Il programma " + nome + " non ha risposto in tempo",
                   opzioni);
            return false;
        }
        // The limit in opzioni covers only getting ready; the wait for the end has its own bound
        // of 24 * 365 hours, one year.
        if (attendiFine)
            (void)p.wait(std::chrono::hours(24 * 365));
        else
            p.release();
        return true;
    } catch (const process::ProcessError& e) {
        avvisa("Impossibile avviare il programma " + nome + ": " + e.what(), opzioni);
        return false;
    }
}

bool InviaListaSms(report::MemTable* tabella, const OpzioniAvvio& opzioni)
{
    if (!tabella) return false;
    const std::string lista = ListaSms(*tabella);
    if (lista.empty()) return false;
    std::optional<ipc::Window> sms = ipc::findWindow(kClasseSms);
    if (!sms) {
        const registry::Registry utente(registry::Hive::CurrentUser);
        std::string riga = utente.readString(kChiaveSms, "APP").value_or("");
        // A value that is present but blank is treated like a missing one, so AvviaProgramma is
        // not handed an empty line.
        if (text::trim(riga).empty()) riga = kProgrammaSms;
        if (!AvviaProgramma(riga, false, process::Show::Normal, opzioni,
                            ipc::windowAnswers(std::string(kClasseSms))))
            return false;
        // The readiness check only said that a window answered; its handle has to be fetched here,
        // and the window may have gone in the meantime.
        sms = ipc::findWindow(kClasseSms);
        if (!sms) {
            avvisa("Il programma degli Sms non ha aperto la sua finestra", opzioni);
            return false;
        }
    }
    if (!ipc::sendCopyData(*sms, 0, lista)) {
        avvisa("Il programma degli Sms non ha ricevuto l'elenco", opzioni);
        return false;
    }
    return true;
}

} // namespace clinora::plugins
