// The accounting summaries over a practice of many years, through the logic classes the windows call,
// against the least plain SQLite code doing the same reads on the same files, with 1,000,000 movements
// in 5 archives over 10 years, with half of them (the last 5 years) and a tenth (the last year) at the
// same density: the account statement of one cash account for the last month, its carried-forward
// balance summed over every earlier movement; the journal of that month over every account (its time
// per line is to stay the same at every size); the balances of every account with their carried-
// forward; and the peak memory one statement and one computation of the balances add at each size (work
// that streams keeps it flat, but for SQLite's page cache, which is bounded).
// The two sides run in turn, in alternating order; the summary gives the median round of each and the
// median of the rounds' ratios with their range. Figures are reported, never judged.
//
//   bench_summaries [--data=FOLDER] [--rounds=N] [Google Benchmark flags]
//
// FOLDER defaults to "bench-data/summaries" beside the program's folder; the generated archives are kept
// there and reused.
#include "bench/Rounds.h"
#include "bench/Support.h"
#include "core/FileDB.h"
#include "core/Globali.h"
#include "platform/engine/Engine.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Ui.h"
#include "plugins/summaries/DatiGenForm.h"
#include "plugins/summaries/EstrattoConto.h"
#include "plugins/summaries/PrimaNota.h"
#include "plugins/summaries/SaldiCassaBanca.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <variant>

namespace fs = std::filesystem;
using namespace clinora;
using namespace clinora::bench;
using summaries::Date;

