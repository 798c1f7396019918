// Opening a patient in the folder window's logic (TLayWindow::ApriPaziente from a search hit: the
// registry row into the shared records, the patient's folders with the last one's notes and prices,
// the chart entries of that folder, then the ledger of the folder read through the bound accessor),
// on archives of 1,000 and 100,000 patients with one folder, 20 chart entries and 5 movements each,
// against plain SQLite reading the same rows (every column) from the same table files with prepared
// statements. A patient code is 16 bits, so 100,000 patients live in four archives of 25,000; the
// patients opened are spread over all of them. A third set of 1,000 patients has one patient of a long
// history, 5,000 chart entries and 5,000 movements in his folder, who is the one opened there. The
// archives are generated once into a cache folder.
//
//   bench_folder [--data=FOLDER] [Google Benchmark flags]
//
// FOLDER defaults to "bench-data/folder" beside the program's folder. Figures are reported, never
// judged: the summary at the end shows the time per patient and the ratio to plain SQLite.
#include "app/folder/LayWindow.h"
#include "bench/ArchiveData.h"
#include "bench/RegistryData.h"
#include "bench/Support.h"
#include "core/Globali.h"
#include "platform/engine/Engine.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>

namespace fs = std::filesystem;
using namespace clinora;
namespace rc = engine::rc;

namespace {

constexpr const char* kStamp = "folder-open 1";
constexpr std::int64_t kPerArchivio = 25'000;
constexpr int kVoci = 20, kMovimenti = 5, kCampione = 100;
constexpr int kVociLunga = 5'000; // entries and movements of the patient with a long history

[[noreturn]] void muori(const std::string& cosa)
{
    bench::dieWithEngineError("bench_folder", cosa);
}

struct Paziente
{
    core::TRicercaStruct rs;
    short archivio = 0;
};

// One size of archive set: its files, the open archives and the patients that are opened in turn.
struct Insieme
{
    std::int64_t pazienti = 0;
    bool lunga = false; // the set whose patient opened has kVociLunga entries
    std::vector<std::string> percorsi;
    std::unique_ptr<core::TFileDB> fileDB;
    std::vector<Paziente> campione;
};

struct Stato
{
    fs::path data;
    std::unique_ptr<engine::Session> sessione;
    engine::Session* db = nullptr;
    std::vector<Insieme> insiemi;
};
Stato* S = nullptr;

void prepara(Insieme& ins)
{
    const fs::path cartella = S->data / (std::to_string(ins.pazienti) + (ins.lunga ? "-lunga" : ""));
    fs::create_directories(cartella / "dati");
    const std::int64_t archivi = (ins.pazienti + kPerArchivio - 1) / kPerArchivio;
    for (std::int64_t k = 0; k < archivi; ++k)
        ins.percorsi.push_back(
            fs::absolute(cartella / "dati" / ("ARCH" + std::to_string(k + 1) + ".db")).string());
    const fs::path stamp = cartella / "stamp.txt";
    std::string letto;
    if (std::ifstream in(stamp); in) std::getline(in, letto);
    bool pronti = letto == kStamp;
    for (const auto& p : ins.percorsi)
        pronti = pronti && fs::exists(p);
    const bench::RegistryGenerator gen;
    if (!pronti) {
        std::cerr << "bench_folder: generating " << ins.pazienti << " patients...\n";
        for (std::int64_t k = 0; k < archivi; ++k)
            bench::writeArchive(*S->db, ins.percorsi[static_cast<std::size_t>(k)], ins.pazienti * k / archivi,
                                ins.pazienti * (k + 1) / archivi, gen,
                                {kVoci, kMovimenti, ins.lunga ? ins.pazienti / 2 : -1, kVociLunga});
        std::ofstream(stamp) << kStamp << "\n";
    }
    ins.fileDB = std::make_unique<core::TFileDB>(&S->db);
    for (const auto& p : ins.percorsi)
        if (!ins.fileDB->AggiungiFileDB(p)) muori("opening archive " + p);
    for (int j = 0; j < kCampione; ++j) {
        const std::int64_t i =
            ins.lunga ? ins.pazienti / 2 : (ins.pazienti * j + ins.pazienti / 2) / kCampione;
        const std::int64_t k = i * archivi / ins.pazienti;
        const bench::RegistryKey chiave = gen.key(i);
        Paziente p;
        p.rs.Cognome = chiave.cognome;
        p.rs.Nome = chiave.nome;
        p.rs.Codice = static_cast<std::int16_t>(1 + i - ins.pazienti * k / archivi);
        p.archivio = static_cast<short>(k);
        ins.campione.push_back(p);
    }
}

// ---- The folder window's logic ----

struct Finestra
{
    core::TAnStruct an;
    core::TAnStructFiscale anF;
    std::unique_ptr<folder::TLayWindow> w;
    std::size_t prossimo = 0;

