// The registry accessor: a patient's row saved and loaded field by field, the date and age rules, the
// recall fields, the row in hand kept apart from whatever the archive's cursor does, deletion, badges
// of new rows, and what an accessor without an archive answers.
#include "core/DatabaseAn.h"
#include "core/tests/ArchivioFixture.h"
#include "dbkit/Data.h"

#include <gtest/gtest.h>

#include <set>

namespace clinora::core {
namespace {

using engine::rc::Ok;

// Every mapped text filled with a value of its own, at the field's full width where it is text.
void riempi(TAnStruct& p, TAnStructFiscale& f, char lettera)
{
    // Only text fields are filled here; the others are set by hand below. The field number goes
    // into the value so that two swapped fields differ: with letter a, field 12 starts as aè12aaa
    // and is then cut to its width. The accented letter makes characters and bytes differ in
    // number.
    for (const auto& c : campiAnagrafica()) {
        std::string& m = p.*c.membro;
        if (c.tipo == TipoCampo::Testo)
            m = std::string(primiCaratteri(std::string(1, lettera) + "è" + std::to_string(c.numero) +
                                               std::string(80, lettera),
                                           c.larghezza));
    }
    // Set after the loop because the tests search by these two. The surname ends in the letter, so
    // going from a to b turns Rossia into Rossib and changes the row's key, while the name stays
    // the same.
    p.Cognome = std::string("Rossi") + lettera;
    p.Nome = "Mario";
    // Dates and ages must be written just as a load gives them back, or the whole-record
    // comparison fails. 29/02/2000 is a real leap day.
    p.DataDiNascita = lettera == 'a' ? "05/03/2001" : "29/02/2000";
    p.Eta = lettera == 'a' ? "42" : "7";
    p.Sesso = lettera == 'a' ? "M" : "F";
    p.SMS = lettera == 'a' ? 1 : 0;
    for (const auto& c : campiFiscali()) {
        std::string& m = f.*c.membro;
        if (c.tipo == TipoCampo::Testo)
            m = std::string(primiCaratteri(std::string(1, lettera) + "ò" + std::to_string(c.numero) +
                                               std::string(80, lettera),
                                           c.larghezza));
    }
    // Both dates lie before 1970, so a conversion that cannot go below that year would show.
    f.DataDiNascitaF = lettera == 'a' ? "31/12/1969" : "01/01/1900";
}

// Each test gets a newly opened archive, and the accessors it makes share that archive's one
// cursor and buffer. Stored rows are checked through rigaDi, which leaves both of them where they
// were.
class Anagrafica : public test::ArchivioFixture
{
protected:
    void SetUp() override
    {
        ArchivioFixture::SetUp();
        n_ = creaEApri("ROSSI");
    }
    TCursori& arch() { return a(n_); }
    // The accessor keeps pointers to p and f, and SalvaAnagrafica(false) writes what they hold at
    // that moment, so both must outlive it. Callers fill them before this call, so this
    // constructor must not clear them as the two-argument one does.
    std::unique_ptr<DatabaseAn> accessore(TAnStruct& p, TAnStructFiscale& f)
    {
        return std::make_unique<DatabaseAn>(&p, &f, &arch().CursoreAn, &arch().BufferAn, db_);
    }
    // The stored row of patient `codice`, read through a cursor of the test's own.
    engine::Record rigaDi(short codice)
    {
        Cursore k;
        EXPECT_EQ(arch().CursoreAn->clone(&k), Ok);
        // A range set on the archive's cursor must not hide the row being looked for.
        EXPECT_EQ(k->resetRange(), engine::rc::Ok);
        EXPECT_EQ(k->setToBegin(), engine::rc::Ok);
        engine::Record r = k->makeRecord();
        // A plain scan on the code in field 3, so it finds the row whatever its surname has
        // become. With two rows of one code it gives the first, which is why tests also count
        // rows.
        while (k->next(&r) == Ok)
            if (GetShortField(r, 3) == codice) return r;
        // This failure does not stop the test: the caller goes on with whatever record is left,
        // and later mismatches may just follow from it.
        ADD_FAILURE() << "no row " << codice;
        return r;
    }
    // Adds a patient named Anna whose phone and badge come from the code: code 2 gives phone 02
    // and badge B2. Tests recognise an untouched row by that phone. The badge is given so that
    // none is generated.
    short nuovo(const std::string& cognome, short codice)
    {
        TAnStruct p;
        TAnStructFiscale f;
        p.Cognome = cognome;
        p.Nome = "Anna";
        p.Telefono = "0" + std::to_string(codice);
        p.Badge = "B" + std::to_string(codice);
        auto acc = accessore(p, f);
        EXPECT_TRUE(acc->SalvaAnagrafica(p, f, codice));
        return codice;
    }
    short n_ = 0;
};

TEST_F(Anagrafica, EveryMappedFieldRoundTripsOnNewAndExistingRows)
{
    TAnStruct p;
    TAnStructFiscale f;
    riempi(p, f, 'a');
    // Copied before the save, so the row is compared with what was asked for and not with what the
    // save may have left in p.
    TAnStruct salvato = p;
    TAnStructFiscale salvatoF = f;
    {
        auto acc = accessore(p, f);
        ASSERT_TRUE(acc->SalvaAnagrafica(p, f, 7));
    }

    TAnStruct letto;
    TAnStructFiscale lettoF;
    auto acc = accessore(letto, lettoF);
    ASSERT_TRUE(acc->PosizionaAnagrafica(salvato.Cognome, salvato.Nome, 7));
    ASSERT_TRUE(acc->CaricaAnagrafica());
    EXPECT_EQ(letto, salvato);
    EXPECT_EQ(lettoF, salvatoF);

    // Every field changed and written over the same row.
    riempi(letto, lettoF, 'b');
    salvato = letto;
    salvatoF = lettoF;
    // acc still points at letto and lettoF, so this writes the new values over the row it loaded,
    // under a new surname.
    ASSERT_TRUE(acc->SalvaAnagrafica(false));
    TAnStruct riletto;
    TAnStructFiscale rilettoF;
    auto altro = accessore(riletto, rilettoF);
    ASSERT_TRUE(altro->PosizionaAnagrafica(salvato.Cognome, salvato.Nome, 7));
    ASSERT_TRUE(altro->CaricaAnagrafica());
    EXPECT_EQ(riletto, salvato);
    EXPECT_EQ(rilettoF, salvatoF);
    // The changed key must move the row, not leave a second one with the same code.
    EXPECT_EQ(conta(*arch().CursoreAn, 7, 3), 1);
}

TEST_F(Anagrafica, TextsLongerThanTheirFieldsAreCut)
{
    TAnStruct p;
    TAnStructFiscale f;
    p.Cognome = std::string(40, 'x');
    p.Nome = "Anna";
    p.Badge = "B1";
    p.Altro = std::string(70, 'y');
    f.Parentela = std::string(30, 'z');
    ASSERT_TRUE(accessore(p, f)->SalvaAnagrafica(p, f, 1));
    const engine::Record r = rigaDi(1);
    // The save succeeds and cuts: 40 characters become 25, 70 become 60 and 30 become 15.
    EXPECT_EQ(GetTextField(r, 1), std::string(25, 'x'));
    EXPECT_EQ(GetTextField(r, 43), std::string(60, 'y'));
    EXPECT_EQ(GetTextField(r, 22), std::string(15, 'z'));
}

TEST_F(Anagrafica, DatesOfBirth)
{
    // An invalid date leaves a new row blank but keeps the old date of an existing one; an empty
    // text blanks both.
    struct Caso
    {
        const char* cosa;
        bool nuovo;
        const char* testo;
        const char* atteso; // "" blank
    } casi[] = {
        {"new row, empty", true, "", ""},
        {"new row, not a date", true, "31/02/2001", ""},
        {"new row, a date", true, "05/03/2001", "05/03/2001"},
        {"existing row, cleared", false, "", ""},
        {"existing row, not a date", false, "abc", "10/10/1980"},
        {"existing row, another date", false, "06/04/2002", "06/04/2002"},
    };
    short codice = 1;
    for (const auto& c : casi) {
        // Field 9 is the registry's date and 24 the fiscal one; both must follow the same rules.
        // Six cases by two fields give codes 1 to 12.
        for (int campo : {9, 24}) {
            TAnStruct p;
            TAnStructFiscale f;
            p.Cognome = "Data";
            p.Nome = std::to_string(codice);
            p.Badge = "D";
            // A reference into the record the accessor points to, so assigning it later is enough
            // for SalvaAnagrafica(false) to see the new text.
            std::string& data = campo == 9 ? p.DataDiNascita : f.DataDiNascitaF;
            auto acc = accessore(p, f);
            if (!c.nuovo) {
                data = "10/10/1980";
                ASSERT_TRUE(acc->SalvaAnagrafica(p, f, codice));
            }
            data = c.testo;
            ASSERT_TRUE(c.nuovo ? acc->SalvaAnagrafica(p, f, codice) : acc->SalvaAnagrafica(false)) << c.cosa;
            const engine::Record r = rigaDi(codice);
            std::string letta;
            GetDateField(r, campo, letta);
            EXPECT_EQ(letta, c.atteso) << c.cosa << ", field " << campo;
            EXPECT_EQ(r.isBlank(campo), std::string(c.atteso).empty()) << c.cosa << ", field " << campo;
            ++codice;
        }
    }
}

TEST_F(Anagrafica, AgeTexts)
{
    // Leading digits count and the rest is ignored. 99999 does not fit a short and must become 0,
    // not the -31073 that wrapping to 16 bits would give. Empty text comes back as "0", so a load
    // need not return what was typed.
    struct Caso
    {
        const char* testo;
        short salvato;
        const char* letto;
    } casi[] = {
        {"", 0, "0"},          {"42", 42, "42"}, {" 7", 7, "7"},
        {"12 anni", 12, "12"}, {"abc", 0, "0"},  {"99999", 0, "0"},
    };
    short codice = 1;
    for (const auto& c : casi) {
        TAnStruct p;
        TAnStructFiscale f;
        p.Cognome = "Eta";
        p.Nome = std::to_string(codice);
        p.Badge = "E";
        p.Eta = c.testo;
        auto acc = accessore(p, f);
        ASSERT_TRUE(acc->SalvaAnagrafica(p, f, codice));
        EXPECT_EQ(GetShortField(rigaDi(codice), 10), c.salvato) << c.testo;
        // No positioning is needed here: after a new row is saved, it is the row in hand.
        ASSERT_TRUE(acc->CaricaAnagrafica());
        EXPECT_EQ(p.Eta, c.letto) << c.testo;
        ++codice;
    }
}

TEST_F(Anagrafica, RecallsAndThePhotoSurviveTheRegistrySave)
{
    TAnStruct p;
    TAnStructFiscale f;
    p.Cognome = "Rossi";
    p.Nome = "Anna";
    p.Badge = "R";
    auto acc = accessore(p, f);
    ASSERT_TRUE(acc->SalvaAnagrafica(p, f, 3));

    TRichiamoRec r;
    r.InRichiamo = 1;
    r.MotivoRichiamo = "Igiene";
    r.Mese = 11;
    r.Anno = 2024;
    r.Frequenza = 6;
    r.VenutoRichiamo = "S";
    ASSERT_TRUE(acc->SalvaRichiami(r));
    // The photo is written by the imaging library straight into the row.
    {
        Cursore k;
        ASSERT_EQ(arch().CursoreAn->clone(&k), Ok);
        // Riga is the bookmark of the accessor's row in hand, so the photo lands on the same row
        // without a search by key.
        ASSERT_EQ(k->setToBookmark(acc->Riga), Ok);
        engine::Record x = k->makeRecord();
        ASSERT_EQ(k->getRecord(&x), Ok);
        // The length is given because the bytes contain a zero, where a plain literal would end.
        ASSERT_EQ(x.putBytes(kCampoFoto, std::string("\x89PNG\0\1", 6)), Ok);
        ASSERT_EQ(k->modify(x), Ok);
    }
    p.Telefono = "0612345";
    // This accessor has never loaded the photo, so writing back an older copy of the record would
    // wipe it out.
    ASSERT_TRUE(acc->SalvaAnagrafica(false));

    TAnStruct q;
    TAnStructFiscale g;
    auto altro = accessore(q, g);
    ASSERT_TRUE(altro->PosizionaAnagrafica("Rossi", "Anna", 3));
    TRichiamoRec letto;
    letto.Anno = 99; // cleared before it is read
    altro->CaricaRichiami(letto);
    EXPECT_EQ(letto, r);
    {
        Cursore k;
        ASSERT_EQ(arch().CursoreAn->clone(&k), Ok);
        ASSERT_EQ(k->setToBookmark(acc->Riga), Ok);
        std::unique_ptr<engine::Blob> blob;
        ASSERT_EQ(k->openBlob(kCampoFoto, engine::BlobMode::ReadOnly, &blob), Ok);
        std::string foto;
        // Asking for 100 bytes and getting six also proves that nothing was added after the photo.
        ASSERT_EQ(blob->read(0, 100, &foto), Ok);
        EXPECT_EQ(foto, std::string("\x89PNG\0\1", 6));
    }
    EXPECT_EQ(GetTextField(rigaDi(3), 12), "0612345");

    // A number the table cannot keep is refused, and nothing of the recall is written.
    r.Anno = 70000;
    // Changed along with the year so that a partial write would show in the stored text.
    r.MotivoRichiamo = "Altro";
    EXPECT_FALSE(acc->SalvaRichiami(r));
    EXPECT_EQ(GetTextField(rigaDi(3), kCampoMotivoRichiamo), "Igiene");
}

TEST_F(Anagrafica, TheRowInHandIsSavedWhereverTheArchiveCursorWent)
{
    nuovo("Bianchi", 1);
    nuovo("Verdi", 2);
    TAnStruct p;
    TAnStructFiscale f;
    auto acc = accessore(p, f);
    ASSERT_TRUE(acc->PosizionaAnagrafica("Bianchi", "Anna", 1));
    ASSERT_TRUE(acc->CaricaAnagrafica());
    // Other code (a search, a list) moves the archive's cursor and buffer to another patient.
    engine::Cursor& c = *arch().CursoreAn;
    // Rows are in surname order, so the last one is Verdi, code 2.
    ASSERT_EQ(c.setToEnd(), engine::rc::Ok);
    ASSERT_EQ(c.prior(&arch().BufferAn), Ok);
    ASSERT_EQ(GetShortField(arch().BufferAn, 3), 2);

    p.Telefono = "nuovo";
    ASSERT_TRUE(acc->SalvaAnagrafica(false));
    EXPECT_EQ(GetTextField(rigaDi(1), 12), "nuovo");
    EXPECT_EQ(GetTextField(rigaDi(2), 12), "02");
    // The surname is part of the key: the row in hand follows its new key.
    p.Cognome = "Zanetti";
    ASSERT_TRUE(acc->SalvaAnagrafica(false));
    p.Telefono = "ancora";
    ASSERT_TRUE(acc->SalvaAnagrafica(false));
    EXPECT_EQ(GetTextField(rigaDi(1), 1), "Zanetti");
    EXPECT_EQ(GetTextField(rigaDi(1), 12), "ancora");
    // One row per code: the new surname left no copy under Bianchi.
    EXPECT_EQ(conta(c, 1, 3), 1);
    EXPECT_EQ(conta(c, 2, 3), 1);
}

TEST_F(Anagrafica, ARowOfAnotherCodeIsNeitherLoadedNorWritten)
{
    nuovo("Bianchi", 5);
    TAnStruct p;
    TAnStructFiscale f;
    auto acc = accessore(p, f);
    ASSERT_TRUE(acc->PosizionaAnagrafica("Bianchi", "Anna", 5));
    // The archive cursor stands on patient 5, the accessor is told of patient 6.
    acc->SetCodice(6);
    // Filled first to show that a refused load empties both records, so no earlier patient's data
    // stays in them.
    p.Cognome = "pieno";
    f.CognomeF = "pieno";
    ui_.boxes.clear();
    EXPECT_FALSE(acc->CaricaAnagrafica());
    EXPECT_TRUE(ui_.hasText("Posizionamento anagrafica errato"));
    EXPECT_EQ(p, TAnStruct{});
    EXPECT_EQ(f, TAnStructFiscale{});

    // Nor saved over: the code is changed on a row in hand too.
    ASSERT_TRUE(acc->PosizionaAnagrafica("Bianchi", "Anna", 5));
    // The field is set directly because SetCodice drops the row in hand, and the save's own check
    // of the code would then not be reached.
    acc->Codice = 6;
    p.Cognome = "Sovrascritto";
    ui_.boxes.clear();
    EXPECT_FALSE(acc->SalvaAnagrafica(false));
    EXPECT_TRUE(ui_.hasText("Posizionamento anagrafica errato"));
    EXPECT_EQ(GetTextField(rigaDi(5), 1), "Bianchi");
}

TEST_F(Anagrafica, PositioningAndDeletion)
{
    nuovo("Bianchi", 1);
    nuovo("Verdi", 2);
    TAnStruct p;
    TAnStructFiscale f;
    auto acc = accessore(p, f);
    TRicercaStruct r;
    r.Cognome = "Verdi";
    r.Nome = "Anna";
    r.Codice = 2;
    ASSERT_TRUE(acc->PosizionaAnagrafica(r));
    EXPECT_EQ(GetTextField(arch().BufferAn, 12), "02");
    EXPECT_EQ(acc->Codice, 2);

    TRicercaStruct assente = r;
    // The names still match Verdi; the code alone must make the search fail.
    assente.Codice = 3;
    ui_.boxes.clear();
    EXPECT_FALSE(acc->PosizionaAnagrafica(assente));
    EXPECT_FALSE(ui_.boxes.empty()); // "Set Name" reported

    // Cancella finds the row from r itself, so the failed search just before does not matter.
    // Repeating it finds nothing and answers false.
    ASSERT_TRUE(acc->Cancella(r));
    EXPECT_EQ(conta(*arch().CursoreAn, 2, 3), 0);
    EXPECT_EQ(conta(*arch().CursoreAn, 1, 3), 1);
    EXPECT_FALSE(acc->Cancella(r));
}

TEST_F(Anagrafica, NewRowsGetAUniqueBadgeUnlessTheyHaveOne)
{
    std::set<std::string> badge;
    for (short codice = 1; codice <= 3; ++codice) {
        TAnStruct p;
        TAnStructFiscale f;
        p.Cognome = "Rossi";
        p.Nome = "Mario";
        p.Badge = "";
        ASSERT_TRUE(accessore(p, f)->SalvaAnagrafica(p, f, codice));
        const std::string b = GetTextField(rigaDi(codice), 47);
        EXPECT_EQ(p.Badge, b);
        // The badge is the first three characters of the surname reversed, the first three of the
        // name, then a number: Rossi and Mario give soR and Mar. A space becomes an underscore, so
        // "De Rossi" and Anna give _eDAnn.
        EXPECT_TRUE(b.starts_with("soRMar")) << b;
        EXPECT_EQ(b.substr(6).find_first_not_of("0123456789"), std::string::npos) << b;
        badge.insert(b);
    }
    // All three patients have the same names, so only the number can tell their badges apart.
    EXPECT_EQ(badge.size(), 3u);

    TAnStruct p;
    TAnStructFiscale f;
    p.Cognome = "De Rossi";
    p.Nome = "Anna";
    p.Badge = "TESSERA-9";
    ASSERT_TRUE(accessore(p, f)->SalvaAnagrafica(p, f, 4));
    EXPECT_EQ(GetTextField(rigaDi(4), 47), "TESSERA-9");
    p.Badge = "";
    ASSERT_TRUE(accessore(p, f)->SalvaAnagrafica(p, f, 5));
    EXPECT_TRUE(GetTextField(rigaDi(5), 47).starts_with("_eDAnn"));
}

TEST_F(Anagrafica, NoOtherWorkstationCanAppendBetweenTheBadgeCheckAndTheAppend)
{
    // Another workstation appends a patient with the very badge this one has just found free.
    engine::SessionOptions o;
    o.lockFolder = root_ / "lock";
    o.privateFolder = root_ / "privata";
    o.user = "altro";
    // The other append runs inside this save, on the same thread, so the save cannot go on until
    // that append gives up. A short wait keeps the test quick.
    o.busyTimeoutMs = 200;
    engine::Result r = 0;
    auto altra = engine::Session::start(o, &r);
    ASSERT_TRUE(altra && altra->openDatabase() == Ok);
    Cursore suo;
    ASSERT_EQ(altra->openTable(archivio("ROSSI"), &suo), Ok);
    // Starts as Ok so that the test fails if the callback is never called.
    engine::Result suaAggiunta = Ok;
    TAnStruct p;
    TAnStructFiscale f;
    p.Cognome = "Rossi";
    p.Nome = "Mario";
    auto acc = accessore(p, f);
    // The callback supplies the number of the badge: returning 0 makes soRMar0, the same badge the
    // other workstation tries to append from within it.
    acc->SetCasoBadge([&] {
        engine::Record riga = suo->makeRecord();
        EXPECT_EQ(suo->init(&riga), engine::rc::Ok);
        EXPECT_EQ(riga.putString(1, "Rossi"), engine::rc::Ok);
        EXPECT_EQ(riga.putString(2, "Maria"), engine::rc::Ok);
        EXPECT_EQ(riga.putInt(3, 99), engine::rc::Ok);
        EXPECT_EQ(riga.putString(47, "soRMar0"), engine::rc::Ok);
        suaAggiunta = suo->append(riga);
        return 0u;
    });
    ASSERT_TRUE(acc->SalvaAnagrafica(p, f, 1));
    EXPECT_EQ(p.Badge, "soRMar0");
    EXPECT_NE(suaAggiunta, Ok); // it waits for this save and gives up
    EXPECT_EQ(conta(*arch().CursoreAn, 99, 3), 0);
    EXPECT_EQ(GetTextField(rigaDi(1), 47), "soRMar0");
}

TEST_F(Anagrafica, ADuplicateRowIsRefusedByTheEngine)
{
    nuovo("Bianchi", 1);
    TAnStruct p;
    TAnStructFiscale f;
    p.Cognome = "Bianchi";
    p.Nome = "Anna";
    // Surname, name and code repeat the stored row while the badge differs, so the refusal comes
    // from the key.
    p.Badge = "X";
    ui_.boxes.clear();
    EXPECT_FALSE(accessore(p, f)->SalvaAnagrafica(p, f, 1));
    EXPECT_TRUE(ui_.hasText("Append"));
    EXPECT_EQ(conta(*arch().CursoreAn, 1, 3), 1);
}

TEST_F(Anagrafica, AnAccessorWithoutAnArchiveAnswersFalse)
{
    TAnStruct p;
    TAnStructFiscale f;
    p.Cognome = "Rossi";
    DatabaseAn vuoto;
    std::string titolare;
    TRichiamoRec r;
    EXPECT_FALSE(vuoto.CaricaAnagrafica());
    EXPECT_FALSE(vuoto.SalvaAnagrafica(true));
    EXPECT_FALSE(vuoto.SalvaAnagrafica(p, f, 1));
    EXPECT_FALSE(vuoto.SalvaRichiami(r));
    EXPECT_FALSE(vuoto.PosizionaAnagrafica("Rossi", "", 1));
    EXPECT_FALSE(vuoto.SetLock(true, titolare));
    // With nothing to release, unlocking counts as done, whereas taking a lock fails.
    EXPECT_TRUE(vuoto.UnLock(true));
    vuoto.CaricaRichiami(r);
    EXPECT_EQ(r, TRichiamoRec{});

    // Records but a closed archive.
    DatabaseAn acc(&p, &f);
    EXPECT_EQ(p, TAnStruct{}); // cleared by the constructor
    // The address passed to SetDB is valid but the cursor behind it is empty, so checking the
    // outer pointer alone is not enough.
    Cursore chiuso;
    engine::Record buffer;
    acc.SetDB(&chiuso, &buffer, db_);
    EXPECT_FALSE(acc.SalvaAnagrafica(true));
    EXPECT_FALSE(acc.CaricaAnagrafica());
}

} // namespace
} // namespace clinora::core
