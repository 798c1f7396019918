// The surname-prefix search of the patient search dialog over 100,000 patients in 3 archives: the
// time to the first 50 hits through the core library (index search, archive after archive), against
// the best plain SQLite code giving the same 50 rows from the same table files. The archives are
// generated once into a cache folder and reused.
//
//   bench_core [--data=FOLDER] [--rows=N] [Google Benchmark flags]
//
// FOLDER defaults to "bench-data/core" beside the program's folder. Figures are reported, never judged:
// the summary at the end shows the ratio and the absolute time beside their goals.
#include "bench/RegistryData.h"
#include "core/FileDB.h"
#include "core/Ricerca.h"
#include "platform/engine/Engine.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace clinora;
namespace rc = engine::rc;

namespace {

constexpr int kArchivi = 3;
constexpr int kPrimi = 50;
constexpr const char* kStamp = "core-search 1";

struct Stato
{
    fs::path data;
    std::int64_t righe = 100'000;
    std::unique_ptr<engine::Session> sessione;
    engine::Session* db = nullptr;
    std::unique_ptr<core::TFileDB> fileDB;
    std::unique_ptr<core::TRicerca> ricerca; // held from search to search, as the search dialog does
    std::vector<std::string> percorsi;
    std::string prefisso;
    double msCore = 0, msSqlite = 0;
};
Stato* S = nullptr;

[[noreturn]] void muori(const std::string& cosa)
{
    std::cerr << "bench_core: " << cosa << " (" << engine::lastError().code << " " << engine::lastError().text
              << ")\n";
    std::exit(2);
}

fs::path cartellaProgramma()
{
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return fs::current_path();
    buf[n] = 0;
    return fs::path(buf).parent_path();
}

void generaArchivi()
{
    const fs::path stamp = S->data / "stamp.txt";
    std::string letto;
    if (std::ifstream in(stamp); in) std::getline(in, letto);
    const std::string atteso = std::string(kStamp) + " " + std::to_string(S->righe);
    bool pronti = letto == atteso;
    for (const auto& p : S->percorsi)
        pronti = pronti && fs::exists(p);
    if (pronti) return;
    std::cerr << "bench_core: generating " << S->righe << " patients in " << kArchivi << " archives...\n";
    bench::RegistryGenerator gen;
    std::vector<engine::Value> valori;
    for (int k = 0; k < kArchivi; ++k) {
        const std::string& p = S->percorsi[static_cast<std::size_t>(k)];
        for (const char* sotto : {"", "clinica", "cartelle", "contab"}) {
            std::error_code ec;
            fs::remove(fs::path(p).parent_path() / sotto / fs::path(p).filename(), ec);
        }
        if (!core::CreaFileDB(p, S->db)) muori("creating " + p);
        std::unique_ptr<engine::Cursor> c;
        if (S->db->openTable(p, &c)) muori("opening " + p);
        engine::Transaction t(*S->db, {c.get()});
        engine::Record r = c->makeRecord();
        const std::int64_t da = S->righe * k / kArchivi, a = S->righe * (k + 1) / kArchivi;
        for (std::int64_t i = da; i < a; ++i) {
            gen.row(i, &valori);
            if (c->init(&r)) muori("init");
            for (std::size_t f = 0; f < valori.size() && f < static_cast<std::size_t>(r.fieldCount()); ++f)
                (void)r.put(static_cast<int>(f + 1), valori[f]); // a value the layout refuses stays blank
            if (r.putInt(3, (i - da) % 32000 + 1) || c->append(r)) muori("append");
        }
        if (t.commit()) muori("commit");
    }
    std::ofstream(stamp) << atteso << "\n";
}

// The core library: the dialog's loop over the archives, stopping at the 50th hit.
int primiCore()
{
    core::TRicerca& ricerca = *S->ricerca;
    core::TRicercaStruct rs;
    int trovati = 0;
    for (short n = 0; n < kArchivi && trovati < kPrimi; ++n) {
        rs.clear();
        rs.Cognome = S->prefisso;
        // No row is asked for after the 50th hit, as the plain SQLite code reads none.
        for (bool ok = ricerca.StartRicerca(n, rs, 0); ok && ++trovati < kPrimi;)
            ok = ricerca.ContinuaRicerca(n, rs, 0);
    }
    return trovati;
}

// Plain SQLite on the same files: the primary key's order from the prefix, checked in C.
struct Raw
{
    std::vector<sqlite3*> db;
    std::vector<sqlite3_stmt*> st;
    Raw()
    {
        for (const auto& p : S->percorsi) {
            sqlite3* h = nullptr;
            if (sqlite3_open_v2(p.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) muori("sqlite " + p);
            sqlite3_stmt* s = nullptr;
            const char* q = "SELECT \"Cognome\", \"Nome\", \"CF\", \"Codice Cliente\" FROM \"data\" "
                            "WHERE \"Cognome\" >= ?1 ORDER BY \"Cognome\", \"Nome\", \"Codice Cliente\" LIMIT ?2";
            if (sqlite3_prepare_v3(h, q, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
                muori(std::string("prepare: ") + sqlite3_errmsg(h));
            db.push_back(h);
            st.push_back(s);
        }
    }
    ~Raw()
    {
        for (auto* s : st)
            sqlite3_finalize(s);
        for (auto* h : db)
            sqlite3_close(h);
    }
    int primi()
    {
        int trovati = 0;
        for (sqlite3_stmt* s : st) {
            if (trovati >= kPrimi) break;
            sqlite3_reset(s);
            sqlite3_bind_text(s, 1, S->prefisso.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(s, 2, kPrimi - trovati);
            while (sqlite3_step(s) == SQLITE_ROW) {
                const char* c = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                if (!c || std::strncmp(c, S->prefisso.c_str(), S->prefisso.size()) != 0) break;
                // What a hit shows: name and tax code beside the surname, and the patient's code.
                benchmark::DoNotOptimize(sqlite3_column_text(s, 1));
                benchmark::DoNotOptimize(sqlite3_column_text(s, 2));
                benchmark::DoNotOptimize(sqlite3_column_int(s, 3));
                ++trovati;
            }
        }
        return trovati;
    }
};

void BM_CorePrimi50(benchmark::State& state)
{
    int n = 0;
    for (auto _ : state)
        n = primiCore();
    state.counters["hits"] = n;
}

void BM_SqlitePrimi50(benchmark::State& state)
{
    Raw raw;
    int n = 0;
    for (auto _ : state)
        n = raw.primi();
    state.counters["hits"] = n;
}

// Mean milliseconds of `f` over a few hundred runs.
template <class F> double misura(F&& f)
{
    const int volte = 200;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < volte; ++i)
        benchmark::DoNotOptimize(f());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / volte;
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    Stato stato;
    S = &stato;
    stato.data = cartellaProgramma().parent_path() / "bench-data" / "core";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--data=", 0) == 0) stato.data = a.substr(7);
        else if (a.rfind("--rows=", 0) == 0) stato.righe = std::stoll(a.substr(7));
    }
    benchmark::Initialize(&argc, argv);
    std::error_code ec;
    fs::create_directories(stato.data / "dati", ec);
    fs::create_directories(stato.data / "private", ec);
    if (engine::Engine::open()) muori("engine");
    engine::SessionOptions o;
    o.lockFolder = o.privateFolder = stato.data / "private";
    o.user = "bench";
    engine::Result r = rc::Ok;
    stato.sessione = engine::Session::start(o, &r);
    if (!stato.sessione || stato.sessione->openDatabase()) muori("session");
    stato.db = stato.sessione.get();
    for (int k = 0; k < kArchivi; ++k)
        stato.percorsi.push_back(fs::absolute(stato.data / "dati" / ("ARCH" + std::to_string(k + 1) + ".db")).string());
    generaArchivi();
    stato.fileDB = std::make_unique<core::TFileDB>(&stato.db);
    for (const auto& p : stato.percorsi)
        if (!stato.fileDB->AggiungiFileDB(p)) muori("opening archive " + p);
    stato.ricerca = std::make_unique<core::TRicerca>(*stato.fileDB);
    // A surname from the middle of the list, cut to its first three letters: the user's typing.
    const auto cognomi = bench::RegistryGenerator().sortedSurnames();
    stato.prefisso = cognomi[cognomi.size() / 2].substr(0, 3);

    benchmark::RegisterBenchmark("core/first50_prefix", BM_CorePrimi50)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sqlite/first50_prefix", BM_SqlitePrimi50)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    {
        // Rounds of the two taken in turn, so that a busy moment of the machine weighs on both; the
        // median round of each is reported.
        Raw raw;
        raw.primi();
        primiCore();
        std::vector<double> sqlite, core;
        for (int giro = 0; giro < 21; ++giro) {
            sqlite.push_back(misura([&] { return raw.primi(); }));
            core.push_back(misura(primiCore));
        }
        stato.msSqlite = mediana(sqlite);
        stato.msCore = mediana(core);
    }
    std::cout << "\nSurname prefix \"" << stato.prefisso << "\" over " << stato.righe << " patients in " << kArchivi
              << " archives, first " << kPrimi << " hits:\n"
              << "  core   " << stato.msCore << " ms (goal: under 20 ms)\n"
              << "  sqlite " << stato.msSqlite << " ms\n"
              << "  ratio  " << stato.msCore / stato.msSqlite << " (goal: <= 1.5)\n";
    stato.ricerca.reset();
    stato.fileDB.reset();
    stato.sessione.reset();
    engine::Engine::close();
    benchmark::Shutdown();
    return 0;
}
