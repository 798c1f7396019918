// The multi-user and system settings and the folder options: what each dialog and page writes, to
// which settings file, only when changed and only when valid; and the registry editor they start.
#include "app/shell/OpzioniCartella.h"
#include "app/shell/ReteDialog.h"
#include "app/shell/tests/ShellFixture.h"
#include "core/Globali.h"
#include "core/PrezziStruct.h"
#include "dbkit/Money.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <map>
#include <set>
#include <tuple>

namespace clinora::shell::test {
namespace {

namespace fs = std::filesystem;
using clinora::test::ExpectedBox;
using Chiave = std::tuple<std::string, std::string, std::string>; // file, section, key
using Istantanea = std::map<Chiave, std::string>;

// Drives the multi-user dialogs and the folder-option pages without a user, and checks what
// reaches the settings files. The tests fill a dialog's or page's fields directly, then call the
// method that validates and writes, and each expected message box is announced before the step
// that raises it. Where the exact set of written keys matters, a snapshot of the ini files is
// taken before and after and the two are compared, so one key too many fails just as a missing one
// does. Settings put straight into a file come before dbkit::IniziaFileIni() when a test needs
// them loaded. Dialogs built after that start from them.
class ImpostazioniTest : public ShellFixture
{
protected:
    // Every key of the settings files in `file`, by a short name of the file.
    Istantanea istantanea(const std::map<std::string, fs::path>& file) const
    {
        // The short file name is part of the key, so the same section and key in two files stay
        // two entries. A key that lands in the wrong file therefore shows up as a difference.
        Istantanea s;
        for (const auto& [nome, percorso] : file) {
            const profile::IniFile f(percorso);
            for (const std::string& sezione : f.sections())
                for (const auto& [k, v] : f.entries(sezione))
                    s[{nome, sezione, k}] = v;
        }
        return s;
    }
    static std::set<Chiave> differenze(const Istantanea& prima, const Istantanea& dopo)
    {
        // With prima {A=1, B=2} and dopo {A=1, B=3, C=4} the result is {B, C}. A key rewritten
        // with its old value is not reported, so an empty result means that no value changed, not
        // that nothing was written.
        std::set<Chiave> d;
        for (const auto& [k, v] : dopo)
            if (!prima.contains(k) || prima.at(k) != v) d.insert(k);
        // The first loop walks only dopo and cannot see a key that was removed; this one adds
        // those.
        for (const auto& [k, v] : prima)
            if (!dopo.contains(k)) d.insert(k);
        return d;
    }
    std::map<std::string, fs::path> soloLocale() const { return {{"locale", studio() / "ordiva.ini"}}; }
};

// ---- Multi-user and system settings ----

TEST_F(ImpostazioniTest, NetworkTurnedOnSharesEveryKindAndTheAdvancedDialogShowsIt)
{
    // The hard lock starts on, both in the file and in the running program, so that finding it off
    // in the advanced dialog proves that turning the network on cleared it.
    scrivi("Rete", "HardLock", "1");
    dbkit::IniziaFileIni();
    programma().hardLock = true;
    TReteDialog dialogo({});
    EXPECT_FALSE(dialogo.dati.rete);
    EXPECT_TRUE(dialogo.dati.hardLock);
    dialogo.ReteCliccata(true);
    DatiRete visti;
    {
        const ui::ScopedDialog<TReteDialogAdv> avanzate([&](TReteDialogAdv& a) {
            visti = a.dati;
            a.dati.timeout = "30";
            return true;
        });
        dialogo.Avanzate();
    }
    EXPECT_FALSE(visti.hardLock);
    for (bool c : visti.condivisi)
        EXPECT_TRUE(c);
    EXPECT_EQ(dialogo.dati.timeout, "30"); // OK keeps the advanced changes
    {
        // 45 differs from the 30 already kept, so a cancelled change that leaked into the main
        // record would be seen.
        const ui::ScopedDialog<TReteDialogAdv> annulla([](TReteDialogAdv& a) {
            a.dati.timeout = "45";
            return false;
        });
        dialogo.Avanzate();
    }
    EXPECT_EQ(dialogo.dati.timeout, "30"); // cancel leaves the record as it was
}

TEST_F(ImpostazioniTest, NetworkTurnedOffEmptiesTheFoldersAndClearsEveryFlagButKeepsTimersAndUserPath)
{
    // Starts from a network that is on, with values in both groups: those that must be cleared,
    // and the 7, the 15 and the user folder that must survive.
    ASSERT_TRUE(ini().update([&](profile::IniDocument& d) {
        (void)d.set("Rete", "Attiva", "1");
        (void)d.set("Rete", "NetDir", (root_ / "Lock").string());
        (void)d.set("Rete", "Timer Agenda", "7");
        (void)d.set("Rete", "Timeout", "15");
        (void)d.set("Risorse comuni", "User Path", (root_ / "Utente").string());
        (void)d.set("Risorse comuni", "Lettere", "1");
        (void)d.set("Risorse comuni", "Centralizza file", "1");
        return profile::Error{};
    }));
    fs::create_directories(root_ / "Lock");
    dbkit::IniziaFileIni();
    TReteDialog dialogo({});
    ASSERT_TRUE(dialogo.dati.rete);
    dialogo.ReteCliccata(false);
    // CanClose() validates and also writes, so the file is opened for checking only after it. If
    // it refused, the checks below would be reading the old settings.
    ASSERT_TRUE(dialogo.CanClose());
    const profile::IniFile f = ini();
    EXPECT_EQ(f.readString("Rete", "Attiva"), "0");
    EXPECT_EQ(f.readString("Rete", "NetDir"), "");
    EXPECT_EQ(f.readString("Risorse comuni", "Common Path"), "");
    for (std::string_view k : kChiaviCondivise)
        EXPECT_EQ(f.readString("Risorse comuni", k), "0") << k;
    for (std::string_view k : {"HardLock"})
        EXPECT_EQ(f.readString("Rete", k), "0");
    EXPECT_EQ(f.readString("Risorse comuni", "Centralizza file"), "0");
    EXPECT_EQ(f.readString("Risorse comuni", "Centralizza agende"), "0");
    EXPECT_EQ(f.readString("Rete", "Timer Agenda"), "7");
    EXPECT_EQ(f.readString("Rete", "Timeout"), "15");
    EXPECT_EQ(f.readString("Risorse comuni", "User Path"), (root_ / "Utente").string()); // case kept
    // IniziaFileIni() is not called again: the running settings must report the network as off as
    // soon as the dialog has written.
    EXPECT_FALSE(dbkit::cFileIni()->networked());
}

TEST_F(ImpostazioniTest, MissingFoldersKeepTheDialogOpenAndCentralisedFilesShareTheOpenFolder)
{
    dbkit::IniziaFileIni();
    // Taken before the dialog exists and compared after both refusals, which shows that a refused
    // CanClose() leaves no partial write.
    const Istantanea prima = istantanea(soloLocale());
    TReteDialog dialogo({});
    dialogo.ReteCliccata(true);
    // The missing lock folder is reported first. Only once it is given does the missing server
    // folder come up.
    ui_.expect(ExpectedBox(ui::Answer::Ok)
                   .caption(kNomeApplicazione)
                   .text("Specificare la cartella per il lock dei record"));
    EXPECT_FALSE(dialogo.CanClose());
    dialogo.dati.netDir = (root_ / "Rete" / "Lock").string();
    dialogo.dati.centralizza = true;
    ui_.expect(kNomeApplicazione, "Specificare la cartella del server con le impostazioni generali");
    EXPECT_FALSE(dialogo.CanClose());
    EXPECT_TRUE(differenze(prima, istantanea(soloLocale())).empty());

    // The same empty server folder blocks the dialog when files are centralised, but only brings a
    // warning when they are not.
    dialogo.dati.centralizza = false;
    ui_.expect(clinora::test::boxContaining("Avvertenza", "Non è stata specificata la cartella del server"));
    EXPECT_TRUE(dialogo.CanClose()); // told, and written

    // This second dialog is given no lock folder: it takes the one the first dialog has just
    // written, and the last check shows that it is kept.
    TReteDialog centralizza({});
    centralizza.dati.commonPath = (root_ / "Server").string();
    centralizza.dati.centralizza = true;
    // Switched off on purpose: centralising overrides the flag, so "Apri file" is still written as
    // 1, and the agendas are centralised along with it.
    centralizza.dati.condivisi[kIndiceApriFile] = false;
    ASSERT_TRUE(centralizza.CanClose());
    EXPECT_EQ(ini().readString("Risorse comuni", "Apri file"), "1");
    EXPECT_EQ(ini().readString("Risorse comuni", "Centralizza agende"), "1");
    EXPECT_EQ(ini().readString("Rete", "NetDir"), (root_ / "Rete" / "Lock").string());
}

TEST_F(ImpostazioniTest, TheCommandWritesOnlyOnOkAndTellsToRestart)
{
    dbkit::IniziaFileIni();
    const Istantanea prima = istantanea(soloLocale());
    {
        // Changes in the advanced dialog, then cancel in the main one: nothing written.
        const ui::ScopedDialog<TReteDialogAdv> avanzate([](TReteDialogAdv& a) {
            a.dati.timeout = "20";
            return true;
        });
        const ui::ScopedDialog<TReteDialog> annulla([](TReteDialog& d) {
            d.Avanzate();
            return false;
        });
        CmMultiutenza({});
    }
    EXPECT_TRUE(differenze(prima, istantanea(soloLocale())).empty());
    EXPECT_TRUE(ui_.boxes().empty());

    const ui::ScopedDialog<TReteDialog> ok([](TReteDialog& d) {
        d.dati.timerAgenda = "9";
        return d.CanClose();
    });
    // Announced only now, after the cancelled run, so a restart notice in that run would not have
    // been expected.
    ui_.expect(ExpectedBox(ui::Answer::Ok)
                   .caption("Avvertenza")
                   .text("Riavviare l'applicazione per rendere\n\nattive le nuove impostazioni")
                   .icon(ui::Icon::Information));
    CmMultiutenza({});
    EXPECT_EQ(ini().readString("Rete", "Timer Agenda"), "9");
    // The list of boxes covers the whole test, so one box means that the cancelled run showed
    // none.
    ASSERT_EQ(ui_.boxes().size(), 1u);
    EXPECT_TRUE(ui_.boxes()[0].beep);
}

TEST_F(ImpostazioniTest, MinuteFieldsTakeOneOrTwoDigitsOnly)
{
    dbkit::IniziaFileIni();
    // Each refused row spoils one field and leaves the other valid, so it tests that field alone.
    // "1a", "-1" and " 5" are two characters long and would pass a check on length; they fail
    // because both characters must be digits and blanks are not trimmed. A leading zero, as in
    // "05", is accepted.
    for (const auto& [timer, timeout, valido] :
         std::vector<std::tuple<std::string, std::string, bool>>{{"5", "10", true},
                                                                 {"05", "99", true},
                                                                 {"", "10", false},
                                                                 {"5", "100", false},
                                                                 {"1a", "10", false},
                                                                 {"5", "-1", false},
                                                                 {" 5", "10", false}}) {
        TReteDialogAdv a({}, DatiRete{});
        a.dati.timerAgenda = timer;
        a.dati.timeout = timeout;
        if (!valido) ui_.expect(clinora::test::boxContaining("Attenzione", "minuti"));
        EXPECT_EQ(a.CanClose(), valido) << timer << " / " << timeout;
    }
}

TEST_F(ImpostazioniTest, TheEngineButtonStartsTheRegistryEditorOnItsEnginePageOrTellsItIsMissing)
{
    dbkit::IniziaFileIni();
    TReteDialogAdv a({}, DatiRete{});
    // No editor is in the program's folder yet, and each of the two commands must say so by
    // itself.
    ui_.expect(clinora::test::boxContaining("Avvertenza", "non è installato"));
    a.CmMotore();
    ui_.expect(clinora::test::boxContaining("Avvertenza", "non è installato"));
    a.CmRegistro();

    // A stand-in editor that writes down its arguments.
    const fs::path bin = programma().cartellaProgramma;
    fs::create_directories(bin);
    const fs::path argomenti = root_ / "argomenti";
    // The script writes one argument per line to a temporary file and then renames it, so the
    // awaited file appears only when complete. Without arguments printf still applies its format
    // once, to an empty string, which leaves a single newline.
    clinora::test::writeFile(bin / "ClinoraRegEd",
                             "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + argomenti.string() + ".tmp'\nmv '" +
                                 argomenti.string() + ".tmp' '" + argomenti.string() + "'\n");
    // The script can only be started once it has the execute permission.
    fs::permissions(bin / "ClinoraRegEd", fs::perms::owner_all);
    a.CmMotore();
    // The editor is a separate process that may still be running when the command returns, so the
    // test waits for its output.
    ASSERT_TRUE(ipctest::waitUntil([&] { return fs::exists(argomenti); }));
    EXPECT_EQ(clinora::test::readFile(argomenti), std::string(kArgomentoPaginaMotore) + "\n");
    // Without this the second wait would end at once on the file left by the first start.
    fs::remove(argomenti);
    a.CmRegistro();
    ASSERT_TRUE(ipctest::waitUntil([&] { return fs::exists(argomenti); }));
    EXPECT_EQ(clinora::test::readFile(argomenti), "\n"); // no arguments
    // Still the two boxes from the missing editor: a successful start shows none.
    EXPECT_EQ(ui_.boxes().size(), 2u);
}

// ---- Folder options ----

class OpzioniTest : public ImpostazioniTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the folders and the ini file used below come from
        // it.
        ImpostazioniTest::SetUp();
        // Invoices and backgrounds shared on a server folder, the user's settings in a folder of their own:
        // each key must land in the file of its kind.
        for (const char* c : {"Server", "Utente"})
            fs::create_directories(root_ / c);
        // Only invoices and backgrounds are marked as shared. Other kinds must stay in the local
        // file or go to the user's, which is how a page that picks the wrong kind is caught.
        ASSERT_TRUE(ini().update([&](profile::IniDocument& d) {
            (void)d.set("Risorse comuni", "Common Path", (root_ / "Server").string());
            (void)d.set("Risorse comuni", "User Path", (root_ / "Utente").string());
            (void)d.set("Risorse comuni", "Fatture", "1");
            (void)d.set("Risorse comuni", "grafici", "1");
            return profile::Error{};
        }));
        dbkit::IniziaFileIni();
        ASSERT_EQ(fs::path(dbkit::cFileIni()->GetFileIni(dbkit::e_sec_type::Fatture)).filename(),
                  "ordiva.ini");
        CaricaOperatori();
    }
    // The names are the first part of each expected key: "0" is the studio's own file, "1" the
    // server's and "12" the user's.
    std::map<std::string, fs::path> file() const
    {
        return {{"0", studio() / "ordiva.ini"},
                {"1", root_ / "Server" / "ordiva.ini"},
                {"12", root_ / "Utente" / "ordiva.ini"}};
    }
    static std::set<Chiave> chiavi(std::initializer_list<Chiave> c) { return c; }
};