namespace {

constexpr int kArchivi = 5;
constexpr int kMovimenti = 200'000; // per archive, over 10 years (the half and the tenth: as dense)
constexpr int kPazienti = 2'000;    // per archive
constexpr int kPrimoAnno = 2017, kUltimoAnno = 2026;
constexpr int kCasse = 4;
constexpr const char* kStamp = "summaries 1";

[[noreturn]] void muori(const std::string& cosa)
{
    dieWithEngineError("bench_summaries", cosa);
}

// Boxes are answered OK and counted: a run that showed one is no figure.
class Silenziosa final : public ui::Ui
{
public:
    int scatole = 0;
    ui::Answer messageBox(const ui::Box& box) override
    {
        ++scatole;
        std::cerr << "bench_summaries: box: " << box.text << "\n";
        return ui::Answer::Ok;
    }
};

Date giorno(int g, int m, int a)
{
    return Date{std::chrono::year(a), std::chrono::month(static_cast<unsigned>(m)),
                std::chrono::day(static_cast<unsigned>(g))};
}

std::int64_t giornoMotore(Date d)
{
    return plugins::GiornoMotore(d);
}

// A practice: its host folder with ordiva.ini, and its archives' registry paths.
struct Pratica
{
    std::string nome;
    fs::path cartella;
    std::vector<std::string> archivi;
    std::int64_t movimenti = 0; // in all its archives
};

struct Stato
{
    fs::path data;
    int giri = 7;
    std::unique_ptr<engine::Session> sessione;
    std::vector<Pratica> pratiche; // a tenth (the last year), a half (5 years), the whole
};
Stato* S = nullptr;

bool pronto(const fs::path& cartella, const std::string& atteso)
{
    std::string letto;
    if (std::ifstream in(cartella / "stamp.txt"); in) std::getline(in, letto);
    return letto == atteso;
}

// A small deterministic generator, the same rows at every run.
struct Casuale
{
    std::uint64_t s;
    std::uint32_t operator()(std::uint32_t n)
    {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>((s >> 33) % n);
    }
};

int campo(const engine::Record& r, const char* nome)
{
    const int n = r.fieldNumber(nome);
    if (n <= 0) muori(std::string("no field ") + nome);
    return n;
}

// `n` movements of the archive dated evenly from 1 January of `primoAnno` to 31 December 2026: kinds 0
// (40%), 3, 4, 8 (15% each), 5 (10%, a transfer between two accounts) and 11 (5%); four accounts; one
// movement in twenty stored in lire.
void scriviArchivio(const std::string& p, int indice, int n, int primoAnno)
{
    engine::Session& db = *S->sessione;
    for (const char* sotto : {"", "clinica", "cartelle", "contab"}) {
        std::error_code ec;
        fs::remove(fs::path(p).parent_path() / sotto / fs::path(p).filename(), ec);
    }
    if (!core::CreaFileDB(p, &db)) muori("creating " + p);
    std::unique_ptr<engine::Cursor> an, co;
    if (db.openTable(p, &an) || db.openTable(core::PercorsoTabella(p, dbkit::TblType::Contabilita), &co))
        muori("opening " + p);
    engine::Transaction t(db, {an.get(), co.get()});
    engine::Record ra = an->makeRecord();
    const int aCodice = campo(ra, "Codice Cliente"), aCognome = campo(ra, "Cognome"),
              aNome = campo(ra, "Nome");
    for (int c = 1; c <= kPazienti; ++c)
        if (an->init(&ra) || ra.putInt(aCodice, c) || ra.putString(aCognome, "COGNOME" + std::to_string(c)) ||
            ra.putString(aNome, "NOME" + std::to_string(c % 97)) || an->append(ra))
            muori("append registry");
    engine::Record r = co->makeRecord();
    const int cCodice = campo(r, "Codice Cliente"), cCartella = campo(r, "Numero Cartella"),
              cTipo = campo(r, "Tipo"), cData = campo(r, "Data"), cImporto = campo(r, "Importo"),
              cDescrizione = campo(r, "Descrizione"), cCassa = campo(r, "Cassa Banca"),
              cGiro = campo(r, "Banca di giro"), cValuta = campo(r, "Valuta"), cIva = campo(r, "ImportoIva");
    const std::int64_t primo = giornoMotore(giorno(1, 1, primoAnno));
    const std::int64_t giorni = giornoMotore(giorno(31, 12, kUltimoAnno)) - primo + 1;
    Casuale caso{static_cast<std::uint64_t>(indice) * 7919 + static_cast<std::uint64_t>(primoAnno)};
    for (int i = 0; i < n; ++i) {
        const std::uint32_t k = caso(100);
        const int tipo = k < 40 ? 0 : k < 55 ? 3 : k < 70 ? 4 : k < 85 ? 8 : k < 95 ? 5 : 11;
        const int cassa = static_cast<int>(caso(kCasse));
        const bool lire = caso(20) == 0;
        const double importo = (static_cast<double>(caso(50'000)) + 100) / 100 * (lire ? 1936.27 : 1);
        if (co->init(&r) || r.putInt(cCodice, static_cast<int>(1 + caso(kPazienti))) ||
            r.putInt(cCartella, 0) || r.putInt(cTipo, tipo) ||
            r.putDate(cData, static_cast<std::int32_t>(primo + i * giorni / n)) ||
            r.putDouble(cImporto, lire ? static_cast<double>(static_cast<long long>(importo)) : importo) ||
            r.putDouble(cIva, 0) || r.putString(cDescrizione, "Movimento " + std::to_string(i)) ||
            r.putInt(cCassa, cassa) || (tipo == 5 && r.putInt(cGiro, (cassa + 1) % kCasse)) ||
            r.putString(cValuta, lire ? "L" : "E") || co->append(r))
            muori("append movement");
    }
    if (t.commit()) muori("commit");
}

Pratica genera(const std::string& nome, int movimenti, int primoAnno)
{
    Pratica p;
    p.nome = nome;
    p.cartella = fs::absolute(S->data / nome);
    p.movimenti = std::int64_t{movimenti} * kArchivi;
    for (int a = 0; a < kArchivi; ++a)
        p.archivi.push_back((p.cartella / "dati" / ("ARCHIVIO" + std::to_string(a) + ".db")).string());
    const std::string atteso = std::string(kStamp) + " " + std::to_string(movimenti);
    if (pronto(p.cartella, atteso)) return p;
    std::cerr << "bench_summaries: generating " << kArchivi << " archives of " << movimenti
              << " movements...\n";
    std::error_code ec;
    fs::remove_all(p.cartella, ec);
    fs::create_directories(p.cartella / "dati");
    for (int a = 0; a < kArchivi; ++a)
        scriviArchivio(p.archivi[static_cast<std::size_t>(a)], a, movimenti, primoAnno);
    std::ofstream(p.cartella / "stamp.txt") << atteso << "\n";
    return p;
}

// The host folder: the archives, four accounts, the opening balances of 1 January 2017; the report
// tables as empty files, enough for the period window to find them.
void scriviImpostazioni(const Pratica& p)
{
    const fs::path host = p.cartella / "Suite";
    fs::create_directories(host / "report");
    std::ofstream(host / "report" / "riepcont.DB");
    std::ofstream(host / "report" / "IntestRiep.db");
    std::ofstream ini(host / "ordiva.ini", std::ios::trunc);
    ini << "[Valuta]\nlire=0\n[File]\n";
    for (std::size_t a = 0; a < p.archivi.size(); ++a)
        ini << a << "=" << p.archivi[a] << "\n";
    ini << "[Descrizione casse]\n0=Cassa\n1=Banca\n2=Posta\n3=Carta\n"
        << "[Saldo Iniziale]\nData=01/01/" << kPrimoAnno << "\nValuta=E\nCassa=1000\nBanca=2000\n";
}

// ---- the summaries' side ----

struct Riepiloghi
{
    std::unique_ptr<summaries::TDatiGenForm> periodo;
    report::TEuroFieldCvt convertitore;
    std::unique_ptr<summaries::TEstrattoConto> estratto;
    std::unique_ptr<summaries::TPrimaNota> giornale; // the journal alone ("Attiva Riporti" off)
    std::unique_ptr<summaries::TSaldiCassaBanca> saldi;

    explicit Riepiloghi(const Pratica& p)
    {
        periodo = std::make_unique<summaries::TDatiGenForm>(
            true, summaries::TDatiGenForm::Ambiente{[] { return giorno(15, 12, kUltimoAnno); },
                                                    {p.cartella / "Suite", p.cartella}});
        periodo->ImpostaPeriodo(giorno(1, 12, kUltimoAnno), giorno(31, 12, kUltimoAnno));
        estratto = std::make_unique<summaries::TEstrattoConto>(*S->sessione, *periodo, convertitore);
        giornale = std::make_unique<summaries::TPrimaNota>(*S->sessione, *periodo, convertitore);
        giornale->CaricaListe(periodo->IniSetup);
        giornale->AttivaRiporti = false;
        saldi = std::make_unique<summaries::TSaldiCassaBanca>(*S->sessione, *periodo, convertitore);
    }
    // The balances of every account with their carried-forward, as the journal computes them.
    void calcolaSaldi()
    {
        saldi->CaricaSaldi({{"0", "Cassa"}, {"1", "Banca"}, {"2", "Posta"}, {"3", "Carta"}});
        if (!saldi->Riporti(summaries::FiltroPrimaNota{})) muori("the balances");
    }
};

// ---- plain SQLite ----

struct Grezzo
{
    sqlite3* db = nullptr;
    Grezzo()
    {
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            muori(std::string("sqlite3_open: ") + sqlite3_errmsg(db));
        sqlite3_create_collation(db, "CLXNOCASE", SQLITE_UTF8, nullptr, compareNoCase);
    }
    ~Grezzo() { sqlite3_close_v2(db); }
    Grezzo(const Grezzo&) = delete;
    Grezzo& operator=(const Grezzo&) = delete;
    void allega(const fs::path& file, const std::string& nome)
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, ("ATTACH ?1 AS " + nome).c_str(), -1, &s, nullptr);
        sqlite3_bind_text(s, 1, file.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(s) != SQLITE_DONE) muori(std::string("attach: ") + sqlite3_errmsg(db));
        sqlite3_finalize(s);
    }
    sqlite3_stmt* prepara(const std::string& sql)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            muori(sql + ": " + sqlite3_errmsg(db));
        return s;
    }
};

// A movement's whole amount, summed over a group.
const std::string kSommaImporti = "SUM(COALESCE(Importo, 0) + COALESCE(\"Importo Tasse\", 0) + "
                                  "COALESCE(ImportoIva, 0) + COALESCE(ImportoRA, 0))";

struct RigaGrezza
{
    std::int64_t data, id;
    std::string descrizione, valuta;
    double importo;
    int archivio;
};

// The statement of account 0 as plain SQLite gives it: for each archive the grouped sum of the earlier
// movements and the month's rows with the patient's name; the balance and the rows, in date order.
double estrattoGrezzo(const Pratica& p, std::vector<RigaGrezza>& righe)
{
    const std::int64_t dal = giornoMotore(giorno(1, 1, kPrimoAnno)),
                       inizio = giornoMotore(giorno(1, 12, kUltimoAnno)),
                       fine = giornoMotore(giorno(31, 12, kUltimoAnno));
    double saldo = 1000;
    righe.clear();
    for (std::size_t a = 0; a < p.archivi.size(); ++a) {
        Grezzo g;
        g.allega(core::PercorsoTabella(p.archivi[a], dbkit::TblType::Contabilita), "contab");
        g.allega(p.archivi[a], "an");
        sqlite3_stmt* somma = g.prepara(
            "SELECT Tipo, \"Cassa Banca\", Valuta, " + kSommaImporti +
            " FROM contab.data WHERE Tipo IN (0, 3, 4, 5, 8) AND Data BETWEEN ?1 AND ?2 AND "
            "(\"Cassa Banca\" = 0 OR \"Banca di giro\" = 0) GROUP BY Tipo, \"Cassa Banca\", Valuta");
        sqlite3_bind_int64(somma, 1, dal);
        sqlite3_bind_int64(somma, 2, inizio - 1);
        while (sqlite3_step(somma) == SQLITE_ROW) {
            const int tipo = sqlite3_column_int(somma, 0);
            const bool daQui = sqlite3_column_int(somma, 1) == 0;
            const auto* v = sqlite3_column_text(somma, 2);
            double x = sqlite3_column_double(somma, 3);
            if (v && v[0] == 'L') x /= 1936.27;
            saldo += tipo == 5 ? (daQui ? -x : x) : (tipo == 0 || tipo == 4) ? x : -x;
        }
        sqlite3_finalize(somma);
        sqlite3_stmt* mese = g.prepara(
            "SELECT a.Data, a.Auto, a.Descrizione, a.Valuta, a.Tipo, a.\"Cassa Banca\", "
            "COALESCE(a.Importo, 0) + COALESCE(a.\"Importo Tasse\", 0) + COALESCE(a.ImportoIva, 0) + "
            "COALESCE(a.ImportoRA, 0), "
            "o.Cognome, o.Nome FROM contab.data a LEFT JOIN an.data o ON o.rowid = (SELECT MIN(q.rowid) FROM "
            "an.data q WHERE q.\"Codice Cliente\" = a.\"Codice Cliente\") WHERE a.Tipo IN (0, 3, 4, 5, 8) "
            "AND a.Data BETWEEN ?1 AND ?2 AND "
            "(a.\"Cassa Banca\" = 0 OR a.\"Banca di giro\" = 0) ORDER BY a.Data");
        sqlite3_bind_int64(mese, 1, inizio);
        sqlite3_bind_int64(mese, 2, fine);
        const auto testo = [&](int c) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(mese, c));
            return std::string(t ? t : "");
        };
        while (sqlite3_step(mese) == SQLITE_ROW) {
            const int tipo = sqlite3_column_int(mese, 4);
            const bool daQui = sqlite3_column_int(mese, 5) == 0;
            const double x = sqlite3_column_double(mese, 6);
            righe.push_back({sqlite3_column_int64(mese, 0), sqlite3_column_int64(mese, 1),
                             testo(2) + " " + testo(7) + " " + testo(8), testo(3),
                             tipo == 5                  ? (daQui ? -x : x)
                             : (tipo == 0 || tipo == 4) ? x
                                                        : -x,
                             static_cast<int>(a)});
        }
        sqlite3_finalize(mese);
    }
    std::stable_sort(righe.begin(), righe.end(), [](const RigaGrezza& x, const RigaGrezza& y) {
        return x.data != y.data ? x.data < y.data : x.descrizione < y.descrizione;
    });
    for (const RigaGrezza& r : righe)
        saldo += r.valuta == "L" ? r.importo / 1936.27 : r.importo;
    return saldo;
}

