// The agenda table: layout, creation, opening with the upgrade of old layouts, the engine-error box.
#include "agenda/TabellaAgenda.h"

#include "dbkit/Data.h"
#include "dbkit/OpenCursor.h"
#include "platform/engine/Result.h"
#include "platform/ui/Ui.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

namespace clinora::agenda {

namespace {

using engine::FieldDesc;
using engine::FieldType;
using engine::Result;
namespace rc = engine::rc;

const std::vector<FieldDesc>& campi()
{
    static const std::vector<FieldDesc> c = {
        {0, "DATA", FieldType::Date, 0, std::nullopt},
        {0, "ORA", FieldType::Time, 0, std::nullopt},
        {0, "APPUNT", FieldType::Alpha, kLunghezzaAppunt, std::nullopt},
        {0, "COLORE", FieldType::Long, 0, std::nullopt},
        {0, "TEMPO", FieldType::Short, 0, std::nullopt},
        {0, "NOTE", FieldType::Memo, kIntestazioneNote, std::nullopt},
        {0, "Badge", FieldType::Alpha, kLunghezzaBadge, std::nullopt},
        {0, "Stato", FieldType::Alpha, kLunghezzaStato, std::nullopt},
    };
    return c;
}

engine::IndexDesc indicePrimario()
{
    engine::IndexDesc i;
    i.name = kIndiceAgenda;
    i.fields = {campoAgenda::Data, campoAgenda::Ora};
    i.primary = true;
    i.unique = true;
    return i;
}

engine::IndexDesc indiceBadge()
{
    engine::IndexDesc i;
    i.name = kIndiceBadge;
    i.fields = {campoAgenda::Badge, campoAgenda::Data, campoAgenda::Ora};
    return i;
}

bool haIndiceBadge(const std::vector<engine::IndexDesc>& indici)
{
    return std::any_of(indici.begin(), indici.end(),
                       [](const engine::IndexDesc& i) { return i.name == kIndiceBadge; });
}

bool haIndicePrimario(const std::vector<engine::IndexDesc>& indici)
{
    return std::any_of(indici.begin(), indici.end(), [](const engine::IndexDesc& i) {
        return i.primary && i.fields == std::vector<int>{campoAgenda::Data, campoAgenda::Ora};
    });
}

void box(const std::string& testo, const std::string& caption, ui::Icon icon)
{
    ui::messageBox(testo, caption, icon, ui::Buttons::Ok);
}

bool sessione(engine::Session* db, const std::string& percorso)
{
    if (db != nullptr) return true;
    ErroreMotore(engine::fail(rc::InvalidHandle, "database non aperto"), percorso);
    return false;
}

// Numbers of a date or time text of the oldest files, separated by any one non-digit.
std::optional<std::vector<unsigned>> numeri(std::string_view testo)
{
    std::vector<unsigned> n;
    std::size_t i = 0;
    while (i < testo.size()) {
        unsigned v = 0;
        const auto [fine, ec] = std::from_chars(testo.data() + i, testo.data() + testo.size(), v);
        if (ec != std::errc{} || fine == testo.data() + i) return std::nullopt;
        n.push_back(v);
        i = static_cast<std::size_t>(fine - testo.data());
        if (i < testo.size()) ++i; // the separator
    }
    return n;
}

// The day of an old date text: "yy-mm-dd" (8 characters, read backwards as GiraData does and then in
// the session's field order with a two-digit year: 00-49 are 2000-2049, 50-99 are 1950-1999), or a date
// text with a four-digit year as the book writes them. 0 when it makes no date.
dbkit::EngineDate dataVecchia(std::string testo)
{
    if (testo.size() != 8) {
        dbkit::EngineDate d = 0;
        return dbkit::FormatPutDate(d, testo) == 0 ? d : 0;
    }
    GiraData(testo);
    const auto n = numeri(testo);
    if (!n || n->size() != 3) return 0;
    unsigned g = 0, m = 0, a = 0;
    switch (dbkit::sessionDateOrder()) {
    case dbkit::DateOrder::DayMonthYear:
        g = (*n)[0], m = (*n)[1], a = (*n)[2];
        break;
    case dbkit::DateOrder::MonthDayYear:
        m = (*n)[0], g = (*n)[1], a = (*n)[2];
        break;
    case dbkit::DateOrder::YearMonthDay:
        a = (*n)[0], m = (*n)[1], g = (*n)[2];
        break;
    }
    if (a > 99) return 0;
    a += a < 50 ? 2000 : 1900;
    return dbkit::TData::fromDayMonthYear(g, m, a).toEngineDate();
}

// The time of an old time text "hh:mm" or "hh:mm:ss", in milliseconds; nullopt when it makes none.
std::optional<std::int32_t> oraVecchia(std::string_view testo)
{
    const auto n = numeri(testo);
    if (!n || n->size() < 2 || n->size() > 3) return std::nullopt;
    const unsigned s = n->size() == 3 ? (*n)[2] : 0;
    if ((*n)[0] > 23 || (*n)[1] > 59 || s > 59) return std::nullopt;
    return static_cast<std::int32_t>((((*n)[0] * 60 + (*n)[1]) * 60 + s) * 1000);
}

// Field `k` of the current layout, taking the values of old field `sorgente` (0: added blank).
engine::RestructureField campoNuovo(int k, int sorgente)
{
    engine::RestructureField f;
    f.desc = campi()[static_cast<std::size_t>(k - 1)];
    f.desc.number = k;
    f.source = sorgente;
    return f;
}

// Rewrites the date and time texts kept in `campoTesto*` (0: none) into DATA and ORA of every row of
// the table at `percorso`, opened exclusively. False after a box naming the first text that makes no
// date or time (caption: `originale`).
bool convertiTesti(const std::string& percorso, const std::string& originale, engine::Session* db,
                   int campoTestoData, int campoTestoOra)
{
    std::unique_ptr<engine::Cursor> c;
    if (ErroreMotore(db->openTable(percorso, &c, std::string_view{}, engine::OpenMode::ReadWrite,
                                   engine::ShareMode::Exclusive),
                     originale) != 0)
        return false;
    engine::Record riga = c->makeRecord();
    for (;;) {
        Result r = c->next(&riga);
        if (r == rc::EndOfTable) return true;
        if (ErroreMotore(r, originale) != 0) return false;
        std::string testo;
        bool vuoto = true;
        if (campoTestoData != 0 && riga.getString(campoTestoData, &testo, &vuoto) == 0 && !vuoto &&
            !testo.empty()) {
            const dbkit::EngineDate d = dataVecchia(testo);
            if (d == 0) {
                box("Nel file dell'Agenda c'è una data che non si può convertire: \"" + testo +
                        "\".\nIl file non è stato convertito.",
                    originale, ui::Icon::Error);
                return false;
            }
            if (ErroreMotore(riga.putDate(campoAgenda::Data, d), originale) != 0) return false;
        }
        if (campoTestoOra != 0 && riga.getString(campoTestoOra, &testo, &vuoto) == 0 && !vuoto &&
            !testo.empty()) {
            const auto t = oraVecchia(testo);
            if (!t) {
                box("Nel file dell'Agenda c'è un'ora che non si può convertire: \"" + testo +
                        "\".\nIl file non è stato convertito.",
                    originale, ui::Icon::Error);
                return false;
            }
            if (ErroreMotore(riga.putInt(campoAgenda::Ora, *t), originale) != 0) return false;
        }
        if (ErroreMotore(c->modify(riga), originale) != 0) return false;
    }
}

} // namespace

engine::TableDesc DescrittoreAgenda(const std::string& percorso)
{
    engine::TableDesc d;
    d.path = percorso;
    d.fields = campi();
    d.indexes = {indicePrimario(), indiceBadge()};
    return d;
}

bool CreaTabellaAgenda(const std::string& percorso, engine::Session* db)
{
    if (!sessione(db, percorso)) return false;
    return ErroreMotore(db->createTable(DescrittoreAgenda(percorso), true), percorso) == 0;
}

bool ApriTabellaAgenda(const std::string& percorso, std::unique_ptr<engine::Cursor>& cursore,
                       engine::Session* db)
{
    cursore.reset();
    if (!sessione(db, percorso)) return false;
    auto apri = [&] {
        const Result r = db->openTable(percorso, &cursore);
        if (r != 0) cursore.reset();
        // A table of the old engine was converted on opening: the user learns where its originals are.
        if (r == 0) dbkit::AvvisaTabelleConvertite(db);
        return ErroreMotore(r, percorso) == 0;
    };
    if (!apri()) return false;
    const int n = cursore->properties().fieldCount;
    if (n == kCampiAgendaVecchia) {
        cursore.reset();
        if (!ConvertiTabellaAgenda(percorso, db)) return false;
        if (!apri()) {
            box("Errore nella conversione del file agenda", percorso, ui::Icon::Error);
            return false;
        }
    } else if (n != kCampiAgenda) {
        cursore.reset();
        box("Il file che si tenta di aprire non e' un file dell'Agenda", percorso, ui::Icon::Error);
        return false;
    }
    if (!haIndicePrimario(cursore->indexes())) {
        cursore.reset();
        if (ErroreMotore(db->addIndex(percorso, indicePrimario()), "Indice Primario") != 0) return false;
        if (!apri()) return false;
    }
    if (haIndiceBadge(cursore->indexes()) || db->isReadOnly()) return true;
    // Tables made before the badge index get it here. It needs the table to itself: while another
    // workstation has it open it stays without, and the search reads it all as before.
    bool altri = true;
    if (db->isTableShared(percorso, &altri) != rc::Ok || altri) return true;
    cursore.reset();
    (void)db->addIndex(percorso, indiceBadge()); // without it the table works as before
    engine::clearLastError();
    return apri();
}

bool ConvertiTabellaAgenda(const std::string& percorso, engine::Session* db)
{
    if (!sessione(db, percorso)) return false;
    std::vector<FieldDesc> vecchi;
    {
        // Exclusive: nobody may be working on the table while it is rebuilt.
        std::unique_ptr<engine::Cursor> c;
        if (ErroreMotore(db->openTable(percorso, &c, std::string_view{}, engine::OpenMode::ReadWrite,
                                       engine::ShareMode::Exclusive),
                         percorso) != 0)
            return false;
        vecchi = c->fields();
    }
    const int n = static_cast<int>(vecchi.size());
    if (n == kCampiAgenda) return true;
    if (n < 2 || n > kCampiAgenda) {
        box("Il file che si tenta di aprire non e' un file dell'Agenda", percorso, ui::Icon::Error);
        return false;
    }
    if (ui::messageBox("Il file dell'Agenda è nel formato di una versione precedente.\n"
                       "Convertirlo nel nuovo formato?",
                       percorso, ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes)
        return false;

    dbkit::CopiaDiLavoro copia(db, percorso);
    if (ErroreMotore(copia.crea(), percorso) != 0) return false;
    const bool dataTesto = vecchi[0].type != FieldType::Date;
    const bool oraTesto = vecchi[1].type != FieldType::Time;

    engine::RestructureDesc finale;
    for (int k = 1; k <= kCampiAgenda; ++k)
        finale.fields.push_back(campoNuovo(k, k <= n ? k : 0));
    finale.indexes = std::vector<engine::IndexDesc>{indicePrimario()};

    if (dataTesto || oraTesto) {
        // First the new fields beside the old texts, without an index; then the texts turned into
        // dates and times row by row; then the final layout, which drops the texts.
        engine::RestructureDesc intermedio;
        for (int k = 1; k <= kCampiAgenda; ++k) {
            const bool daTesto = (k == campoAgenda::Data && dataTesto) || (k == campoAgenda::Ora && oraTesto);
            intermedio.fields.push_back(campoNuovo(k, daTesto || k > n ? 0 : k));
        }
        int campoTestoData = 0, campoTestoOra = 0;
        auto aggiungiTesto = [&](int sorgente, const char* nome) {
            engine::RestructureField f;
            f.desc = vecchi[static_cast<std::size_t>(sorgente - 1)];
            f.desc.name = nome;
            f.desc.number = static_cast<int>(intermedio.fields.size()) + 1;
            f.source = sorgente;
            intermedio.fields.push_back(f);
            return f.desc.number;
        };
        if (dataTesto) campoTestoData = aggiungiTesto(campoAgenda::Data, "DATA_TESTO");
        if (oraTesto) campoTestoOra = aggiungiTesto(campoAgenda::Ora, "ORA_TESTO");
        intermedio.indexes = std::vector<engine::IndexDesc>{};
        if (ErroreMotore(db->restructure(copia.percorso(), intermedio), percorso) != 0) return false;
        if (!convertiTesti(copia.percorso(), percorso, db, campoTestoData, campoTestoOra)) return false;
        for (int k = 1; k <= kCampiAgenda; ++k)
            finale.fields[static_cast<std::size_t>(k - 1)].source = k;
    }
    if (ErroreMotore(db->restructure(copia.percorso(), finale), percorso) != 0) return false;
    return ErroreMotore(copia.sostituisci(), percorso) == 0;
}

void GiraData(std::string& testo)
{
    if (testo.size() < 8) return;
    std::swap(testo[0], testo[6]);
    std::swap(testo[1], testo[7]);
    testo[2] = '/';
    testo[5] = '/';
}

std::uint16_t ErroreMotore(engine::Result risultato, std::string_view caption)
{
    if (risultato == rc::Ok) return risultato;
    const engine::ErrorInfo& ultimo = engine::lastError();
    std::string testo;
    if (ultimo.code == risultato) {
        testo = ultimo.text;
        for (const std::string& contesto : ultimo.contexts)
            if (!contesto.empty()) testo += "\n" + contesto;
    } else {
        testo = engine::message(risultato);
    }
    ui::messageBox(testo, caption, ui::Icon::Warning, ui::Buttons::Ok);
    return risultato;
}

} // namespace clinora::agenda