TEST_F(OpzioniTest, EachPageWritesExactlyItsKeysInTheFilesOfTheirKindsAndOnlyWhenChanged)
{
    struct Caso
    {
        std::size_t pagina;
        // The complete set, compared for equality: a key added to a page has to be added here too.
        std::set<Chiave> scritte;
    };
    // Kind 9 (backgrounds) is shared like kind 1 here: both in the server's file.
    const std::vector<Caso> casi = {
        {0,
         {{"12", "DeskTop", "Caselle Terapie"},
          {"12", "DeskTop", "Caselle Operatori"},
          {"0", "DeskTop", "Tieni Operatore"},
          {"0", "DeskTop", "Cambio Operatore"},
          {"0", "DeskTop", "Riporta prest"},
          {"0", "DeskTop", "Conferma camio op"},
          {"12", "DeskTop", "Anagrafica completa"},
          {"1", "Fattura", "Fine cura"},
          {"0", "DeskTop", "Descrivi"},
          {"12", "DeskTop", "Layout"}}},
        {1, {{"12", "Impostazioni", "Stampa Clinica"}}},
        {2, {{"1", "Cure Fatte", "Calcolo"}, {"1", "Cure Fatte", "ArrotondamentoE"}}},
        {3,
         {{"12", "DeskTop", "Toolbar"},
          {"12", "DeskTop", "Visualizza Toolbar"},
          {"12", "DeskTop", "ToolTip"},
          {"12", "DeskTop", "HintMode"},
          {"12", "DeskTop", "prezzitool"},
          {"0", "DeskTop", "timerag"}}},
        {4, {{"12", "Avvio", "Massimizza"}, {"12", "Avvio", "Multiple"}, {"0", "Cache", "Dati"}}},
        {5, {{"1", "Valuta", "Convert"}, {"1", "Valuta", "lire"}, {"1", "Valuta", "euro"}}},
    };
    // The files are not reset between cases, so what one page wrote is still there for the next.
    // Each comparison therefore takes its own snapshot.
    for (const Caso& caso : casi) {
        // All three callbacks raise this one counter, so the test proves how many ran, not which.
        int richiami = 0;
        const auto conta = [&] { ++richiami; };
        {
            // Touched but never shown, or shown but untouched: nothing.
            TImpostazioniCartella foglio({}, {conta, conta, conta});
            const Istantanea prima = istantanea(file());
            // The page under test is touched but not shown, while the other five are shown but not
            // touched. Neither half alone may cause a write.
            foglio.Pagine()[caso.pagina]->Tocca();
            for (std::size_t i = 0; i < 6; ++i)
                if (i != caso.pagina) foglio.Pagine()[i]->Mostrata();
            // -1 comes back when there was nothing to write as well as after a successful write,
            // so the files have to be compared too.
            EXPECT_EQ(foglio.Applica(), -1);
            EXPECT_TRUE(differenze(prima, istantanea(file())).empty()) << caso.pagina;
        }
        TImpostazioniCartella foglio({}, {conta, conta, conta});
        const Istantanea prima = istantanea(file());
        PaginaOpzioni& p = *foglio.Pagine()[caso.pagina];
        p.Mostrata();
        p.Tocca();
        EXPECT_EQ(foglio.Applica(), -1);
        // differenze() ignores a key rewritten with its old value, so each key listed must be new
        // or altered by this first Applica().
        EXPECT_EQ(differenze(prima, istantanea(file())), caso.scritte) << caso.pagina;
        EXPECT_FALSE(p.Cambiata());
        // Pages 0, 3 and 4 run exactly one callback when applied; pages 1, 2 and 5 run none.
        EXPECT_EQ(richiami, caso.pagina == 0 || caso.pagina == 3 || caso.pagina == 4 ? 1 : 0) << caso.pagina;
        const Istantanea dopo = istantanea(file());
        EXPECT_EQ(foglio.Applica(), -1); // applied again without a change: nothing
        EXPECT_TRUE(differenze(dopo, istantanea(file())).empty());
    }
}

