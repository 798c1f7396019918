// Treatment types with their fonts: reading them (however many), the types dialog and the small dialog
// of one type.
#include "dbkit/FontClinica.h"
#include "dbkit/DatiPrestDialog.h"
#include "dbkit/FontIni.h"
#include "dbkit/TipoCodDialog.h"
#include "dbkit/tests/PrintFixture.h"
#include "platform/gdi/RecordingCanvas.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Dialogs.h"

#include <gtest/gtest.h>

namespace clinora::dbkit::prova {
namespace {

// Answers the type dialog as a user would: the fields as given, then OK through CanClose.
using Risposte = std::vector<std::pair<std::string, std::string>>;

// Works through its scoped handler, so it must stay alive while Aggiungi or Modifica runs. Each
// opening of the dialog takes one pair from the front of the answers; an opening past the last
// pair returns false, as Cancel would.
class RispostaDatiPrest
{
public:
    explicit RispostaDatiPrest(std::vector<std::pair<std::string, std::string>> risposte)
        : risposte_(std::move(risposte))
    {
    }
    // Filled before the answer overwrites the fields, and also for an opening that finds no answer
    // left, so its size counts how often the dialog was opened.
    std::vector<std::pair<std::string, std::string>> visti; // what the dialog started with

private:
    // The fields are recorded first, then replaced, then checked by the dialog's own CanClose. Its
    // result is returned as it is, so an answer the dialog refuses counts as not confirmed.
    bool rispondi(TDatiPrestDialog& d)
    {
        visti.push_back({d.sigla, d.tipologia});
        if (risposte_.empty()) return false;
        auto [s, t] = risposte_.front();
        risposte_.erase(risposte_.begin());
        if (s != "=") d.sigla = s;
        if (t != "=") d.tipologia = t;
        return d.CanClose();
    }

