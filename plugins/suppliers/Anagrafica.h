// The supplier's registry row as the card edits it: a new supplier (its code and default cash or bank
// and account), the change of one under its record lock and the confirmation before it is stored, the
// deletion with the accounting rows in view, and the card's two hand-offs, the e-mail link and the SMS.
// A new code is taken in the transaction that stores the row, one below every code that the registry
// (patients too) and the accounting table use: two workstations never share a code, and a new supplier
// never inherits the rows that a deleted one left in the accounting table.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/report/MemTable.h"
#include "plugins/common/Sms.h"
#include "plugins/suppliers/LibroFornitori.h"

#include <functional>
#include <string>
#include <string_view>

namespace clinora::suppliers {

inline constexpr std::string_view kConfermaModifica =
    "Conferma la modifica dei dati anagrafici del fornitore";
inline constexpr std::string_view kConfermaCancellazione = "Conferma la cancellazione del fornitore corrente";
inline constexpr std::string_view kNoSms = "Il fornitore non desidera l'invio di Sms";
inline constexpr std::string_view kNoCellulare = "Il numero del cellulare non è stato ancora introdotto";

// The code a new supplier of the archive gets: one below the lowest code of its registry `an` and of
// its accounting table `contab` (whatever their ranges), -1 when no code is below 1. Fails with the
// engine's result when a table cannot be read.
engine::Result CodiceNuovo(engine::Cursor& an, engine::Cursor& contab, int* codice);

// What a new supplier takes: the `Sigla` of the first row of the cash and bank list into "Grafico"
// and of the accounts into "Conto" (a list not given or empty leaves its field). Both are tried; the
// first failure is returned.
engine::Result PrimeSigle(engine::Record& riga, const report::MemTable* casse, const report::MemTable* conti);

// "mailto:" and the address, every character that could add a header or a part to the link escaped.
std::string IndirizzoMail(std::string_view email);

class TAnagraficaFornitori
{
public:
    enum class Stato
    {
        Browse,
        Insert,
        Edit
    };

    // `casse` and `conti`: the lists whose first `Sigla` a new supplier takes (may be null).
    TAnagraficaFornitori(TLibroFornitori& libro, const report::MemTable* casse,
                         const report::MemTable* conti);

    Stato StatoAn() const { return stato_; }
    // The row being entered or edited (a new supplier's picture goes into it before it is stored).
    engine::Record& Buffer() { return buffer_; }
    bool Browsing() const { return stato_ == Stato::Browse; }
    // The code last given to a new supplier (the one shown while it is entered; the one stored after).
    int NuovoCodice = 0;

    // QueryAnNewRecord: a new supplier in the buffer, its code as the archive stands, the first cash or
    // bank and the first account. false when no archive is open.
    bool QueryAnNewRecord();
    // The current supplier into the buffer under its record lock. A supplier that another workstation
    // holds is refused, told with the holder.
    bool Modifica();
    // A field of the buffer (starting an edit of the current supplier when browsing); false for a field
    // the table lacks or a value that does not fit.
    bool Imposta(std::string_view campo, const engine::Value& valore);
    // What the card shows: the buffer while editing, the current supplier otherwise.
    std::string Testo(std::string_view campo) const;
    bool Logico(std::string_view campo) const;
    // QueryAnBeforePost and the post: an edit is confirmed first (Cancel discards it silently, false);
    // a new supplier takes its code in the transaction that stores it. false, told, when the engine
    // refuses (the buffer stays for another try or Cancel).
    bool Registra();
    void Annulla();
    // ActionDeleteForn: after the confirmation, the supplier and its accounting rows in view go in one
    // transaction (rows before the period shown stay). false when refused or not confirmed.
    bool ActionDeleteForn();

    // edEmailStartClick: the desktop's mail program composes a message to the supplier's address.
    bool edEmailStartClick();
    // ActionSms: the supplier's mobile number to the SMS program, or the reason why not.
    bool ActionSms(const plugins::OpzioniAvvio& opzioni = {});

    // Told after the buffer or its state changed.
    std::function<void()> onCambio;

private:
    void cambiato();
    bool modifica();
    const engine::Record& riga() const;

    TLibroFornitori& libro_;
    const report::MemTable* casse_;
    const report::MemTable* conti_;
    Stato stato_ = Stato::Browse;
    engine::Record buffer_;
    std::optional<engine::Bookmark> inModifica_;
};

} // namespace clinora::suppliers
