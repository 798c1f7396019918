// Reading one week of the appointment book as its week view does: for every agenda one read
// transaction, one range over the week, one seek per day and the walk of the day slot by slot. 20 agendas
// with about 25 appointments a day (Monday to Saturday, a 20-minute grid from 08:00), stored over 1 year and
// over 10 years, so that the figures show whether the time depends on the years kept. A book opens at most
// twelve agendas, so the 20 are two groups of 12 and 8, each opened by its own book; the week of the first
// book (12 open agendas) and the week of all 20 are reported. A patient's appointments are searched as the
// book does it (by badge, the search of a patient from the clipboard), in those books and over a practice of
// 100 agendas in 9 groups, 10 years each, that the search covers whole (every group) as the book's setting
// for several groups asks: each search opens the closed agendas and closes them afterwards ("Tipo
// Ricerca" 1, the default) or finds them open (2). The tables are generated once into a cache folder.
//
//   bench_agenda [--data=FOLDER] [Google Benchmark flags]
//
// FOLDER defaults to "bench-data/agenda" beside the program's folder. Figures are reported, never
// judged: the summary at the end shows them beside the goal.
#include "agenda/AgendaIni.h"
#include "agenda/FileDBAg.h"
#include "agenda/Globali.h"
#include "agenda/TabellaAgenda.h"
#include "bench/Support.h"
#include "dbkit/Data.h"
#include "platform/engine/Engine.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace clinora;
using namespace clinora::agenda;

