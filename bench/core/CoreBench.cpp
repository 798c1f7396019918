// The patient search as the search dialog runs it (TRicercaDialog::Ricerca): every hit of every
// selected archive for a surname typed in lower case, about 2,500 hits over 100,000 patients in 3
// archives, the lines the dialog shows built and read. Two searches: by prefix (the registry's
// case-blind index) and by substrings. Each is timed on a new dialog (its first search, as the user
// meets it) and on a dialog that searched before, against the best plain SQLite code giving the same
// lines from the same table files (fresh statements against a new dialog, prepared ones against the
// dialog that searched before). The archives are generated once into a cache folder and reused.
//
//   bench_core [--data=FOLDER] [--rows=N] [Google Benchmark flags]
//
// FOLDER defaults to "bench-data/core" beside the program's folder. Figures are reported, never judged:
// the summary at the end shows the ratios and the absolute time beside their goals.
#include "bench/RegistryData.h"
#include "bench/Support.h"
#include "core/FileDB.h"
#include "core/RicercaDialog.h"
#include "platform/engine/Engine.h"
#include "platform/text/Text.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace clinora;
namespace rc = engine::rc;

namespace {

constexpr int kArchivi = 3;
constexpr const char* kStamp = "core-search 2";
// One root of the generator's surnames ("Rossi", "Rossini", ...): 8 of its 320 surnames, typed the way
// a receptionist does.
constexpr const char* kDigitato = "ross";

struct Stato
{
    fs::path data;
    std::int64_t righe = 100'000;
    std::unique_ptr<engine::Session> sessione;
    engine::Session* db = nullptr;
    std::unique_ptr<core::TFileDB> fileDB;
    std::vector<std::string> percorsi;
};
Stato* S = nullptr;

[[noreturn]] void muori(const std::string& cosa)
{
    bench::dieWithEngineError("bench_core", cosa);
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
    // The generator's keys: combination i % C of surname and name, C = rowLimit / 32767. Codes count
    // from 1 in each archive, one more every C rows, so that surname, name and code never repeat in
    // an archive (a Short code holds up to 32767 * C rows).
    const std::int64_t combinazioni = gen.rowLimit() / 32767;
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
        if ((a - da) / combinazioni >= 32767) muori("too many rows for one archive");
        for (std::int64_t i = da; i < a; ++i) {
            gen.row(i, &valori);
            if (c->init(&r)) muori("init");
            for (std::size_t f = 0; f < valori.size() && f < static_cast<std::size_t>(r.fieldCount()); ++f)
                (void)r.put(static_cast<int>(f + 1), valori[f]); // a value the layout refuses stays blank
            if (r.putInt(3, 1 + (i - da) / combinazioni) || c->append(r)) muori("append");
        }
        if (t.commit()) muori("commit");
    }
    std::ofstream(stamp) << atteso << "\n";
}

// What the dialog shows is read as a view would read it: every line, to the end.
std::size_t leggiRighe(const std::vector<core::TRicercaDialog::Risultato>& risultati)
{
    std::size_t n = 0;
    for (const auto& r : risultati)
        n += r.riga.size() + (r.valore & 1);
    return n;
}

// ---- The core library: the dialog's search ----

struct Dialogo
{
    short archivio = -1;
    core::TRicercaStruct rs;
    core::TRicercaDialog d;
    explicit Dialogo(bool sottostringhe) : d({}, archivio, rs, S->fileDB.get())
    {
        d.SetupWindow();
        d.Cognome = kDigitato;
        d.Sottostringhe = sottostringhe;
    }
    std::size_t cerca()
    {
        d.Ricerca();
        return leggiRighe(d.Risultati()) + d.Risultati().size();
    }
};

// ---- Plain SQLite on the same files ----

// The same lines from the same rows: the case-blind index from the prefix on, checked in C, or every
// row in surname and name order through LIKE (which folds ASCII letters, as the typed text holds only
// those).
struct Raw
{
    static constexpr const char* kPrefisso =
        "SELECT Cognome, Nome, CF, \"Codice Cliente\" FROM data WHERE Cognome COLLATE CLXNOCASE >= ?1 "
        "ORDER BY Cognome COLLATE CLXNOCASE, Nome COLLATE CLXNOCASE, \"Codice Cliente\"";
    static constexpr const char* kSottostringhe =
        "SELECT Cognome, Nome, CF, \"Codice Cliente\" FROM data WHERE Cognome LIKE ?1 ORDER BY Cognome, Nome";

