// Deleting at the size of a practice of many years, through the functions the windows call, against the
// least plain SQLite code doing the same writes on the same files (one transaction over the files, as the
// engine's): a period of the appointment book in 12 agendas (a month and a year), a patient and one of
// his folders with 500 and 5,000 chart entries and as many movements (in an archive of 1,000 other
// patients), and the copy of a day onto another with "sostituisci" (25 appointments replaced).
// Each round starts from a fresh copy of generated tables (the copy is not timed); the two sides run in
// turn, in alternating order, and the summary gives the median round of each, the median of the rounds'
// ratios with their range, and the time per row deleted at each size (a delete linear in its rows keeps
// it). Figures are reported, never judged.
//
//   bench_deletes [--data=FOLDER] [--rounds=N] [Google Benchmark flags]
//
// FOLDER defaults to "bench-data/deletes" beside the program's folder; the generated tables are kept
// there and reused.
#include "agenda/AgendaIni.h"
#include "agenda/FileDBAg.h"
#include "agenda/Globali.h"
#include "agenda/TabellaAgenda.h"
#include "bench/ArchiveData.h"
#include "bench/Rounds.h"
#include "bench/Support.h"
#include "core/FileDB.h"
#include "core/Globali.h"
#include "dbkit/Data.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Ui.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>

namespace fs = std::filesystem;
using namespace clinora;
using namespace clinora::bench;

