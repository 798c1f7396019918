// The recall dialog's logic over the record: what the fields open on and what OK stores, as a table of
// cases, and the entry's answer on OK and Cancel.
#include "lists/pick/RichDlg.h"
#include "lists/pick/PickEntries.h"
#include "platform/ui/Dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace clinora::pick::test {
namespace {

// The current year is passed to the dialog instead of being read from the clock, so the expected
// years stay 2025 to 2027 whenever the tests run.
constexpr int kAnno = 2026;

// Builds a record that is in recall. The month counts from zero, so 3 is April and 11 is December.
core::TRichiamoRec richiamo(std::int32_t frequenza, std::int32_t mese, std::int32_t anno,
                            std::string motivo = "Controllo", std::string venuto = "0")
{
    core::TRichiamoRec r;
    r.InRichiamo = 1;
    r.MotivoRichiamo = std::move(motivo);
    r.Frequenza = frequenza;
    r.Mese = mese;
    r.Anno = anno;
    r.VenutoRichiamo = std::move(venuto);
    return r;
}

// One row of the table: the record before, the fields expected once the dialog is set up, an
// optional user action, and the record expected after OK.
struct Caso
{
    const char* nome;
    core::TRichiamoRec prima;
    // What the dialog opens on.
    int radio;
    // Index in the month list, with -1 when no month is selected.
    int meseScelto;
    std::string annoScelto;
    std::string motivo;
    bool venuto;
    // What the user does before OK.
    std::function<void(TRichDlg&)> utente;
    core::TRichiamoRec dopo;
};

TEST(TRichDlg, OpensOnTheRecordAndStoresOnOk)
{
    const std::string quindici = "Igiene semestra";  // 15 characters
    // The limit counts characters, not bytes: a cut at 15 bytes would leave seven of these letters
    // and half of the eighth.
    const std::string accentati = "àèìòùàèìòùàèìòù"; // 15 characters, 30 bytes
    // A radio's id is 101 plus its months: 6 gives 107 and 12 gives 113. 5 would give 106, which
    // no radio has, so Nessuno opens and OK stores 0. A frequency of -101 would give 0, the value
    // for no radio checked, and must open on Nessuno too. A year outside the list becomes the
    // current one on OK even if the user touches nothing, whereas month 12 selects nothing and is
    // kept.
    const Caso casi[] = {
        {"a frequency with no radio opens on Nessuno and stores 0",
         richiamo(5, 3, kAnno),
         101,
         3,
         "2026",
         "Controllo",
         false,
         {},
         richiamo(0, 3, kAnno)},
        {"each frequency has its radio",
         richiamo(12, 3, kAnno),
         113,
         3,
         "2026",
         "Controllo",
         false,
         {},
         richiamo(12, 3, kAnno)},
        {"a negative frequency opens on Nessuno",
         richiamo(-101, 3, kAnno),
         101,
         3,
         "2026",
         "Controllo",
         false,
         {},
         richiamo(0, 3, kAnno)},
        {"a year two back selects this year",
         richiamo(6, 0, kAnno - 2),
         107,
         0,
         "2026",
         "Controllo",
         false,
         {},
         richiamo(6, 0, kAnno)},
        {"the year after is offered",
         richiamo(6, 0, kAnno + 1),
         107,
         0,
         "2027",
         "Controllo",
         false,
         {},
         richiamo(6, 0, kAnno + 1)},
        {"a reason of 15 characters is kept whole",
         richiamo(1, 11, kAnno, quindici),
         102,
         11,
         "2026",
         quindici,
         false,
         {},
         richiamo(1, 11, kAnno, quindici)},
        {"15 accented characters are kept whole",
         richiamo(1, 11, kAnno, accentati),
         102,
         11,
         "2026",
         accentati,
         false,
         {},
         richiamo(1, 11, kAnno, accentati)},
        {"a longer reason typed is cut at 15 characters", richiamo(1, 11, kAnno), 102, 11, "2026",
         "Controllo", false, [](TRichDlg& d) { d.Motivo = "Controllo annuale"; },
         richiamo(1, 11, kAnno, "Controllo annua")},
        {"came to the last recall", richiamo(3, 5, kAnno, "Controllo", "1"), 104, 5, "2026", "Controllo",
         true, [](TRichDlg& d) { d.Venuto = false; }, richiamo(3, 5, kAnno, "Controllo", "0")},
        {"the user's choices go into the record", richiamo(0, 1, kAnno), 101, 1, "2026", "Controllo", false,
         [](TRichDlg& d) {
             d.InRichiamo = false;
             d.Venuto = true;
             // Radio 105 is 105 - 101 = 4 months. Month index 8 is September and year index 0 is
             // the year before, 2025, as the expected record below spells out.
             d.Radio = 105;
             d.Mesi.Select(8);
             d.Anni.Select(0);
             d.Motivo = "Protesi";
         },
         [] {
             // Built in a lambda because richiamo() sets InRichiamo to 1 and this case expects 0.
             core::TRichiamoRec r = richiamo(4, 8, kAnno - 1, "Protesi", "1");
             r.InRichiamo = 0;
             return r;
         }()},
        {"a month out of range selects none and stays",
         richiamo(2, 12, kAnno),
         103,
         -1,
         "2026",
         "Controllo",
         false,
         {},
         richiamo(2, 12, kAnno)},
        {"no radio checked keeps the frequency", richiamo(6, 0, kAnno), 107, 0, "2026", "Controllo", false,
         [](TRichDlg& d) { d.Radio = 0; }, richiamo(6, 0, kAnno)},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The dialog writes into the record it was given, so it gets a copy and c.prima stays as
        // the value to compare with.
        core::TRichiamoRec rec = c.prima;
        TRichDlg d({}, rec, kAnno);
        d.SetupWindow();
        EXPECT_EQ(d.Radio, c.radio);
        EXPECT_EQ(d.Mesi.Selection, c.meseScelto);
        EXPECT_EQ(d.Anni.SelectionText, c.annoScelto);
        EXPECT_EQ(d.Motivo, c.motivo);
        EXPECT_EQ(d.Venuto, c.venuto);
        EXPECT_EQ(rec, c.prima) << "nothing changes before OK";
        // Cases without a user action hold an empty std::function, and calling one would throw.
        if (c.utente) c.utente(d);
        EXPECT_TRUE(d.CanClose());
        EXPECT_EQ(rec, c.dopo);
    }
}

TEST(TRichDlg, TheListsHoldTheMonthsAndThreeYears)
{
    core::TRichiamoRec rec;
    TRichDlg d({}, rec, kAnno);
    d.SetupWindow();
    ASSERT_EQ(d.Mesi.GetCount(), 12);
    EXPECT_EQ(d.Mesi.Strings.front(), "Gennaio");
    EXPECT_EQ(d.Mesi.Strings.back(), "Dicembre");
    EXPECT_EQ(d.Anni.Strings, (std::vector<std::string>{"2025", "2026", "2027"}));
    // The dialog refers to rec, so running SetupWindow again picks up each new month. The record
    // is then spoiled with -5, so the month can come back only if CanClose writes the selected
    // index.
    for (int mese = 0; mese < 12; ++mese) {
        rec.Mese = mese;
        d.SetupWindow();
        EXPECT_EQ(d.Mesi.Selection, mese);
        EXPECT_EQ(d.Mesi.SelectionText, TRichDlg::kMesi[static_cast<std::size_t>(mese)]);
        rec.Mese = -5;
        EXPECT_TRUE(d.CanClose());
        EXPECT_EQ(rec.Mese, mese) << "month " << mese << " round-trips";
    }
}

TEST(RichiamiDlg, AnswersTheDialogsResultAndChangesTheRecordOnlyOnOk)
{
    // Frequency 5 and a year two back are both values that opening replaces in the fields. The
    // record staying equal after Cancel therefore also shows that opening the dialog writes
    // nothing.
    core::TRichiamoRec rec = richiamo(5, 3, kAnno - 2, "Controllo", "1");
    const core::TRichiamoRec prima = rec;
    bool ok = false;
    int aperture = 0;
    // Captures ok by reference, so one replacement plays Cancel first and OK afterwards.
    const ui::ScopedDialog<TRichDlg> finto([&](TRichDlg& d) {
        ++aperture;
        EXPECT_EQ(d.Radio, TRichDlg::IdNessuno) << "the dialog opens set up";
        d.Motivo = "Altro";
        d.Radio = 113;
        // While ok is false CanClose is not called, so the new reason and radio stay in the dialog
        // and do not reach the record.
        return ok && d.CanClose();
    });
    EXPECT_EQ(RichiamiDlg(nullptr, &rec), 0) << "Cancel answers false, so the caller writes nothing";
    EXPECT_EQ(rec, prima);
    ok = true;
    EXPECT_EQ(RichiamiDlg(nullptr, &rec), 1);
    EXPECT_EQ(rec.MotivoRichiamo, "Altro");
    // Radio 113 is 113 - 101 = 12 months.
    EXPECT_EQ(rec.Frequenza, 12);
    EXPECT_EQ(rec.VenutoRichiamo, "1");
    EXPECT_EQ(aperture, 2);
    // Without a record the entry answers 0 and opens no dialog, so the count of openings stays at
    // 2.
    EXPECT_EQ(RichiamiDlg(nullptr, nullptr), 0);
    EXPECT_EQ(aperture, 2);
}

} // namespace
} // namespace clinora::pick::test