TEST_F(OpzioniTest, FixedOperatorAndChartBackground)
{
    clinora::test::writeFile(root_ / "Server" / "Denti.bmp", "BM"); // the backgrounds folder (kind 9)
    // Stored without its extension, to show that "Denti" still selects the item "Denti.bmp".
    ASSERT_TRUE(
        profile::IniFile(root_ / "Server" / "ordiva.ini").writeString("DeskTop", "Grafico clinica", "Denti"));
    programma().operatori.Clear();
    // Two forms of entry: item 0 has a code followed by a name, item 1 is a single character.
    programma().operatori.AddString("00 - Medico 1");
    programma().operatori.AddString("7");
    {
        TVisalizzaDlg p;
        EXPECT_EQ(p.grafici.front(), "");
        EXPECT_EQ(p.operatore, -1);
        p.Mostrata();
        p.Tocca();
        p.tieniOperatore = true;
        ui_.expect(kNomeApplicazione, "Selezionare un operatore");
        EXPECT_FALSE(p.Applica({}));
        // Keeping the operator was requested without choosing one. The refusal must come before
        // any write, so even the flag is absent.
        EXPECT_FALSE(profile::IniFile(studio() / "ordiva.ini").find("DeskTop", "Tieni Operatore"));
        p.operatore = 1; // a text shorter than two characters: the code is that text
        ASSERT_TRUE(p.Applica({}));
        // What is stored is the code "7", not the list position 1.
        EXPECT_EQ(
            profile::IniFile(root_ / "Utente" / "ordiva.ini").readString("DeskTop", "Operatore Corrente"),
            "7");
    }
    {
        TVisalizzaDlg p;
        EXPECT_TRUE(p.tieniOperatore);
        // The stored "7" is turned back into its position in the list, which is 1.
        EXPECT_EQ(p.operatore, 1);
        const auto trovato = std::find(p.grafici.begin(), p.grafici.end(), "Denti.bmp");
        ASSERT_NE(trovato, p.grafici.end());
        EXPECT_EQ(p.grafico, trovato - p.grafici.begin()); // the item that begins with the stored name
        p.Mostrata();
        p.Tocca();
        p.tieniOperatore = false;
        ASSERT_TRUE(p.Applica({}));
        // Switching the option off removes the key instead of blanking it, so the check uses
        // find(), which looks for the key itself.
        EXPECT_FALSE(profile::IniFile(root_ / "Utente" / "ordiva.ini").find("DeskTop", "Operatore Corrente"));
        // The page writes the full text of the selected item, so the short "Denti" has become
        // "Denti.bmp".
        EXPECT_EQ(profile::IniFile(root_ / "Server" / "ordiva.ini").readString("DeskTop", "Grafico clinica"),
                  "Denti.bmp");
    }
}