    explicit Finestra(Insieme& ins)
    {
        folder::ContestoCartelle c;
        c.fileDB = ins.fileDB.get();
        c.an = &an;
        c.anF = &anF;
        w = std::make_unique<folder::TLayWindow>(c);
    }
    // Opens the next patient of the sample; the rows it read.
    std::size_t apri(const Insieme& ins)
    {
        const Paziente& p = ins.campione[prossimo++ % ins.campione.size()];
        if (!w->ApriPaziente(p.rs, p.archivio)) muori("ApriPaziente");
        std::size_t n = w->Prestazioni().size() + w->ElencoCartelle().Righe().size() + an.Cognome.size();
        core::DatabaseContab& contab = w->Contab();
        if (contab.Cerca()) {
            core::TContabRec rec;
            while (contab.IsCliente(&rec))
                ++n;
        }
        return n;
    }
};

// ---- Plain SQLite on the same files ----

struct Raw
{
    struct Archivio
    {
        std::vector<sqlite3*> db;
        sqlite3_stmt *an = nullptr, *cartelle = nullptr, *clinica = nullptr, *contab = nullptr;
    };
    std::vector<Archivio> archivi;
    std::size_t prossimo = 0;

    static sqlite3_stmt* prepara(sqlite3* h, const char* q)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(h, q, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            muori(std::string("prepare: ") + sqlite3_errmsg(h));
        return s;
    }
    explicit Raw(const Insieme& ins)
    {
        for (const auto& p : ins.percorsi) {
            Archivio a;
            for (const std::string& f : {p, core::PercorsoTabella(p, dbkit::TblType::Cartelle),
                                         core::PercorsoTabella(p, dbkit::TblType::Clinica),
                                         core::PercorsoTabella(p, dbkit::TblType::Contabilita)}) {
                sqlite3* h = nullptr;
                if (sqlite3_open_v2(f.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
                    muori("sqlite " + f);
                a.db.push_back(h);
            }
            a.an = prepara(a.db[0],
                           "SELECT * FROM data WHERE Cognome = ?1 AND Nome = ?2 AND \"Codice Cliente\" = ?3");
            a.cartelle = prepara(
                a.db[1], "SELECT * FROM data WHERE \"Codice Cliente\" = ?1 ORDER BY \"Numero Cartella\"");
            a.clinica = prepara(
                a.db[2], "SELECT * FROM data WHERE \"Codice Cliente\" = ?1 AND \"Numero Cartella\" = ?2");
            a.contab = prepara(
                a.db[3], "SELECT * FROM data WHERE \"Codice Cliente\" = ?1 AND \"Numero Cartella\" = ?2");
            archivi.push_back(a);
        }
    }
    ~Raw()
    {
        for (Archivio& a : archivi) {
            for (sqlite3_stmt* s : {a.an, a.cartelle, a.clinica, a.contab})
                sqlite3_finalize(s);
            for (sqlite3* h : a.db)
                sqlite3_close(h);
        }
    }
    // Every column of every row, as the window's records take them.
    static std::size_t leggi(sqlite3_stmt* s)
    {
        std::size_t n = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            ++n;
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                switch (sqlite3_column_type(s, c)) {
                case SQLITE_INTEGER:
                    n += static_cast<std::size_t>(sqlite3_column_int64(s, c) & 1);
                    break;
                case SQLITE_FLOAT:
                    n += sqlite3_column_double(s, c) > 0;
                    break;
                case SQLITE_TEXT:
                    n += std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, c))).size() & 1;
                    break;
                case SQLITE_BLOB:
                    n += static_cast<std::size_t>(sqlite3_column_bytes(s, c)) & 1;
                    break;
                default:
                    break;
                }
        }
        sqlite3_reset(s);
        return n;
    }
    std::size_t apri(const Insieme& ins)
    {
        const Paziente& p = ins.campione[prossimo++ % ins.campione.size()];
        Archivio& a = archivi[static_cast<std::size_t>(p.archivio)];
        sqlite3_bind_text(a.an, 1, p.rs.Cognome.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(a.an, 2, p.rs.Nome.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int(a.an, 3, p.rs.Codice);
        std::size_t n = leggi(a.an);
        sqlite3_bind_int(a.cartelle, 1, p.rs.Codice);
        n += leggi(a.cartelle);
        for (sqlite3_stmt* s : {a.clinica, a.contab}) {
            sqlite3_bind_int(s, 1, p.rs.Codice);
            sqlite3_bind_int(s, 2, 0);
            n += leggi(s);
        }
        return n;
    }
};

void BM_Cartella(benchmark::State& state)
{
    Insieme& ins = S->insiemi[static_cast<std::size_t>(state.range(0))];
    Finestra f(ins);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.apri(ins));
    state.counters["patients"] = static_cast<double>(ins.pazienti);
}

