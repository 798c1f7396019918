// The table repair dialog "Ristruttura": verify and rebuild of one table over the library's own engine
// connection (TBDE). The logic holds the file field, the backup box, the ten property texts, the four
// phase gauges, the message and the failure flag; its view (views/) only shows them. A rebuild always
// keeps the table as it was under a name that no archive can have, and lists the rows it could not save.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/ui/Ui.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::tblfix {

// Result messages of the dialog, by their string numbers.
std::string Messaggio(int id);

// The library's own engine connection: the engine opened, a session started with its standard
// database. Null session when the engine refuses (the reason in `Errore`).
class TBDE
{
public:
    TBDE();
    ~TBDE();
    TBDE(const TBDE&) = delete;
    TBDE& operator=(const TBDE&) = delete;
    engine::Session* Sessione() const { return sessione_.get(); }
    engine::Result Errore() const { return errore_; }

private:
    bool aperto_ = false;
    engine::Result errore_ = engine::rc::Ok;
    std::unique_ptr<engine::Session> sessione_;
};

// The backup of `tabella` that a rebuild keeps: "<name>~<date-time>.bak" beside it (a further "-n"
// when that exists). No archive or table of the suite ends in ".bak", and "<name>.*" does not take it.
std::string NomeBackup(const std::string& tabella);

class TTUtility32
{
public:
    enum Proprieta
    {
        Campi,
        DimRecord,
        Indici,
        Validita,
        Referenze,
        RestructureVersion,
        PasswordAusil,
        CodePage,
        DimBlocchi,
        LivelloTabella,
        NumProprieta
    };
    enum Fase
    {
        Header,
        IndiciFase,
        Data,
        Rebuild,
        NumFasi
    };

    // `percorso`: the table shown at set-up (empty: none). `interattivo`: boxes for engine errors.
    TTUtility32(TBDE& bde, std::string percorso = {}, bool interattivo = true, ui::Owner parent = {});

    void SetupWindow();
    // "&Verifica" and "&Ricostruisci" are enabled only while the file text is not empty.
    bool AzioniAbilitate() const { return !file.empty(); }
    void Sfoglia();      // 1001
    void Verifica();     // 102
    void Ricostruisci(); // 103
    // Shows the table's properties (or clears them when it cannot be described).
    void MostraTabella();
    void PulisciMessaggi();

    ui::Owner Parent() const { return parent_; }

    // Transfer fields.
    std::string file;          // 5000
    bool backupErrori = false; // 101: also keep the problems table of the rows refused
    std::array<std::string, NumProprieta> proprieta;
    std::array<int, NumFasi> indicatori{};
    std::string messaggio;         // 243
    std::vector<std::string> note; // what the last action found (damage, rows not saved, backup)
    bool fallito = false;

private:
    // TableNotFound and the like into message and flag; engine errors into a box when interactive.
    void erroreMotore(engine::Result r, std::string_view dove);
    bool verifica(bool* danneggiata);

    TBDE& bde_;
    std::string iniziale_;
    bool interattivo_;
    ui::Owner parent_;
};

} // namespace clinora::tblfix