// The imaging library's chooser (MOSTRASFONDI, loaded by name from the program's folder) left with
// Annulla: nothing chosen, nothing changed.
TEST_F(OpzioniTest, ACancelledBackgroundChooserChangesNothing)
{
    TVisalizzaDlg p;
    const int prima = p.grafico;
    // ScegliGrafico() does not return while its dialog is open, so the cancel has to come from the
    // event loop. A tick that finds no modal dialog does nothing.
    const auto annulla = [] {
        if (QWidget* w = QApplication::activeModalWidget())
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
    };
    QTimer chiudi;
    QObject::connect(&chiudi, &QTimer::timeout, annulla);
    // The timer must run before the chooser opens. It repeats every 50 ms, so a tick that comes
    // too early is made good by a later one.
    chiudi.start(50);
    EXPECT_FALSE(p.ScegliGrafico({}));
    EXPECT_EQ(p.grafico, prima);
    EXPECT_FALSE(p.Cambiata());
    EXPECT_TRUE(ui_.boxes().empty());
}

TEST_F(OpzioniTest, PrintoutRoundingAndCurrency)
{
    ASSERT_TRUE(profile::IniFile(root_ / "Utente" / "ordiva.ini")
                    .writeString("Impostazioni", "Stampa Clinica", "0 1 1"));
    // The three digits map to the flags in order: "0 1 1" gives false, true, true.
    EXPECT_EQ(TStampeDlg().stampa, (std::array<bool, 3>{false, true, true}));

    core::IniziaVariabiliGlobali();
    TCureFatteDlg cure;
    cure.Mostrata();
    cure.Tocca();
    cure.arrotondamento = -1; // nothing chosen: refused, not stored
    ui_.expect(clinora::test::boxContaining("Attenzione", "arrotondamento"));
    EXPECT_FALSE(cure.Applica({}));
    EXPECT_FALSE(profile::IniFile(root_ / "Server" / "ordiva.ini").find("Cure Fatte", "ArrotondamentoE"));
    cure.arrotondamento = 3;
    cure.calcolo = 2;
    ASSERT_TRUE(cure.Applica({}));
    // The prices in memory follow the page at once, without loading the settings again.
    EXPECT_EQ(core::_PrezziStruct->ArrotondamentoE, 3);
    EXPECT_EQ(core::_PrezziStruct->Calcolo, 2);
    EXPECT_EQ(profile::IniFile(root_ / "Server" / "ordiva.ini").readString("Cure Fatte", "ArrotondamentoE"),
              "3");

    // Refused are text, zero, an empty field, a negative number, a number with a stray letter
    // after it, and a number of ten digits.
    for (const char* cattivo : {"abc", "0", "", "-5", "1.936,27x", "1234567890"}) {
        TValutaDlg v;
        v.Mostrata();
        v.Tocca();
        v.convert = cattivo;
        ui_.expect(clinora::test::boxContaining("Attenzione", "moltiplicatore"));
        EXPECT_FALSE(v.Applica({})) << cattivo;
        // This holds for each round because the one accepted value is stored only after the loop.
        EXPECT_FALSE(profile::IniFile(root_ / "Server" / "ordiva.ini").find("Valuta", "Convert")) << cattivo;
    }
    TValutaDlg v;
    v.Mostrata();
    v.Tocca();
    v.euro = true;
    v.convert = "1000,5";
    ASSERT_TRUE(v.Applica({}));
    const profile::IniFile server(root_ / "Server" / "ordiva.ini");
    // One choice writes both keys: euro becomes 1 and lire 0.
    EXPECT_EQ(server.readString("Valuta", "euro"), "1");
    EXPECT_EQ(server.readString("Valuta", "lire"), "0");
    // The text is stored as typed, with its decimal comma, while the rate in use becomes the
    // number 1000.5.
    EXPECT_EQ(server.readString("Valuta", "Convert"), "1000,5");
    EXPECT_DOUBLE_EQ(dbkit::EuroCvt(), 1000.5);
    // The rate is global to the process, so the default is put back for the tests that run after
    // this one.
    dbkit::setEuroCvt(dbkit::kDefaultEuroCvt);
}

} // namespace
} // namespace clinora::shell::test