    std::vector<sqlite3*> db;
    std::vector<sqlite3_stmt*> prefisso, sottostringhe;
    std::vector<core::TRicercaDialog::Risultato> risultati;

    Raw()
    {
        for (const auto& p : S->percorsi) {
            sqlite3* h = nullptr;
            if (sqlite3_open_v2(p.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
                muori("sqlite " + p);
            sqlite3_create_collation(h, "CLXNOCASE", SQLITE_UTF8, nullptr, bench::compareNoCase);
            db.push_back(h);
            prefisso.push_back(prepara(h, kPrefisso));
            sottostringhe.push_back(prepara(h, kSottostringhe));
        }
    }
    ~Raw()
    {
        for (auto* s : prefisso)
            sqlite3_finalize(s);
        for (auto* s : sottostringhe)
            sqlite3_finalize(s);
        for (auto* h : db)
            sqlite3_close(h);
    }
    static sqlite3_stmt* prepara(sqlite3* h, const char* q)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(h, q, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            muori(std::string("prepare: ") + sqlite3_errmsg(h));
        return s;
    }
    static std::string_view colonna(sqlite3_stmt* s, int i)
    {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        return t ? std::string_view(t, static_cast<std::size_t>(sqlite3_column_bytes(s, i)))
                 : std::string_view{};
    }
    void riga(sqlite3_stmt* s, std::size_t k)
    {
        const int codice = sqlite3_column_int(s, 3);
        if (codice <= 0) return; // patients only, as the dialog lists them
        core::TRicercaDialog::Risultato r;
        core::RigaRicerca(r.riga, colonna(s, 0), colonna(s, 1), colonna(s, 2), static_cast<short>(k));
        r.valore = (static_cast<std::uint32_t>(k) << 16) | static_cast<std::uint16_t>(codice);
        risultati.push_back(std::move(r));
    }
    // `nuovi`: statements prepared for this search and dropped after it, as a new dialog would.
    std::size_t cerca(bool perPezzi, bool nuovi)
    {
        risultati.clear();
        const std::string criterio = perPezzi ? "%" + std::string(kDigitato) + "%" : kDigitato;
        for (std::size_t k = 0; k < db.size(); ++k) {
            sqlite3_stmt* s = nuovi ? prepara(db[k], perPezzi ? kSottostringhe : kPrefisso)
                                    : (perPezzi ? sottostringhe : prefisso)[k];
            sqlite3_bind_text(s, 1, criterio.c_str(), -1, SQLITE_STATIC);
            while (sqlite3_step(s) == SQLITE_ROW) {
                if (!perPezzi && !text::agreeNoCase(colonna(s, 0), kDigitato)) break;
                riga(s, k);
            }
            sqlite3_reset(s);
            if (nuovi) sqlite3_finalize(s);
        }
        return leggiRighe(risultati) + risultati.size();
    }
};

Raw* R = nullptr;

void BM_CoreDialogo(benchmark::State& state)
{
    Dialogo d(state.range(0) != 0);
    std::size_t n = 0;
    for (auto _ : state)
        n = d.cerca();
    state.counters["hits"] = static_cast<double>(d.d.Risultati().size());
    benchmark::DoNotOptimize(n);
}

void BM_SqliteDialogo(benchmark::State& state)
{
    std::size_t n = 0;
    for (auto _ : state)
        n = R->cerca(state.range(0) != 0, false);
    state.counters["hits"] = static_cast<double>(R->risultati.size());
    benchmark::DoNotOptimize(n);
}

double ms(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Figure
{
    double core = 0, sqlite = 0;
};

// Rounds of the two taken in turn, so that a busy moment of the machine weighs on both; the median
// round of each. `nuovo`: each round on a new dialog, its first search (the set-up of the dialog, its
// file totals, is not part of the search and is not timed).
Figure misura(bool sottostringhe, bool nuovo)
{
    constexpr int kGiri = 31;
    std::vector<double> core, sqlite;
    Dialogo tenuto(sottostringhe);
    tenuto.cerca();
    for (int giro = 0; giro < kGiri; ++giro) {
        sqlite.push_back(ms([&] { benchmark::DoNotOptimize(R->cerca(sottostringhe, nuovo)); }));
        if (nuovo) {
            Dialogo d(sottostringhe);
            core.push_back(ms([&] { benchmark::DoNotOptimize(d.cerca()); }));
        } else {
            core.push_back(ms([&] { benchmark::DoNotOptimize(tenuto.cerca()); }));
        }
    }
    return {mediana(core), mediana(sqlite)};
}

} // namespace

int main(int argc, char** argv)
{
    Stato stato;
    S = &stato;
    stato.data = bench::programFolder().parent_path() / "bench-data" / "core";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--data=", 0) == 0)
            stato.data = a.substr(7);
        else if (a.rfind("--rows=", 0) == 0)
            stato.righe = std::stoll(a.substr(7));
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
        stato.percorsi.push_back(
            fs::absolute(stato.data / "dati" / ("ARCH" + std::to_string(k + 1) + ".db")).string());
    generaArchivi();
    stato.fileDB = std::make_unique<core::TFileDB>(&stato.db);
    for (const auto& p : stato.percorsi)
        if (!stato.fileDB->AggiungiFileDB(p)) muori("opening archive " + p);
    Raw raw;
    R = &raw;
    // Both sides must give the same lines, or the comparison means nothing.
    for (const bool sottostringhe : {false, true}) {
        Dialogo d(sottostringhe);
        d.cerca();
        raw.cerca(sottostringhe, false);
        bool uguali = d.d.Risultati().size() == raw.risultati.size();
        for (std::size_t i = 0; uguali && i < raw.risultati.size(); ++i)
            uguali = d.d.Risultati()[i].riga == raw.risultati[i].riga &&
                     d.d.Risultati()[i].valore == raw.risultati[i].valore;
        if (!uguali)
            muori(std::string("the dialog and plain SQLite list different lines (") +
                  (sottostringhe ? "substrings" : "prefix") + ")");
    }

    benchmark::RegisterBenchmark("core/dialog_prefix", BM_CoreDialogo)->Arg(0)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sqlite/dialog_prefix", BM_SqliteDialogo)
        ->Arg(0)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("core/dialog_substrings", BM_CoreDialogo)
        ->Arg(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sqlite/dialog_substrings", BM_SqliteDialogo)
        ->Arg(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    std::size_t hits = 0;
    {
        Dialogo d(false);
        d.cerca();
        hits = d.d.Risultati().size();
    }
    const double apertura = mediana([&] {
        std::vector<double> v;
        for (int i = 0; i < 31; ++i)
            v.push_back(ms([] { Dialogo d(false); }));
        return v;
    }());
    std::cout << "\nThe search dialog, \"" << kDigitato << "\" typed, " << hits << " hits over "
              << stato.righe << " patients in " << kArchivi
              << " archives (median of 31 alternating rounds):\n";
    const struct
    {
        const char* nome;
        bool sottostringhe, nuovo;
    } casi[] = {{"prefix, new dialog  ", false, true},
                {"prefix, same dialog ", false, false},
                {"substrings, new     ", true, true},
                {"substrings, same    ", true, false}};
    for (const auto& c : casi) {
        const Figure f = misura(c.sottostringhe, c.nuovo);
        std::cout << "  " << c.nome << " core " << f.core << " ms, sqlite " << f.sqlite << " ms, ratio "
                  << f.core / f.sqlite << " (goal: <= 1.5"
                  << (c.nuovo && !c.sottostringhe ? "; core under 20 ms" : "") << ")\n";
    }
    std::cout << "  a new dialog's set-up (archives listed, patients counted): " << apertura << " ms\n";
    R = nullptr;
    stato.fileDB.reset();
    stato.sessione.reset();
    engine::Engine::close();
    benchmark::Shutdown();
    return 0;
}