void BM_Sqlite(benchmark::State& state)
{
    Insieme& ins = S->insiemi[static_cast<std::size_t>(state.range(0))];
    Raw raw(ins);
    for (auto _ : state)
        benchmark::DoNotOptimize(raw.apri(ins));
    state.counters["patients"] = static_cast<double>(ins.pazienti);
}

double us(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qargc = 1;
    QGuiApplication app(qargc, argv); // the notes are rich-text documents
    Stato stato;
    S = &stato;
    stato.data =
        bench::dataFolder(argc, argv, bench::programFolder().parent_path() / "bench-data" / "folder");
    benchmark::Initialize(&argc, argv);
    stato.sessione = bench::startBenchSession("bench_folder", stato.data);
    stato.db = stato.sessione.get();
    core::IniziaVariabiliGlobali();
    for (auto [n, lunga] : {std::pair{std::int64_t{1'000}, false}, std::pair{std::int64_t{100'000}, false},
                            std::pair{std::int64_t{1'000}, true}}) {
        Insieme ins;
        ins.pazienti = n;
        ins.lunga = lunga;
        stato.insiemi.push_back(std::move(ins));
        prepara(stato.insiemi.back());
    }
    // Both sides must read the same patients, or the comparison means nothing.
    for (Insieme& ins : stato.insiemi) {
        Finestra f(ins);
        f.apri(ins);
        // The long history's entries fall on the 32 teeth the generator uses.
        if (f.w->Prestazioni().size() != static_cast<std::size_t>(ins.lunga ? 32 : kVoci) ||
            f.an.Cognome != ins.campione[0].rs.Cognome)
            muori("the folder window did not open the sample's first patient with its entries (" +
                  std::to_string(f.w->Prestazioni().size()) + " entries, " + f.an.Cognome + ", set of " +
                  std::to_string(ins.pazienti) + (ins.lunga ? " long" : "") + ")");
    }
    for (int k = 0; k < static_cast<int>(stato.insiemi.size()); ++k) {
        const Insieme& ins = stato.insiemi[static_cast<std::size_t>(k)];
        const std::string nome = std::to_string(ins.pazienti) + (ins.lunga ? "_long_history" : "");
        benchmark::RegisterBenchmark(("folder/open_patient/" + nome).c_str(), BM_Cartella)
            ->Arg(k)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("sqlite/open_patient/" + nome).c_str(), BM_Sqlite)
            ->Arg(k)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RunSpecifiedBenchmarks();

    // Rounds of the two taken in turn, so that a busy moment of the machine weighs on both.
    std::cout << "\nbench_folder summary (median of rounds of " << kCampione << " patients, one folder, "
              << kVoci << " chart entries, " << kMovimenti << " movements each)\n";
    double primo = 0;
    for (Insieme& ins : stato.insiemi) {
        Finestra f(ins);
        Raw raw(ins);
        std::vector<double> tc, ts;
        // The long history is opened fewer times a round: each opening reads 10,000 rows.
        const int volte = ins.lunga ? 3 : kCampione;
        for (int giro = 0; giro < 21; ++giro) {
            auto grezzo = [&] {
                ts.push_back(us([&] {
                                 for (int j = 0; j < volte; ++j)
                                     benchmark::DoNotOptimize(raw.apri(ins));
                             }) /
                             volte);
            };
            auto finestra = [&] {
                tc.push_back(us([&] {
                                 for (int j = 0; j < volte; ++j)
                                     benchmark::DoNotOptimize(f.apri(ins));
                             }) /
                             volte);
            };
            if (giro % 2) {
                finestra();
                grezzo();
            } else {
                grezzo();
                finestra();
            }
        }
        const double c = mediana(tc), s = mediana(ts);
        if (ins.lunga) {
            std::printf(
                "  a patient of %d entries and %d movements: folder window %8.1f us, plain SQLite %8.1f "
                "us, ratio %.2fx (goal <= 2x)\n",
                kVociLunga, kVociLunga, c, s, c / s);
            continue;
        }
        if (primo == 0) primo = c;
        std::printf(
            "  %7lld patients: folder window %8.1f us, plain SQLite %8.1f us, ratio %.2fx (goal <= 2x); "
            "%.2fx the time on 1,000\n",
            static_cast<long long>(ins.pazienti), c, s, c / s, c / primo);
    }
    stato.insiemi.clear();
    stato.sessione.reset();
    engine::Engine::close();
    return 0;
}