namespace {

constexpr int kAgende = 20;
constexpr int kPrimoGruppo = 12;
constexpr int kPosti = 25;        // appointments a day
constexpr int kIntervallo = 20;   // minutes of a slot
constexpr int kInizio = 8 * 60;   // the day's first slot, minutes
constexpr int kUltimoAnno = 2024; // the stored years end with this one
constexpr int kSettimane = 20;    // weeks of the last year read in turn
constexpr const char* kStamp = "agenda-week 1";

[[noreturn]] void muori(const std::string& cosa)
{
    bench::dieWithEngineError("bench_agenda", cosa);
}

std::string nomeAgenda(int k)
{
    return "Poltrona" + std::to_string(k + 1);
}

// One set of 20 agendas holding `anni` years: its folder is the book's own folder.
struct Archivio
{
    int anni = 0;
    fs::path cartella;
    std::unique_ptr<TFileDBAg> primo, secondo; // the two groups, each a book of its own
    std::vector<std::string> lunedi;           // the weeks read, as date texts
    std::int64_t righe = 0;
};

// The practice of 100 agendas: copies of an agenda of the 10-year set, in groups of 12.
constexpr int kCento = 100;
constexpr int kGruppiCento = (kCento + kPrimoGruppo - 1) / kPrimoGruppo;

struct Stato
{
    fs::path data;
    std::unique_ptr<engine::Session> sessione;
    engine::Session* db = nullptr;
    Archivio uno, dieci, cento;
    std::unique_ptr<TFileDBAg> libroCento; // its first group open, searching every group
};
Stato* S = nullptr;

void genera(Archivio& a)
{
    const fs::path stamp = a.cartella / "stamp.txt";
    const std::string atteso = std::string(kStamp) + " " + std::to_string(a.anni);
    std::string letto;
    if (std::ifstream in(stamp); in) std::getline(in, letto);
    if (letto == atteso) return;
    std::cerr << "bench_agenda: generating " << kAgende << " agendas with " << a.anni << " year(s)...\n";
    fs::create_directories(a.cartella / "agenda");
    std::string ini = "[Gruppi]\nPrimo=\nSecondo=\n[Primo]\n";
    for (int k = 0; k < kAgende; ++k) {
        if (k == kPrimoGruppo) ini += "[Secondo]\n";
        ini += nomeAgenda(k) + "=" + nomeAgenda(k) + ".db\n";
    }
    std::ofstream(a.cartella / "agenda.ini") << ini << "[Orari Primo]\nIntervallo=20\n";
    const dbkit::TData primo = dbkit::TData::fromDayMonthYear(1, 1, kUltimoAnno - a.anni + 1);
    const dbkit::TData ultimo = dbkit::TData::fromDayMonthYear(31, 12, kUltimoAnno);
    for (int k = 0; k < kAgende; ++k) {
        const std::string p = (a.cartella / "agenda" / (nomeAgenda(k) + ".db")).string();
        if (!CreaTabellaAgenda(p, S->db)) muori("creating " + p);
        std::unique_ptr<engine::Cursor> c;
        if (S->db->openTable(p, &c)) muori("opening " + p);
        engine::Transaction t(*S->db, {c.get()});
        engine::Record r = c->makeRecord();
        int n = 0;
        for (dbkit::TData g = primo; g <= ultimo; g += 1) {
            if (g.weekDay() == 7) continue;
            for (int s = 0; s < kPosti; ++s, ++n) {
                if (c->init(&r) || r.putDate(campoAgenda::Data, g.toEngineDate()) ||
                    r.putInt(campoAgenda::Ora, (kInizio + s * kIntervallo) * 60000) ||
                    r.putString(campoAgenda::Appunt, "Paziente " + std::to_string(n % 5000)) ||
                    r.putInt(campoAgenda::Colore, n % 7 == 0 ? 255 : 0) || r.putInt(campoAgenda::Tempo, 0) ||
                    (n % 5 == 0 && r.putBytes(campoAgenda::Note, std::string("Richiamo igiene\0", 16))) ||
                    r.putString(campoAgenda::Badge, std::to_string(100000 + n % 5000)))
                    muori("record");
                if (c->append(r)) muori("append");
            }
        }
        if (t.commit()) muori("commit");
    }
    std::ofstream(stamp) << atteso << "\n";
}

std::string nomeGruppo(int g)
{
    return "Gruppo" + std::to_string(g + 1);
}

void generaCento(Archivio& a, const Archivio& da)
{
    const fs::path stamp = a.cartella / "stamp.txt";
    const std::string atteso = "agenda-100 1 " + std::to_string(da.anni);
    std::string letto;
    if (std::ifstream in(stamp); in) std::getline(in, letto);
    if (letto == atteso) return;
    std::cerr << "bench_agenda: copying " << kCento << " agendas of " << da.anni << " years...\n";
    fs::create_directories(a.cartella / "agenda");
    std::string ini = "[Gruppi]\n";
    for (int g = 0; g < kGruppiCento; ++g)
        ini += nomeGruppo(g) + "=\n";
    for (int k = 0; k < kCento; ++k) {
        if (k % kPrimoGruppo == 0) ini += "[" + nomeGruppo(k / kPrimoGruppo) + "]\n";
        ini += nomeAgenda(k) + "=" + nomeAgenda(k) + ".db\n";
        fs::copy_file(da.cartella / "agenda" / (nomeAgenda(0) + ".db"),
                      a.cartella / "agenda" / (nomeAgenda(k) + ".db"), fs::copy_options::overwrite_existing);
    }
    std::ofstream(a.cartella / "agenda.ini") << ini << "[Orari " << nomeGruppo(0) << "]\nIntervallo=20\n";
    std::ofstream(stamp) << atteso << "\n";
}

// "Tipo Ricerca" of the practice's common settings.
void tipoRicerca(const Archivio& a, int tipo)
{
    std::string ini;
    {
        std::ifstream in(a.cartella / "agenda.ini");
        std::getline(in, ini, '\0');
    }
    if (const std::size_t setup = ini.find("[Setup]"); setup != std::string::npos) ini.resize(setup);
    std::ofstream(a.cartella / "agenda.ini") << ini << "[Setup]\nTipo Ricerca=" << tipo << "\n";
}

// The practice's book: the first group open, as at the surgery; the search covers every group.
void apriCento(Archivio& a)
{
    AzzeraCartelleAgende(a.cartella.string());
    S->libroCento = std::make_unique<TFileDBAg>(&S->db);
    ImpostaSezioniGruppo(nomeGruppo(0));
    S->libroCento->ApriGruppo(nomeGruppo(0));
    S->libroCento->PiuGruppi = true;
    if (S->libroCento->Aperte.size() != kPrimoGruppo) muori("opening the first group");
}

void apri(Archivio& a)
{
    AzzeraCartelleAgende(a.cartella.string());
    a.primo = std::make_unique<TFileDBAg>(&S->db);
    a.secondo = std::make_unique<TFileDBAg>(&S->db);
    ImpostaSezioniGruppo("Primo");
    a.primo->ApriGruppo("Primo");
    a.secondo->ApriGruppo("Secondo");
    if (a.primo->Aperte.size() != kPrimoGruppo || a.secondo->Aperte.size() != kAgende - kPrimoGruppo)
        muori("opening the groups");
    for (TFileDBAg* b : {a.primo.get(), a.secondo.get()})
        b->Intervallo = kIntervallo;
    // Mondays spread over the last year, the same ones for every set.
    dbkit::TData g = dbkit::TData::fromDayMonthYear(1, 1, kUltimoAnno);
    while (g.weekDay() != 1)
        g += 1;
    for (int w = 0; w < kSettimane; ++w)
        a.lunedi.push_back((g + w * 2 * 7 + 7).text());
    for (const auto& b : {a.primo.get(), a.secondo.get()})
        for (std::size_t i = 0; i < b->Aperte.size(); ++i) {
            std::int64_t n = 0;
            if (b->Aperte[i]->Cursore->recordCount(&n)) muori("count");
            a.righe += n;
        }
}

// The week view's reading of one book: the appointments read.
int leggiSettimana(TFileDBAg& b, const std::string& lunedi)
{
    const dbkit::TData inizio(lunedi);
    const std::string domenica = (inizio + 6).text();
    int letti = 0;
    TAppuntamentoRec rec;
    for (int i = 0; i < static_cast<int>(b.Aperte.size()); ++i) {
        b.IniziaLettura(i);
        b.ImpostaPeriodo(i, lunedi, domenica);
        for (int d = 0; d < 7; ++d) {
            const std::string giorno = (inizio + d).text();
            if (!b.InizioGiorno(giorno, i)) continue;
            for (int s = 0; s < kPosti; ++s) {
                rec.Data = giorno;
                rec.Ora = OraInTesto((kInizio + s * kIntervallo) * 60000);
                const int esito = b.LeggiProssimo(&rec, i);
                if (esito == TFileDBAg::kLetto || esito == TFileDBAg::kUltimo) {
                    ++letti;
                    s += std::max<int>(rec.Tempo, 0);
                }
                if (esito == TFileDBAg::kUltimo || esito == TFileDBAg::kFineGiorno) break;
            }
        }
        b.FineLettura();
    }
    return letti;
}

int settimana12(Archivio& a, std::size_t w)
{
    return leggiSettimana(*a.primo, a.lunedi[w % a.lunedi.size()]);
}

int settimana20(Archivio& a, std::size_t w)
{
    const std::string& l = a.lunedi[w % a.lunedi.size()];
    return leggiSettimana(*a.primo, l) + leggiSettimana(*a.secondo, l);
}

void BM_Settimana(benchmark::State& state, Archivio* a, bool tutte)
{
    std::size_t w = 0;
    int letti = 0;
    for (auto _ : state)
        letti = tutte ? settimana20(*a, w++) : settimana12(*a, w++);
    state.counters["appointments"] = letti;
    state.counters["rows_stored"] = static_cast<double>(a->righe);
}

// ---- A patient's appointments: the book's search by badge, and plain SQLite reading the same rows ----

constexpr int kPazienteCercato = 1234; // "Paziente 1234", badge 101234

TAppuntamentoRec criteri(const std::string& dal)
{
    TAppuntamentoRec c;
    c.Testo = "Paziente " + std::to_string(kPazienteCercato);
    c.Badge = std::to_string(100000 + kPazienteCercato);
    c.Data = dal;
    return c;
}

std::size_t cercaCento(const std::string& dal)
{
    ElencoRicerca l;
    if (!S->libroCento->Cerca(criteri(dal), &l, false)) muori("Cerca");
    return l.size();
}

std::size_t cercaPaziente(Archivio& a, bool tutte, const std::string& dal)
{
    ElencoRicerca l;
    for (TFileDBAg* b : {a.primo.get(), a.secondo.get()}) {
        if (b == a.secondo.get() && !tutte) break;
        if (!b->Cerca(criteri(dal), &l, false)) muori("Cerca");
    }
    return l.size();
}

// The same rows of every agenda file (every column), through the same index, with prepared statements;
// or, made with the statement of a day, the week view's rows.
constexpr const char* kPerBadge =
    "SELECT rowid, * FROM data WHERE Badge = ?1 AND DATA >= ?2 ORDER BY Badge, DATA, ORA";
constexpr const char* kPerGiorno = "SELECT rowid, * FROM data WHERE DATA = ?1 ORDER BY DATA, ORA";
struct Grezzo
{
    std::vector<sqlite3*> db;
    std::vector<sqlite3_stmt*> cerca;
    Grezzo(const Archivio& a, int agende, const char* sql = kPerBadge)
    {
        for (int k = 0; k < agende; ++k) {
            const fs::path f = a.cartella / "agenda" / (nomeAgenda(k) + ".db");
            sqlite3* h = nullptr;
            if (sqlite3_open_v2(f.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
                muori("sqlite " + f.string());
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v3(h, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
                muori(std::string("prepare: ") + sqlite3_errmsg(h));
            db.push_back(h);
            cerca.push_back(s);
        }
    }
    ~Grezzo()
    {
        for (sqlite3_stmt* s : cerca)
            sqlite3_finalize(s);
        for (sqlite3* h : db)
            sqlite3_close(h);
    }
    Grezzo(const Grezzo&) = delete;
    Grezzo& operator=(const Grezzo&) = delete;
    // The rows of one statement, every column looked at.
    static std::size_t leggi(sqlite3_stmt* s)
    {
        std::size_t n = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            ++n;
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                benchmark::DoNotOptimize(sqlite3_column_type(s, c) == SQLITE_TEXT
                                             ? sqlite3_column_bytes(s, c)
                                             : sqlite3_column_int64(s, c));
        }
        return n;
    }
    static std::size_t passa(sqlite3_stmt* s, const std::string& badge, std::int64_t giorno)
    {
        sqlite3_bind_text(s, 1, badge.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(s, 2, giorno);
        return leggi(s);
    }
    // The same rows, each file opened, its statement prepared and the file closed again in the search.
    static std::size_t righeAprendo(const Archivio& a, int agende, const std::string& dal)
    {
        const std::string badge = std::to_string(100000 + kPazienteCercato);
        const std::int64_t giorno = dbkit::TData(dal).toEngineDate();
        std::size_t n = 0;
        for (int k = 0; k < agende; ++k) {
            const fs::path f = a.cartella / "agenda" / (nomeAgenda(k) + ".db");
            sqlite3* h = nullptr;
            sqlite3_stmt* s = nullptr;
            if (sqlite3_open_v2(f.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
                sqlite3_prepare_v2(h, kPerBadge, -1, &s, nullptr) != SQLITE_OK)
                muori("sqlite " + f.string());
            n += passa(s, badge, giorno);
            sqlite3_finalize(s);
            sqlite3_close(h);
        }
        return n;
    }
    std::size_t righe(const std::string& dal)
    {
        const std::string badge = std::to_string(100000 + kPazienteCercato);
        const std::int64_t giorno = dbkit::TData(dal).toEngineDate();
        std::size_t n = 0;
        for (sqlite3_stmt* s : cerca) {
            n += passa(s, badge, giorno);
            sqlite3_reset(s);
        }
        return n;
    }
    // With kPerGiorno: the week from `lunedi`, one statement a day for each agenda file.
    std::size_t settimana(const std::string& lunedi)
    {
        const std::int64_t inizio = dbkit::TData(lunedi).toEngineDate();
        std::size_t n = 0;
        for (sqlite3_stmt* s : cerca)
            for (int d = 0; d < 7; ++d) {
                sqlite3_bind_int64(s, 1, inizio + d);
                n += leggi(s);
                sqlite3_reset(s);
            }
        return n;
    }
};

double ms(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The book's side and plain SQLite's in alternating rounds: medians of each and of the rounds' ratios.
struct Confronto
{
    double libro = 0, grezzo = 0, rapporto = 0, minimo = 0, massimo = 0;
};
Confronto alterna(int giri, const std::function<void()>& libro, const std::function<void()>& grezzo)
{
    std::vector<double> tm, tg, rapporti;
    for (int giro = 0; giro < giri; ++giro) {
        double m = 0, q = 0;
        if (giro % 2) {
            q = ms(grezzo);
            m = ms(libro);
        } else {
            m = ms(libro);
            q = ms(grezzo);
        }
        tm.push_back(m);
        tg.push_back(q);
        rapporti.push_back(m / q);
    }
    std::sort(tm.begin(), tm.end());
    std::sort(tg.begin(), tg.end());
    std::sort(rapporti.begin(), rapporti.end());
    return {tm[tm.size() / 2], tg[tg.size() / 2], rapporti[rapporti.size() / 2], rapporti.front(),
            rapporti.back()};
}

// Median milliseconds of one week, over every week of the list in rounds.
template <class F> double mediana(F&& f)
{
    std::vector<double> t;
    for (int giro = 0; giro < 5; ++giro)
        for (std::size_t w = 0; w < kSettimane; ++w) {
            const auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(f(w));
            t.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    Stato stato;
    S = &stato;
    stato.data =
        bench::dataFolder(argc, argv, bench::programFolder().parent_path() / "bench-data" / "agenda");
    benchmark::Initialize(&argc, argv);
    stato.sessione = bench::startBenchSession("bench_agenda", stato.data);
    stato.db = stato.sessione.get();
    stato.uno.anni = 1;
    stato.uno.cartella = fs::absolute(stato.data / "1-anno");
    stato.dieci.anni = 10;
    stato.dieci.cartella = fs::absolute(stato.data / "10-anni");
    for (Archivio* a : {&stato.uno, &stato.dieci}) {
        genera(*a);
        apri(*a);
    }

    for (auto [nome, a] : {std::pair{"1y", &stato.uno}, std::pair{"10y", &stato.dieci}}) {
        benchmark::RegisterBenchmark((std::string("agenda/week_12_open/") + nome).c_str(), BM_Settimana, a,
                                     false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("agenda/week_20_agendas/") + nome).c_str(), BM_Settimana, a,
                                     true)
            ->Unit(benchmark::kMillisecond);
    }
    for (auto [nome, a] : {std::pair{"1y", &stato.uno}, std::pair{"10y", &stato.dieci}})
        benchmark::RegisterBenchmark((std::string("agenda/search_badge_12/") + nome).c_str(),
                                     [a = a](benchmark::State& state) {
                                         const std::string dal =
                                             dbkit::TData::fromDayMonthYear(1, 7, kUltimoAnno).text();
                                         for (auto _ : state)
                                             benchmark::DoNotOptimize(cercaPaziente(*a, false, dal));
                                     })
            ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();

    std::cout << "\nOne week of the week view, median over " << kSettimane << " weeks of " << kUltimoAnno
              << " (goal: under 30 ms, the same whatever the years stored):\n";
    for (Archivio* a : {&stato.uno, &stato.dieci}) {
        const double m12 = mediana([&](std::size_t w) { return settimana12(*a, w); });
        const double m20 = mediana([&](std::size_t w) { return settimana20(*a, w); });
        std::cout << "  " << a->anni << (a->anni == 1 ? " year,  " : " years, ") << a->righe
                  << " rows: 12 open agendas " << m12 << " ms, all 20 agendas " << m20 << " ms ("
                  << settimana20(*a, 0) << " appointments)\n";
    }
    // The same weeks against plain SQLite reading each day of each agenda, in alternating rounds.
    std::cout << "\nOne week of the week view against plain SQLite, median of 21 alternating rounds of "
              << kSettimane << " weeks:\n";
    for (Archivio* a : {&stato.uno, &stato.dieci})
        for (bool tutte : {false, true}) {
            const int agende = tutte ? kAgende : kPrimoGruppo;
            Grezzo g(*a, agende, kPerGiorno);
            for (std::size_t w = 0; w < a->lunedi.size(); ++w)
                if (static_cast<std::size_t>(tutte ? settimana20(*a, w) : settimana12(*a, w)) !=
                    g.settimana(a->lunedi[w]))
                    muori("the week view and plain SQLite read different rows");
            const Confronto c = alterna(
                21,
                [&] {
                    for (std::size_t w = 0; w < a->lunedi.size(); ++w)
                        benchmark::DoNotOptimize(tutte ? settimana20(*a, w) : settimana12(*a, w));
                },
                [&] {
                    for (const std::string& l : a->lunedi)
                        benchmark::DoNotOptimize(g.settimana(l));
                });
            const double settimane = static_cast<double>(a->lunedi.size());
            std::printf("  %2d years, %2d agendas: week view %7.3f ms, plain SQLite %7.3f ms, ratio %.2f "
                        "(%.2f-%.2f; goal <= 2)\n",
                        a->anni, agende, c.libro / settimane, c.grezzo / settimane, c.rapporto, c.minimo,
                        c.massimo);
        }
    // A patient's appointments, the book against plain SQLite in alternating rounds: from the middle of
    // the last year (the same hits whatever the years stored) and from the first day stored (every one).
    std::cout << "\nA patient's appointments (the search by badge), median of 21 alternating rounds:\n";
    for (Archivio* a : {&stato.uno, &stato.dieci})
        for (bool tutte : {false, true})
            for (bool daSempre : {false, true}) {
                const std::string dal =
                    daSempre ? dbkit::TData::fromDayMonthYear(1, 1, kUltimoAnno - a->anni + 1).text()
                             : dbkit::TData::fromDayMonthYear(1, 7, kUltimoAnno).text();
                const int agende = tutte ? kAgende : kPrimoGruppo;
                Grezzo g(*a, agende);
                const std::size_t trovati = cercaPaziente(*a, tutte, dal), letti = g.righe(dal);
                if (trovati != letti) muori("the search and plain SQLite found different rows");
                const Confronto c = alterna(
                    21, [&] { benchmark::DoNotOptimize(cercaPaziente(*a, tutte, dal)); },
                    [&] { benchmark::DoNotOptimize(g.righe(dal)); });
                std::printf(
                    "  %2d years, %2d agendas, from %s: %4zu hits, book %8.3f ms, plain SQLite %8.3f ms, "
                    "ratio %.2f (%.2f-%.2f; goal <= 1.5)\n",
                    a->anni, agende, dal.c_str(), trovati, c.libro, c.grezzo, c.rapporto, c.minimo,
                    c.massimo);
            }
    // The practice of 100 agendas, every group searched from the book of the first.
    stato.cento.anni = stato.dieci.anni;
    stato.cento.cartella = fs::absolute(stato.data / "100-agende");
    generaCento(stato.cento, stato.dieci);
    std::cout
        << "\nA patient's appointments over " << kCento << " agendas of " << stato.cento.anni << " years in "
        << kGruppiCento
        << " groups, the book searching every group (goal: under 100 ms), median of 11 alternating rounds:\n";
    for (int tipo : {1, 2}) {
        tipoRicerca(stato.cento, tipo);
        apriCento(stato.cento);
        for (bool daSempre : {false, true}) {
            const std::string dal =
                daSempre ? dbkit::TData::fromDayMonthYear(1, 1, kUltimoAnno - stato.cento.anni + 1).text()
                         : dbkit::TData::fromDayMonthYear(1, 7, kUltimoAnno).text();
            Grezzo g(stato.cento, kCento);
            const std::size_t trovati = cercaCento(dal);
            if (trovati != g.righe(dal) || trovati != Grezzo::righeAprendo(stato.cento, kCento, dal))
                muori("the search and plain SQLite found different rows");
            const auto libro = [&] { benchmark::DoNotOptimize(cercaCento(dal)); };
            const Confronto aperti = alterna(11, libro, [&] { benchmark::DoNotOptimize(g.righe(dal)); });
            const Confronto aprendo = alterna(
                11, libro, [&] { benchmark::DoNotOptimize(Grezzo::righeAprendo(stato.cento, kCento, dal)); });
            std::printf(
                "  \"Tipo Ricerca\" %d (%s), from %s: %4zu hits, book %8.2f ms; plain SQLite %7.2f ms "
                "with the files open (ratio %.2f, %.2f-%.2f), %7.2f ms opening each (ratio %.2f, "
                "%.2f-%.2f)\n",
                tipo, tipo == 1 ? "opened and closed" : "left open", dal.c_str(), trovati, aperti.libro,
                aperti.grezzo, aperti.rapporto, aperti.minimo, aperti.massimo, aprendo.grezzo,
                aprendo.rapporto, aprendo.minimo, aprendo.massimo);
        }
        stato.libroCento.reset();
    }
    for (Archivio* a : {&stato.uno, &stato.dieci}) {
        a->primo.reset();
        a->secondo.reset();
    }
    stato.sessione.reset();
    engine::Engine::close();
    benchmark::Shutdown();
    return 0;
}