    std::vector<std::pair<std::string, std::string>> risposte_; // "=" keeps the field as it is
    // Declared last so that it is built after the answers it reads and destroyed before them. The
    // lambda holds this, so the object must not be copied or moved.
    const ui::ScopedDialog<TDatiPrestDialog> dialogo_{[this](TDatiPrestDialog& d) { return rispondi(d); }};
};

class FontClinicaTest : public ImpiantoStampa
{
protected:
    fs::path file() const { return tmp.path() / "prestazioni.ini"; }
    // Opens the ini file anew at each call, so a check sees what was stored and not what a dialog
    // or TFontClinica holds. A missing key reads as an empty string, which the tests use to prove
    // absence.
    std::string leggi(const char* sezione, const std::string& chiave) const
    {
        return profile::IniFile(file()).readString(sezione, chiave);
    }
};

TEST_F(FontClinicaTest, WithoutTypesTheSingleTypeConservativaIsCreated)
{
    // The file does not exist yet: the constructor itself adds the type and writes it out, before
    // any dialog is opened.
    TFontClinica f(file(), 96);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f.tipi()[0].codice, "CO");
    EXPECT_EQ(f.tipi()[0].descrizione, "Conservativa");
    EXPECT_EQ(f.tipi()[0].font, FontGadget(10, 96));
    EXPECT_EQ(leggi("Tipologie", "CO"), "Conservativa");
    // Heights here are device pixels with a minus sign: 10 points at 96 dpi is 10 * 96 / 72 =
    // 13.3, stored as -13.
    EXPECT_EQ(leggi("Font Tipologie", "CO"), "-13,0,0,0,400,0,0,0,0,0,0,0,34,MS Sans Serif");
}

TEST_F(FontClinicaTest, EveryTypeIsReadInFileOrderWithItsFontOrTheDefault)
{
    std::string ini = "[Tipologie]\n";
    for (int i = 0; i < 40; ++i)
        ini += "T" + std::to_string(i) + "=Tipologia numero " + std::to_string(i) +
               " con una descrizione lunga\n";
    // Only T3 gets a font, so its neighbour T4 shows what a type without an entry receives.
    ini += "[Font Tipologie]\nT3=-16,0,0,0,700,0,0,0,0,0,0,0,34,Arial\n";
    writeFile(file(), ini);

    TFontClinica f(file(), 96);
    ASSERT_EQ(f.size(), 40u);
    EXPECT_EQ(f.tipi()[39].codice, "T39");
    EXPECT_EQ(f.tipi()[39].descrizione, "Tipologia numero 39 con una descrizione lunga");
    EXPECT_EQ(f.tipi()[3].font.faceName, "Arial");
    EXPECT_EQ(f.tipi()[3].font.height, -16);
    EXPECT_EQ(f.tipi()[4].font, f.fontPredefinito());

    // OK of the dialog writes back every type, not only those a short list would have held.
    TTipoCodDialog d(f);
    d.SetupWindow();
    ASSERT_TRUE(d.CanClose());
    // A second object reads the file from the start, so the comparison covers codes, descriptions,
    // fonts and order after a full trip through the text form.
    TFontClinica riletta(file(), 96);
    EXPECT_EQ(riletta.tipi(), f.tipi());
}

TEST_F(FontClinicaTest, SetFontFallsBackToTheFirstType)
{
    writeFile(file(), "[Tipologie]\nCO=Conservativa\nOR=Ortodonzia\n[Font Tipologie]\n"
                      "CO=-13,0,0,0,400,0,0,0,0,0,0,0,34,Arial\nOR=-20,0,0,0,700,1,0,0,0,0,0,0,34,Courier\n");
    TFontClinica f(file(), 96);
    gdi::RecordingCanvas dc;
    f.SetFont(dc, "OR");
    EXPECT_EQ(dc.font().faceName, "Courier");
    // Codes are matched without regard to case.
    f.SetFont(dc, "or");
    EXPECT_EQ(dc.font().faceName, "Courier");
    // An unknown code takes the font of the first type, CO, and not the predefined one. Arial in
    // the ini text tells the two apart, since the predefined face is MS Sans Serif.
    f.SetFont(dc, "XX");
    EXPECT_EQ(dc.font().faceName, "Arial");
}

TEST_F(FontClinicaTest, EditingWithoutChangesKeepsTheWholeDescription)
{
    writeFile(file(), "[Tipologie]\nCO=Conservativa e restaurativa dei denti\n");
    TFontClinica f(file(), 96);
    TTipoCodDialog d(f);
    d.SetupWindow();
    EXPECT_EQ(d.voci(), std::vector<std::string>{"CO - Conservativa e restaurativa dei denti"});
    EXPECT_EQ(d.selezione(), 0);
    {
        // Both fields are kept, yet the dialog still runs its checks and Modifica still stores the
        // result, so a description cut anywhere on the way would show up here.
        RispostaDatiPrest r(Risposte{{"=", "="}});
        d.Modifica();
        ASSERT_EQ(r.visti.size(), 1u);
        EXPECT_EQ(r.visti[0].first, "CO");
        EXPECT_EQ(r.visti[0].second, "Conservativa e restaurativa dei denti");
    }
    ASSERT_TRUE(d.CanClose());
    EXPECT_EQ(leggi("Tipologie", "CO"), "Conservativa e restaurativa dei denti");
}

TEST_F(FontClinicaTest, AddingEditingAndDeletingTypes)
{
    TFontClinica f(file(), 96);
    TTipoCodDialog d(f);
    d.SetupWindow();
    {
        // The two pairs serve the two Aggiungi calls in order; the first opening must show empty
        // fields.
        RispostaDatiPrest r(Risposte{{"OR", "Ortodonzia"}, {"PR", "Protesi"}});
        d.Aggiungi();
        d.Aggiungi();
        EXPECT_EQ(r.visti[0], (std::pair<std::string, std::string>{"", ""}));
    }
    EXPECT_EQ(d.voci(), (std::vector<std::string>{"CO - Conservativa", "OR - Ortodonzia", "PR - Protesi"}));
    // A new type goes to the end and becomes the selected one, with the predefined font until
    // Carattere changes it.
    EXPECT_EQ(d.selezione(), 2);
    EXPECT_EQ(d.campione(), f.fontPredefinito());

    // Modifica and Carattere act on the selection, which the last addition left on PR, so it is
    // moved back to OR first.
    d.Change(1);
    {
        RispostaDatiPrest r(Risposte{{"OT", "Ortodonzia fissa"}});
        d.Modifica();
    }
    EXPECT_EQ(d.voci()[1], "OT - Ortodonzia fissa");

    ui::FontRecord corsivo;
    corsivo.face = "DejaVu Sans";
    corsivo.points = 12;
    corsivo.italic = true;
    // The choice has to be queued before Carattere opens the font dialog. 12 points at 96 dpi then
    // become 12 * 96 / 72 = 16, held as -16.
    ui.queueFont(corsivo);
    d.Carattere();
    ASSERT_TRUE(d.campione());
    EXPECT_EQ(d.campione()->faceName, "DejaVu Sans");
    EXPECT_EQ(d.campione()->height, -16);
    EXPECT_EQ(d.campione()->italic, 1);

    ui.expect(box("CO - Conservativa", "Elimina Tipologia", ui::Icon::Question, ui::Buttons::OkCancel,
                  ui::Answer::Cancel));
    d.Change(0);
    d.Elimina();
    EXPECT_EQ(d.tipi().size(), 3u);
    // With no answer given the box is confirmed, unlike the one above, which is cancelled and must
    // leave all three types.
    ui.expect(box("PR - Protesi", "Elimina Tipologia", ui::Icon::Question, ui::Buttons::OkCancel));
    d.Change(2);
    d.Elimina();
    EXPECT_EQ(d.selezione(), 1); // the last one went: the one before takes the selection
    ui.expect(box("CO - Conservativa", "Elimina Tipologia", ui::Icon::Question, ui::Buttons::OkCancel));
    d.Change(0);
    d.Elimina();
    // When the first type goes, the selection stays at 0 and lands on the type that moved up.
    EXPECT_EQ(d.selezione(), 0);
    EXPECT_EQ(d.voci(), std::vector<std::string>{"OT - Ortodonzia fissa"});

    // Nothing reaches the file or the held types before OK.
    EXPECT_EQ(f.size(), 1u);
    EXPECT_EQ(leggi("Tipologie", "OT"), "");
    ASSERT_TRUE(d.CanClose());
    // The size is 1 before and after OK, so only the code shows that the held types were replaced:
    // CO is gone and OT is there.
    EXPECT_EQ(f.size(), 1u);
    EXPECT_EQ(f.tipi()[0].codice, "OT");
    // OK also removes the keys of deleted types; adding the new ones alone would leave CO in the
    // file.
    EXPECT_EQ(leggi("Tipologie", "CO"), "");
    EXPECT_EQ(leggi("Tipologie", "OT"), "Ortodonzia fissa");
    EXPECT_EQ(leggi("Font Tipologie", "OT"), "-16,0,0,0,400,1,0,0,0,0,0,0,34,DejaVu Sans");
}

TEST_F(FontClinicaTest, OkWithAnEmptyListIsRefusedSilently)
{
    TFontClinica f(file(), 96);
    // The constructor has just written the single type, so this text is not empty and a refused OK
    // must leave it untouched.
    const std::string prima = readFile(file());
    TTipoCodDialog d(f);
    d.SetupWindow();
    ui.answer(ui::Answer::Ok);
    d.Elimina();
    EXPECT_EQ(d.selezione(), -1);
    EXPECT_FALSE(d.campione());
    // No box is expected before this call: the refusal shows no message, and both the file and the
    // held type survive.
    EXPECT_FALSE(d.CanClose());
    EXPECT_EQ(readFile(file()), prima);
    EXPECT_EQ(f.size(), 1u);
}

TEST_F(FontClinicaTest, ACodeAlreadyUsedIsRefused)
{
    TFontClinica f(file(), 96);
    TTipoCodDialog d(f);
    d.SetupWindow();
    // "co" clashes with the existing CO because case is ignored, while the message repeats the
    // code as it was typed.
    RispostaDatiPrest r(Risposte{{"co", "Doppione"}});
    ui.expect(boxContaining("Tipologia", "La sigla co è già usata"));
    d.Aggiungi();
    EXPECT_EQ(d.tipi().size(), 1u);
}

TEST_F(FontClinicaTest, TheTypeDialogChecksItsFields)
{
    struct Caso
    {
        std::string sigla, tipologia;
        const char* messaggio; // null: accepted
    };
    // Lengths are measured after trimming: " OR " has four characters but passes the limit of 2,
    // and blanks alone count as empty. They are counted in characters, so "ÈS" passes although È
    // takes two bytes in UTF-8. The 60 and 61 character descriptions sit on either side of the
    // other limit.
    const Caso casi[] = {
        {"", "Ortodonzia", "Inserire la sigla"},
        {"  ", "Ortodonzia", "Inserire la sigla"},
        {"OR", "", "Inserire la tipologia"},
        {"ORT", "Ortodonzia", "La sigla può avere al massimo 2 caratteri"},
        {"OR", std::string(61, 'x'), "La tipologia può avere al massimo 60 caratteri"},
        {"[O", "Ortodonzia", nullptr},
        {"O=", "Ortodonzia", nullptr},
        {" OR ", " Ortodonzia fissa ", nullptr},
        {"ÈS", std::string(60, 'x'), nullptr},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.sigla + "|" + c.tipologia);
        TDatiPrestDialog d(c.sigla, c.tipologia);
        // "[O" and "O=" carry a null message but are refused all the same, with a text matched
        // only in part. The code becomes an ini key, where "[" opens a section and "=" ends the
        // key.
        const bool rifiuto = c.messaggio || c.sigla == "[O" || c.sigla == "O=";
        if (c.messaggio)
            ui.expect(box("Tipologia", c.messaggio, ui::Icon::Warning, ui::Buttons::Ok));
        else if (rifiuto)
            ui.expect(boxContaining("Tipologia", "non è valida"));
        EXPECT_EQ(d.CanClose(), !rifiuto);
    }
    TDatiPrestDialog d(" OR ", " Ortodonzia fissa ");
    // CanClose writes the trimmed values back into the fields, so callers read them clean after
    // OK.
    ASSERT_TRUE(d.CanClose());
    EXPECT_EQ(d.sigla, "OR");
    EXPECT_EQ(d.tipologia, "Ortodonzia fissa");
}

TEST_F(FontClinicaTest, ImpostaRunsTheDialogAndReportsOk)
{
    TFontClinica f(file(), 96);
    // Stands in for the dialog that Imposta opens. The inner answers live inside the lambda, long
    // enough for Aggiungi to use them.
    const ui::ScopedDialog<TTipoCodDialog> tipi([](TTipoCodDialog& d) {
        d.SetupWindow();
        RispostaDatiPrest r(Risposte{{"IM", "Implantologia"}});
        d.Aggiungi();
        return d.CanClose();
    });
    EXPECT_TRUE(f.Imposta());
    EXPECT_EQ(f.size(), 2u);
    EXPECT_EQ(leggi("Tipologie", "IM"), "Implantologia");
    // Takes over from the handler above, still in scope, and with no function to run the dialog is
    // not confirmed, so Imposta returns false.
    const ui::ScopedDialog<TTipoCodDialog> nessuna(nullptr);
    EXPECT_FALSE(f.Imposta());
}

} // namespace
} // namespace clinora::dbkit::prova