namespace {

constexpr int kAgende = 12;
constexpr int kPosti = 25;      // appointments a day, Monday to Saturday
constexpr int kIntervallo = 20; // minutes of a slot
constexpr int kInizio = 8 * 60; // the first slot, minutes
constexpr int kAnno = 2024;
constexpr short kCodice = 1'001; // the patient deleted
constexpr int kCopie = 40;       // day copies timed in one round
constexpr const char* kStamp = "deletes 2";

[[noreturn]] void muori(const std::string& cosa)
{
    dieWithEngineError("bench_deletes", cosa);
}

// The book's question before a period is deleted is answered yes.
class Conferma final : public ui::Ui
{
public:
    ui::Answer messageBox(const ui::Box& box) override
    {
        return box.buttons == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::Ok;
    }
};

struct Stato
{
    fs::path data;
    int giri = 7;
    std::unique_ptr<engine::Session> sessione;
    engine::Session* db = nullptr;
    fs::path agende, lavoro;       // the generated book, and the copy a round works on
    std::vector<fs::path> archivi; // the generated archives, one per size
    std::vector<int> voci;         // chart entries (and movements) of the patient, per size
    std::int64_t righeAnno = 0, righeMese = 0;
};
Stato* S = nullptr;

std::string nomeAgenda(int k)
{
    return "Poltrona" + std::to_string(k + 1);
}

bool pronto(const fs::path& cartella, const std::string& atteso)
{
    std::string letto;
    if (std::ifstream in(cartella / "stamp.txt"); in) std::getline(in, letto);
    return letto == atteso;
}

// A copy of `da` in a work folder of its own: a path is never used twice, so that no table of an earlier
// round is still known under it. The previous work folder goes.
void copiaCartella(const fs::path& da)
{
    static int n = 0;
    std::error_code ec;
    if (!S->lavoro.empty()) fs::remove_all(S->lavoro, ec);
    S->lavoro = fs::absolute(S->data / "lavoro" / std::to_string(++n));
    fs::create_directories(S->lavoro.parent_path());
    fs::copy(da, S->lavoro, fs::copy_options::recursive);
}

// ---- Generated data ----

void generaAgende()
{
    S->agende = fs::absolute(S->data / "agende");
    if (pronto(S->agende, kStamp)) return;
    std::cerr << "bench_deletes: generating " << kAgende << " agendas of one year...\n";
    std::error_code ec;
    fs::remove_all(S->agende, ec);
    fs::create_directories(S->agende / "agenda");
    std::string ini = "[Gruppi]\nPrimo=\n[Primo]\n";
    for (int k = 0; k < kAgende; ++k)
        ini += nomeAgenda(k) + "=" + nomeAgenda(k) + ".db\n";
    std::ofstream(S->agende / "agenda.ini") << ini << "[Orari Primo]\nIntervallo=20\n";
    for (int k = 0; k < kAgende; ++k) {
        const std::string p = (S->agende / "agenda" / (nomeAgenda(k) + ".db")).string();
        if (!agenda::CreaTabellaAgenda(p, S->db)) muori("creating " + p);
        std::unique_ptr<engine::Cursor> c;
        if (S->db->openTable(p, &c)) muori("opening " + p);
        engine::Transaction t(*S->db, {c.get()});
        engine::Record r = c->makeRecord();
        int n = 0;
        namespace cf = agenda::campoAgenda;
        for (dbkit::TData g = dbkit::TData::fromDayMonthYear(1, 1, kAnno);
             g <= dbkit::TData::fromDayMonthYear(31, 12, kAnno); g += 1) {
            if (g.weekDay() == 7) continue;
            for (int s = 0; s < kPosti; ++s, ++n)
                if (c->init(&r) || r.putDate(cf::Data, g.toEngineDate()) ||
                    r.putInt(cf::Ora, (kInizio + s * kIntervallo) * 60000) ||
                    r.putString(cf::Appunt, "Paziente " + std::to_string(n % 5000)) ||
                    r.putInt(cf::Tempo, 0) ||
                    (n % 5 == 0 && r.putBytes(cf::Note, std::string("Richiamo igiene\0", 16))) ||
                    r.putString(cf::Badge, std::to_string(100000 + n % 5000)) || c->append(r))
                    muori("appointment");
        }
        if (t.commit()) muori("commit");
    }
    std::ofstream(S->agende / "stamp.txt") << kStamp << "\n";
}

// An archive of kCodice - 1 patients (one folder, 20 chart entries, 5 movements each) and patient
// kCodice with `voci` chart entries and as many movements in his folder 0.
fs::path generaArchivio(int voci)
{
    const fs::path cartella = fs::absolute(S->data / ("archivio-" + std::to_string(voci)));
    const fs::path registro = cartella / "dati" / "ROSSI.db";
    const std::string atteso = std::string(kStamp) + " " + std::to_string(voci);
    if (pronto(cartella, atteso)) return registro;
    std::cerr << "bench_deletes: generating an archive with a patient of " << voci << " entries...\n";
    std::error_code ec;
    fs::remove_all(cartella, ec);
    fs::create_directories(cartella / "dati");
    // Patient kCodice is the generator's row kCodice - 1: codes count from 1.
    writeArchive(*S->db, registro.string(), 0, kCodice, RegistryGenerator{},
                 {20, 5, std::int64_t{kCodice} - 1, voci});
    std::ofstream(cartella / "stamp.txt") << atteso << "\n";
    return registro;
}

// The archive of size `k` copied to the work folder; the copy's registry path.
std::string copiaArchivio(std::size_t k)
{
    const fs::path da = S->archivi[k].parent_path().parent_path();
    copiaCartella(da);
    return (S->lavoro / "dati" / "ROSSI.db").string();
}

// ---- Plain SQLite ----

struct Grezzo
{
    sqlite3* db = nullptr;
    explicit Grezzo(const fs::path& principale)
    {
        if (sqlite3_open_v2(principale.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            muori(std::string("sqlite3_open: ") + sqlite3_errmsg(db));
        sqlite3_create_collation(db, "CLXNOCASE", SQLITE_UTF8, nullptr, compareNoCase);
    }
    ~Grezzo() { sqlite3_close_v2(db); }
    Grezzo(const Grezzo&) = delete;
    Grezzo& operator=(const Grezzo&) = delete;
    void esegui(const std::string& sql)
    {
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            muori(sql + ": " + sqlite3_errmsg(db));
    }
    void allega(const fs::path& file, const std::string& nome)
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, ("ATTACH ?1 AS " + nome).c_str(), -1, &s, nullptr);
        sqlite3_bind_text(s, 1, file.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(s) != SQLITE_DONE) muori(std::string("attach: ") + sqlite3_errmsg(db));
        sqlite3_finalize(s);
    }
};

// ---- The works ----

struct Lavoro
{
    std::string cosa;
    std::int64_t righe = 0;                      // rows deleted (or replaced)
    std::function<void()> preparaMotore, motore; // set-up (not timed) and the timed work
    std::function<void()> preparaSqlite, sqlite;
    double obiettivo = 2;
};

std::vector<Lavoro> lavori;
std::unique_ptr<agenda::TFileDBAg> libro;
std::unique_ptr<core::TFileDB> archivio;
std::unique_ptr<Grezzo> grezzo;

void apriLibro()
{
    libro.reset();
    copiaCartella(S->agende);
    agenda::AzzeraCartelleAgende(S->lavoro.string());
    libro = std::make_unique<agenda::TFileDBAg>(&S->db);
    agenda::ImpostaSezioniGruppo("Primo");
    libro->ApriGruppo("Primo");
    if (libro->Aperte.size() != kAgende) muori("opening the book");
    libro->Intervallo = kIntervallo;
}

void chiudiTutto()
{
    libro.reset();
    archivio.reset();
    grezzo.reset();
}

dbkit::TData giorno(int g, int m)
{
    return dbkit::TData::fromDayMonthYear(g, m, kAnno);
}

void aggiungiPeriodo(const std::string& cosa, dbkit::TData da, dbkit::TData a, std::int64_t righe)
{
    Lavoro l;
    l.cosa = cosa;
    l.righe = righe;
    l.preparaMotore = [] {
        chiudiTutto();
        apriLibro();
    };
    l.motore = [da, a] {
        if (!libro->CancellaPeriodo(da, a)) muori("CancellaPeriodo");
    };
    l.preparaSqlite = [] {
        chiudiTutto();
        copiaCartella(S->agende);
    };
    l.sqlite = [da, a] {
        // As many files in one transaction as one connection attaches, as the engine does.
        const int perVolta = engine::Session::maxTablesPerTransaction();
        for (int inizio = 0; inizio < kAgende; inizio += perVolta) {
            Grezzo g(S->lavoro / "agenda" / (nomeAgenda(inizio) + ".db"));
            std::vector<std::string> schemi = {"main"};
            for (int k = inizio + 1; k < std::min(kAgende, inizio + perVolta); ++k) {
                schemi.push_back("a" + std::to_string(k));
                g.allega(S->lavoro / "agenda" / (nomeAgenda(k) + ".db"), schemi.back());
            }
            g.esegui("BEGIN IMMEDIATE");
            for (const std::string& s : schemi)
                g.esegui("DELETE FROM " + s + ".data WHERE DATA BETWEEN " +
                         std::to_string(da.toEngineDate()) + " AND " + std::to_string(a.toEngineDate()));
            g.esegui("COMMIT");
        }
    };
    lavori.push_back(std::move(l));
}

void aggiungiPaziente(std::size_t k, bool soloCartella)
{
    const int voci = S->voci[k];
    Lavoro l;
    l.cosa = std::string(soloCartella ? "delete a folder, " : "delete a patient, ") + std::to_string(voci) +
             " entries + " + std::to_string(voci) + " movements";
    l.righe = 2 * std::int64_t(voci) + 1 + (soloCartella ? 0 : 1);
    l.preparaMotore = [k] {
        chiudiTutto();
        const std::string p = copiaArchivio(k);
        archivio = std::make_unique<core::TFileDB>(&S->db);
        if (!archivio->AggiungiFileDB(p)) muori("opening the archive");
    };
    l.motore = [soloCartella] {
        if (!(soloCartella ? archivio->CancellaCartella(0, kCodice, 0)
                           : archivio->CancellaPaziente(0, kCodice)))
            muori("the delete");
    };
    l.preparaSqlite = [k] {
        chiudiTutto();
        const std::string p = copiaArchivio(k);
        grezzo = std::make_unique<Grezzo>(p);
        grezzo->allega(core::PercorsoTabella(p, dbkit::TblType::Clinica), "clinica");
        grezzo->allega(core::PercorsoTabella(p, dbkit::TblType::Cartelle), "cartelle");
        grezzo->allega(core::PercorsoTabella(p, dbkit::TblType::Contabilita), "contab");
    };
    l.sqlite = [soloCartella] {
        const std::string codice = std::to_string(kCodice);
        const std::string dove =
            " WHERE \"Codice Cliente\" = " + codice + (soloCartella ? " AND \"Numero Cartella\" = 0" : "");
        grezzo->esegui("BEGIN IMMEDIATE");
        if (!soloCartella) grezzo->esegui("DELETE FROM main.data WHERE \"Codice Cliente\" = " + codice);
        for (const char* s : {"clinica", "cartelle", "contab"})
            grezzo->esegui(std::string("DELETE FROM ") + s + ".data" + dove);
        grezzo->esegui("COMMIT");
    };
    lavori.push_back(std::move(l));
}

void aggiungiCopia()
{
    const dbkit::TData da = giorno(4, 3), a = giorno(5, 3); // a Monday onto the Tuesday
    Lavoro l;
    l.cosa = "copy a day, sostituisci (x" + std::to_string(kCopie) + ")";
    l.righe = std::int64_t(kPosti) * kCopie;
    l.preparaMotore = [] {
        chiudiTutto();
        apriLibro();
    };
    l.motore = [da, a] {
        for (int i = 0; i < kCopie; ++i)
            if (!libro->CopiaGiorno(da.text(), a.text(), 0, 0, true).Eseguita) muori("CopiaGiorno");
    };
    l.preparaSqlite = [] {
        chiudiTutto();
        copiaCartella(S->agende);
        grezzo = std::make_unique<Grezzo>(S->lavoro / "agenda" / (nomeAgenda(0) + ".db"));
    };
    l.sqlite = [da, a] {
        sqlite3* db = grezzo->db;
        sqlite3_stmt *leggi = nullptr, *cancella = nullptr, *scrivi = nullptr;
        sqlite3_prepare_v2(
            db,
            "SELECT ORA, APPUNT, COLORE, TEMPO, NOTE, Badge, Stato FROM data WHERE DATA = ?1 ORDER BY ORA",
            -1, &leggi, nullptr);
        sqlite3_prepare_v2(db, "DELETE FROM data WHERE DATA = ?1", -1, &cancella, nullptr);
        sqlite3_prepare_v2(db,
                           "INSERT INTO data(DATA, ORA, APPUNT, COLORE, TEMPO, NOTE, Badge, Stato) "
                           "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                           -1, &scrivi, nullptr);
        if (!leggi || !cancella || !scrivi) muori(std::string("prepare: ") + sqlite3_errmsg(db));
        for (int i = 0; i < kCopie; ++i) {
            // The source day read first, then the target emptied and filled, in one transaction.
            struct Riga
            {
                sqlite3_int64 ora, colore, tempo;
                std::string testo, nota, badge, stato;
                bool conNota;
            };
            std::vector<Riga> righe;
            grezzo->esegui("BEGIN IMMEDIATE");
            sqlite3_bind_int64(leggi, 1, da.toEngineDate());
            while (sqlite3_step(leggi) == SQLITE_ROW) {
                auto t = [&](int c) {
                    const auto* p = static_cast<const char*>(sqlite3_column_blob(leggi, c));
                    return std::string(p ? p : "", std::size_t(sqlite3_column_bytes(leggi, c)));
                };
                righe.push_back({sqlite3_column_int64(leggi, 0), sqlite3_column_int64(leggi, 2),
                                 sqlite3_column_int64(leggi, 3), t(1), t(4), t(5), t(6),
                                 sqlite3_column_type(leggi, 4) != SQLITE_NULL});
            }
            sqlite3_reset(leggi);
            sqlite3_bind_int64(cancella, 1, a.toEngineDate());
            if (sqlite3_step(cancella) != SQLITE_DONE) muori("delete");
            sqlite3_reset(cancella);
            for (const Riga& r : righe) {
                sqlite3_bind_int64(scrivi, 1, a.toEngineDate());
                sqlite3_bind_int64(scrivi, 2, r.ora);
                sqlite3_bind_text(scrivi, 3, r.testo.data(), int(r.testo.size()), SQLITE_STATIC);
                sqlite3_bind_int64(scrivi, 4, r.colore);
                sqlite3_bind_int64(scrivi, 5, r.tempo);
                if (r.conNota)
                    sqlite3_bind_blob(scrivi, 6, r.nota.data(), int(r.nota.size()), SQLITE_STATIC);
                else
                    sqlite3_bind_null(scrivi, 6);
                sqlite3_bind_text(scrivi, 7, r.badge.data(), int(r.badge.size()), SQLITE_STATIC);
                sqlite3_bind_text(scrivi, 8, r.stato.data(), int(r.stato.size()), SQLITE_STATIC);
                if (sqlite3_step(scrivi) != SQLITE_DONE) muori(std::string("insert: ") + sqlite3_errmsg(db));
                sqlite3_reset(scrivi);
            }
            grezzo->esegui("COMMIT");
        }
        for (sqlite3_stmt* s : {leggi, cancella, scrivi})
            sqlite3_finalize(s);
    };
    l.obiettivo = 0; // no goal of its own
    lavori.push_back(std::move(l));
}

void esegui(benchmark::State& state, std::size_t w, bool motore)
{
    Lavoro& l = lavori[w];
    for (auto _ : state) {
        state.PauseTiming();
        (motore ? l.preparaMotore : l.preparaSqlite)();
        state.ResumeTiming();
        (motore ? l.motore : l.sqlite)();
    }
    state.counters["rows"] = static_cast<double>(l.righe);
}

} // namespace

int main(int argc, char** argv)
{
    Stato stato;
    S = &stato;
    stato.data = dataFolder(argc, argv, programFolder().parent_path() / "bench-data" / "deletes");
    stato.giri = takeRoundsFlag(argc, argv, stato.giri);
    benchmark::Initialize(&argc, argv);
    std::error_code vecchi;
    fs::remove_all(stato.data / "lavoro", vecchi); // left by a run that was stopped
    Conferma conferma;
    ui::install(&conferma);
    stato.sessione = startBenchSession("bench_deletes", stato.data);
    stato.db = stato.sessione.get();
    core::IniziaVariabiliGlobali();
    generaAgende();
    for (int voci : {500, 5'000}) {
        stato.voci.push_back(voci);
        stato.archivi.push_back(generaArchivio(voci));
    }
    // The rows of the periods, as the tables hold them.
    apriLibro();
    for (auto [fine, righe] :
         {std::pair{giorno(31, 1), &stato.righeMese}, std::pair{giorno(31, 12), &stato.righeAnno}}) {
        for (std::size_t i = 0; i < libro->Aperte.size(); ++i) {
            std::unique_ptr<engine::Cursor> c;
            if (libro->Aperte[i]->Cursore->clone(&c)) muori("clone");
            engine::Record lo = c->makeRecord(), hi = c->makeRecord();
            std::int64_t n = 0;
            if (lo.putDate(1, giorno(1, 1).toEngineDate()) || hi.putDate(1, fine.toEngineDate()) ||
                c->setRange(&lo, 1, true, &hi, 1, true) || c->recordCount(&n))
                muori("count");
            *righe += n;
        }
    }
    chiudiTutto();

    aggiungiPeriodo("delete a month in 12 agendas", giorno(1, 1), giorno(31, 1), stato.righeMese);
    aggiungiPeriodo("delete a year in 12 agendas", giorno(1, 1), giorno(31, 12), stato.righeAnno);
    for (std::size_t k = 0; k < stato.voci.size(); ++k)
        aggiungiPaziente(k, false);
    for (std::size_t k = 0; k < stato.voci.size(); ++k)
        aggiungiPaziente(k, true);
    aggiungiCopia();

    for (std::size_t w = 0; w < lavori.size(); ++w)
        registerRounds(lavori[w].cosa, stato.giri,
                       [w](benchmark::State& s, bool motore) { esegui(s, w, motore); });
    Collector raccolta;
    benchmark::RunSpecifiedBenchmarks(&raccolta);
    chiudiTutto();

    std::printf("\nSummary: median of %d alternating rounds, each on a fresh copy of the tables\n",
                stato.giri);
    std::printf("  %-52s %9s %11s %10s %7s %13s %11s %5s\n", "work", "rows", "clinora ms", "sqlite ms",
                "ratio", "rounds", "us per row", "goal");
    for (const Lavoro& l : lavori) {
        const auto f = roundFigures(raccolta, l.cosa, stato.giri);
        if (!f) {
            std::printf("  %-52s not run\n", l.cosa.c_str());
            continue;
        }
        const double r = f->ratio;
        std::printf("  %-52s %9lld %11.2f %10.2f %7.2f %6.2f-%-6.2f %11.3f %5s %s\n", l.cosa.c_str(),
                    static_cast<long long>(l.righe), f->engine * 1e3, f->sqlite * 1e3, r, f->low, f->high,
                    f->engine * 1e6 / static_cast<double>(l.righe), l.obiettivo > 0 ? "<= 2" : "-",
                    l.obiettivo > 0 ? (r <= l.obiettivo ? "within goal" : "OVER GOAL") : "");
    }
    stato.sessione.reset();
    std::error_code ec;
    fs::remove_all(stato.data / "lavoro", ec);
    ui::install(nullptr);
    engine::Engine::close();
    benchmark::Shutdown();
    return 0;
}
