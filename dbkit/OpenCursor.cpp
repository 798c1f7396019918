// Opening archive tables and price lists, and the upgrades of their old layouts.
#include "dbkit/OpenCursor.h"

#include "dbkit/ChkRslt.h"
#include "dbkit/CreaTabelle.h"
#include "dbkit/DialConv.h"
#include "platform/path/Path.h"
#include "platform/text/Text.h"
#include "platform/ui/Ui.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <optional>
#include <system_error>
#include <unistd.h>

namespace clinora::dbkit {

namespace {

namespace fs = std::filesystem;
using engine::Result;
namespace rc = engine::rc;

constexpr std::array<int, 2> kVecchiAnagrafica{31, 44};
constexpr std::array<int, 2> kVecchiCartelle{19, 22};
constexpr std::array<int, 5> kVecchiContabilita{10, 11, 31, 32, 33};
constexpr std::array<int, 5> kVecchiClinica{13, 17, 18, 20, 21};
constexpr std::array<int, 3> kVecchiCodici{5, 6, 7};

bool contiene(std::span<const int> elenco, int n)
{
    return std::find(elenco.begin(), elenco.end(), n) != elenco.end();
}

void chiudi(std::unique_ptr<engine::Cursor>* cursore)
{
    cursore->reset();
}

// The boxes of this file: captioned with the path, topmost and in the foreground.
ui::Answer box(const std::string& testo, const std::string& caption, ui::Icon icon,
               ui::Buttons pulsanti = ui::Buttons::Ok, bool beep = false)
{
    ui::Box b;
    b.text = testo;
    b.caption = caption;
    b.icon = icon;
    b.buttons = pulsanti;
    b.beep = beep;
    b.topmost = true;
    b.toFront = true;
    return ui::current().messageBox(b);
}

bool apri(const std::string& percorso, engine::Session* db, std::unique_ptr<engine::Cursor>* cursore,
          engine::ShareMode share = engine::ShareMode::Shared)
{
    cursore->reset();
    if (ChkRslt(db->openTable(percorso, cursore, std::string_view{}, engine::OpenMode::ReadWrite, share),
                percorso) != 0) {
        cursore->reset();
        return false;
    }
    return true;
}

// An index of the layout is there when the table has one of that name or, for the primary index, a
// primary index on the same fields (a table converted from the old engine keeps its primary index,
// which had no name there).
bool presente(const Indice& indice, const std::vector<engine::IndexDesc>& presenti)
{
    return std::any_of(presenti.begin(), presenti.end(), [&](const engine::IndexDesc& d) {
        return text::equalsNoCase(d.name, indice.nome) ||
               (indice.primario && d.primary && d.fields == indice.campi);
    });
}

// Adds the indexes of the layout that the table lacks, each reported with its context.
bool aggiungiIndici(const std::string& percorso, engine::Session* db, TblType tipo,
                    const std::vector<engine::IndexDesc>& presenti)
{
    for (const Indice& indice : tracciato(tipo).indici) {
        if (presente(indice, presenti)) continue;
        const char* contesto = indice.primario ? "Indice Primario" : "Indice Secondario";
        if (ChkRslt(db->addIndex(percorso, DescrittoreIndice(indice)), contesto) != 0) return false;
    }
    return true;
}

bool haTuttiGliIndici(TblType tipo, const std::vector<engine::IndexDesc>& presenti)
{
    const auto& attesi = tracciato(tipo).indici;
    return std::all_of(attesi.begin(), attesi.end(), [&](const Indice& i) { return presente(i, presenti); });
}

// The default values the layout declares (the clinical entries' Colore, Link and Stato). A table
// converted from the old engine has lost them with the old engine's check file.
bool haIPredefiniti(TblType tipo, const std::vector<engine::FieldDesc>& campi)
{
    const auto& controlli = tracciato(tipo).controlli;
    return std::all_of(controlli.begin(), controlli.end(), [&](const Controllo& k) {
        return k.campo > static_cast<int>(campi.size()) ||
               campi[static_cast<std::size_t>(k.campo - 1)].defaultValue.has_value();
    });
}

// Declares them again on the closed table, its rows and indexes kept.
bool rimettiPredefiniti(const std::string& percorso, engine::Session* db, TblType tipo)
{
    std::vector<engine::FieldDesc> campi;
    if (ChkRslt(db->fieldDescriptors(percorso, &campi), percorso) != 0) return false;
    engine::RestructureDesc desc;
    for (const engine::FieldDesc& f : campi)
        desc.fields.push_back({f, f.number});
    for (const Controllo& k : tracciato(tipo).controlli) {
        auto& f = desc.fields[static_cast<std::size_t>(k.campo - 1)].desc;
        if (!f.defaultValue) f.defaultValue = std::string(k.predefinito);
    }
    return ChkRslt(db->restructure(percorso, desc), percorso) == 0;
}

// The other three tables of the archive whose registry is at `percorso`, when they are tables of the
// old engine, are converted with it, so that one box tells of the whole archive. A table that cannot
// be converted is reported when it is opened itself.
void convertiAltreTabelle(const std::string& percorso, engine::Session* db)
{
    for (const char* sotto : {"clinica", "cartelle", "contab"}) {
        const std::string p = PercorsoInSottocartella(percorso, sotto);
        if (engine::isOldTable(p)) (void)db->convertOldTable(p);
    }
}

// A folder as the user reads it next to `tabella`: in the stored form when the table's path is one.
std::string cartellaPerUtente(const std::string& cartella, const std::string& tabella)
{
    return tabella.find('\\') != std::string::npos ? path::toStored(cartella) : cartella;
}

// The fields of the converted table: the first `n` keep their own definitions and values, the others
// are added blank from the current layout.
std::vector<engine::RestructureField> campiComuni(const Tracciato& t,
                                                  const std::vector<engine::FieldDesc>& vecchi)
{
    std::vector<engine::RestructureField> campi;
    const int n = static_cast<int>(vecchi.size());
    for (const Campo& c : t.campi) {
        engine::RestructureField f;
        if (c.numero <= n) {
            f.desc = vecchi[static_cast<std::size_t>(c.numero - 1)];
            f.source = c.numero;
        } else {
            f.desc = DescrittoreCampo(c, t);
            f.source = 0;
        }
        f.desc.number = c.numero;
        campi.push_back(std::move(f));
    }
    return campi;
}

// Field `numero` takes the current layout's definition, keeping its values (converted).
void tipoCorrente(std::vector<engine::RestructureField>& campi, const Tracciato& t, int numero)
{
    auto& f = campi[static_cast<std::size_t>(numero - 1)];
    f.desc = DescrittoreCampo(t.campi[static_cast<std::size_t>(numero - 1)], t);
}

std::vector<engine::IndexDesc> indiciCorrenti(const Tracciato& t)
{
    std::vector<engine::IndexDesc> indici;
    for (const Indice& i : t.indici)
        indici.push_back(DescrittoreIndice(i));
    return indici;
}

// Walks every row of the table at `percorso` (opened exclusively) and rewrites those `correggi`
// changed. `correggi` returns false on a failure it has reported.
template <typename F> bool perOgniRiga(const std::string& percorso, engine::Session* db, F&& correggi)
{
    std::unique_ptr<engine::Cursor> cursore;
    if (!apri(percorso, db, &cursore, engine::ShareMode::Exclusive)) return false;
    engine::Record riga = cursore->makeRecord();
    if (ChkRslt(cursore->setToBegin(), percorso) != 0) return false;
    for (;;) {
        Result r = cursore->next(&riga);
        if (r == rc::EndOfTable) return true;
        if (ChkRslt(r, percorso) != 0) return false;
        bool cambiata = false;
        if (!correggi(riga, cambiata)) return false;
        if (cambiata && ChkRslt(cursore->modify(riga), percorso) != 0) return false;
    }
}

std::string testo(const engine::Record& riga, int campo)
{
    std::string s;
    (void)riga.getString(campo, &s); // a field that holds no text reads as empty
    return s;
}

// Opens the table exclusively to read its fields; nullopt on failure (reported). An empty result
// means the table already has `corrente` fields.
std::optional<std::vector<engine::FieldDesc>> campiVecchi(const std::string& percorso, engine::Session* db,
                                                          std::size_t corrente)
{
    std::unique_ptr<engine::Cursor> cursore;
    if (!apri(percorso, db, &cursore, engine::ShareMode::Exclusive)) return std::nullopt;
    std::vector<engine::FieldDesc> campi = cursore->fields();
    if (campi.size() == corrente) campi.clear();
    return campi;
}

// The common scheme: copy, restructure to `campi`, run `correzioni` on the copy, write "E" into
// `campoValuta` (0: none), and put the copy in place.
template <typename F>
bool convertiSuCopia(const std::string& percorso, engine::Session* db, const Tracciato& t,
                     std::vector<engine::RestructureField> campi, F&& correzioni, int campoValuta,
                     std::optional<int> indiceDaTogliere = std::nullopt)
{
    CopiaDiLavoro copia(db, percorso);
    if (ChkRslt(copia.crea(), percorso) != 0) return false;
    if (indiceDaTogliere)
        (void)db->deleteIndex(copia.percorso(), *indiceDaTogliere); // an old index may be missing
    engine::RestructureDesc desc;
    desc.fields = std::move(campi);
    desc.indexes = indiciCorrenti(t);
    if (ChkRslt(db->restructure(copia.percorso(), desc), percorso) != 0) return false;
    if (!correzioni(copia.percorso())) return false;
    if (campoValuta != 0 && !ScriviValutaEuro(copia.percorso(), db, campoValuta)) return false;
    return ChkRslt(copia.sostituisci(), percorso) == 0;
}

bool nessunaCorrezione(const std::string&)
{
    return true;
}

bool sessione(engine::Session* db, const std::string& percorso)
{
    if (db != nullptr) return true;
    ChkRslt(engine::fail(rc::InvalidHandle, "database non aperto"), percorso);
    return false;
}

int valutaSeEuro(int campo)
{
    return RispostaLire() ? 0 : campo;
}

// The registry of the archive whose accounting table is at `percorso`: the path without its
// "contab" folder; empty when the path has none.
std::string anagraficaDellArchivio(const std::string& percorso)
{
    const auto fine = percorso.find_last_of("\\/");
    if (fine == std::string::npos) return {};
    const auto inizio = percorso.find_last_of("\\/", fine == 0 ? 0 : fine - 1);
    const std::size_t da = inizio == std::string::npos ? 0 : inizio + 1;
    if (!text::equalsNoCase(std::string_view(percorso).substr(da, fine - da), "contab")) return {};
    return percorso.substr(0, da) + percorso.substr(fine + 1);
}

// Copies the holder's data of a registry row into fields 24 to 31 of a movement; the first failing put.
Result copiaIntestatario(const engine::Record& an, engine::Record& mov)
{
    using namespace campo;
    auto copia = [&](auto da) {
        for (std::size_t i = 0; i < da.size(); ++i)
            if (Result r = mov.putString(ContCognome + static_cast<int>(i), testo(an, da[i]))) return r;
        return Result{rc::Ok};
    };
    if (!testo(an, AnagCognomeF).empty())
        return copia(std::array<int, 8>{16, 17, 18, 19, 20, 21, AnagCFF, AnagParentela});
    return copia(std::array<int, 7>{1, 2, 4, 5, 6, 7, 11});
}

} // namespace

CopiaDiLavoro::CopiaDiLavoro(engine::Session* db, const std::string& originale)
    : db_(db), originale_(originale)
{
    static std::atomic<unsigned> contatore{0};
    fs::path cartella = db->privateFolder();
    std::error_code ec;
    if (cartella.empty() || !fs::is_directory(cartella, ec)) cartella = fs::temp_directory_path(ec);
    const std::string nome = path::toNative(originale).filename().string();
    percorso_ =
        (cartella / ("conv-" + std::to_string(::getpid()) + "-" + std::to_string(++contatore) + "-" + nome))
            .string();
}

CopiaDiLavoro::~CopiaDiLavoro()
{
    std::error_code ec;
    // A copy that cannot go stays in the private folder, where scratch files belong.
    if (creata_ && fs::exists(percorso_, ec)) (void)db_->deleteTable(percorso_);
}

engine::Result CopiaDiLavoro::crea()
{
    creata_ = true;
    return db_->copyTable(originale_, percorso_, true);
}

engine::Result CopiaDiLavoro::sostituisci()
{
    return db_->copyTable(percorso_, originale_, true);
}

void AvvisaTabelleConvertite(engine::Session* db)
{
    if (db == nullptr) return;
    const std::vector<engine::ConvertedTable> fatte = db->takeConversions();
    if (fatte.empty()) return;
    std::string testo = fatte.size() == 1
                            ? "Questa tabella era nel formato del vecchio programma ed è stata convertita:\n"
                            : "Queste tabelle erano nel formato del vecchio programma e sono state "
                              "convertite:\n";
    std::vector<std::string> cartelle;
    std::string note;
    for (const engine::ConvertedTable& t : fatte) {
        testo += t.path + "\n";
        const std::string c = cartellaPerUtente(t.backupFolder, t.path);
        if (std::find(cartelle.begin(), cartelle.end(), c) == cartelle.end()) cartelle.push_back(c);
        for (const std::string& n : t.notes)
            note += path::toNative(t.path).filename().string() + ": " + n + "\n";
    }
    testo += cartelle.size() == 1
                 ? "\nI file originali sono conservati, con gli stessi nomi, nella cartella:\n"
                 : "\nI file originali sono conservati, con gli stessi nomi, nelle cartelle:\n";
    for (const std::string& c : cartelle)
        testo += c + "\n";
    if (!note.empty()) testo += "\n" + note;
    testo.pop_back();
    box(testo, kCaptionConversione, ui::Icon::Information);
}

std::span<const int> VecchiTracciati(TblType tipo)
{
    switch (tipo) {
    case TblType::Anagrafica:
        return kVecchiAnagrafica;
    case TblType::Cartelle:
        return kVecchiCartelle;
    case TblType::Contabilita:
        return kVecchiContabilita;
    case TblType::Clinica:
        return kVecchiClinica;
    case TblType::Codici:
        return kVecchiCodici;
    }
    return {};
}

bool ScriviValutaEuro(const std::string& percorso, engine::Session* db, int campo)
{
    if (!sessione(db, percorso)) return false;
    return perOgniRiga(percorso, db, [&](engine::Record& riga, bool& cambiata) {
        if (ChkRslt(riga.putString(campo, "E"), percorso) != 0) return false;
        cambiata = true;
        return true;
    });
}

bool ConvertiAnagrafica(const std::string& percorso, engine::Session* db)
{
    if (!sessione(db, percorso)) return false;
    const Tracciato& t = tracciato(TblType::Anagrafica);
    auto vecchi = campiVecchi(percorso, db, t.campi.size());
    if (!vecchi) return false;
    if (vecchi->empty()) return true;
    auto correzioni = [db](const std::string& copia) {
        using namespace campo;
        return perOgniRiga(copia, db, [&copia](engine::Record& riga, bool& cambiata) {
            if (!testo(riga, AnagTelCell).empty()) {
                bool sms = false;
                if (ChkRslt(riga.getBool(AnagSMS, &sms), copia) != 0) return false;
                if (!sms) {
                    if (ChkRslt(riga.putBool(AnagSMS, true), copia) != 0) return false;
                    cambiata = true;
                }
            }
            std::int32_t codice = 0;
            bool vuoto = true;
            if (ChkRslt(riga.getInt(AnagCodice, &codice, &vuoto), copia) != 0) return false;
            const std::string prezziario = testo(riga, AnagPrezziario);
            if (!vuoto && codice < 0 && !prezziario.empty()) {
                if (ChkRslt(riga.putString(AnagConto, prezziario), copia) != 0) return false;
                cambiata = true;
            }
            return true;
        });
    };
    return convertiSuCopia(percorso, db, t, campiComuni(t, *vecchi), correzioni, 0);
}

bool ConvertiCartelle(const std::string& percorso, engine::Session* db)
{
    if (!sessione(db, percorso)) return false;
    const Tracciato& t = tracciato(TblType::Cartelle);
    auto vecchi = campiVecchi(percorso, db, t.campi.size());
    if (!vecchi) return false;
    if (vecchi->empty()) return true;
    return convertiSuCopia(percorso, db, t, campiComuni(t, *vecchi), nessunaCorrezione,
                           valutaSeEuro(campo::CartValuta));
}

bool ConvertiCodici(const std::string& percorso, engine::Session* db, bool valutaEuro)
{
    if (!sessione(db, percorso)) return false;
    const Tracciato& t = tracciato(TblType::Codici);
    auto vecchi = campiVecchi(percorso, db, t.campi.size());
    if (!vecchi) return false;
    if (vecchi->empty()) return !valutaEuro || ScriviValutaEuro(percorso, db, campo::CodValuta);
    return convertiSuCopia(percorso, db, t, campiComuni(t, *vecchi), nessunaCorrezione,
                           valutaEuro ? campo::CodValuta : 0);
}

bool ConvertiClinica(const std::string& percorso, engine::Session* db)
{
    if (!sessione(db, percorso)) return false;
    const Tracciato& t = tracciato(TblType::Clinica);
    auto vecchi = campiVecchi(percorso, db, t.campi.size());
    if (!vecchi) return false;
    if (vecchi->empty()) return true;
    const int n = static_cast<int>(vecchi->size());
    std::vector<engine::RestructureField> campi;
    if (n == 13) {
        // Auto (5) was not there: old fields 5 to 13 move up by one.
        campi = campiComuni(t, {});
        for (int i = 1; i <= 13; ++i) {
            const int nuovo = i <= 4 ? i : i + 1;
            auto& f = campi[static_cast<std::size_t>(nuovo - 1)];
            f.desc = (*vecchi)[static_cast<std::size_t>(i - 1)];
            f.desc.number = nuovo;
            f.source = i;
        }
    } else {
        campi = campiComuni(t, *vecchi);
    }
    // Colore, Link and Stato start at 0 in new rows, whatever the old table declared.
    for (const Controllo& k : t.controlli) {
        auto& f = campi[static_cast<std::size_t>(k.campo - 1)];
        if (!f.desc.defaultValue) f.desc.defaultValue = std::string(k.predefinito);
    }
    auto correzioni = [db, n](const std::string& copia) {
        if (n >= 20) return true;
        using namespace campo;
        return perOgniRiga(copia, db, [&copia](engine::Record& riga, bool& cambiata) {
            std::int32_t fatto = 0;
            std::int32_t giorno = 0;
            bool vuoto = true;
            if (ChkRslt(riga.getInt(CliFatto, &fatto), copia) != 0 ||
                ChkRslt(riga.getDate(CliData, &giorno, &vuoto), copia) != 0)
                return false;
            if (fatto == 1 && !vuoto) {
                if (ChkRslt(riga.putDate(CliDataFatto, giorno), copia) != 0) return false;
                cambiata = true;
            }
            return true;
        });
    };
    if (!convertiSuCopia(percorso, db, t, std::move(campi), correzioni, valutaSeEuro(campo::CliValuta)))
        return false;
    // The old engine's validity-check file has no use once the table is converted.
    const fs::path nativo = path::toNative(percorso);
    if (nativo.has_extension()) {
        std::error_code ec;
        fs::remove(fs::path(nativo).replace_extension(".val"), ec);
    }
    return true;
}

bool ConvertiContabilita(const std::string& percorso, engine::Session* db)
{
    if (!sessione(db, percorso)) return false;
    const Tracciato& t = tracciato(TblType::Contabilita);
    auto vecchi = campiVecchi(percorso, db, t.campi.size());
    if (!vecchi) return false;
    if (vecchi->empty()) return true;
    const int n = static_cast<int>(vecchi->size());
    std::vector<engine::RestructureField> campi;
    std::optional<int> indiceDaTogliere;
    if (n == 10) {
        // Field 3 becomes Auto, numbered afresh; field 10 keeps its definition but not its values.
        indiceDaTogliere = 6;
        campi = campiComuni(t, *vecchi);
        campi[2].desc = DescrittoreCampo(t.campi[2], t);
        campi[2].source = 0;
        campi[9].source = 0;
    } else {
        campi = campiComuni(t, *vecchi);
        if (n == 11) tipoCorrente(campi, t, campo::ContNumero);
    }
    tipoCorrente(campi, t, campo::ContImporto);

    auto correzioni = [db, n, &percorso](const std::string& copia) {
        if (n >= 31) return true;
        using namespace campo;
        // The archive's registry, for the holders' data. It is only read, so it may be open elsewhere
        // in this process; without it the movements that need it stay as they are.
        std::unique_ptr<engine::Cursor> anagrafica;
        const std::string percorsoAn = anagraficaDellArchivio(percorso);
        if (!percorsoAn.empty() &&
            ChkRslt(db->openTable(percorsoAn, &anagrafica, std::string_view{}, engine::OpenMode::ReadOnly),
                    percorsoAn) == 0) {
            if (ChkRslt(anagrafica->switchIndex(kIndiceCodiceCliente), "Secondary index") != 0)
                anagrafica.reset();
        } else {
            anagrafica.reset();
        }
        std::optional<engine::Record> chiave, rigaAn;
        if (anagrafica) {
            chiave = anagrafica->makeRecord();
            rigaAn = anagrafica->makeRecord();
        }
        return perOgniRiga(copia, db, [&](engine::Record& mov, bool& cambiata) {
            // A value that does not read or write stops the conversion (reported): the table stays
            // as it was.
            auto ok = [&copia](Result r) { return ChkRslt(r, copia) == 0; };
            std::int32_t tipo = 0;
            bool tipoVuoto = true;
            if (!ok(mov.getInt(ContTipo, &tipo, &tipoVuoto))) return false;
            if (tipoVuoto) return true;
            switch (tipo) {
            case 5:
                if (!ok(mov.putInt(ContCassaBanca, 0)) || !ok(mov.putInt(ContBancaGiro, 1))) return false;
                cambiata = true;
                break;
            case 1:
            case 7:
            case 9: {
                std::int32_t codice = 0;
                bool codiceVuoto = true;
                if (!ok(mov.getInt(1, &codice, &codiceVuoto))) return false;
                if (!anagrafica || codiceVuoto) break;
                chiave->clear();
                if (!ok(chiave->putInt(AnagCodice, codice))) return false;
                if (anagrafica->setToKey(engine::KeySearch::Exact, 1, *chiave) != rc::Ok ||
                    anagrafica->next(&*rigaAn) != rc::Ok)
                    break;
                if (!ok(copiaIntestatario(*rigaAn, mov))) return false;
                if (tipo == 1) {
                    if (!ok(mov.putBool(ContPagato, true))) return false;
                } else {
                    double tasse = 0;
                    bool tasseVuote = true;
                    if (!ok(mov.getDouble(ContImportoTasse, &tasse, &tasseVuote))) return false;
                    if (!ok(tasseVuote ? mov.putBlank(ContImportoRA) : mov.putDouble(ContImportoRA, tasse)) ||
                        !ok(mov.putBlank(ContImportoTasse)))
                        return false;
                }
                cambiata = true;
                break;
            }
            case 0:
                if (!ok(mov.putString(ContConto, "R1"))) return false;
                cambiata = true;
                break;
            case 3:
            case 4:
            case 8:
                if (!ok(mov.putString(ContConto, "C12"))) return false;
                cambiata = true;
                break;
            default:
                break;
            }
            return true;
        });
    };
    return convertiSuCopia(percorso, db, t, std::move(campi), correzioni, valutaSeEuro(campo::ContValuta),
                           indiceDaTogliere);
}

bool restructure(const std::string& percorso, engine::Session* db)
{
    std::error_code ec;
    if (!fs::exists(path::toNative(percorso), ec)) return true;
    if (!sessione(db, percorso)) return false;
    return ChkRslt(db->pack(percorso), percorso) == 0;
}

bool openCursor(const std::string& percorso, engine::Session* db, std::unique_ptr<engine::Cursor>* cursore,
                TblType tipo)
{
    if (cursore == nullptr) return false;
    cursore->reset();
    if (!sessione(db, percorso)) return false;
    // A table of the old engine is converted by the open; the user hears of it before anything else.
    const bool aperto = apri(percorso, db, cursore);
    if (aperto && tipo == TblType::Anagrafica) convertiAltreTabelle(percorso, db);
    AvvisaTabelleConvertite(db);
    if (!aperto) return false;
    if (VecchiTracciati(tipo).empty()) return true; // a table of no kind of ours: opened as it is
    const int n = (*cursore)->properties().fieldCount;
    const std::vector<engine::IndexDesc> indici = (*cursore)->indexes();
    const int corrente = static_cast<int>(tracciato(tipo).campi.size());

    // The current layout: reopen at once, or after adding the indexes and default values it lacks.
    auto completaIndici = [&]() {
        const bool indiciCompleti = haTuttiGliIndici(tipo, indici);
        const bool predefinitiCompleti = haIPredefiniti(tipo, (*cursore)->fields());
        if (indiciCompleti && predefinitiCompleti) return true;
        chiudi(cursore);
        return (predefinitiCompleti || rimettiPredefiniti(percorso, db, tipo)) &&
               (indiciCompleti || aggiungiIndici(percorso, db, tipo, indici)) && apri(percorso, db, cursore);
    };
    auto rifiuta = [&](const char* testoBox) {
        chiudi(cursore);
        box(testoBox, percorso, ui::Icon::Error);
        return false;
    };
    // Converts with `converti` (the table closed meanwhile) and reopens.
    auto converti = [&](auto&& convertitore) {
        chiudi(cursore);
        return convertitore() && apri(percorso, db, cursore);
    };

    switch (tipo) {
    case TblType::Anagrafica:
        if (contiene(kVecchiAnagrafica, n)) {
            if (box("Dati in formato non compatibile\nConvertire nel nuovo formato?", percorso,
                    ui::Icon::Question, ui::Buttons::OkCancel, true) != ui::Answer::Ok) {
                chiudi(cursore);
                return false;
            }
            chiudi(cursore);
            if (!EseguiDialConv(percorso)) return false;
            return converti([&] { return ConvertiAnagrafica(percorso, db); });
        }
        if (n != corrente)
            return rifiuta(
                "Si sta tentando di aprire un file database\nnon relativo alle anagrafiche dei pazienti");
        return completaIndici();
    case TblType::Cartelle:
        if (contiene(kVecchiCartelle, n)) return converti([&] { return ConvertiCartelle(percorso, db); });
        if (n != corrente) return rifiuta("File cartelle errato");
        return completaIndici();
    case TblType::Contabilita:
        if (contiene(kVecchiContabilita, n))
            return converti([&] { return ConvertiContabilita(percorso, db); });
        if (n != corrente) return rifiuta("File cotabilita errato");
        return completaIndici();
    case TblType::Clinica:
        if (contiene(kVecchiClinica, n)) return converti([&] { return ConvertiClinica(percorso, db); });
        if (n != corrente) return rifiuta("File clinica errato");
        return completaIndici();
    case TblType::Codici:
        if (contiene(kVecchiCodici, n)) {
            chiudi(cursore);
            if (!EseguiDialConv(percorso)) return false;
            if (!ConvertiCodici(percorso, db, !RispostaLire())) {
                box("Errore di conversione nei codici", "", ui::Icon::Error);
                return false;
            }
            return apri(percorso, db, cursore);
        }
        if (n != corrente) return rifiuta("File prestazioni errato");
        return completaIndici();
    }
    return true;
}

} // namespace clinora::dbkit
