// One general movement of an archive's accounting table ("contab"): the fields the entry dialogs edit,
// read from and written into the table's row (every other column of an existing row is kept as stored),
// and the live row the dialogs work on — a new one with its defaults, or an existing one read again under
// the engine's record lock, so that what another workstation changed or deleted since a list was shown is
// never edited over.
#pragma once

#include "platform/engine/Session.h"
#include "platform/report/MemTable.h"
#include "platform/report/Money.h"
#include "plugins/common/Contab.h"
#include "plugins/summaries/TipiMovimento.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace clinora::summaries {

using plugins::CercaRiga;
using plugins::ChiaveDi;
using plugins::DataMotore;
using plugins::ErroreMotore;
using plugins::GiornoMotore;
using plugins::kSoloGenerici;
using plugins::TabellaContab;
using plugins::TraVirgolette;
using report::Money;

struct Movimento
{
    std::int32_t Auto = 0; // 0 until the row is in its table
    int CodiceCliente = 0;
    int NumeroCartella = 0;
    std::optional<int> Tipo;
    std::string Numero; // the document's number
    std::optional<report::Date> Data;
    std::optional<Money> Importo, ImportoTasse, ImportoIva, ImportoRA;
    std::string Descrizione;
    std::optional<int> CassaBanca, BancaGiro;
    std::string Conto;   // empty: none
    std::string Dottore; // empty: none
    std::string Valuta;  // "E" euro; empty or "L" lire

    // Importo + Importo Tasse + ImportoIva + ImportoRA, blanks counted as 0.
    Money Totale() const;
    friend bool operator==(const Movimento&, const Movimento&) = default;
};

// The movement's fields of `riga` (a row of an accounting table, or of a query over one).
Movimento LeggiMovimento(const engine::Record& riga);
// Writes the movement's edited fields into `riga`; the others stay as they are. False on a value the
// table refuses.
bool ScriviMovimento(const Movimento& m, engine::Record& riga);

// The live row of an entry dialog on one archive's accounting table.
class RigaContab
{
public:
    enum class Stato
    {
        Chiusa, // no table
        Browse,
        Inserimento,
        Modifica
    };

    explicit RigaContab(engine::Session& sessione);
    ~RigaContab(); // an unsaved row is given up and its lock freed
    RigaContab(const RigaContab&) = delete;
    RigaContab& operator=(const RigaContab&) = delete;

    // Points the row at the archive (its patients table's path); false, told in a box, when its
    // accounting table cannot be opened.
    bool Apri(const std::string& archivio);
    void Chiudi();
    const std::string& Archivio() const { return archivio_; }

    // A new row: every column empty but the defaults the caller puts into `m`.
    bool Nuova();
    // The row whose `Auto` is `id`, read as it stands now, under its record lock: false, told in a box,
    // when it is no longer there, another workstation holds it or (with `soloGenerici`) it is not a
    // general movement any more.
    bool Leggi(std::int32_t id, bool soloGenerici = true);
    // Writes `m` (a new row takes its own Auto, given back in `m`); false, told in a box, when the table
    // refuses. The row is back in browse state after a save.
    bool Salva(Movimento& m);
    // Gives up the row (and its lock).
    void Annulla();

    Stato stato() const { return stato_; }
    bool InModifica() const { return stato_ == Stato::Inserimento || stato_ == Stato::Modifica; }
    // The movement as read (or the new row's empty fields).
    const Movimento& Letto() const { return letto_; }

private:
    engine::Session& sessione_;
    std::string archivio_;
    std::unique_ptr<engine::Cursor> cursore_;
    engine::Record record_;
    Movimento letto_;
    Stato stato_ = Stato::Chiusa;
};

} // namespace clinora::summaries
