// The operators dialog: the lines it edits, the codes it refuses, and the round trip through the
// operators' settings, written whole or not at all.
#include "core/OperatorDialog.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ExpectedBox.h"
#include "tests/support/SettingsFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>

namespace clinora::core::test {
namespace {

using clinora::test::ExpectedBox;

// The operator dialog answered by script: each queued record is typed in and OK pressed; none cancels.
class DatiScritti
{
public:
    // Registers the lambda as the dialog's answer for as long as this object lives. The fields are
    // copied to visti before the answer is chosen, so a cancelled or unexpected opening is
    // recorded too.
    DatiScritti()
        : dialogo_([this](TDatiOperatorDialog& d) {
              visti.push_back({d.Sigla, d.Nome, d.Percentuale, d.Colore});
              // An opening with no queued answer fails the test but still returns, as Cancel
              // would, because front() on an empty deque is undefined.
              if (risposte.empty()) {
                  ADD_FAILURE() << "operator dialog not expected";
                  return false;
              }
              auto r = risposte.front();
              risposte.pop_front();
              if (!r) return false;
              d.Sigla = r->Sigla;
              // The name alone passes through Filtra, as typed text would, so "de - luca" arrives
              // as "DE - LUCA". The code is set raw, which lets bad codes reach CanClose.
              d.Nome = TDatiOperatorDialog::Filtra(TDatiOperatorDialog::IdNome, r->Nome);
              d.Percentuale = r->Percentuale;
              d.Colore = r->Colore;
              return d.CanClose();
          })
    {
    }
    std::deque<std::optional<TOperatore>> risposte;
    std::vector<TOperatore> visti;

private:
    // Declared last because the lambda uses both containers: members are destroyed in reverse
    // order, so the registration ends before they go.
    const ui::ScopedDialog<TDatiOperatorDialog> dialogo_;
};

class OperatoriTest : public clinora::test::SettingsFixture
{
protected:
    std::filesystem::path file() const { return studio() / "operatori.ini"; }
    // Binary mode keeps the line ends as given. The temporary stream closes at the end of the
    // statement, so the text is in the file before the next read.
    void scrivi(const std::string& testo) const { std::ofstream(file(), std::ios::binary) << testo; }
    std::string leggi() const
    {
        std::ifstream in(file(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(OperatoriTest, OperatorsRoundTripThroughTheSettingsExactly)
{
    // AB has no percentage, and the colours include a negative number and one above the signed
    // 32-bit range, so defaults and signs are both exercised.
    scrivi("[Operatori]\n0=00 - MEDICO 1\n1=AB - DE-LUCA\n[Colore Operatori]\n0=255\n1=-16777216\n"
           "Terapie escluse=4294967295\n[Perc Operatori]\n00=30\n");
    TListBoxData programma;
    ASSERT_TRUE(LeggiOperatori(programma, file()));
    ASSERT_EQ(programma.Strings, (std::vector<std::string>{"00 - MEDICO 1", "AB - DE-LUCA"}));
    EXPECT_EQ(programma.ItemDatas, (std::vector<ItemData>{255, -16777216}));

    ui::ScriptedUi ui;
    TOperatorDialog d({}, &programma, file());
    d.SetupWindow();
    EXPECT_EQ(d.Lista.Strings, (std::vector<std::string>{"00 - MEDICO 1 - 30", "AB - DE-LUCA - 0"}));
    EXPECT_EQ(d.Lista.GetSelIndex(), 0);
    EXPECT_EQ(static_cast<std::uint32_t>(d.ColoreEsclusi), 4294967295u);
    ASSERT_TRUE(d.CanClose());
    // Saving adds a blank line between sections and writes the missing percentage out as AB=0.
    // Colours are keyed by line number, percentages by operator code.
    EXPECT_EQ(leggi(), "[Operatori]\n0=00 - MEDICO 1\n1=AB - DE-LUCA\n\n[Colore Operatori]\n0=255\n"
                       "1=-16777216\nTerapie escluse=4294967295\n\n[Perc Operatori]\n00=30\nAB=0\n");
    // A second pass writes the very same file.
    const std::string prima = leggi();
    TOperatorDialog ancora({}, &programma, file());
    ancora.SetupWindow();
    ASSERT_TRUE(ancora.CanClose());
    EXPECT_EQ(leggi(), prima);
    TListBoxData riletti;
    ASSERT_TRUE(LeggiOperatori(riletti, file()));
    EXPECT_EQ(riletti, programma);
    EXPECT_EQ(programma.GetSelIndex(), -1) << "none selected after OK";
}

TEST_F(OperatoriTest, LinesAreSplitAtTheirOuterDashes)
{
    struct Caso
    {
        const char* riga;
        TOperatore atteso;
    };
    // With several separators, the first " - " ends the code and the last one starts the
    // percentage: "AB - DE - LUCA - 5" gives AB, "DE - LUCA" and 5. A dash without a space on both
    // sides, as in "ROSSI-", belongs to the name.
    const std::vector<Caso> casi = {
        {"00 - MEDICO 1 - 30", {"00", "MEDICO 1", "30", 0}},
        {"AB - DE - LUCA - 5", {"AB", "DE - LUCA", "5", 0}},
        {"AB - ROSSI-", {"AB", "ROSSI-", "", 0}},
        {"XY", {"XY", "", "", 0}},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(DividiRiga(c.riga), c.atteso) << c.riga;
    // The percentage is written as a number: empty becomes 0 and "07" becomes 7.
    EXPECT_EQ(ComponiRiga({"AB", "ROSSI", "", 0}), "AB - ROSSI - 0");
    EXPECT_EQ(ComponiRiga({"AB", "ROSSI", "07", 0}), "AB - ROSSI - 7");
}

TEST_F(OperatoriTest, AddModifyDeleteAndTheBoxes)
{
    ui::ScriptedUi ui;
    DatiScritti dati;
    TListBoxData programma;
    TOperatorDialog d({}, &programma, file());
    d.SetupWindow();
    EXPECT_EQ(d.ColoreEsclusi, kGrigio);

    dati.risposte.push_back(TOperatore{"AB", "de - luca", "", 0x123456});
    ASSERT_TRUE(d.Aggiungi());
    EXPECT_EQ(dati.visti.back().Percentuale, "0");
    EXPECT_EQ(d.Lista.Strings, std::vector<std::string>{"AB - DE - LUCA - 0"});
    EXPECT_EQ(d.Lista.GetItemData(0), 0x123456);

    // Modify shows the name whole, dash included; Cancel leaves the line.
    dati.risposte.push_back(std::nullopt);
    EXPECT_FALSE(d.Modifica());
    EXPECT_EQ(dati.visti.back(), (TOperatore{"AB", "DE - LUCA", "0", 0x123456}));
    EXPECT_EQ(d.Lista.Strings[0], "AB - DE - LUCA - 0");

    // Empty code: "Dati non validi" and nothing changes.
    dati.risposte.push_back(TOperatore{"", "ROSSI", "1", 0});
    // Queued before the call, because Aggiungi shows the box and needs its answer before it
    // returns.
    ui.expect(ExpectedBox(ui::Answer::Ok).caption("Clinora").text("Dati non validi"));
    EXPECT_FALSE(d.Aggiungi());
    // A code that cannot be a settings key is refused in the dialog itself.
    for (const char* sigla : {"A=", "[A", "A]", ";A", " A"}) {
        SCOPED_TRACE(sigla);
        dati.risposte.push_back(TOperatore{sigla, "ROSSI", "1", 0});
        ui.expect(ExpectedBox(ui::Answer::Ok).caption("Dati non validi"));
        EXPECT_FALSE(d.Aggiungi());
    }
    EXPECT_EQ(d.Lista.GetCount(), 1);

    // Two operators with one code: both lines are written, the later percentage wins.
    dati.risposte.push_back(TOperatore{"AB", "BIS", "40", 7});
    ASSERT_TRUE(d.Aggiungi());
    EXPECT_EQ(d.Lista.GetSelIndex(), 1);
    ui.queueColour(ui::Colour{1, 2, 3});
    d.ClickEsclusi();
    // The red byte is the lowest: 1 + 2*256 + 3*65536 = 197121, the decimal text found in the file
    // below.
    EXPECT_EQ(d.ColoreEsclusi, 0x030201);
    ASSERT_EQ(ui.colourRequests().size(), 1u);
    EXPECT_EQ(ui.colourRequests()[0].custom[5], (ui::Colour{255, 255, 255}));
    ASSERT_TRUE(d.CanClose());
    // This reader is asked again after the second save below, so those checks count on it seeing
    // the file as it is then.
    const profile::IniFile f(file());
    EXPECT_EQ(f.readString("Operatori", "1"), "AB - BIS");
    // Percentages are keyed by code, so both AB lines write the same key and the second line's 40
    // replaces the first line's 0.
    EXPECT_EQ(f.readString("Perc Operatori", "AB"), "40");
    EXPECT_EQ(f.readString("Colore Operatori", "Terapie escluse"), "197121");
    EXPECT_EQ(programma.Strings, (std::vector<std::string>{"AB - DE - LUCA", "AB - BIS"}));

    // Delete asks with the line as caption; Cancel keeps it.
    d.Lista.Select(0);
    ui.expect(ExpectedBox(ui::Answer::Cancel).caption("AB - DE - LUCA - 0").text("Elimina Operatore"));
    EXPECT_FALSE(d.Elimina());
    ui.answer(ui::Answer::Ok).answer(ui::Answer::Ok);
    EXPECT_TRUE(d.Elimina());
    // The second deletion works without a new Select, so the first must have left the remaining
    // line selected. The third call finds nothing, and no answer is queued for it.
    EXPECT_TRUE(d.Elimina());
    EXPECT_EQ(d.Lista.GetCount(), 0);
    EXPECT_FALSE(d.Elimina()) << "nothing selected";
    ASSERT_TRUE(d.CanClose());
    EXPECT_TRUE(f.entries("Operatori").empty());
    EXPECT_TRUE(f.entries("Perc Operatori").empty());
    EXPECT_EQ(f.entries("Colore Operatori").size(), 1u) << "only the colour of the treatments left out";
}

// Files written by this process cannot grow past `bytes` while it lives: a write fails as a full disk
// would, for root too.
class LimiteFile
{
public:
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; when it is
    // ignored, the write returns an error instead. The signal is therefore ignored before the
    // limit comes down.
    explicit LimiteFile(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &prima_);
        segnale_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = prima_;
        // Just the soft limit drops; the hard one stays, so the destructor can raise it again
        // without privileges.
        r.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    // Undone in reverse: the limit goes back up while the signal is still ignored.
    ~LimiteFile()
    {
        ::setrlimit(RLIMIT_FSIZE, &prima_);
        std::signal(SIGXFSZ, segnale_);
    }
    LimiteFile(const LimiteFile&) = delete;
    LimiteFile& operator=(const LimiteFile&) = delete;

private:
    rlimit prima_{};
    void (*segnale_)(int) = SIG_DFL;
};

TEST_F(OperatoriTest, AFailedWriteLosesNoOperator)
{
    const std::string prima = "[Operatori]\n0=00 - MEDICO 1\n[Colore Operatori]\n0=1\n";
    scrivi(prima);
    TListBoxData programma;
    ASSERT_TRUE(LeggiOperatori(programma, file()));
    ui::ScriptedUi ui;
    TOperatorDialog d({}, &programma, file());
    d.SetupWindow();
    d.Lista.AddString("ZZ - NUOVO - 5", 9);
    {
        // The limit equals the old file's size, so the longer text with ZZ cannot be written in
        // full. The scope lifts the limit before the file is examined.
        LimiteFile pieno(prima.size());
        ui.expect(ExpectedBox(ui::Answer::Ok).icon(ui::Icon::Error));
        EXPECT_FALSE(d.CanClose());
    }
    EXPECT_EQ(leggi(), prima);
    EXPECT_EQ(programma.Strings, std::vector<std::string>{"00 - MEDICO 1"});
    // No half-written copy is left beside the file.
    for (const auto& voce : std::filesystem::directory_iterator(std::filesystem::path(file()).parent_path()))
        EXPECT_EQ(voce.path().filename().string().rfind(".", 0), std::string::npos) << voce.path();
}

TEST_F(OperatoriTest, ALineRefusedMidwayWritesNothing)
{
    const std::string prima = "[Operatori]\n0=00 - MEDICO 1\n[Colore Operatori]\n0=1\n";
    scrivi(prima);
    TListBoxData programma;
    ASSERT_TRUE(LeggiOperatori(programma, file()));
    ui::ScriptedUi ui;
    TOperatorDialog d({}, &programma, file());
    d.SetupWindow();
    // This valid line comes before the refused one: a writer that stored lines as it met them
    // would leave ZZ in the file.
    d.Lista.AddString("ZZ - NUOVO - 5", 9);
    // A line that came in some other way than the dialog, with a code that cannot be a key.
    d.Lista.AddString("A= - ALTRO - 1", 9);
    ui.expect(ExpectedBox(ui::Answer::Ok).icon(ui::Icon::Error));
    EXPECT_FALSE(d.CanClose());
    EXPECT_EQ(leggi(), prima);
    EXPECT_EQ(programma.Strings, std::vector<std::string>{"00 - MEDICO 1"});
}

} // namespace
} // namespace clinora::core::test
