// Reading one week of the appointment book as its week view does: for every agenda one range over the
// week, one seek per day and the walk of the day slot by slot. 20 agendas with about 25 appointments a
// day (Monday to Saturday, a 20-minute grid from 08:00), stored over 1 year and over 10 years, so that
// the figures show whether the time depends on the years kept. A book opens at most twelve agendas, so
// the 20 are two groups of 12 and 8, each opened by its own book; the week of the first book (12 open
// agendas) and the week of all 20 are reported. The tables are generated once into a cache folder.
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

#include <algorithm>
#include <chrono>
#include <fstream>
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

struct Stato
{
    fs::path data;
    std::unique_ptr<engine::Session> sessione;
    engine::Session* db = nullptr;
    Archivio uno, dieci;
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
    for (Archivio* a : {&stato.uno, &stato.dieci}) {
        a->primo.reset();
        a->secondo.reset();
    }
    stato.sessione.reset();
    engine::Engine::close();
    benchmark::Shutdown();
    return 0;
}