// The month's journal as plain SQLite gives it: every column of the month's movements of the journal's
// kinds with the first registry row of the code, a transfer twice; the lines in date order.
using Cella = std::variant<std::monostate, std::int64_t, double, std::string>;
std::size_t giornaleGrezzo(const Pratica& p)
{
    const std::int64_t inizio = giornoMotore(giorno(1, 12, kUltimoAnno)),
                       fine = giornoMotore(giorno(31, 12, kUltimoAnno));
    std::vector<std::pair<std::int64_t, std::vector<Cella>>> righe;
    for (const std::string& archivio : p.archivi) {
        Grezzo g;
        g.allega(core::PercorsoTabella(archivio, dbkit::TblType::Contabilita), "contab");
        g.allega(archivio, "an");
        sqlite3_stmt* mese = g.prepara("SELECT a.*, o.Cognome, o.Nome, o.Indirizzo, o.Citta, o.CAP, "
                                       "o.Provincia, o.CF FROM contab.data a "
                                       "LEFT JOIN an.data o ON o.rowid = (SELECT MIN(q.rowid) FROM an.data q "
                                       "WHERE q.\"Codice Cliente\" = "
                                       "a.\"Codice Cliente\") WHERE a.Data BETWEEN ?1 AND ?2 AND (a.Tipo = 0 "
                                       "OR a.Tipo = 8 OR a.Tipo = 3 "
                                       "OR a.Tipo = 4 OR a.Tipo = 5) ORDER BY a.Data");
        sqlite3_bind_int64(mese, 1, inizio);
        sqlite3_bind_int64(mese, 2, fine);
        const int colonne = sqlite3_column_count(mese);
        while (sqlite3_step(mese) == SQLITE_ROW) {
            std::vector<Cella> riga(static_cast<std::size_t>(colonne));
            for (int c = 0; c < colonne; ++c) {
                Cella& cella = riga[static_cast<std::size_t>(c)];
                const int tipo = sqlite3_column_type(mese, c);
                if (tipo == SQLITE_INTEGER) {
                    cella = sqlite3_column_int64(mese, c);
                } else if (tipo == SQLITE_FLOAT) {
                    cella = sqlite3_column_double(mese, c);
                } else if (tipo != SQLITE_NULL) {
                    const auto* b = static_cast<const char*>(sqlite3_column_blob(mese, c));
                    cella = std::string(b ? b : "", static_cast<std::size_t>(sqlite3_column_bytes(mese, c)));
                }
            }
            const std::int64_t data = sqlite3_column_int64(mese, 5);
            if (sqlite3_column_int(mese, 3) == 5) righe.emplace_back(data, riga);
            righe.emplace_back(data, std::move(riga));
        }
        sqlite3_finalize(mese);
    }
    std::stable_sort(righe.begin(), righe.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    return righe.size();
}

// The balances' carried-forward as plain SQLite gives it: per archive the sums of every earlier movement
// by account, kind, transfer account and currency, added to the accounts' balances; their total.
double saldiGrezzi(const Pratica& p)
{
    const std::int64_t dal = giornoMotore(giorno(1, 1, kPrimoAnno)),
                       inizio = giornoMotore(giorno(1, 12, kUltimoAnno));
    double conti[kCasse] = {1000, 2000, 0, 0};
    for (const std::string& archivio : p.archivi) {
        Grezzo g;
        g.allega(core::PercorsoTabella(archivio, dbkit::TblType::Contabilita), "contab");
        sqlite3_stmt* somma =
            g.prepara("SELECT \"Cassa Banca\", Tipo, \"Banca di giro\", Valuta, " + kSommaImporti +
                      " FROM contab.data WHERE Data BETWEEN ?1 AND ?2 AND (Tipo = 0 OR Tipo = 8 OR Tipo = 3 "
                      "OR Tipo = 4 OR Tipo = 5) "
                      "GROUP BY \"Cassa Banca\", Tipo, \"Banca di giro\", Valuta");
        sqlite3_bind_int64(somma, 1, dal);
        sqlite3_bind_int64(somma, 2, inizio - 1);
        while (sqlite3_step(somma) == SQLITE_ROW) {
            const int cassa = sqlite3_column_int(somma, 0), tipo = sqlite3_column_int(somma, 1),
                      giro = sqlite3_column_int(somma, 2);
            const auto* v = sqlite3_column_text(somma, 3);
            double x = sqlite3_column_double(somma, 4);
            if (v && v[0] == 'L') x /= 1936.27;
            if (cassa < 0 || cassa >= kCasse || giro < 0 || giro >= kCasse) continue;
            if (tipo == 5) {
                conti[cassa] -= x;
                conti[giro] += x;
            } else {
                conti[cassa] += tipo == 0 || tipo == 4 ? x : -x;
            }
        }
        sqlite3_finalize(somma);
    }
    return conti[0] + conti[1] + conti[2] + conti[3];
}

// ---- the works ----

struct Lavoro
{
    std::string cosa;
    std::int64_t righe = 0; // the rows the work reads
    std::function<void()> motore, sqlite;
    double obiettivo = 2;
};
std::vector<Lavoro> lavori;
std::vector<std::unique_ptr<Riepiloghi>> aperti;

void aggiungiEstratto(const Pratica& p, Riepiloghi& r)
{
    // The rows read: every movement of account 0 up to the month's end.
    std::vector<RigaGrezza> righe;
    estrattoGrezzo(p, righe);
    Lavoro l;
    l.cosa = "statement of one account, a month (" + p.nome + ")";
    l.righe = static_cast<std::int64_t>(righe.size());
    l.motore = [&r] {
        if (!r.estratto->Avvia()) muori("the statement");
        benchmark::DoNotOptimize(r.estratto->dxMemData1.recordCount());
    };
    l.sqlite = [&p] {
        std::vector<RigaGrezza> righe;
        benchmark::DoNotOptimize(estrattoGrezzo(p, righe));
    };
    lavori.push_back(std::move(l));
}

void aggiungiGiornale(const Pratica& p, Riepiloghi& r)
{
    Lavoro l;
    l.cosa = "journal of a month, every account (" + p.nome + ")";
    l.righe = static_cast<std::int64_t>(giornaleGrezzo(p));
    l.motore = [&r] {
        r.giornale->Avvia();
        benchmark::DoNotOptimize(r.giornale->Righe.recordCount());
    };
    l.sqlite = [&p] { benchmark::DoNotOptimize(giornaleGrezzo(p)); };
    l.obiettivo = 0; // its goal: the time per line the same at every size
    lavori.push_back(std::move(l));
}

void aggiungiSaldi(const Pratica& p, Riepiloghi& r)
{
    Lavoro l;
    l.cosa = "balances with carried-forward (" + p.nome + ")";
    l.righe = p.movimenti;
    l.motore = [&r] { r.calcolaSaldi(); };
    l.sqlite = [&p] { benchmark::DoNotOptimize(saldiGrezzi(p)); };
    lavori.push_back(std::move(l));
}

// The total of the balances' SIniziale.
double sommaSaldi(const summaries::TSaldiCassaBanca& s)
{
    double somma = 0;
    for (int i = 0; i < s.Saldi.recordCount(); ++i) {
        const report::Value v = s.Saldi.valueAt(i, s.Saldi.fieldIndex("SIniziale"));
        if (const auto* m = std::get_if<report::Money>(&v)) somma += m->toDouble();
    }
    return somma;
}

void esegui(benchmark::State& state, std::size_t w, bool motore)
{
    Lavoro& l = lavori[w];
    for (auto _ : state)
        (motore ? l.motore : l.sqlite)();
    state.counters["rows"] = static_cast<double>(l.righe);
}

} // namespace

int main(int argc, char** argv)
{
    Stato stato;
    S = &stato;
    stato.data =
        fs::absolute(dataFolder(argc, argv, programFolder().parent_path() / "bench-data" / "summaries"));
    stato.giri = takeRoundsFlag(argc, argv, stato.giri);
    benchmark::Initialize(&argc, argv);
    fs::create_directories(stato.data);
    ::setenv("XDG_CONFIG_HOME", (stato.data / "config").c_str(), 1);
    // The opening balances lie in an earlier year: the yearly reminder stays away.
    (void)registry::Registry(registry::Hive::CurrentUser)
        .writeInt(summaries::kChiaveRiepiloghi, "Ricorda Saldi", 0);
    Silenziosa silenziosa;
    ui::install(&silenziosa);
    stato.sessione = startBenchSession("bench_summaries", stato.data);
    core::IniziaVariabiliGlobali();
    stato.pratiche.push_back(genera("tenth", kMovimenti / 10, kUltimoAnno));
    stato.pratiche.push_back(genera("half", kMovimenti / 2, kUltimoAnno - 4));
    stato.pratiche.push_back(genera("whole", kMovimenti, kPrimoAnno));
    for (const Pratica& p : stato.pratiche) {
        scriviImpostazioni(p);
        aperti.push_back(std::make_unique<Riepiloghi>(p));
    }
    for (std::size_t k = 0; k < stato.pratiche.size(); ++k)
        aggiungiEstratto(stato.pratiche[k], *aperti[k]);
    for (std::size_t k = 0; k < stato.pratiche.size(); ++k)
        aggiungiGiornale(stato.pratiche[k], *aperti[k]);
    for (std::size_t k = 0; k < stato.pratiche.size(); ++k)
        aggiungiSaldi(stato.pratiche[k], *aperti[k]);

    // The same figure from both sides, and the memory one statement adds at each size.
    std::vector<long> picchi, picchiGrezzi, picchiSaldi, picchiSaldiGrezzi;
    for (std::size_t k = 0; k < stato.pratiche.size(); ++k) {
        std::vector<RigaGrezza> righe;
        const double atteso = estrattoGrezzo(stato.pratiche[k], righe);
        Riepiloghi& r = *aperti[k];
        (void)r.estratto->Avvia(); // the first run's caches and statements are no part of it
        picchi.push_back(peakGrowthKb([&] { (void)r.estratto->Avvia(); }));
        picchiGrezzi.push_back(peakGrowthKb([&] {
            std::vector<RigaGrezza> altre;
            (void)estrattoGrezzo(stato.pratiche[k], altre);
        }));
        r.calcolaSaldi();
        picchiSaldi.push_back(peakGrowthKb([&] { r.calcolaSaldi(); }));
        picchiSaldiGrezzi.push_back(peakGrowthKb([&] { (void)saldiGrezzi(stato.pratiche[k]); }));
        const double saldi = sommaSaldi(*r.saldi), saldiAttesi = saldiGrezzi(stato.pratiche[k]);
        if (std::abs(saldi - saldiAttesi) > 1)
            std::fprintf(stderr, "bench_summaries: %s: balances %.2f; plain SQLite %.2f\n",
                         stato.pratiche[k].nome.c_str(), saldi, saldiAttesi);
        r.giornale->Avvia();
        const std::size_t lineeGrezze = giornaleGrezzo(stato.pratiche[k]);
        if (r.giornale->Righe.recordCount() != static_cast<int>(lineeGrezze))
            std::fprintf(stderr, "bench_summaries: %s: journal %d lines; plain SQLite %zu\n",
                         stato.pratiche[k].nome.c_str(), r.giornale->Righe.recordCount(), lineeGrezze);
        const report::MemTable& t = r.estratto->dxMemData1;
        const report::Value v = t.valueAt(t.recordCount() - 1, t.fieldIndex("Saldo"));
        const double saldo = std::get_if<report::Money>(&v) ? std::get<report::Money>(v).toDouble() : 0;
        if (t.recordCount() != static_cast<int>(righe.size()) + 1 || std::abs(saldo - atteso) > 1)
            std::fprintf(stderr, "bench_summaries: %s: %d rows, balance %.2f; plain SQLite %zu rows, %.2f\n",
                         stato.pratiche[k].nome.c_str(), t.recordCount() - 1, saldo, righe.size(), atteso);
    }

    for (std::size_t w = 0; w < lavori.size(); ++w)
        registerRounds(lavori[w].cosa, stato.giri,
                       [w](benchmark::State& s, bool motore) { esegui(s, w, motore); });
    Collector raccolta;
    benchmark::RunSpecifiedBenchmarks(&raccolta);

    std::printf("\nSummary: median of %d alternating rounds\n", stato.giri);
    std::printf("  %-52s %9s %11s %10s %7s %13s %11s %5s\n", "work", "rows", "clinora ms", "sqlite ms",
                "ratio", "rounds", "us per row", "goal");
    for (const Lavoro& l : lavori) {
        const auto f = roundFigures(raccolta, l.cosa, stato.giri);
        if (!f) {
            std::printf("  %-52s not run\n", l.cosa.c_str());
            continue;
        }
        std::printf("  %-52s %9lld %11.2f %10.2f %7.2f %6.2f-%-6.2f %11.3f %5s %s\n", l.cosa.c_str(),
                    static_cast<long long>(l.righe), f->engine * 1e3, f->sqlite * 1e3, f->ratio, f->low,
                    f->high, f->engine * 1e6 / static_cast<double>(l.righe), l.obiettivo > 0 ? "<= 2" : "-",
                    l.obiettivo > 0 ? (f->ratio <= l.obiettivo ? "within goal" : "OVER GOAL") : "");
    }
    for (std::size_t k = 0; k < stato.pratiche.size(); ++k)
        std::printf("  peak memory added by one statement, %lld movements: %ld KiB (plain SQLite %ld KiB)\n",
                    static_cast<long long>(stato.pratiche[k].movimenti), picchi[k], picchiGrezzi[k]);
    for (std::size_t k = 0; k < stato.pratiche.size(); ++k)
        std::printf("  peak memory added by the balances, %lld movements: %ld KiB (plain SQLite %ld KiB)\n",
                    static_cast<long long>(stato.pratiche[k].movimenti), picchiSaldi[k],
                    picchiSaldiGrezzi[k]);
    if (silenziosa.scatole)
        std::printf("  %d boxes were shown: the figures are not to be trusted\n", silenziosa.scatole);
    aperti.clear();
    stato.sessione.reset();
    ui::install(nullptr);
    engine::Engine::close();
    benchmark::Shutdown();
    return 0;
}
